/*
 * Previews a report as plain text and sends the edited lines to a printer. PTBStartList() or
 * PTBResults() fills the memo, and should do so before the dialog shows, because FormShow() counts
 * the lines only then. The OK path reads the text back from the memo, so edits are printed, and
 * picks the output route for each line.
 */
#include "reports/ui/PTBReport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "devices/TimingHub.h"
#include "platform/PTBDevice.h"
#include "platform/ui/DesignFont.h"
#include "reports/PTBReport.h"
#include "ui_PTBReport.h"

namespace {
const char* const kUnit = "PTBReport";
}

TPTBReportForm::TPTBReportForm(QWidget* parent) : QDialog(parent), ui(new Ui::TPTBReportForm) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  PTBMemo = ui->PTBMemo;
  CopiesEdit = ui->CopiesEdit;
  LinesLabel = ui->LinesLabel;
  Label2 = ui->Label2;
  BitBtn1 = ui->BitBtn1;
  CancelButton = ui->CancelButton;
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TPTBReportForm::~TPTBReportForm() = default;

void TPTBReportForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TPTBReportForm::PTBStartList(int32_t Start, int32_t Fini) {
  PTBMemo->setPlainText(PTBStartListLines(Start, Fini, RaceOptions.FileNameLabel).join(QLatin1Char('\n')));
}

void TPTBReportForm::PTBResults(int32_t Start, int32_t Fini) {
  PTBMemo->setPlainText(PTBResultsLines(Start, Fini, RaceOptions.FileNameLabel).join(QLatin1Char('\n')));
}

void TPTBReportForm::FormShow() {
  // A text block is one line of the memo, wrapped or not. An empty memo still counts as 1.
  LinesLabel->setText(QString::number(PTBMemo->document()->blockCount()) + QStringLiteral(" lines per copy"));
  CopiesEdit->setValue(1);
}

void TPTBReportForm::BitBtn1Click() {
  try {
    const int copies = CopiesEdit->value();
    // Returns before accept(), so the dialog stays open.
    if (copies <= 0) return;
    const QStringList lines = PTBMemo->toPlainText().split(QLatin1Char('\n'));
    for (int k = 0; k < copies; ++k)
      for (const QString& line : lines) {
        // Tested for every line, so a printer that opens or closes midway changes the route for
        // the lines that follow.
        if (TimingHub.PTBOpen) {
          // The device takes one byte per character and a closing zero.
          QByteArray buffer;
          const QString l = PadRight(line, kPTBReportWidth);
          // Keeps only the low byte: U+00E9 becomes E9, but U+0141 becomes 41, the letter A.
          for (QChar ch : l) buffer.append(char(ch.unicode() & 0xFF));
          buffer.append('\0');
          PTB_WriteToPrinter(TimingHub.PTBHandle, buffer);
        } else {
          TimingHub.SendToPrinter(line);
        }
      }
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
  accept();
}
