/*
 * Edits the clock window's three text lines beside a preview. Loading, typing and clearing all
 * change the edit fields, whose textChanged signals carry the text on to the preview labels.
 * Defaults is read at each showing and written only by BitBtn1, so closing by BitBtn2 drops the
 * edits. A one-second timer keeps the preview's digits current.
 */
#include "timing/ui/DSTODEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "timing/DSBoards.h"
#include "timing/ui/DSTOD.h"
#include "platform/ui/DesignFont.h"
#include "ui_DSTODEdit.h"

TDSTODEditForm* DSTODEditForm = nullptr;

namespace {
const QString kUnit = QStringLiteral("DSTODEdit");
}

TDSTODEditForm::TDSTODEditForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TDSTODEditForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setModal(false);
  // The search is limited to the preview panel, and the names must match the design, since
  // ShowClockDigits uses the pointers without a check.
  for (int i = 1; i <= 8; ++i) Digit[i] = ui->PreviewPanel->findChild<QLabel*>(QStringLiteral("R1%1").arg(i));
  TopLabel = ui->TopLabel;
  BottomLabel1 = ui->BottomLabel1;
  BottomLabel2 = ui->BottomLabel2;
  Edit1 = ui->Edit1;
  Edit2 = ui->Edit2;
  Edit3 = ui->Edit3;
  ClearButton = ui->ClearButton;
  BitBtn1 = ui->BitBtn1;
  BitBtn2 = ui->BitBtn2;
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { SetLabelText(TopLabel, t); });
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) { SetLabelText(BottomLabel1, t); });
  connect(Edit3, &QLineEdit::textChanged, this, [this](const QString& t) { SetLabelText(BottomLabel2, t); });
  connect(ClearButton, &QPushButton::clicked, this, &TDSTODEditForm::ClearButtonClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TDSTODEditForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TDSTODEditForm::BitBtn2Click);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TDSTODEditForm::Timer1Timer);
  Timer1->start();
  // Runs after the connections, so emptying a field that holds design text empties its preview
  // label too.
  ClearButtonClick();
}

TDSTODEditForm::~TDSTODEditForm() = default;

void TDSTODEditForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TDSTODEditForm::FormShow() {
  try {
    Edit1->setText(Defaults.DSTODText[1]);
    Edit2->setText(Defaults.DSTODText[2]);
    Edit3->setText(Defaults.DSTODText[3]);
    if (parentWidget() != nullptr) {
      const QRect p = parentWidget()->window()->frameGeometry();
      // Centres the dialog over the parent's window: with its own centre at (200, 150) and the
      // parent's at (900, 500), it moves to (700, 350).
      move(p.center() - rect().center());
    }
    // Fills the digits at once instead of leaving them stale until the next tick.
    ShowPreviewTime(DSTimeOfDayText(NowMs()));
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TDSTODEditForm::ClearButtonClick() {
  // Only the fields are emptied; the stored texts stay until BitBtn1 is clicked.
  Edit1->clear();
  Edit2->clear();
  Edit3->clear();
}

void TDSTODEditForm::BitBtn1Click() {
  try {
    // The settings are filled before the save. If the save throws, accept is not reached and the
    // dialog stays open, with the new texts already in Defaults.
    Defaults.DSTODText[1] = Edit1->text();
    Defaults.DSTODText[2] = Edit2->text();
    Defaults.DSTODText[3] = Edit3->text();
    SaveDefaultsFile();
    accept();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TDSTODEditForm::BitBtn2Click() { reject(); }

void TDSTODEditForm::ShowPreviewTime(const QString& text) { ShowClockDigits(Digit, text); }

void TDSTODEditForm::Timer1Timer() {
  if (!isVisible()) return;
  try {
    ShowPreviewTime(DSTimeOfDayText(NowMs()));
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}
