// USCSA mode of the main window: the check box's presets, the competitor
// list download on the header page and the results sending on the
// competitors page.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "core/ErrorLog.h"
#include "platform/ui/DesignFont.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"
#include "reports/USCSALib.h"
#include "reports/USCSATransfer.h"
#include "reports/ui/ConnectToUSCSA.h"

namespace {
const QString kUnit = QStringLiteral("MainUSCSA");

}  // namespace

// Called once when the main window is built. Each widget is looked up by name and connected only
// if found, so a missing button costs just its own command.
void TMainForm::CreateUSCSA() {
  SendUSCSAButton = findChild<QPushButton*>(QStringLiteral("SendUSCSAButton"));
  KeepPlaceWhenHidden(SendUSCSAButton);
  KeepPlaceWhenHidden(findChild<QLabel*>(QStringLiteral("USCSADownloadingLabel")));
  if (SendUSCSAButton) connect(SendUSCSAButton, &QPushButton::clicked, this, [this] { SendUSCSAButtonClick(); });
  if (auto* b = findChild<QPushButton*>(QStringLiteral("USCSADownloadButton")))
    connect(b, &QPushButton::clicked, this, [this] { DownloadUSCSAList(); });
  if (auto* b = findChild<QToolButton*>(QStringLiteral("USCSADownloadHelpButton")))
    connect(b, &QToolButton::clicked, this, [this] { USCSADownloadHelpButtonClick(); });
  // Only the operator's click asks and presets; a race that is opened brings
  // its own options (USCSARaceReplaced).
  if (HeaderControls && HeaderControls->USCSACheckBox)
    connect(HeaderControls->USCSACheckBox, &QCheckBox::clicked, this, [this] { USCSACheckBoxClick(); });
  // The hook holds a single function, so the one already installed is kept and called first.
  // Without this, installing ours would cut off whoever was there before; the USCSA part then sees
  // the state that handler leaves behind.
  auto replaced = RaceFileHooks.RaceReplaced;
  RaceFileHooks.RaceReplaced = [this, replaced] {
    if (replaced) replaced();
    USCSARaceReplaced();
  };
  ShowConnectToUSCSAForm = [this] {
    TConnectToUSCSAForm form(this);
    form.exec();
  };
  // Run once by hand, so that the button and the list match the options already loaded, without
  // waiting for the next race.
  USCSARaceReplaced();
}

void TMainForm::ShowUSCSAListDate() {
  if (auto* l = findChild<QLabel*>(QStringLiteral("USCSALabel2"))) l->setText(USCSAListDateText());
}

void TMainForm::USCSARaceReplaced() {
  try {
    // Set before the early return, so that the button also disappears when a race without USCSA
    // mode replaces one that had it.
    if (SendUSCSAButton) SendUSCSAButton->setVisible(RaceOptions.USCSACheckBox);
    if (!RaceOptions.USCSACheckBox) return;
    // The folder is made before the list is dated and loaded from it. mkpath creates missing
    // parents too and succeeds if the folder is already there.
    QDir().mkpath(USCSAListFolder());
    ShowUSCSAListDate();
    LoadUSCSAList();
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TMainForm::USCSACheckBoxClick() {
  try {
    // Hidden until the mode is confirmed; USCSARaceReplaced shows it again on the way through. If
    // the mode is switched off or declined it stays hidden.
    if (SendUSCSAButton) SendUSCSAButton->hide();
    if (!RaceOptions.USCSACheckBox) {
      SetStuffBasedOnHeader();
      return;
    }
    // While a race file is being read the question is skipped and the answer counts as yes.
    if (!ReadingRaceFile && MessageDlg(QString::fromUtf8(kUSCSAModeConfirmation), TMsgDlgType::mtConfirmation,
                                       mbOKCancel) != mrOk) {
      // Unchecking runs the header's own handler, which re-lays the window out.
      HeaderControls->USCSACheckBox->setChecked(false);
      SetStuffBasedOnHeader();
      return;
    }
    // The order matters. The presets change RaceOptions, ControlsFromOptions copies them into the
    // header's controls, and only then is the window laid out from them. Laid out earlier, it
    // would still show the values from before the presets.
    USCSARaceReplaced();
    ApplyUSCSAPresets(RaceOptions);
    HeaderControls->ControlsFromOptions();
    SetStuffBasedOnHeader();
    TeamScoringMethodComboChange();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TMainForm::DownloadUSCSAList() {
  try {
    auto* label = findChild<QLabel*>(QStringLiteral("USCSADownloadingLabel"));
    if (label) label->show();
    // Lets the label paint before the download holds up the window. User input is left out, so a
    // second click on the button cannot start another download from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool ok = DownloadUSCSAListFile();
    if (label) label->hide();
    if (!ok) {
      MessageDlg(QStringLiteral("Sorry, unable to download USCSA Competitor List"), TMsgDlgType::mtError, mbOK);
      return;
    }
    ShowUSCSAListDate();
    MessageDlg(QStringLiteral("USCSA Competitor List Downloaded"), TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

void TMainForm::USCSADownloadHelpButtonClick() {
  MessageDlg(QString::fromUtf8(kUSCSADownloadHelp), TMsgDlgType::mtInformation, mbOK);
}

void TMainForm::SendUSCSAButtonClick() {
  try {
    // Sending stops at the first check that finds something: bad classes are reported alone, and
    // genders are looked at only once the classes are in order. The connect form opens when both
    // lists are empty.
    const QStringList bibs = InvalidUSCSAClassBibs();
    if (!bibs.isEmpty()) {
      MessageDlg(InvalidUSCSAClassMessage(bibs), TMsgDlgType::mtError, mbOK);
      return;
    }
    // A gender the association cannot score would go into its results as
    // it stands: the operator corrects it first, as a class.
    const QStringList genderBibs = InvalidUSCSAGenderBibs();
    if (!genderBibs.isEmpty()) {
      MessageDlg(InvalidUSCSAGenderMessage(genderBibs), TMsgDlgType::mtError, mbOK);
      return;
    }
    if (ShowConnectToUSCSAForm) ShowConnectToUSCSAForm();
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}
