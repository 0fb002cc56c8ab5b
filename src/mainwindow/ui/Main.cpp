#include "mainwindow/ui/Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/NorrvikApplication.h"
#include "platform/ui/PanelStatusBar.h"

TMainForm* MainForm = nullptr;
int TMainForm::SplashMs = 3000;

namespace {
QWidget* addPage(QTabWidget* pages, const char* name, const QString& caption, QVBoxLayout*& layout) {
  auto* page = new QWidget(pages);
  page->setObjectName(QString::fromLatin1(name));
  layout = new QVBoxLayout(page);
  pages->addTab(page, caption);
  return page;
}

QTimer* makeTimer(QObject* owner, const char* name, int intervalMs) {
  auto* timer = new QTimer(owner);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(intervalMs);
  return timer;
}
}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Norrvik Velbrand!"));
  resize(1024, 700);

  File1 = menuBar()->addMenu(QStringLiteral("&File (Race)"));
  File1->setObjectName(QStringLiteral("File1"));
  Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Timing1 = menuBar()->addMenu(QStringLiteral("&Timing"));
  Timing1->setObjectName(QStringLiteral("Timing1"));
  Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Exit1 = File1->addAction(QStringLiteral("E&xit"));
  Exit1->setObjectName(QStringLiteral("Exit1"));
  Exit1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // A tab caption shows "&&" as one "&".
  HeaderPage = addPage(PageControl1, "HeaderPage", QStringLiteral("Race Header && Options"), HeaderPageLayout);
  CompetitorsPage = addPage(PageControl1, "CompetitorsPage", QStringLiteral("Competitors"), CompetitorsPageLayout);
  TabSheet1 = addPage(PageControl1, "TabSheet1", QStringLiteral("Intermediates / Speed Traps"), TabSheet1Layout);
  SkarvoPage = addPage(PageControl1, "SkarvoPage", QStringLiteral("Skarvo"), SkarvoPageLayout);
  setCentralWidget(PageControl1);

  auto* bottomRow = new QHBoxLayout();
  ExposeButton = new QPushButton(QStringLiteral("Expose"), CompetitorsPage);
  ExposeButton->setObjectName(QStringLiteral("ExposeButton"));
  ExposeButton->setEnabled(false);
  HiddenLabel = new QLabel(CompetitorsPage);
  HiddenLabel->setObjectName(QStringLiteral("HiddenLabel"));
  HiddenLabel->setVisible(false);
  NumCompetitorsLabel = new QLabel(CompetitorsPage);
  NumCompetitorsLabel->setObjectName(QStringLiteral("NumCompetitorsLabel"));
  bottomRow->addWidget(ExposeButton);
  bottomRow->addWidget(HiddenLabel);
  bottomRow->addStretch(1);
  bottomRow->addWidget(NumCompetitorsLabel);
  CompetitorsPageLayout->addStretch(1);
  CompetitorsPageLayout->addLayout(bottomRow);

  StatusBar = new TPanelStatusBar({0, 260, 190}, this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  setStatusBar(StatusBar);

  Timer1 = makeTimer(this, "Timer1", 100);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  Timer2 = makeTimer(this, "Timer2", 30);
  TeamTimer = makeTimer(this, "TeamTimer", 1000);
  SKTimer = makeTimer(this, "SKTimer", 1000);
  SKTimer2 = makeTimer(this, "SKTimer2", 1000);

  FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  DoingMainFormShow = true;
  ApplicationExceptionHandler = &TMainForm::GlobalExceptionHandler;
}

void TMainForm::GlobalExceptionHandler(const CaughtError& e) {
  WriteErrorLog(QStringLiteral("Main"), 3471, QStringLiteral(" Global Exception!!! ") + e.className, &e);
}

void TMainForm::showEvent(QShowEvent* event) {
  // A window restored by the window system is not shown anew.
  if (!event->spontaneous()) FormShow();
  QMainWindow::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TMainForm::FormShow() {}
void TMainForm::FormCloseQuery(bool& CanClose) { CanClose = true; }
void TMainForm::FormClose() {}
void TMainForm::Exit1Click() { close(); }
bool TMainForm::CheckIfTiming() { return false; }
void TMainForm::SetCaption() {}
void TMainForm::SetAvailableSerialPorts() {}
void TMainForm::WriteSampleCustomReports() {}
void TMainForm::Timer1Timer() {}
