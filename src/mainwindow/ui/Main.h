#pragma once
// The main window: the program's first window and its hub. Start-up of the
// rest of the program happens when it is first shown; closing it saves the
// race and ends the program.

#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "core/ErrorLog.h"

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TPanelStatusBar;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QResizeEvent;
class TCompGrid;
class THeaderControls;
namespace Ui {
class TMainForm;
}

// Settings-store value (product scope): the full address of the maker's
// error-log capture page. Empty: the error log is not sent at close.
inline constexpr const char* kErrorLogCaptureSetting = "Endpoints/ErrorLogCapture";

// The window caption's product text, before the revision.
inline constexpr const char* kCaptionProductText = "Norrvik Velbrand!     version 27.01";

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Menus of the menu bar, left to right.
  QMenu* File1;    // "&File (Race)"
  QMenu* Edit1;    // "&Edit"
  QMenu* Timing1;  // "&Timing"
  QMenu* Help1;    // "&Help"
  QAction* Exit1;  // "E&xit", the File menu's last item
  QAction* SetupTest1;           // "Setup && &Test...": the timing hub
  QAction* SingleCourseTiming1;  // "&Single Course Timing"

  // The pages.
  QTabWidget* PageControl1;
  QWidget* HeaderPage;       // "Race Header && Options"
  QWidget* CompetitorsPage;  // "Competitors"
  QWidget* TabSheet1;        // "Intermediates / Speed Traps"
  QWidget* SkarvoPage;       // "Skarvo"
  // Each page's layout, so the page's own controls can be put into it.
  QVBoxLayout* HeaderPageLayout;
  QVBoxLayout* CompetitorsPageLayout;
  QVBoxLayout* TabSheet1Layout;
  QVBoxLayout* SkarvoPageLayout;

  // The bottom row of the competitors page.
  QPushButton* ExposeButton;
  QLabel* HiddenLabel;
  QLabel* NumCompetitorsLabel;

  // Panels: 0 hints, 1 live-results data still to send, 2 the clock.
  TPanelStatusBar* StatusBar;

  QTimer* Timer1;  // 100 ms: clock, counts, autosave, backups
  QTimer* Timer2;  // 30 ms: the grid's row refresher
  QTimer* TeamTimer;
  QTimer* SKTimer;   // 1 s: one step of the live-results sync
  QTimer* SKTimer2;  // 10 ms: one competitor's live-results records rebuilt
  // Live-results page labels; emptied at start-up.
  QLabel* RTStatusLabel;
  QLabel* RTQueueLabel;

  bool DoingTeamCalculation = false;
  int32_t CompDisplayed = 0;
  QString ImportDataPath;
  QString ExportDataPath;
  int32_t FileMenuOriginalSize = 0;
  bool DoingMainFormShow = false;

  void FormCreate();
  static void GlobalExceptionHandler(const CaughtError& e);
  // The rest of the program's start-up, when the window is first shown.
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormClose();
  void CreateDakForm();
  void Exit1Click();
  // The timing hub as a modal window; what was set up there is kept.
  void SetupTest1Click();
  // True, after telling the operator, while a timing screen shows.
  bool CheckIfTiming();
  void SetCaption();
  void SetAvailableSerialPorts();
  void WriteSampleCustomReports();
  void Timer1Timer();
  // Live results: the sync's timers, its reply handler and "Resend All Data".
  void SKTimerTimer();
  void SKTimer2Timer();
  void HTTP2025CallCompleted(const QString& Reply, const QString& Error);
  void SKResendAllDataClick();

  // Race header and options, competitor grid and race commands
  // (MainHeader.cpp, MainGrid.cpp, MainFile.cpp).
  THeaderControls* HeaderControls = nullptr;
  TCompGrid* CompGrid = nullptr;
  QFrame* TimingSuspendedPanel = nullptr;
  QCheckBox* DoUpdatesCheckBox = nullptr;  // "Update Anyway"
  QCheckBox* LargeTextCheckBox = nullptr;
  QAction* New1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Save2 = nullptr;
  QAction* SaveAs1 = nullptr;
  QMenu* CopyRace1 = nullptr;
  QAction* Tospecify1 = nullptr;
  QAction* Fromspecify1 = nullptr;
  QAction* Import1 = nullptr;
  QAction* Export1 = nullptr;
  // What the File menu's open dialog keeps between commands.
  QString OpenDialog1InitialDir;
  QString OpenDialog1Filter;
  QString OpenDialog1DefaultExt;
  // Builds the header pages, the grid and the File menu's race items.
  void CreateRaceControls();
  void SetStuffBasedOnHeader();
  void SetTimingMenuAvailability();
  void Course1Name(QString& Name);
  void Course2Name(QString& Name);
  void MappingButtonClick();
  void SetGridColumnsForRaceType();
  void FormResize();
  void Timer2Timer();
  void RefreshNextGridRow();
  int32_t StartOfBlock();
  int32_t EndOfBlock();
  void CompGridClickCell(int32_t ACol, int32_t ARow);
  void CompGridMouseMove(int32_t headingCol);
  void CompGridClick(int32_t row);
  void PageControl1Change();
  // Race commands; a null Sender is a call from code.
  void New1Click();
  void NewFileButtonClick();
  void Open1Click(QObject* Sender);
  void Reopen1Click(QObject* Sender);
  void Save2Click();
  void SaveAs1Click();
  void Tospecify1Click();
  void Import1Click();
  void Export1Click();
  void RebuildRecentRaceMenu();
  void Notes1Click();
  QAction* Notes1 = nullptr;

  // The live-results page ("Skarvo"; MainSkarvo.cpp).
  QCheckBox* SKSendDataCheckbox = nullptr;
  QFrame* SKPanel = nullptr;
  QLabel* SKCriteria1 = nullptr;
  QLabel* SKCriteria2 = nullptr;
  QLabel* SKCriteria3 = nullptr;
  QLineEdit* SKPasswordEdit = nullptr;
  QComboBox* SKTeamColumnCombo = nullptr;
  QComboBox* SKClassColumnCombo = nullptr;
  QComboBox* SKLeftLogoCombo = nullptr;
  QComboBox* SKRightLogoCombo = nullptr;
  QLabel* imgLeftLogo = nullptr;
  QLabel* imgRightLogo = nullptr;
  QPushButton* SKLoadLogosButton = nullptr;
  QLabel* SKLinkLabel = nullptr;
  QLabel* SKLinkLabel2 = nullptr;
  QPushButton* SKLink2Clipboard = nullptr;
  QLineEdit* DummyClipboardEdit = nullptr;
  QPushButton* SKResendAllData = nullptr;
  QPushButton* SKMessageButton = nullptr;
  QPushButton* SKUploadPDFButton = nullptr;
  QPushButton* SKManageReportsButton = nullptr;
  QPushButton* RTLogoHelpButton = nullptr;
  QCheckBox* SKSuspendSending = nullptr;
  QTimer* SKTimer3 = nullptr;  // 1 s: the registration criteria
  QString SelectPDFDialogInitialDir;
  void CreateSkarvoControls();
  void HideAndShowSKCriteria();
  bool SKCriteriaMet();
  void HideAndShowSK(bool Flag);
  // The controls that follow the registration (links, suspend box, the
  // registered-only buttons), as HideAndShowSK leaves them.
  void ShowSKRegistration();
  void SKSendDataCheckboxClick();
  void SKSuspendSendingClick();
  void SKPasswordEditChange();
  void SKPasswordEditExit();
  void SKPasswordHelpButtonClick();
  void SKColumnUseButtonClick();
  void RTStateComboEnter();
  void SKLoadLogosButtonClick();
  void SKLeftLogoComboChange();
  void SKRightLogoComboChange();
  void SKLinkLabel2Click();
  void SKLink2ClipboardClick();
  void Label149Click();
  void SKMessageButtonClick();
  void SKUploadPDFButtonClick();
  void RTLogoHelpButtonClick();
  void UploadUserPDFtoSkarvo1Click();
  // The Help menu's "&Capture Diagnostics"; what was captured, offered at close.
  void CaptureDiagnostics1Click();
  void SendDiagnosticsAtClose();
  QAction* RmailRaceFile1 = nullptr;  // "Email Race File"
  void RmailRaceFile1Click();
  // The page's controls show the race's listing data.
  void SkarvoControlsFromOptions();

  // Timing, Daktronics, window and help commands (MainTiming.cpp).
  QAction* Options1 = nullptr;
  QAction* DualCourseTiming1 = nullptr;
  QAction* XCTiming1 = nullptr;
  QAction* DifferentialTiming2 = nullptr;
  QAction* DifferentialTiming1 = nullptr;  // "(old)", hidden
  QAction* DualrollingDragRaceTiming1 = nullptr;
  QAction* View2 = nullptr;
  QAction* Clear1 = nullptr;
  QAction* OutputtoSerialPort1 = nullptr;
  QAction* Display1 = nullptr;  // time of day: "Display"
  QAction* Hide1 = nullptr;     // time of day: "Hide"
  QAction* EditTextonDisplay1 = nullptr;
  QAction* Display2 = nullptr;  // logos: "Display"
  QAction* Hide2 = nullptr;     // logos: "Hide"
  QAction* InformationDisplayTime1 = nullptr;
  QAction* ListofImprovements1 = nullptr;
  QAction* CaptureDiagnostics1 = nullptr;
  QAction* About1 = nullptr;
  QPushButton* DakButton1 = nullptr;  // header page
  QPushButton* DakButton2 = nullptr;  // competitors page
  QPushButton* ToDakButton = nullptr;
  void CreateTimingCommands();
  // Items whose screen or window is not there are disabled.
  void SetTimingCommandAvailability();
  void View2Click();
  void Clear1Click();
  void OutputtoSerialPort1Click();
  void Display1Click();
  void Display2Click();
  void EditTextonDisplay1Click();
  void InformationDisplayTime1Click();
  void ListofImprovements1Click();
  void About1Click();
  void Options1Click();
  void DakButton1Click();
  void ToDakButtonClick();
  void CompToDakSelected();
  void CompToDak(const QString& Bib, int32_t Run);
  void DakStartList(int32_t First, int32_t Last);
  void IntermediatesHelpButtonClick();
  void RollingDragRaceHelpSpeedButtonClick();
  void AutoAssignHelpButtonClick();
  void CanoeSlalomHelpSpeedButtonClick();
  void USCSAHelpSpeedButtonClick();

  // USCSA mode, its competitor list and the results sending (MainUSCSA.cpp).
  QPushButton* SendUSCSAButton = nullptr;  // on the competitors page
  void CreateUSCSA();
  void USCSACheckBoxClick();
  // What a race opened or created in USCSA mode needs: the list and the button.
  void USCSARaceReplaced();
  void ShowUSCSAListDate();
  void DownloadUSCSAList();
  void USCSADownloadHelpButtonClick();
  void SendUSCSAButtonClick();
  // Opens the send dialog; tests replace it to drive the dialog themselves.
  std::function<void()> ShowConnectToUSCSAForm;

  // Team scoring (MainTeams.cpp).
  QLabel* USCSAGhostLabel = nullptr;  // on the competitors page
  void CreateTeamScoring();
  // The hooks and windows of team scoring go with this window.
  void ReleaseTeamScoring();
  void TeamTimerTimer();
  void HideTeamPanels();
  void AlignTeamPanels();
  void TeamScoringMethodComboChange();
  void TeamScoringCheckBoxClick();
  void TeamScoreTotalAverageComboChange();
  void UpdateNJGhostsButton();
  void PointsSystemButtonClick();
  void NJGhostsButtonClick();
  void NJGhostsInfoButtonClick();
  void PACRATPointsButtonClick();
  void TeamResults1Click();
  void TeamResults2Click();
  void MNTeamResults1Click();

  // Print commands (MainPrint.cpp).
  QMenu* PrintMenu = nullptr;  // the competitors page's "&Print" pop-up
  QMenu* Print1 = nullptr;     // the File menu's "&Print"
  QPushButton* PrintButton = nullptr;
  QAction* UploadUserPDFtoSkarvo1 = nullptr;
  QMenu* CustomReportPrint = nullptr;
  QMenu* CustomReportEdit = nullptr;
  QMenu* CustomReportPrint2 = nullptr;
  QMenu* CustomReportEdit2 = nullptr;
  void CreatePrintCommands();
  void PrintButtonClick();
  void PrintMenuPopup();
  void Print1Click();
  void PopulateCustomReportMenus();
  // The same lists in a timing screen's own "&Print" and "Edit" submenus.
  void PopulateScreenCustomReportMenus(QMenu* print, QMenu* edit);
  void RefillCustomReportMenus(const QStringList& names);
  void AddCustomReportItems(QMenu* print, QMenu* edit, const QStringList& names);
  bool LoadCustomReportNamed(const QString& name);
  void PrintCustomReport(const QString& name);
  void EditCustomReport(const QString& name);
  void DesignNew1Click();
  void GraphicsStartList(int32_t kind);
  void StartList4Click();
  void N2Columns1Click();
  void N3Columns1Click();
  void N4Columns1Click();
  bool AskSortByFinalResult(const QString& caption, bool& sort);
  bool ConfirmMoreThanTwoResults();
  void GraphicsRaceResultsFirst2Click();
  void GraphicsRaceResultsUnlimitedClick();
  void GraphicsIntermediateReport(int32_t kind);
  void N0Intermediates1SpeedTrap1Click();
  void N1Intermediate1Click();
  void N1Intermediate1SpeedTrap1Click();
  void N2Intermediates1Click();
  void N2Intermediates1SpeedTrap1Click();
  void N3Intermediates1Click();
  void N3Intermediates1SpeedTrap1Click();
  void N4Intermediates1Click();
  void Other1Click();
  void DualrollingDragRaceReport1Click();
  void StartList2Click();
  void RaceResult1Click();
  void RaceResultsunlimitedruns1Click();
  void ResultsbyClass1Click();
  void PTBStartListClick();
  void PTBResultsClick();
  void PrinterSetup1Click();
  void SKManageReportsButtonClick();

  // Competitor commands and the sort menu (MainComps.cpp).
  QPushButton* NewCompButton = nullptr;  // "&Insert"
  QPushButton* EditComp = nullptr;       // "&Edit Comp" / "Block &Edit"
  QPushButton* DeleteButton = nullptr;
  QPushButton* FindButton = nullptr;
  QPushButton* MoveButton = nullptr;
  QPushButton* SortButton = nullptr;
  QPushButton* OtherButton = nullptr;
  QPushButton* TODFixButton = nullptr;
  QPushButton* HideButton = nullptr;
  QPushButton* HideHelpButton = nullptr;
  QLabel* AssignBibsWaitPanel = nullptr;
  QMenu* CompPopUpMenu = nullptr;
  QMenu* OtherMenu = nullptr;
  QMenu* SortMenu = nullptr;
  // The pause before the message that hidden competitors are back.
  static int ExposePauseMs;
  void CreateCompetitorCommands();
  // The timing screens' editor hooks and the split-sort dialog.
  void InstallScreenEditing();
  void ReleaseScreenEditing();
  // The commands whose windows other parts of the program install.
  void UpdateCompCommandAvailability();
  void NewCompButtonClick(QObject* Sender);
  void NewCompButtonClickNoSender();
  void EditCompClick();
  void DeleteComp(int32_t Index);
  void DeleteButtonClick();
  void HideButtonClick();
  void HideHelpButtonClick();
  void ExposeButtonClick();
  void DeleteAllHiddenCompetitors1Click();
  void FindButtonClick();
  void MoveButtonClick();
  void ClearTimes1Click();
  void ReassignBibs1Click();
  void ManualTimeEntry1Click();
  void PublishedStartTimes1Click();
  void CopyPublishedtoActualStartTime1Click();
  void CopyCompetitorsfromAnotherRace1Click();
  void TODFixButtonClick();
  void OtherButtonClick();
  void SortButtonClick();
  void SortMenuPopup();
  void SortMenuItemClick(const QString& action);
  void Intermediate1Click();
  void BibboonFirst1Click();
  bool MoveFormShowing() const;
  // Every item of a menu and of its sub-menus.
  static QList<QAction*> MenuItems(QMenu* menu);

  // The competitor counts line of the competitors page.
  static QString CompetitorCountsText();
  // The error-log upload's form body, as FormClose posts it.
  static QString ErrorLogUploadBody();
  // The four sample custom report files: name and lines.
  static const QList<QPair<QString, QStringList>>& SampleCustomReports();

  // How long the splash stays; tests shorten it.
  static int SplashMs;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<Ui::TMainForm> ui;
  bool shown_ = false;
  bool closing_ = false;
  bool ownsAboutBox_ = false;
  bool skarvoBusy_ = false;  // a post of the live-results page is running
  bool passwordWarning_ = false;
};

extern TMainForm* MainForm;

// The custom report files of a folder: their names without the extension,
// whose case does not matter, sorted.
const QString& CustomReportExtension();
QStringList CustomReportNames(const QString& folder);
// The warning before an unlimited-runs report of competitors with more
// than 2 results.
QString MorethanTwoResultsWarning(int32_t count);
