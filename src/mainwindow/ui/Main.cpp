/*
 * Runs the main window from construction to close. The constructor binds the designed controls,
 * creates the timers and fills the global hooks; the first show runs the start-up steps in order;
 * after that Timer1 drives the clock, the counts, the autosave and the backup. Closing goes
 * through FormCloseQuery, which may refuse and which saves the race, and then FormClose, which
 * stops the timers and uploads the logs. Other units reach the window through hooks and global
 * pointers, so the destructor has to take them back. The race itself lives in the globals Race,
 * RaceOptions and Defaults, not in the window.
 */
#include "mainwindow/ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSysInfo>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/ZipLookup.h"
#include "devices/TimingHub.h"
#include "devices/ui/Dak.h"
#include "devices/ui/TimingTest.h"
#include "mainwindow/HeaderLayout.h"
#include "online/KestruneID.h"
#include "online/MyHTTPPostThreaded.h"
#include "online/SKMessages.h"
#include "online/SKRaceAuth.h"
#include "online/SKSync.h"
#include "online/ui/About.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/NorrvikApplication.h"
#include "platform/ui/PanelStatusBar.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "core/TimingScreens.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/XCTiming.h"
#include "ui_Main.h"

TMainForm* MainForm = nullptr;
// The splash's full time in milliseconds, counted from when the box is shown; zero or less means
// start-up does not sleep for it.
int TMainForm::SplashMs = 3000;

namespace {
const QString kUnit = QStringLiteral("Main");

// Only exactly 1 is singular, so a count of 0 reads "0 Competitors".
QString plural(int32_t n) { return n == 1 ? QString() : QStringLiteral("s"); }

// An empty path stays empty, so a race without a file name hands SaveRace an empty folder.
QString folderOf(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).absolutePath(); }

// One step of start-up: its exception is logged and the next step runs. A
// step that fails before the error log is switched on is recorded all the
// same, or the failure would leave no trace at all.
void step(int32_t location, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    // The former state is put back afterwards, so one failed step does not switch the log on for
    // good.
    const bool enabled = ErrorLogEnabled;
    ErrorLogEnabled = true;
    LogCurrentException(kUnit, location);
    ErrorLogEnabled = enabled;
  }
}

// The wait that follows takes no events, so the box must have its pixels
// before it: a window system maps a new window only when asked by events,
// and a paint into a window not yet mapped is lost.
void ShowSplashNow(QWidget* box) {
  QElapsedTimer mapping;
  mapping.start();
  QApplication::processEvents();
  // Ends when the box is exposed, when it has no native window, or after one second, so a window
  // system that never exposes it cannot hang the start.
  while (box->windowHandle() && !box->windowHandle()->isExposed() && mapping.elapsed() < 1000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  // repaint draws at once instead of queueing a paint event; the events handled after it let the
  // drawing reach the screen.
  box->repaint();
  QApplication::processEvents();
}

// The timer comes back stopped and belongs to its owner, which deletes it.
QTimer* makeTimer(QObject* owner, const char* name, int intervalMs) {
  auto* timer = new QTimer(owner);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(intervalMs);
  return timer;
}
}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>()) {
  // The screens and device windows below find the main window through this;
  // it reads MainForm when asked, so it answers null until that is set.
  ProgramWindowHooks.MainWindow = []() -> QWidget* { return MainForm; };
  ui->setupUi(this);
  ApplyDesignFonts(this);
  // Second names for controls that the generated form made; they are valid only after setupUi.
  File1 = ui->File1;
  Edit1 = ui->Edit1;
  Timing1 = ui->Timing1;
  Help1 = ui->Help1;
  Exit1 = ui->Exit1;
  SetupTest1 = ui->SetupTest1;
  SingleCourseTiming1 = ui->SingleCourseTiming1;
  PageControl1 = ui->PageControl1;
  HeaderPage = ui->HeaderPage;
  CompetitorsPage = ui->CompetitorsPage;
  TabSheet1 = ui->TabSheet1;
  SkarvoPage = ui->SkarvoPage;
  HeaderPageLayout = ui->HeaderPageLayout;
  CompetitorsPageLayout = ui->CompetitorsPageLayout;
  TabSheet1Layout = ui->TabSheet1Layout;
  SkarvoPageLayout = ui->SkarvoPageLayout;
  ExposeButton = ui->ExposeButton;
  HiddenLabel = ui->HiddenLabel;
  NumCompetitorsLabel = ui->NumCompetitorsLabel;
  RTStatusLabel = ui->RTStatusLabel;
  RTQueueLabel = ui->RTQueueLabel;
  StatusBar = ui->StatusBar;
  CompGrid = ui->CompGrid;
  TimingSuspendedPanel = ui->TimingSuspendedPanel;
  DoUpdatesCheckBox = ui->DoUpdatesCheckBox;
  LargeTextCheckBox = ui->LargeTextCheckBox;
  New1 = ui->New1;
  Open1 = ui->Open1;
  Save2 = ui->Save2;
  SaveAs1 = ui->SaveAs1;
  Import1 = ui->Import1;
  Export1 = ui->Export1;
  CopyRace1 = ui->CopyRace1;
  Tospecify1 = ui->Tospecify1;
  Fromspecify1 = ui->Fromspecify1;
  Notes1 = ui->Notes1;

  connect(SetupTest1, &QAction::triggered, this, [this] { SetupTest1Click(); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  // The hidden-count label comes and goes beside the Expose button; the
  // row keeps its place so nothing after it moves.
  KeepPlaceWhenHidden(HiddenLabel);
  HiddenLabel->setVisible(false);
  // Panel 1 carries the text about Skarvo data still waiting and panel 2 the clock. FormCloseQuery
  // and Timer1Timer read panel 1 back, so its text is state and not just display.
  StatusBar->SetPanelWidths({0, 260, 190});

  // The timers are only made here. FormShow starts them, the two SK timers only when the race
  // sends data.
  Timer1 = makeTimer(this, "Timer1", 100);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
  Timer2 = makeTimer(this, "Timer2", 30);
  TeamTimer = makeTimer(this, "TeamTimer", 1000);
  SKTimer = makeTimer(this, "SKTimer", 1000);
  connect(SKTimer, &QTimer::timeout, this, &TMainForm::SKTimerTimer);
  SKTimer2 = makeTimer(this, "SKTimer2", 10);
  connect(SKTimer2, &QTimer::timeout, this, &TMainForm::SKTimer2Timer);

  CreateCompetitorCommands();
  InstallScreenEditing();
  CreateRaceControls();
  CreateTeamScoring();
  CreateSkarvoControls();
  CreatePrintCommands();
  CreateUSCSA();
  // Comes last because the hooks it fills use the status bar and SKTimer, which must exist by
  // then.
  FormCreate();
}

TMainForm::~TMainForm() {
  // These hooks hold lambdas that captured this window; left in place they would be called on a
  // destroyed object.
  SKSyncHooks = SKSyncHooksType{};
  ShutdownSKRequests();
  if (RaceFileHooks.SetCaption) RaceFileHooks.SetCaption = nullptr;
  ReleaseTeamScoring();
  ReleaseScreenEditing();
  if (ApplicationExceptionHandler) ApplicationExceptionHandler = nullptr;
  // A box made by FormShow is a child of this window and is deleted with it, so the global pointer
  // must not outlive it. A box that was there before is left alone.
  if (ownsAboutBox_) AboutBox = nullptr;
}

void TMainForm::FormCreate() {
  // Stays set through the whole start-up; FormShow clears it at its end.
  DoingMainFormShow = true;
  ApplicationExceptionHandler = &TMainForm::GlobalExceptionHandler;
  // The program's random numbers come from a generator the system seeds.
  LastChangeStamp = 0;
  LastBackupStamp = 0;
  SKTimer2Cursor = 0;
  RaceFileHooks.SetCaption = [this] { SetCaption(); };
  // Lets the sync code ask whether sending is on without knowing the window.
  SKSyncHooks.TimerEnabled = [this] { return SKTimer->isActive(); };
  // The text is compared first, so the panel is not set again when nothing changed.
  SKSyncHooks.ShowWaiting = [this](const QString& text) {
    if (StatusBar->PanelText(1) != text) StatusBar->SetPanelText(1, text);
  };
}

void TMainForm::GlobalExceptionHandler(const CaughtError& e) {
  WriteErrorLog(kUnit, 3471, QStringLiteral(" Global Exception!!! ") + e.className, &e);
}

void TMainForm::showEvent(QShowEvent* event) {
  // Start-up runs once, when the program first shows the window; a window
  // restored by the window system is not shown anew.
  if (!event->spontaneous() && !shown_) {
    // Set before FormShow, which handles events while the splash appears; another show event
    // arriving then must not start it twice.
    shown_ = true;
    FormShow();
  }
  QMainWindow::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The upload at close pumps events; a second close meanwhile is dropped.
  if (closing_) {
    event->ignore();
    return;
  }
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  // Set only once the close is agreed, so a refused close can be tried again later.
  closing_ = true;
  FormClose();
  event->accept();
}

void TMainForm::FormShow() {
  // Each step stands on its own: one that fails is logged and the others
  // still run, so a fault early in start-up cannot leave autosave off for
  // the whole day.
  QElapsedTimer splash;
  try {
    step(3501, [&] { DoingMainFormShow = true; });
    step(3502, [&] { InitDataPath(); });
    step(3503, [&] { WriteSampleCustomReports(); });
    // Comes before step 3509, so that anything that step loads into these records is not wiped.
    step(3504, [&] {
      ImportSettings = ImportType();
      ExportSettings = ExportType();
    });
    step(3505, [&] { CompDisplayed = 0; });
    step(3506, [&] { RaceOptions.RaceDatePicker = ClockToday(); });
    step(3508, [&] { HideTeamPanels(); });
    step(3509, [&] { InitDataFolderAndDefaults(); });
    step(3510, [&] { SetAvailableSerialPorts(); });
    step(3511, [&] { SetCaption(); });
    // Starts the autosave interval now; with TimeSavedTick left at zero the first tick of Timer1
    // could save at once.
    step(3512, [&] {
      TimeSaved = ClockNow();
      TimeSavedTick = ClockMonotonicMs();
      MarkBackupTime();
    });
    step(3513, [&] { ZipDataFolder = CurrentDataFolder; });
    step(3514, [&] { PageControl1->setCurrentWidget(HeaderPage); });
    // The About box doubles as the splash, so its OK button is hidden here and comes back in step
    // 3521. The splash clock starts only after the box is shown.
    step(3515, [&] {
      if (!AboutBox) {
        AboutBox = new TAboutBox(this);
        ownsAboutBox_ = true;
      }
      AboutBox->OKButton->setVisible(false);
      AboutBox->show();
      RaceLoadedTime = ClockNow();
      splash.start();
      ShowSplashNow(AboutBox);
    });
    // Ticks need the event loop, so none arrive while step 3521 sleeps.
    step(3516, [&] {
      Timer1->start();
      Timer2->start();
    });
    step(3519, [&] {
      ImportDataPath = CurrentDataFolder;
      ExportDataPath = CurrentDataFolder;
    });
    // From here errors are logged in the ordinary way; up to this point step switches the log on
    // just for its own failures.
    step(3520, [&] { ErrorLogEnabled = true; });
    step(3521, [&] {
      // The splash is meant to be seen: it stays its full time, and the
      // window does not take events meanwhile.
      if (splash.isValid()) {
        // If 1200 ms of the 3000 have passed, 1800 are slept; if start-up already took longer,
        // nothing is. The clock is not valid when step 3515 failed before starting it.
        const qint64 left = SplashMs - splash.elapsed();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
      }
      if (AboutBox) {
        AboutBox->close();
        AboutBox->OKButton->setVisible(true);
      }
    });
    step(3522, [&] { CreateDakForm(); });
    step(3523, [&] {
      if (TimingTestForm) TimingTestForm->Initialize();
    });
    step(3525, [&] { AlignTeamPanels(); });
    step(3526, [&] {
      DoingTeamCalculation = false;
      TeamTimer->start();
    });
    step(3527, [&] {
      RTStatusLabel->clear();
      RTQueueLabel->clear();
      ResetSKCounters();
      ResetRTQueue();
    });
    step(3528, [&] {
      if (USCSAGhostLabel) USCSAGhostLabel->clear();
    });
    step(3529, [&] {
      // A LAN timer set up last time is connected again at start.
      const TimingDataType& t = TimingHub.TimingData;
      // click runs the button's own handler as if the operator had pressed it, and does nothing
      // while the button is disabled. An index of 0 means no timer was chosen.
      if (TimingTestForm && t.SerialLAN == kConnectLAN && t.LANTimerIndex != 0) TimingTestForm->LANConnectButton->click();
    });
    step(3531, [&] {
      if (SettingsControls.CaptureDiagnostics && AboutBox) AboutBox->SaveInitialDiagnostics();
    });
    // Sending is on when the race has an online ID or the option asks for it; otherwise both
    // timers are stopped explicitly.
    step(3533, [&] {
      const bool sending = Race.RTRaceID != 0 || RaceOptions.SKSendDataCheckbox;
      if (sending) {
        SKTimer->start();
        SKTimer2->start();
      } else {
        SKTimer->stop();
        SKTimer2->stop();
      }
      if (RaceFileHooks.HideAndShowSK) RaceFileHooks.HideAndShowSK(false);
    });
  } catch (...) {
    LogCurrentException(kUnit, 3534);
  }
  // Stands outside the try block, so the flag is cleared whatever happened above.
  DoingMainFormShow = false;
}

// Asks its questions in turn, each only while the close is still allowed: no timing screen open,
// no data waiting unless the operator gives it up, then the save. CanClose must come in as true.
void TMainForm::FormCloseQuery(bool& CanClose) {
  try {
    if (TimingScreenShowing(TimingScreen::SingleCourse) || TimingScreenShowing(TimingScreen::DualCourse) ||
        TimingScreenShowing(TimingScreen::DifferentialShort) || TimingScreenShowing(TimingScreen::XCTiming)) {
      MessageDlg(QStringLiteral("Timing being used\r\rCannot close the program while timing"), TMsgDlgType::mtError,
                 mbOK);
      CanClose = false;
    }
    // Text in this panel means data is still waiting; ShowWaiting puts it there, and Timer1Timer
    // empties it when the sync is off.
    if (CanClose && !StatusBar->PanelText(1).isEmpty()) {
      const int answer = MessageDlg(
          QStringLiteral("Wait for Skarvo data?\r\rThere is still Skarvo Data to be sent\rYou should wait until it's "
                         "all sent before closing the software\r\rWait?"),
          TMsgDlgType::mtWarning, mbYesNo);
      if (answer == mrYes) CanClose = false;
    }
    // The chosen ports are read from the boxes here, so CreateDakForm can show them again from
    // Defaults.
    if (CanClose && DakAvailable && DakForm) {
      Defaults.DakPortNum = StrToIntSafe(DakForm->DakPortBox1->currentText());
      Defaults.DakPort2Num = StrToIntSafe(DakForm->DakPortBox2->currentText());
    }
    // A save that does not succeed keeps the window open, so the race is not lost with it.
    if (CanClose) CanClose = SaveRace(folderOf(RaceOptions.FileNameLabel), QString());
  } catch (...) {
    // An exception counts as a refusal, for the same reason.
    CanClose = false;
    LogCurrentException(kUnit, 3540);
  }
}

// Builds the form text that FormClose posts: program and version, host name, login name and the
// collected logs with the timer data. The counts and log texts are read as they stand at the call.
QString TMainForm::ErrorLogUploadBody() {
  const QString log = QString::number(ErrorCount + ExceptionLogCount) + QStringLiteral(" errors") +
                      QLatin1Char('\r') + ErrorLogText + ExceptionLogText + QLatin1Char('\r') + OpeningLine +
                      QStringLiteral("Closing software at ") + ClockNow().toString(QStringLiteral("hh:mm:ss")) +
                      QLatin1Char('\r') + QStringLiteral("KEID =  ") + QString::number(InstallationID) +
                      QLatin1Char('\r') + (TimingTestForm ? TimingTestForm->TimerDataForErrorLog() : QString());
  // The login name is looked for in two variables because Unix systems use USER and Windows
  // USERNAME.
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  // A program started by a service or a launcher may have neither.
  if (user.isEmpty()) user = GetUserNameText();
  const QStringList fields{
      FormField(QStringLiteral("software"), QStringLiteral("Norrvik")),
      FormField(QStringLiteral("ver"), QString::fromLatin1(kSoftwareVersion)),
      FormField(QStringLiteral("rev"), QStringLiteral("1")),
      FormField(QStringLiteral("subRev"), QStringLiteral("2")),
      FormField(QStringLiteral("cname"), QSysInfo::machineHostName().trimmed()),
      FormField(QStringLiteral("cuser"), user.trimmed()),
      FormField(QStringLiteral("SWdate"), QStringLiteral("11/2/2026")),
      FormField(QStringLiteral("log"), log),
  };
  return QLatin1Char('&') + fields.join(QLatin1Char('&'));
}

// The Daktronics window, with the two ports the settings keep; its port
// lists follow the hub's.
void TMainForm::CreateDakForm() {
  DakAvailable = true;
  // Created once; a second call would reuse the window and only fill in its ports again.
  if (!DakForm) DakForm = new TDakForm(this);
  // Its buttons show from now on, and each layout for the race keeps them.
  HeaderLayoutHooks.DakAvailable = [] { return DakAvailable; };
  for (QPushButton* b : {DakButton1, DakButton2, ToDakButton})
    if (b) b->setVisible(true);
  if (TimingTestForm) {
    QStringList items;
    // The list is copied as it stands now; later changes arrive through DakPortListsChanged below.
    for (int i = 0; i < TimingTestForm->TimerPort->count(); ++i) items << TimingTestForm->TimerPort->itemText(i);
    DakForm->SetPortItems(items);
    // Captures nothing and looks at the global DakForm on each call, so it does no harm once that
    // pointer is null.
    TimingTestForm->DakPortListsChanged = [](const QStringList& list) {
      if (DakForm) DakForm->SetPortItems(list);
    };
  }
  // Zero means that no port was kept, and the box is then left as it is.
  if (Defaults.DakPortNum != 0) {
    DakForm->ShowPort(DakForm->DakPortBox1, Defaults.DakPortNum);
    DakForm->DakPortBox1Change();
  }
  if (Defaults.DakPort2Num != 0) {
    DakForm->ShowPort(DakForm->DakPortBox2, Defaults.DakPort2Num);
    DakForm->DakPortBox2Change();
  }
}

void TMainForm::FormClose() {
  try {
    // Stopped first, because the upload below handles events and a tick in the middle of it could
    // start another save.
    Timer1->stop();
    Timer2->stop();
    SKTimer->stop();
    SKTimer2->stop();
    SendDiagnosticsAtClose();
    if (!ErrorLogText.isEmpty() || !ExceptionLogText.isEmpty()) {
      // The address comes from the product's settings; without one nothing is sent and the log
      // text is kept.
      const QString address = ReadSetting(SettingsScope::Product, QString::fromLatin1(kErrorLogCaptureSetting)).toString();
      if (!address.isEmpty()) {
        QString reply;
        PostFormThreaded(address, ErrorLogUploadBody(), reply);
        ErrorLogText.clear();
      }
    }
  } catch (...) {
    // Closing goes on whatever the upload did.
  }
}

void TMainForm::Exit1Click() { close(); }

// exec returns only when the timing window is closed. Whatever its result, the hub's data then
// goes into Defaults, which must happen before SaveDefaultsFile writes them.
void TMainForm::SetupTest1Click() {
  try {
    if (!TimingTestForm) return;
    TimingTestForm->exec();
    // The hub's working copy is what the operator set up there.
    Defaults.TimingData = TimingHub.TimingData;
    SetStuffBasedOnHeader();
    SaveDefaultsFile();
  } catch (...) {
    LogCurrentException(kUnit, 3553);
  }
}

// True means that a timing screen is open and the operator has been told, so the caller should
// drop its command. An exception is logged and counts as not timing.
bool TMainForm::CheckIfTiming() {
  try {
    if (TimingScreenShowing(TimingScreen::SingleCourse) || TimingScreenShowing(TimingScreen::DualCourse) ||
        TimingScreenShowing(TimingScreen::XCTiming)) {
      MessageDlg(QStringLiteral("Sorry, the following options cannot be used while timing:\r\rDelete\rReassign "
                                "Bibs\rEdit or Clear Times\rCreate a New Race\rOpen a different Race\rCopy from a "
                                "Race\rExit the Software"),
                 TMsgDlgType::mtWarning, mbOK);
      return true;
    }
  } catch (...) {
    LogCurrentException(kUnit, 3550);
  }
  return false;
}

void TMainForm::SetCaption() {
  try {
    // The title is built as site, product, revision and the race's file name without its folder;
    // an unset site is left out together with its spacing.
    const QString site = ReadSetting(SettingsScope::Product, QString::fromLatin1(kMakerWebSiteSetting)).toString();
    QString product = QString::fromLatin1(kCaptionProductText);
    if (!site.isEmpty()) product = site + QStringLiteral("     ") + product;
    QString revision;
    TAboutBox::RevisionString2(revision);
    setWindowTitle(product + revision + QStringLiteral("     ") + QFileInfo(RaceOptions.FileNameLabel).fileName());
  } catch (...) {
    LogCurrentException(kUnit, 3551);
  }
}

void TMainForm::SetAvailableSerialPorts() {
  try {
    if (TimingTestForm) TimingTestForm->SetAvailableSerialPorts();
  } catch (...) {
    LogCurrentException(kUnit, 3552);
  }
}

// Builds the list once, on the first call, and hands out the same one afterwards. Each entry pairs
// a file name with that file's lines. The lettered strings are lines that reports share; what
// differs is written in place.
const QList<QPair<QString, QStringList>>& TMainForm::SampleCustomReports() {
  static const QList<QPair<QString, QStringList>> reports = [] {
    // 80 characters, the same width as the title line further down, whose three fields take 10, 60
    // and 10.
    const QString underscores(80, QLatin1Char('_'));
    const QString A = QStringLiteral("<?xml version='1.0' ?>");
    const QString B = QStringLiteral("<NorrvikReport>");
    const QString C = QStringLiteral("<ToPTopOfFirst>1</ToPTopOfFirst>");
    const QString D = QStringLiteral("<ToPNumLines>3</ToPNumLines>");
    const QString E =
        QStringLiteral("<ToPLine1>['',L,10]+[Header1+ '  ' + RaceDate,C,60]+['Page '+PageNumber,R,10]</ToPLine1>");
    const QString F = QStringLiteral("<NClassNumLines>0</NClassNumLines>");
    const QString G = QStringLiteral("<HeaderNumLines>2</HeaderNumLines>");
    const QString H = QStringLiteral(
        "<HeaderLine1>'Pl  Bib  Class Team    Name                 Run 1         Run 2      Combined'</HeaderLine1>");
    const QString I = QStringLiteral("<HeaderLine2>'") + underscores + QStringLiteral("'</HeaderLine2>");
    const QString J = QStringLiteral("<CompNumLines>1</CompNumLines>");
    const QString K = QStringLiteral(
        "<CompLine1>[RankTotal,L,4]+[Bib,L,5]+[Class,L,6]+[Team,L,6]+[FullName,L,20]+[Result1,R,7]+' '+[(Rank1),L,5]+"
        "[Result2,R,7]+' '+[(Rank2),L,5]+[ResultTotal,R,9]+' '+[(RankTotal),L,5]</CompLine1>");
    const QString L = QStringLiteral("<OtherLinesPerPage>64</OtherLinesPerPage>");
    const QString M = QStringLiteral("<NClassInsertClassTeam>0</NClassInsertClassTeam>");
    // The sorting lines go only into the two 4-run reports.
    const QStringList S{QStringLiteral("<SortWanted>T</SortWanted>"),   QStringLiteral("<Sort1>Final Ascending</Sort1>"),
                        QStringLiteral("<Sort2></Sort2>"),              QStringLiteral("<Sort3></Sort3>"),
                        QStringLiteral("<ISelection1></ISelection1>"), QStringLiteral("<ISelection2></ISelection2>"),
                        QStringLiteral("<ISelection3></ISelection3>")};
    const QString Z = QStringLiteral("</NorrvikReport>");

    QList<QPair<QString, QStringList>> r;
    r.append({QStringLiteral("Sample - Basic Results.NorrvikReport"),
              {A, B, C, D, E, QStringLiteral("<NClassInsertClass>N</NClassInsertClass>"), F, G, H, I, J, K, L, Z}});
    r.append({QStringLiteral("Sample - Results By Class.NorrvikReport"),
              {A, B, C, D,
               QStringLiteral(
                   "<ToPLine1>['',L,10]+[RaceType+ '  ' + RaceDate,C,60]+['Page '+PageNumber,R,10]</ToPLine1>"),
               QStringLiteral("<NClassInsertClass>Y</NClassInsertClass>"),
               QStringLiteral("<NClassNumLines>3</NClassNumLines>"),
               QStringLiteral("<NClassLine2>'Class : '+Class</NClassLine2>"), G, H, I, J, K, L, Z}});
    QStringList dual{A, B, C, D, E, M, F, QStringLiteral("<HeaderNumLines>3</HeaderNumLines>"),
                     QStringLiteral("<HeaderLine1>'                                    1st Result          2nd "
                                    "Result'</HeaderLine1>"),
                     QStringLiteral("<HeaderLine2>'Pl Bib  Class   Name              Left     Right      Left     "
                                    "Right       Final'</HeaderLine2>"),
                     QStringLiteral("<HeaderLine3>'") + underscores + QStringLiteral("'</HeaderLine3>"), J,
                     QStringLiteral("<CompLine1>[RankTotal,L,3]+[Bib,L,5]+[Class,L,5]+[FullName,L,20]+[ResultL1,R,5]+"
                                    "[(RankL1),L,5]+[ResultR1,R,5]+[(RankR1),L,5]+[ResultL2,R,5]+[(RankL2),L,5]+"
                                    "[ResultR2,R,5]+[(RankR2),L,5]+[ResultFinal,R,7]</CompLine1>"),
                     L};
    // The closing tag has to stay last, so the sorting lines are added before it.
    dual << S << Z;
    r.append({QStringLiteral("Sample - 4 Run Dual Crs.NorrvikReport"), dual});
    QStringList single{A, B, C, D, E, M, F, G,
                       QStringLiteral("<HeaderLine1>'Pl Bib  Class   Name             Run 1     Run 2     Run 3     "
                                      "Run 4       Final'</HeaderLine1>"),
                       I, J,
                       QStringLiteral("<CompLine1>[RankTotal,L,3]+[Bib,L,5]+[Class,L,5]+[FullName,L,20]+[Result1,R,5]+"
                                      "[(Rank1),L,5]+[Result2,R,5]+[(Rank2),L,5]+[Result3,R,5]+[(Rank3),L,5]+"
                                      "[Result4,R,5]+[(Rank4),L,5]+[ResultFinal,R,7]</CompLine1>"),
                       L};
    single << S << Z;
    r.append({QStringLiteral("Sample - 4 Run Single Crs.NorrvikReport"), single});
    return r;
  }();
  return reports;
}

void TMainForm::WriteSampleCustomReports() {
  try {
    // Without the folder no report can be written, so the operator is told and the method ends
    // here.
    if (!MakeOwnerOnlyFolder(DataFolder)) {
      MessageDlg(QStringLiteral("Unable to create Default Data Path : ") + DataFolder, TMsgDlgType::mtError, mbOK);
      return;
    }
  } catch (...) {
    LogCurrentException(kUnit, 3560);
    return;
  }
  try {
    for (const auto& [name, lines] : SampleCustomReports()) {
      const QString path = JoinPath(DataFolder, name);
      // An existing file is never overwritten, so the operator's changes to a sample survive; a
      // deleted sample is written again at the next start.
      if (!QFileInfo::exists(path)) SaveStringsAtomic(lines, path);
    }
  } catch (...) {
    LogCurrentException(kUnit, 3561);
    MessageDlg(QStringLiteral("Unable to create Sample Custom Reports"), TMsgDlgType::mtError, mbOK);
  }
}

void TMainForm::Timer1Timer() {
  try {
    // While a file is being worked on the whole tick is skipped; the next one comes 100 ms later.
    if (FileBusy) return;
    if (Race.RTRaceID == 0 && Race.RTRaceIDtwo.isEmpty()) EnsureRaceIDtwo(Race);

    // The C locale keeps the month names English whatever the system's language.
    const QString clock = QLocale::c().toString(ClockNow(), QStringLiteral("MMM d, yyyy  hh:mm:ss"));
    // The text changes once a second, so of about ten ticks only one refreshes the clock, the
    // counts and the hidden label. The counts walk through all competitors and would be wasteful
    // on every tick.
    if (clock != StatusBar->PanelText(2)) {
      StatusBar->SetPanelText(2, clock);
      const QString counts = CompetitorCountsText();
      if (NumCompetitorsLabel->text() != counts) NumCompetitorsLabel->setText(counts);
      // The cross-country screen shows the same counts in its status bar.
      if (XCTimingCountsTextHook) XCTimingCountsTextHook(counts);
      const int32_t hidden = Race.NumHiddenComps;
      ExposeButton->setEnabled(hidden > 0);
      HiddenLabel->setVisible(hidden > 0);
      if (hidden > 0) {
        const QString text = QString::number(hidden) + QStringLiteral(" competitor") + plural(hidden) +
                             QStringLiteral(" hidden");
        if (HiddenLabel->text() != text) HiddenLabel->setText(text);
      }
    }

    // With the sync off nothing more will go, so nothing is waiting to.
    if (!SKTimer->isActive() && !StatusBar->PanelText(1).isEmpty()) StatusBar->SetPanelText(1, QString());

    // A monotonic clock, so setting the computer's time neither triggers nor delays a save.
    const int64_t now = ClockMonotonicMs();
    // With SecondsPerSave at 30, the first tick more than 30000 ms after TimeSavedTick saves. Zero
    // turns autosave off, and SaveHold suspends it. The 64-bit product cannot overflow.
    if (!FileBusy && !SaveHold && Defaults.SecondsPerSave > 0 &&
        TimeSavedTick + int64_t(Defaults.SecondsPerSave) * 1000 < now)
      SaveRace(folderOf(RaceOptions.FileNameLabel), QString());
    // Works like the autosave but in minutes, so 10 means 600000 ms. The flags are read afresh,
    // since the save above may just have run.
    if (!FileBusy && !SaveHold && Defaults.MinutesPerBackup > 0 &&
        now - BackupTimeTick > int64_t(Defaults.MinutesPerBackup) * 60000)
      BackupRaceIfChanged();
  } catch (...) {
    LogCurrentException(kUnit, 3570);
  }
}

// Race type 2 sorts the competitors by the state of their first result; the other types count
// results. One competitor with a time gives "1 Competitor,  0 haven't started,  0 DNFs,  0 DSQs,
// 1 with a time".
QString TMainForm::CompetitorCountsText() {
  const int32_t n = Race.NumComps;
  QString text = QString::number(n) + QStringLiteral(" Competitor") + plural(n);
  if (RaceOptions.RaceTypeRadio == 2) {
    int32_t notStarted = 0, dnf = 0, dsq = 0, withTime = 0;
    // Competitors are numbered from 1, so the last index is n itself.
    for (int32_t i = 1; i <= n; ++i) {
      const TimeArrayType& runs = Race.Comps[i].Results;
      // A competitor without results must not be indexed; it is given StatusNone and so falls to
      // those who haven't started, as does any status not named below.
      const int32_t status = runs.empty() ? StatusNone : runs[0].Status;
      if (status == StatusTime)
        ++withTime;
      else if (status == StatusDNF)
        ++dnf;
      else if (status == StatusDSQ)
        ++dsq;
      else
        ++notStarted;
    }
    return text + QStringLiteral(",  ") + QString::number(notStarted) + QStringLiteral(" haven't started") +
           QStringLiteral(",  ") + QString::number(dnf) + QStringLiteral(" DNF") + plural(dnf) +
           QStringLiteral(",  ") + QString::number(dsq) + QStringLiteral(" DSQ") + plural(dsq) +
           QStringLiteral(",  ") + QString::number(withTime) + QStringLiteral(" with a time");
  }
  // Every run with a status counts, a DNF or DSQ as well as a time, so one competitor can add
  // several.
  int32_t results = 0;
  for (int32_t i = 1; i <= n; ++i)
    for (const TimeType& run : Race.Comps[i].Results)
      if (run.Status != StatusNone) ++results;
  return text + QStringLiteral(",    ") + QString::number(results) + QStringLiteral(" Result") + plural(results);
}

// Runs once a second while sending is on, whereas SKTimer2Timer comes every 10 ms.
void TMainForm::SKTimerTimer() { SKBatchTick(); }

void TMainForm::SKTimer2Timer() { SKRebuildTick(); }

void TMainForm::HTTP2025CallCompleted(const QString& Reply, const QString& Error) { SKBatchReply(Reply, Error); }

void TMainForm::SKResendAllDataClick() {
  try {
    ::SKResendAllData();
    // Reached only when the call above did not throw; otherwise the failure is logged and nothing
    // is announced.
    MessageDlg(QStringLiteral("All data is being resent to Skarvo"), TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 3580);
  }
}
