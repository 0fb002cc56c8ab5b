// The main window's timing, Daktronics, window and help commands: the
// Timing menu (the hub, the timing screens through their one opener, the
// timing log, the digital scoreboards), the Help menu and "&Options", the
// Daktronics buttons and the header page's help buttons.

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "core/Defaults.h"
#include "platform/ui/DesignFont.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/ui/Options.h"
#include "core/ui/SoftwareUpdates.h"
#include "devices/DakDriver.h"
#include "core/TimingLog.h"
#include "devices/ui/Dak.h"
#include "devices/ui/LogSerialOutput.h"
#include "devices/ui/TimingLogForm.h"
#include "mainwindow/DakLines.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/Main.h"
#include "online/ui/About.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"
#include "timing/ui/DakCompSelect.h"
#include "timing/ui/DifferentialShort.h"
#include "timing/ui/DualDragCourse.h"
#include "timing/ui/DualCourse.h"
#include "timing/ui/SingleCourse.h"
#include "timing/ui/XCTiming.h"
#include "ui_Main.h"

namespace {
// Log entries from these handlers go under "Main". The number passed with it differs from one
// handler to the next, so a logged pair leads back to a single catch block.
const QString kUnit = QStringLiteral("Main");

// The text is read as UTF-8 and shown with a single OK button. The short notices and the long
// header page help texts below share this path.
void info(const char* text) { MessageDlg(QString::fromUtf8(text), TMsgDlgType::mtInformation, mbOK); }
}  // namespace

// Needs ui set up, and Timing1, SingleCourseTiming1 and HeaderPage already assigned, because it
// uses these three without fetching them. It fetches the remaining items, connects them to their
// handlers and installs the hooks through which other windows call back. An item has to be fetched
// before the tables and connects below read its pointer.
void TMainForm::CreateTimingCommands() {
  Options1 = ui->Options1;
  DualCourseTiming1 = ui->DualCourseTiming1;
  XCTiming1 = ui->XCTiming1;
  DifferentialTiming2 = ui->DifferentialTiming2;
  DifferentialTiming1 = ui->DifferentialTiming1;
  DualrollingDragRaceTiming1 = ui->DualrollingDragRaceTiming1;
  View2 = ui->View2;
  Clear1 = ui->Clear1;
  OutputtoSerialPort1 = ui->OutputtoSerialPort1;
  Display1 = ui->Display1;
  Hide1 = ui->Hide1;
  EditTextonDisplay1 = ui->EditTextonDisplay1;
  Display2 = ui->Display2;
  Hide2 = ui->Hide2;
  InformationDisplayTime1 = ui->InformationDisplayTime1;
  ListofImprovements1 = ui->ListofImprovements1;
  CaptureDiagnostics1 = ui->CaptureDiagnostics1;
  About1 = ui->About1;
  DakButton2 = ui->DakButton2;
  ToDakButton = ui->ToDakButton;
  // Looked up by name at run time rather than taken from ui, so it can be null. The loop below and
  // the connect further down both test for that.
  DakButton1 = findChild<QPushButton*>(QStringLiteral("DakButton1"));
  for (QWidget* w : std::initializer_list<QWidget*>{DakButton1, DakButton2, ToDakButton}) {
    if (!w) continue;
    KeepPlaceWhenHidden(w);
  }

  // The five screens are registered before the availability pass at the end of this method, which
  // asks for each one whether it can be opened and greys out the item if not.
  RegisterSingleCourseWindow(this);
  RegisterXCTimingWindow(this);
  RegisterDualCourseWindow(this);
  RegisterDifferentialShortWindow(this);
  RegisterDualDragCourseWindow(this);
  // Pairs each menu item with the screen it opens. SetTimingCommandAvailability keeps a table of
  // the same five pairs, so a new timing screen needs a row in both: here to open it, there to
  // grey it out.
  const struct {
    QAction* item;
    TimingScreen screen;
  } screens[] = {{SingleCourseTiming1, TimingScreen::SingleCourse},
                 {DualCourseTiming1, TimingScreen::DualCourse},
                 {XCTiming1, TimingScreen::XCTiming},
                 {DifferentialTiming2, TimingScreen::DifferentialShort},
                 {DualrollingDragRaceTiming1, TimingScreen::DualDragCourse}};
  for (const auto& s : screens) {
    // Copied to a local so that the lambda holds its own value. The table is gone when this method
    // returns, and a captured reference to s would dangle by the first click.
    const TimingScreen screen = s.screen;
    connect(s.item, &QAction::triggered, this, [screen] { OpenTimingScreen(screen); });
  }
  connect(View2, &QAction::triggered, this, [this] { View2Click(); });
  connect(Clear1, &QAction::triggered, this, [this] { Clear1Click(); });
  connect(OutputtoSerialPort1, &QAction::triggered, this, [this] { OutputtoSerialPort1Click(); });
  connect(Display1, &QAction::triggered, this, [this] { Display1Click(); });
  // Show and hide share one handler because the hook behind it is a toggle: either item flips the
  // current state, whatever its caption says. Display2 and Hide2 work the same way.
  connect(Hide1, &QAction::triggered, this, [this] { Display1Click(); });
  connect(EditTextonDisplay1, &QAction::triggered, this, [this] { EditTextonDisplay1Click(); });
  connect(Display2, &QAction::triggered, this, [this] { Display2Click(); });
  connect(Hide2, &QAction::triggered, this, [this] { Display2Click(); });
  connect(InformationDisplayTime1, &QAction::triggered, this, [this] { InformationDisplayTime1Click(); });
  connect(ListofImprovements1, &QAction::triggered, this, [this] { ListofImprovements1Click(); });
  connect(About1, &QAction::triggered, this, [this] { About1Click(); });
  connect(Options1, &QAction::triggered, this, [this] { Options1Click(); });
  // The items follow what exists when the operator opens the menu.
  connect(Timing1, &QMenu::aboutToShow, this, [this] { SetTimingCommandAvailability(); });

  // Both Daktronics buttons open the same window, so they share DakButton1Click.
  if (DakButton1) connect(DakButton1, &QPushButton::clicked, this, [this] { DakButton1Click(); });
  connect(DakButton2, &QPushButton::clicked, this, [this] { DakButton1Click(); });
  connect(ToDakButton, &QPushButton::clicked, this, [this] { ToDakButtonClick(); });

  // Button names matched to member functions. A further help button needs a row here and a handler
  // of the matching signature, void with no arguments.
  const struct {
    const char* name;
    void (TMainForm::*handler)();
  } helps[] = {{"IntermediatesHelpButton", &TMainForm::IntermediatesHelpButtonClick},
               {"RollingDragRaceHelpSpeedButton", &TMainForm::RollingDragRaceHelpSpeedButtonClick},
               {"AutoAssignHelpButton", &TMainForm::AutoAssignHelpButtonClick},
               {"CanoeSlalomHelpSpeedButton", &TMainForm::CanoeSlalomHelpSpeedButtonClick},
               {"USCSAHelpSpeedButton", &TMainForm::USCSAHelpSpeedButtonClick}};
  for (const auto& h : helps) {
    auto* b = HeaderPage->findChild<QAbstractButton*>(QString::fromLatin1(h.name));
    // A page without this button loses only this one help; the loop goes on with the remaining
    // rows.
    if (!b) continue;
    KeepPlaceWhenHidden(b);
    // The member pointer is copied for the same reason as the screen above: the table does not
    // outlive this method. The lambda then calls it on this window.
    const auto handler = h.handler;
    connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  }

  // The screens and the frame choice reach this window while it exists.
  QPointer<TMainForm> self(this);
  // The hooks are globals and can outlive the window. QPointer turns null when the window is
  // destroyed, so a late call does nothing instead of reaching a dead object.
  SingleCourseHooks.CompToDak = [self](const QString& bib, int32_t run) {
    if (self) self->CompToDak(bib, run);
  };
  // The bib is not passed along: CompToDakSelected reads the grid's current row when the hook is
  // called.
  DakCompSelectHooks.CompToDakSelected = [self] {
    if (self) self->CompToDakSelected();
  };
  // The block is also read at the moment of the call, so the start list follows the selection as
  // it stands then, not as it was when the hook was installed.
  DakCompSelectHooks.DakStartList = [self] {
    if (self) self->DakStartList(self->StartOfBlock(), self->EndOfBlock());
  };
  // Sets the first state of the items. Later passes come from the menu's aboutToShow signal
  // connected above.
  SetTimingCommandAvailability();
}

// Runs once at creation and again each time the Timing menu is about to show, so windows and hooks
// that appear or vanish in between are picked up without anyone reporting the change.
void TMainForm::SetTimingCommandAvailability() {
  try {
    // A screen that is not built has no window to open.
    const struct {
      QAction* item;
      TimingScreen screen;
    } screens[] = {{SingleCourseTiming1, TimingScreen::SingleCourse},
                   {DualCourseTiming1, TimingScreen::DualCourse},
                   {XCTiming1, TimingScreen::XCTiming},
                   {DifferentialTiming2, TimingScreen::DifferentialShort},
                   {DualrollingDragRaceTiming1, TimingScreen::DualDragCourse}};
    // This loop only switches items off. An available screen leaves its item as it is, so a state
    // set elsewhere is not overridden. The items below, in contrast, are set both ways on each
    // pass.
    for (const auto& s : screens)
      if (!TimingScreenAvailable(s.screen)) s.item->setEnabled(false);
    const DisplayWindowHooksType& d = DisplayWindowHooks;
    // An empty hook means that nothing is there to handle the command, so its item is greyed out.
    // The show and hide items of a display depend on the same toggle and change together.
    Display1->setEnabled(bool(d.TimeOfDay.Toggle));
    Hide1->setEnabled(bool(d.TimeOfDay.Toggle));
    EditTextonDisplay1->setEnabled(bool(d.EditTextOnDisplay));
    Display2->setEnabled(bool(d.Logos.Toggle));
    Hide2->setEnabled(bool(d.Logos.Toggle));
    InformationDisplayTime1->setEnabled(bool(d.LogoInformation));
    // These two follow the global form pointers, which ForgetProgramWindows sets back to null
    // before the main window goes.
    View2->setEnabled(TimingLogForm != nullptr);
    OutputtoSerialPort1->setEnabled(LogSerialOutputForm != nullptr);
  } catch (...) {
    LogCurrentException(kUnit, 2820);
  }
}

// ---------------------------------------------------------------- timing log

void TMainForm::View2Click() {
  try {
    // The menu state was taken when the menu opened, so the pointer is tested again at the click
    // itself.
    if (!TimingLogForm) return;
    TimingLogForm->show();
    // show() alone does nothing for a log window that is already open behind others; raise()
    // brings it to the front.
    TimingLogForm->raise();
  } catch (...) {
    LogCurrentException(kUnit, 2821);
  }
}

void TMainForm::Clear1Click() {
  try {
    // An answer other than OK, such as Cancel, leaves both the log and the raw data untouched.
    if (MessageDlg(QStringLiteral("Clear the timing log and the raw data list?\r\r(this cannot be undone!)"),
                   TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    // The log goes first, then the raw data list if a hook for it is installed. The notice comes
    // last, so it does not appear when one of the two throws.
    ClearLog();
    if (RaceWindowHooks.ClearRawDataMemo) RaceWindowHooks.ClearRawDataMemo();
    info("Timing Log Cleared");
  } catch (...) {
    LogCurrentException(kUnit, 2822);
  }
}

void TMainForm::OutputtoSerialPort1Click() {
  try {
    if (!LogSerialOutputForm) return;
    LogSerialOutputForm->exec();
    // Saved after the dialog closes, however it was closed: the result of exec() is not looked at.
    SaveDefaultsFile();
  } catch (...) {
    LogCurrentException(kUnit, 2823);
  }
}

// --------------------------------------------------------- digital scoreboards

void TMainForm::Display1Click() {
  // Tested again although the menu greys the item out, because calling an empty std::function
  // throws and this handler has no catch of its own. The three handlers below keep the same guard.
  if (DisplayWindowHooks.TimeOfDay.Toggle) DisplayWindowHooks.TimeOfDay.Toggle();
}

void TMainForm::Display2Click() {
  if (DisplayWindowHooks.Logos.Toggle) DisplayWindowHooks.Logos.Toggle();
}

void TMainForm::EditTextonDisplay1Click() {
  if (DisplayWindowHooks.EditTextOnDisplay) DisplayWindowHooks.EditTextOnDisplay();
}

void TMainForm::InformationDisplayTime1Click() {
  if (DisplayWindowHooks.LogoInformation) DisplayWindowHooks.LogoInformation();
}

// ------------------------------------------------------------ help, options

void TMainForm::ListofImprovements1Click() {
  try {
    // Made anew for each opening and destroyed when the dialog closes, so nothing typed or
    // scrolled is carried over. The shared SoftwareUpdatesForm is not used here.
    TSoftwareUpdatesForm form(this);
    form.exec();
  } catch (...) {
    LogCurrentException(kUnit, 2824);
  }
}

void TMainForm::About1Click() {
  try {
    // This is the one shared box made by CreateProgramWindows; the pointer is null before that
    // call and after ForgetProgramWindows.
    if (AboutBox) AboutBox->exec();
  } catch (...) {
    LogCurrentException(kUnit, 2825);
  }
}

void TMainForm::Options1Click() {
  try {
    // A fresh form per opening, as with the list of improvements, parented to this window so that
    // it stays above it.
    TOptionsForm form(this);
    form.exec();
  } catch (...) {
    LogCurrentException(kUnit, 2826);
  }
}

// ----------------------------------------------------------------- Daktronics

void TMainForm::DakButton1Click() {
  try {
    if (!DakForm) return;
    // Opened without blocking, so the main window stays usable beside it; a second click just
    // brings the open window forward.
    DakForm->show();
    DakForm->raise();
  } catch (...) {
    LogCurrentException(kUnit, 2827);
  }
}

void TMainForm::ToDakButtonClick() {
  try {
    // Hands over to the frame choice. Depending on what is chosen there, control comes back
    // through the hooks installed in CreateTimingCommands, to CompToDakSelected or DakStartList.
    if (DakCompSelectHooks.ToDakButtonClick) DakCompSelectHooks.ToDakButtonClick();
  } catch (...) {
    LogCurrentException(kUnit, 2828);
  }
}

// "Competitor (3)" of the frame choice: the competitor of the grid's current row.
void TMainForm::CompToDakSelected() {
  try {
    // Competitor rows count from 1 and match the index into Race.Comps, so a row below 1 is no
    // competitor.
    const int32_t row = CompGrid->CurrentRow();
    if (row < 1) {
      info("A competitor must be selected");
    } else if (Race.NumComps == 0) {
      info("No competitors yet!");
    } else if (row > Race.NumComps || Race.Comps[size_t(row)].Bib.isEmpty()) {
      // The range test has to stand before the bib test, since it keeps the index inside the list.
      // With 5 competitors, row 6 is the free row below them: 6 > 5 already gives the message and
      // Comps[6] is not read. A listed competitor without a bib gets the same message.
      info("Competitor has to have a bib to send to Dak!");
    } else {
      CompToDak(Race.Comps[size_t(row)].Bib, 0);
    }
  } catch (...) {
    LogCurrentException(kUnit, 2831);
  }
}

// Reached from the single course screen with a run, and from CompToDakSelected with run 0. It
// finds the competitor by bib, builds the line with the current time of day and sends it. An
// unknown bib sends nothing and gives no message.
void TMainForm::CompToDak(const QString& Bib, int32_t Run) {
  try {
    int32_t slot = 0;
    if (!FindCompetitorByBib(Bib, slot)) return;
    const QString line = DakCompetitorLine(Race.Comps[size_t(slot)], slot, Run, ClockTimeOfDayMs());
    // The display is put on a single page before the line is sent. If the Daktronics window exists
    // the change goes through it, otherwise straight to the driver, so sending works without the
    // window.
    if (DakForm) DakForm->DisplayTypeRadioClick(dtSinglePage, false);
    else DakDriver.DisplayTypeRadioClick(dtSinglePage, false);
    DakDriver.SendToDak(3, line);
  } catch (...) {
    LogCurrentException(kUnit, 2829);
  }
}

// First and Last are competitor slots, taken from the grid's block when called through the hook.
// The pages are queued in the driver and then run as a series.
void TMainForm::DakStartList(int32_t First, int32_t Last) {
  try {
    // The old series is emptied first; otherwise the new pages would be added behind those of the
    // previous start list.
    DakDriver.ClearSeries();
    for (const QString& page : DakStartListPages(First, Last)) DakDriver.AddToSeries(page);
    DakDriver.StartSeries(4);
  } catch (...) {
    LogCurrentException(kUnit, 2830);
  }
}

// --------------------------------------------------------- header page help

void TMainForm::IntermediatesHelpButtonClick() {
  // The lines are broken by hand: one \r ends a line and two leave a blank line. Keep new text to
  // a similar width. The other help texts below are laid out in the same way.
  info("Intermediates for XC/MTB/Running:\r\rWhen a finish input is received in the XC/MTB/Running timing screen\rit "
       "will be allocated as an intermediate time or a finish time\rdepending on the number of intermediates expected "
       "for that competitor\rand the number of intermediates already assigned.\r\rOnce all the Intermediates have "
       "been assigned the next finish input\rfor that competitor will be allocated as a finish.\r\rThe number of "
       "intermediates expected may be set for all competitors\rvia the option on the Header tab. This value is "
       "considered the default\rnumber of intermediates and will be used unless a value other than\r'No "
       "Intermediates' is set in the Edit Competitors screen. The value\rfor the number of intermediates may be set "
       "via the Block Edit feature.\r\rThe combination of these options will allow the management of "
       "different\rclasses doing different numbers of laps (if needed).\r\rNote that the number of intermediates is "
       "different than the number of\rlegs/laps. For example, a triathlon with 3 legs (swim/bike/run) would\ronly "
       "have 2 intermediates.");
}

// Plain text only: it lists the settings the operator has to make and changes none of them.
void TMainForm::RollingDragRaceHelpSpeedButtonClick() {
  info("Dual \"rolling\" Drag Race:\r\rThis is a very specific format designed for Automotive \"Rolling\" Drag "
       "Racing.\r\r - You must have the race type set to Dual\r - Once set you will see a different layout and "
       "information on the Competitors tab.\r - On Intermediates/Speed Traps tab it should be set to 2 Speed "
       "Traps.\r - Speed Trap length and mph/kph should be set accordingly.\r - The Input Mapping on the "
       "Timing|Setup and Test screen must be set for Dual\r   and Dual Speed Traps must be set for both courses.\r - "
       "There is a specific timing screen available via the Timing menu.\r - There are options to sort by speed.\r - "
       "There is a specific Graphics Report.\r");
}

void TMainForm::AutoAssignHelpButtonClick() {
  info("Automatically put bibs in start while timing\r\rIf checked will automatically put the next competitor\rinto "
       "the start gate who doesn't have a result for\rsingle course and every 2nd competitor for dual timing.\r\rIf "
       "it's not checked it will always fill in with a\rforerunner");
}

// The adjustments named here, +2, +50, -2 and -50 seconds, are typed text. If the timing screen's
// options change, this wording has to be changed by hand.
void TMainForm::CanoeSlalomHelpSpeedButtonClick() {
  info("Canoe Slalom:\r\r - This option is only available when XC/MTB/Running is selected\r - It adds a field for "
       "Time Penalty which in in whole seconds.\r - The value of the Penalty for a time is always included as "
       "part\r   of the elapsed time.\r - Penalty may be edited via the Edit Time Of Day screen\r - Times are "
       "displayed and sent to the scoreboard in seconds\r - In the XC/MTB/Running timing screen:\r   - There are "
       "additional options to adjust the penalty.\r     Options are +2, +50, -2, and -50 seconds. There are "
       "also\r     function key options available to make the process\r     quicker/simpler.\r   - When a finish "
       "is received but assigned to an intermediate\r     time (because the number of intermediates was set) it "
       "doesn't\r     drop the bib down to the finished area.\r   - If the scoreboard is set to `ALGE` it sends "
       "A,B,C as part of\r     the data output to indicate Intermediate 1, 2 or Finish\r - Negative Penalty values "
       "are not permitted.");
}

// The list of presets is typed here and not derived from ApplyUSCSAPresets, which the check box's
// click runs, so a change to the presets needs the same change in this text.
void TMainForm::USCSAHelpSpeedButtonClick() {
  info("By checking the USCSA checkbox the following will be set:\r\r - Single Course\r - Combined\r - Overall "
       "Places\r - Optional Field 'Member#' set\r - USCSA Team Scoring (see note on Team Scoring for further "
       "info)\r - Custom1 set for Seed\r\rAnd the software will have the following changes:\r\r - On the Edit "
       "Competitor screen Class may only be set from the\r   dropdown as 'A',  'B', 'Individual' or "
       "'Unscored/Guest'.\r - If 'Unscored/Guest' is selected the Team field must be blank.\r - A button will be "
       "available on the Competitors Tab to send Race\r   Results to USCSA. Before doing this the data is verified "
       "to meet\r   Class/Team rules listed above.\r - An additional section will be available on this tab to "
       "download\r   the latest USCSA Competitor List. This list is used during data\r   entry and importing to "
       "validate competitors.");
}
