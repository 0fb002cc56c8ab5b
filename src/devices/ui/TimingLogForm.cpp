#include "devices/ui/TimingLogForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/ui/LogSerialOutput.h"
#include "mainwindow/ui/Main.h"
#include "online/ui/About.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

TTimingLogForm* TimingLogForm = nullptr;
std::function<bool(TimingLogPrintChoice&)> TTimingLogForm::ExecPrintDialog;
std::function<void(QPrinter&, int)> TTimingLogForm::PreparePrinter;
std::function<void(const QString&)> TTimingLogForm::OpenDocument;
std::function<void()> TTimingLogForm::AutoPrintChanged;

namespace {
const QString kUnit = QStringLiteral("TimingLog");

// The message of the exception being handled, for the operator.
QString CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// "ddddd, tt": the short date and the long time of the system.
QString DateTimeText() {
  const QDateTime now = ClockNow();
  const QLocale l = QLocale::system();
  return l.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(", ") + l.toString(now.time(), QLocale::LongFormat);
}

bool QtPrintDialog(TimingLogPrintChoice& c) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, c.MaxPage);
  printer.setCopyCount(c.Copies);
  printer.setCollateCopies(c.Collate);
  if (dialog.exec() != QDialog::Accepted) return false;
  c.Copies = printer.copyCount();
  c.Collate = printer.collateCopies();
  c.AllPages = printer.printRange() != QPrinter::PageRange;
  c.FromPage = printer.fromPage();
  c.ToPage = printer.toPage();
  c.PrinterName = printer.printerName();
  return true;
}
}  // namespace

TTimingLogForm::TTimingLogForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TimingLogForm"));
  setWindowTitle(QStringLiteral("Timing Log"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  resize(510, 562);
  auto* layout = new QVBoxLayout(this);

  Panel2 = new QWidget(this);
  auto* client = new QVBoxLayout(Panel2);
  client->setContentsMargins(0, 0, 0, 0);
  Memo = new QPlainTextEdit(Panel2);
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  client->addWidget(Memo);
  layout->addWidget(Panel2, 1);

  Panel3 = new QWidget(this);
  Panel3->setFixedHeight(3);
  layout->addWidget(Panel3);

  Panel1 = new QWidget(this);
  Panel1->setFixedHeight(114);
  auto* bottom = new QHBoxLayout(Panel1);
  auto* buttons = new QVBoxLayout;
  PageLabel = new QLabel(Panel1);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(13);
  PageLabel->setFont(arial);
  PreviousPageButton = new QPushButton(QStringLiteral("Prev. Page"), Panel1);
  NextPageButton = new QPushButton(QStringLiteral("Next Page"), Panel1);
  auto* pages = new QHBoxLayout;
  pages->addWidget(PreviousPageButton);
  pages->addWidget(PageLabel);
  pages->addWidget(NextPageButton);
  buttons->addLayout(pages);
  auto* actions = new QHBoxLayout;
  PrintButton = new QPushButton(QStringLiteral("&Print"), Panel1);
  FindButton = new QPushButton(QStringLiteral("&Find"), Panel1);
  OpenInNotepadButton = new QPushButton(QStringLiteral("Open in Notepad"), Panel1);
  BitBtn1 = new QPushButton(QStringLiteral("&Close"), Panel1);
  for (QPushButton* b : {PrintButton, FindButton, OpenInNotepadButton, BitBtn1}) actions->addWidget(b);
  buttons->addLayout(actions);
  PleaseWaitPanel = new QLabel(QStringLiteral("Printing, please wait . ."), Panel1);
  PleaseWaitPanel->hide();
  buttons->addWidget(PleaseWaitPanel);
  bottom->addLayout(buttons, 1);

  // FormCreate: the "View" group.
  FFilterBox = new QGroupBox(QStringLiteral("View"), Panel1);
  FFilterBox->setFixedWidth(97);
  auto* view = new QVBoxLayout(FFilterBox);
  const char* items[3] = {"All", "LColor only", "RColor only"};
  for (int i = 0; i < 3; ++i) {
    FilterItems[i] = new QRadioButton(QString::fromLatin1(items[i]), FFilterBox);
    view->addWidget(FilterItems[i]);
    connect(FilterItems[i], &QRadioButton::clicked, this, [this, i] { FilterBoxClick(i); });
  }
  FilterItems[0]->setChecked(true);
  bottom->addWidget(FFilterBox);
  layout->addWidget(Panel1);

  PrintEdit = new QTextEdit(this);
  QFont courier(QStringLiteral("Courier New"));
  courier.setPixelSize(13);
  PrintEdit->setFont(courier);
  PrintEdit->hide();
  NotepadMemo = new QPlainTextEdit(this);
  NotepadMemo->hide();

  connect(PreviousPageButton, &QPushButton::clicked, this, [this] { PreviousPageButtonClick(); });
  connect(NextPageButton, &QPushButton::clicked, this, [this] { NextPageButtonClick(); });
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
  connect(OpenInNotepadButton, &QPushButton::clicked, this, [this] { OpenInNotepadButtonClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  TimingLogHooks.LineAdded = [this](const QString& s, bool ok, int old) { lineAdded(s, ok, old); };
  TimingLogHooks.Cleared = [this] { cleared(); };
  // A renamed course: the captions and the page follow the new name.
  TimingLogHooks.Refiltered = [this] {
    if (isVisible()) FormShow();
  };
  FCourseFilter = cfAll;
  TimingLogCourseFilter = cfAll;
  ::ClearLog();
}

TTimingLogForm::~TTimingLogForm() {
  TimingLogHooks = TimingLogHooksType{};
  if (TimingLogForm == this) TimingLogForm = nullptr;
}

void TTimingLogForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// ------------------------------------------------------------ following the log

void TTimingLogForm::lineAdded(const QString& s, bool okToPrint, int oldFilteredCount) {
  // Each step is guarded by itself: a failing page refresh or echo never
  // stops the timing screen that wrote the line.
  try {
    if (isVisible()) {
      if (::NumPagesInLog() == CurrentPage && FilteredLogCount > oldFilteredCount)
        Memo->appendPlainText(FilteredLogLines.last());
      UpdatePageLabel();
    }
  } catch (...) {
    LogCurrentException(kUnit, 11);
  }
  if (!FPrinting && FilteredLogCount > oldFilteredCount && FilteredLogCount >= 1 &&
      FilteredLogCount % kTimingLogPageLines == 0 && okToPrint && SettingsControls.AutoPrintLog) {
    FPrinting = true;
    try {
      PrintLogPage(FilteredLogCount / kTimingLogPageLines);
    } catch (...) {
      SettingsControls.AutoPrintLog = false;
      const QString message = CurrentExceptionMessage();
      LogCurrentException(kUnit, 12);
      if (AutoPrintChanged) AutoPrintChanged();
      MessageDlg(QStringLiteral("Automatic timing-log printing has stopped.\r\r") + message + QStringLiteral("\r\r") +
                     QStringLiteral("The timing log is retained. Check the printer, then enable Auto Print to retry."),
                 TMsgDlgType::mtError, mbOK);
    }
    FPrinting = false;
  }
  try {
    if (LogSerialOutputForm) LogSerialOutputForm->EchoLine(s);
  } catch (...) {
    LogCurrentException(kUnit, 13);
  }
}

void TTimingLogForm::cleared() {
  try {
    Memo->clear();
    if (isVisible()) NewDisplayPage(1);
  } catch (...) {
    LogCurrentException(kUnit, 14);
  }
}

// ------------------------------------------------------------ pages

void TTimingLogForm::RebuildFilteredLog() {
  ::RebuildFilteredLog();
  if (CurrentPage < 1) CurrentPage = 1;
  if (CurrentPage > ::NumPagesInLog()) CurrentPage = ::NumPagesInLog();
}

void TTimingLogForm::NewDisplayPage(int PageNum) {
  try {
    Memo->clear();
    CurrentPage = std::clamp(PageNum, 1, std::max(::NumPagesInLog(), 1));
    const QStringList lines = TimingLogPageLines(CurrentPage);
    if (!lines.isEmpty()) Memo->setPlainText(lines.join(QLatin1Char('\n')));
    UpdatePageLabel();
  } catch (...) {
    LogCurrentException(kUnit, 15);
  }
}

void TTimingLogForm::UpdatePageLabel() {
  PageLabel->setText(QStringLiteral("Page ") + QString::number(CurrentPage) + QStringLiteral(" of ") +
                     QString::number(::NumPagesInLog()));
  PreviousPageButton->setEnabled(CurrentPage >= 2);
  NextPageButton->setEnabled(::NumPagesInLog() > CurrentPage);
}

void TTimingLogForm::PreviousPageButtonClick() { NewDisplayPage(CurrentPage - 1); }
void TTimingLogForm::NextPageButtonClick() { NewDisplayPage(CurrentPage + 1); }

void TTimingLogForm::FilterBoxClick(int item) {
  FCourseFilter = item == 1 ? cf1 : item == 2 ? cf2 : cfAll;
  TimingLogCourseFilter = FCourseFilter;
  if (item >= 0 && item <= 2 && !FilterItems[item]->isChecked()) FilterItems[item]->setChecked(true);
  RebuildFilteredLog();
  NewDisplayPage(1);
}

void TTimingLogForm::FormShow() {
  try {
    FilterItems[1]->setText(RaceOptions.Course1Edit + QStringLiteral(" only"));
    FilterItems[2]->setText(RaceOptions.Course2Edit + QStringLiteral(" only"));
    RebuildFilteredLog();
    NewDisplayPage(::NumPagesInLog());
  } catch (...) {
    LogCurrentException(kUnit, 16);
  }
}

void TTimingLogForm::BitBtn1Click() { close(); }

// ------------------------------------------------------------ printing

void TTimingLogForm::PrintLogPage(int page) {
  const QString version = AboutBox ? AboutBox->Version->text() : QString();
  const QStringList lines =
      TimingLogPrintedPage(page, version, QFileInfo(RaceOptions.FileNameLabel).fileName(), DateTimeText());
  PrintEdit->setPlainText(lines.join(QLatin1Char('\n')));

  QPrinter printer(QPrinter::HighResolution);
  if (!printerName_.isEmpty()) printer.setPrinterName(printerName_);
  printer.setDocName(QStringLiteral("Norrvik Software Page ") + QString::number(page));
  if (PreparePrinter) PreparePrinter(printer, page);
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not start the page.");
  try {
    painter.setFont(PrintEdit->font());
    QFont font = PrintEdit->font();
    font.setPointSizeF(9.5);
    painter.setFont(font);
    const QRect area = painter.viewport();
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int left = area.width() / 20;
    int y = area.height() / 20 + lineHeight;
    for (const QString& line : lines) {
      if (y > area.height() - lineHeight) {
        printer.newPage();
        y = area.height() / 20 + lineHeight;
      }
      painter.drawText(left, y, line);
      y += lineHeight;
    }
    if (!painter.end()) throw std::runtime_error("The printer stopped while printing the page.");
  } catch (...) {
    if (painter.isActive()) printer.abort();
    throw;
  }
  if (printer.printerState() == QPrinter::Error) throw std::runtime_error("The printer reported an error.");
}

void TTimingLogForm::PrintButtonClick() {
  if (FPrinting) return;
  FPrinting = true;
  PrintButton->setEnabled(false);
  try {
    TimingLogPrintChoice choice;
    choice.MaxPage = ::NumPagesInLog();
    choice.Copies = 1;
    choice.Collate = false;
    const bool ok = ExecPrintDialog ? ExecPrintDialog(choice) : QtPrintDialog(choice);
    if (ok) {
      printerName_ = choice.PrinterName;
      PleaseWaitPanel->show();
      QCoreApplication::processEvents();
      bool go = true;
      if (choice.Collate)
        go = MessageDlg(QStringLiteral("Collate not available here!\r\rContinue ?"), TMsgDlgType::mtConfirmation,
                        mbYesNo) == mrYes;
      if (go) {
        const int pages = ::NumPagesInLog();
        for (int copy = 1; copy <= choice.Copies; ++copy)
          for (int p = 1; p <= pages; ++p)
            if (choice.AllPages || (p >= choice.FromPage && p <= choice.ToPage)) PrintLogPage(p);
      }
    }
  } catch (...) {
    const QString message = CurrentExceptionMessage();
    LogCurrentException(kUnit, 17);
    MessageDlg(QStringLiteral("Timing-log printing stopped.\r\r") + message + QStringLiteral("\r\r") +
                   QStringLiteral("Check the printer before trying again. Some pages may already have printed."),
               TMsgDlgType::mtError, mbOK);
  }
  PleaseWaitPanel->hide();
  PrintButton->setEnabled(true);
  FPrinting = false;
}

// ------------------------------------------------------------ find and export

void TTimingLogForm::FindButtonClick() {
  try {
    QString bib;
    if (!InputQuery(QStringLiteral("Find"), QStringLiteral("Bib to find :"), bib)) return;
    MessageDlg(FindBibInLog(bib), TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 18);
  }
}

void TTimingLogForm::OpenInNotepadButtonClick() {
  try {
    if (MyDocumentsPath.isEmpty()) {
      MessageDlg(QStringLiteral("Unable to determine 'My Documents' path"), TMsgDlgType::mtError, mbOK);
      return;
    }
    const QString caption = MainForm ? MainForm->windowTitle() : QApplication::applicationName();
    const QStringList lines = TimingLogExportLines(caption, DateTimeText());
    NotepadMemo->setPlainText(lines.join(QLatin1Char('\n')));
    const QString path = JoinPath(MyDocumentsPath, QStringLiteral("KestruneTimingLog.txt"));
    SaveStringsAtomic(lines, path);
    if (OpenDocument) OpenDocument(path);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  } catch (...) {
    const QString message = CurrentExceptionMessage();
    LogCurrentException(kUnit, 19);
    MessageDlg(message, TMsgDlgType::mtError, mbOK);
  }
}
