/*
 * Asks which of four frames to send to the Daktronics board and starts the matching sender.
 * ToDakButtonClick runs the dialog modally, and an OK passes the number of the checked radio
 * button to SendDakChoice. Items 0 and 1 go out through hooks that the main window installs, while
 * items 2 and 3 press the single-course screen's own button once its choice is set. Exceptions
 * from either step end in the error log.
 */
#include "timing/ui/DakCompSelect.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "core/ErrorLog.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "timing/SingleCourse.h"
#include "timing/ui/SingleCourse.h"
#include "ui_DakCompSelect.h"

namespace {
const QString kUnit = QStringLiteral("DakCompSelect");

// Each position is the one before plus its length: Class is 10 long at 71, so Hometown starts at
// 81. The numbers are plain text, so a change to the frame's layout needs a change here too.
const char* const kCompetitorHelp =
    "This sends the following:\r\rField,  Length, Position\r\rBib, 4, 11\rCustom1, 6, 15\rFirst, 15, 21\rLast, 15, 36 "
    "\rFull Name, 20, 51\rClass, 10, 71\rHometown, 20, 81\rResult1, 7, 101\rResult1 Rank, 3, 108\rResult2, 7, 111"
    "\rResult2 Rank, 3, 118\rCombined or Best, 7, 121\rComb/Best Rank, 3, 128";
// The same field of the next competitor lies 30 further on: Bib at 11, 41, 71.
const char* const kStartListHelp =
    "This sends 5 competitors at a time with 30 characters per person:\r\rField,  Length, Start Pos1, 2, 3, 4, 5\r\r"
    "Bib, 4, 11, 41, 71, 101, 131\rClass, 6, 14, 44, 74, 104, 134\rFull Name, 20, 21, 51, 81, 111, 141";
const char* const kResultsHelp =
    "This sends 5 competitors at a time with 40 characters per person:\r\rField,  Length, Start Pos1, 2, 3, 4, 5\r\r"
    "Bib, 4, 11, 51, 91, 131, 171\rClass, 6, 14, 54, 94, 134, 174\rFull Name, 20, 21, 61, 101, 141, 181\r"
    "Result, 7, 41, 81, 121, 161, 201\rRank, 3, 48, 88, 128, 168, 208";

void Help(const char* text) { MessageDlg(QString::fromLatin1(text), TMsgDlgType::mtInformation, mbOK); }
}  // namespace

DakCompSelectHooksType DakCompSelectHooks = [] {
  DakCompSelectHooksType h;
  h.ToDakButtonClick = [] {
    try {
      TDakCompSelectForm dialog(QApplication::activeWindow());
      if (dialog.exec() == QDialog::Accepted) SendDakChoice(dialog.ItemIndex());
    } catch (...) {
      LogCurrentException(kUnit, 1);
    }
  };
  return h;
}();

TDakCompSelectForm::TDakCompSelectForm(QWidget* parent)
    : QDialog(parent, Qt::Tool), ui(std::make_unique<Ui::TDakCompSelectForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setFixedSize(232, 158);
  RadioGroup1 = ui->RadioGroup1;
  CompetitorHelpButton = ui->CompetitorHelpButton;
  StartListHelpButton = ui->StartListHelpButton;
  Run1HelpButton = ui->Run1HelpButton;
  SpeedButton1 = ui->SpeedButton1;
  BitBtn1 = ui->BitBtn1;
  BitBtn2 = ui->BitBtn2;
  items_ = new QButtonGroup(this);
  QRadioButton* const radios[] = {ui->RadioItem0, ui->RadioItem1, ui->RadioItem2, ui->RadioItem3};
  // The ids 0 to 3 are the case numbers in SendDakChoice, so the radio buttons and the cases must
  // keep the same order.
  for (int i = 0; i < 4; ++i) items_->addButton(radios[i], i);
  connect(CompetitorHelpButton, &QPushButton::clicked, this, [] { Help(kCompetitorHelp); });
  connect(StartListHelpButton, &QPushButton::clicked, this, [] { Help(kStartListHelp); });
  // Frames 5 and 6 share their layout.
  connect(Run1HelpButton, &QPushButton::clicked, this, [] { Help(kResultsHelp); });
  connect(SpeedButton1, &QPushButton::clicked, this, [] { Help(kResultsHelp); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TDakCompSelectForm::~TDakCompSelectForm() = default;

int TDakCompSelectForm::ItemIndex() const { return items_->checkedId(); }

void TDakCompSelectForm::SetItemIndex(int index) {
  // An index without a button, such as -1, leaves the present choice as it is.
  if (QAbstractButton* b = items_->button(index)) b->setChecked(true);
}

void SendDakChoice(int item) {
  try {
    switch (item) {
      case 0:
        // Calling an empty std::function would throw, so a hook that is not installed sends
        // nothing.
        if (DakCompSelectHooks.CompToDakSelected) DakCompSelectHooks.CompToDakSelected();
        break;
      case 1:
        if (DakCompSelectHooks.DakStartList) DakCompSelectHooks.DakStartList();
        break;
      case 2:
      case 3: {
        // Through the single-course screen's "Leaders to Dak", its choice set.
        const bool run1 = item == 2;
        SingleCourse.Run1ToDakRadio = run1;
        // The flag carries the choice even when the screen has no window; an existing window gets
        // its radio button moved as well. Both come before the click, which takes no argument to
        // say which leaders are meant.
        if (SingleCourseForm != nullptr) (run1 ? SingleCourseForm->Run1ToDakRadio : SingleCourseForm->TotalToDakRadio)->setChecked(true);
        SingleCourse.LeadersToDakButtonClick();
        break;
      }
      default: break;
    }
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}
