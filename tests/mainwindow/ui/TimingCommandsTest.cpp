// The main window's Timing, Help and Edit menus, the timing log's clear,
// the Daktronics buttons (frames over UDP on 127.0.0.1) and the header
// page's help buttons.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "core/Defaults.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/DakDriver.h"
#include "devices/SocatPair.h"
#include "core/TimingLog.h"
#include "devices/ui/TimingTest.h"
#include "mainwindow/DakLines.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/Main.h"
#include "platform/Clock.h"
#include "support/DialogScript.h"
#include "core/TimingScreens.h"
#include "timing/ui/DakCompSelect.h"
#include "timing/ui/DifferentialShort.h"
#include "timing/ui/DualDragCourse.h"
#include "timing/ui/SingleCourse.h"

namespace {
// Triggers the main form's menu actions and button handlers without showing the form, and reads
// the results from the timing screen registry, the timing log, the scoreboard driver and a local
// UDP socket. The fixture freezes the clock at 10:00:00, so frames that carry the time can be
// compared as whole texts. Answers to message boxes are queued before the action that raises them,
// in the order in which they appear. Availability is worked out on request: a test changes the
// options or the hooks and then calls the form's availability methods before it looks at an item.
// Texts() flattens one menu level, with "-" for a separator, so order and grouping are checked in
// one comparison.
QStringList Texts(const QMenu* menu) {
  QStringList t;
  for (const QAction* a : menu->actions()) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return t;
}

// Keeps the form, the listening socket and the sending socket together. The driver, the hooks, the
// race and the clock are global, so TearDown has to undo whatever a test put into them.
class TimingCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    // With a fixed time the frames start with a known "10:00:00  ", and a line computed in a test
    // uses the same time of day as the one the form sends.
    SetTestClock(QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    form = std::make_unique<TMainForm>();
    form->SetStuffBasedOnHeader();
  }
  void TearDown() override {
    form.reset();
    // The hooks can hold lambdas that refer to a test's local counters, so they must not outlast
    // the test.
    DisplayWindowHooks = DisplayWindowHooksType{};
    for (int i = 1; i <= 3; ++i) {
      DakDriver.UDPChecked[i] = false;
      // The send function captures this fixture, which is destroyed after the test; leaving it in
      // the global driver would leave a dangling pointer behind. The driver's channels count from
      // 1.
      DakDriver.UDPSend[i] = nullptr;
    }
    DakDriver.DisplayType = dtTime;
    ClearRace(Race);
    ClearTestClock();
    CurrentDataFolder.clear();
  }
  // Daktronics frames go to a UDP listener on 127.0.0.1.
  void ListenForDak() {
    // Port 0 lets the system choose a free port, which is read back on the next line, so tests
    // running side by side do not collide.
    ASSERT_TRUE(board.bind(QHostAddress::LocalHost, 0));
    const quint16 port = board.localPort();
    sender = std::make_unique<QUdpSocket>();
    DakDriver.UDPChecked[1] = true;
    // Only channel 1 is switched on, so each frame the driver sends arrives once.
    DakDriver.UDPSend[1] = [this, port](const QByteArray& b) { sender->writeDatagram(b, QHostAddress::LocalHost, port); };
  }
  // The text of the next frame, without its frame head and end.
  QString NextDakText() {
    // Waits for the datagram and returns a marker text if none comes, so the caller's comparison
    // fails with a readable reason instead of reading an empty socket.
    if (!WaitFor([this] { return board.hasPendingDatagrams(); })) return QStringLiteral("<no frame>");
    const QByteArray frame = board.receiveDatagram().data();
    // The text starts after 8 bytes of head and has a fixed length, which is why the expected
    // texts are padded to that same length. One datagram is taken per call, so frames are read in
    // the order they arrive.
    return QString::fromLatin1(frame.mid(8, kDakUdpTextLength));
  }
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;
  QUdpSocket board;
  std::unique_ptr<QUdpSocket> sender;
};

TEST_F(TimingCommandsTest, TheTimingHelpAndEditMenusInTheirOrder) {
  EXPECT_EQ((QStringList{QStringLiteral("Setup && &Test..."), QStringLiteral("-"),
                         QStringLiteral("&Single Course Timing"), QStringLiteral("&Dual Course Timing"),
                         QStringLiteral("XC/MTB/Running Timing"), QStringLiteral("D&ifferential Timing"),
                         QStringLiteral("D&ifferential Timing (old)"), QStringLiteral("Dual \"rolling\" Drag Race Timing"),
                         QStringLiteral("Timing &Log..."), QStringLiteral("-"), QStringLiteral("Digital Scoreboards")}),
            Texts(form->Timing1));
  // The positions used below follow the list above with separators counted: 6 is the old
  // differential item, 8 the timing log and 10 the scoreboards. Inserting an item moves them all.
  const QList<QAction*> timing = form->Timing1->actions();
  EXPECT_FALSE(timing[6]->isVisible()) << "the old differential screen";
  EXPECT_EQ((QStringList{QStringLiteral("&View"), QStringLiteral("&Clear"), QStringLiteral("&Output to Serial Port")}),
            Texts(timing[8]->menu()));
  const QMenu* boards = timing[10]->menu();
  // A hard stop, because the lines below index both entries.
  ASSERT_EQ(2, boards->actions().size());
  EXPECT_EQ(QStringLiteral("Time of Day (with optional text)"), boards->actions()[0]->text());
  EXPECT_EQ((QStringList{QStringLiteral("Display"), QStringLiteral("Hide"), QStringLiteral("Edit Text on Display")}),
            Texts(boards->actions()[0]->menu()));
  EXPECT_EQ(QStringLiteral("Display Logos"), boards->actions()[1]->text());
  EXPECT_EQ((QStringList{QStringLiteral("Display"), QStringLiteral("Hide"), QStringLiteral("Information / Display Time")}),
            Texts(boards->actions()[1]->menu()));
  // The display windows are not there yet: their items wait for them.
  for (QAction* a : boards->actions()[0]->menu()->actions()) EXPECT_FALSE(a->isEnabled());

  EXPECT_EQ((QStringList{QStringLiteral("List of &Improvements"), QStringLiteral("&Capture Diagnostics"),
                         QStringLiteral("-"), QStringLiteral("&About Norrvik Velbrand!")}),
            Texts(form->Help1));
  // Diagnostics capture is there: its item opens the capture dialog.
  EXPECT_TRUE(form->CaptureDiagnostics1->isEnabled());
  EXPECT_EQ((QStringList{QStringLiteral("&Options"), QStringLiteral("&Notes")}), Texts(form->Edit1));
}

TEST_F(TimingCommandsTest, AScreenItemIsEnabledOnlyWhenItsScreenIsThere) {
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  // Changing the race type does not touch the menu by itself; this call reads the options again
  // and sets the items.
  form->SetTimingMenuAvailability();
  EXPECT_TRUE(form->SingleCourseTiming1->isEnabled());
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  form->SetTimingMenuAvailability();
  EXPECT_FALSE(form->SingleCourseTiming1->isEnabled());
  // The main window registers the dual-course window; without it the item is off.
  UnregisterTimingScreenWindow(TimingScreen::DualCourse);
  form->SetTimingMenuAvailability();
  EXPECT_FALSE(form->DualCourseTiming1->isEnabled()) << "no dual-course window registered";
  RegisterTimingScreenWindow(TimingScreen::DualCourse, {[] {}, [] { return false; }, [] {}});
  form->SetTimingMenuAvailability();
  EXPECT_TRUE(form->DualCourseTiming1->isEnabled());
  UnregisterTimingScreenWindow(TimingScreen::DualCourse);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
}

TEST_F(TimingCommandsTest, TheDifferentialItemOpensItsScreenOnceAndRefusesTheOthers) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  form->SetTimingMenuAvailability();
  form->SetTimingCommandAvailability();
  ASSERT_TRUE(form->DifferentialTiming2->isEnabled()) << "the main window registers the differential window";
  form->DifferentialTiming2->trigger();
  ASSERT_NE(DifferentialShortForm, nullptr);
  EXPECT_TRUE(DifferentialShortForm->isVisible());
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DifferentialShort));
  // Two different refusals are checked: asking for the screen that is already open gives this
  // message, asking for another one gives "Timing already being used".
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  form->DifferentialTiming2->trigger();
  DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
  form->DualCourseTiming1->trigger();
  // The refused screen must not have been opened behind the message.
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualCourse));
  DifferentialShortForm->close();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DifferentialShort));
  // Closing the window leaves the object alive, so the test deletes it, and only after the
  // registry has reported it as no longer showing.
  delete DifferentialShortForm;
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
}

TEST_F(TimingCommandsTest, TheDragItemOpensItsScreenOnceAndTheOthersWaitForIt) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  form->SetTimingMenuAvailability();
  // The race type alone is not enough for this item: it appears once the drag option is set as
  // well and availability is worked out again.
  EXPECT_FALSE(form->DualrollingDragRaceTiming1->isVisible()) << "a dual race without drag";
  RaceOptions.RollingDragRaceCheckBox = true;
  form->SetTimingMenuAvailability();
  form->SetTimingCommandAvailability();
  EXPECT_TRUE(form->DualrollingDragRaceTiming1->isVisible());
  ASSERT_TRUE(form->DualrollingDragRaceTiming1->isEnabled()) << "the main window registers the drag window";
  // The practice message comes only when no timer is set. It is expected under that same
  // condition, so no unused answer stays queued to be met by a later dialog.
  if (!TimingHub.TimerSet()) DialogScript::ExpectMessagePrefix(QStringLiteral("Practice Mode\r\r"));
  form->DualrollingDragRaceTiming1->trigger();
  ASSERT_NE(DualDragCourseForm, nullptr);
  EXPECT_TRUE(DualDragCourseForm->isVisible());
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DualDragCourse));
  // The window's title ends with the main window's title, so it is built from that instead of
  // being written out.
  EXPECT_EQ(DualDragCourseForm->windowTitle(), QStringLiteral("Dual \"rolling\"Drag Race Timing - ") + form->windowTitle());
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  form->DualrollingDragRaceTiming1->trigger();
  DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
  form->DifferentialTiming2->trigger();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DifferentialShort)) << "one screen takes the impulses";
  DualDragCourseForm->close();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualDragCourse));
  delete DualDragCourseForm;

  // While another screen shows the drag item refuses.
  form->DifferentialTiming2->trigger();
  // A hard stop: if the differential screen were not showing, the drag item would open instead of
  // refusing, and the answer queued next would not be used.
  ASSERT_TRUE(TimingScreenShowing(TimingScreen::DifferentialShort));
  DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
  form->DualrollingDragRaceTiming1->trigger();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualDragCourse));
  DifferentialShortForm->close();
  delete DifferentialShortForm;
  // The options are global and TearDown does not reset them, so the test puts both back itself.
  RaceOptions.RollingDragRaceCheckBox = false;
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
}

TEST_F(TimingCommandsTest, ClearingTheLogAsksAndCancelKeepsLogAndRawData) {
  auto hub = std::make_unique<TTimingTestForm>();
  // Stops the form's timer so that none of its passes can run while the log and the raw data are
  // being compared.
  hub->PortManagerTimer->stop();
  AddToLog(QStringLiteral("10:00:01.00 Start 42"), false);
  // Raw data is held twice, as text in the hub and as lines in the window. Both are filled here
  // because clearing has to empty both along with the log.
  TimingHub.RawDataText = QStringLiteral("raw line\r\n");
  hub->RawData->setPlainText(QStringLiteral("raw line"));
  const QString ask = QStringLiteral("Clear the timing log and the raw data list?\r\r(this cannot be undone!)");
  DialogScript::ExpectMessage(ask, mrCancel);
  form->Clear1->trigger();
  // After Cancel all three places are compared with their full contents, so a partial clear would
  // show.
  EXPECT_EQ(QStringList{QStringLiteral("10:00:01.00 Start 42")}, TimingLogLines);
  EXPECT_EQ(QStringLiteral("raw line\r\n"), TimingHub.RawDataText);
  EXPECT_EQ(QStringLiteral("raw line"), hub->RawData->toPlainText());

  // Two boxes follow each other on OK, first the question and then the confirmation, and they are
  // queued in that order.
  DialogScript::ExpectMessage(ask, mrOk);
  DialogScript::ExpectMessage(QStringLiteral("Timing Log Cleared"));
  form->Clear1->trigger();
  EXPECT_TRUE(TimingLogLines.isEmpty());
  EXPECT_TRUE(TimingHub.RawDataText.isEmpty());
  EXPECT_TRUE(hub->RawData->toPlainText().isEmpty());
}

TEST_F(TimingCommandsTest, ACompetitorAndAStartListGoToTheDaktronicsBoard) {
  ListenForDak();
  int32_t slot = 0;
  // Gives bibs 41 to 47 with the names "Racer 1" to "Racer 7". The lines below rely on slots
  // counting from 1, so Comps[1] is bib 41.
  for (int i = 1; i <= 7; ++i) {
    AddCompetitor(QString::number(40 + i), slot);
    Race.Comps[slot].FirstName = QStringLiteral("Racer");
    Race.Comps[slot].LastName = QString::number(i);
  }
  // Two empty results lengthen this competitor's line: 120 characters for bib 41 against 90 for
  // bib 42, which is given none.
  Race.Comps[1].Results = {TimeType{}, TimeType{}};
  const QString clock = QStringLiteral("10:00:00  ");
  form->CompToDak(QStringLiteral("41"), 0);
  // Sending a competitor also switches the driver's display type, which is why TearDown sets it
  // back to dtTime.
  EXPECT_EQ(dtSinglePage, DakDriver.DisplayType);
  const QString line = DakCompetitorLine(Race.Comps[1], 1, 0, ClockTimeOfDayMs());
  ASSERT_EQ(120, line.size());
  EXPECT_EQ(PadRight(clock + line, kDakUdpTextLength), NextDakText());
  form->CompToDak(QStringLiteral("42"), 0);
  EXPECT_EQ(PadRight(clock + DakCompetitorLine(Race.Comps[2], 2, 0, 0), kDakUdpTextLength), NextDakText());
  EXPECT_EQ(90, DakCompetitorLine(Race.Comps[2], 2, 0, 0).size());
  // A bib nobody has sends nothing.
  form->CompToDak(QStringLiteral("99"), 0);
  // The frames before this were both read, so anything waiting here would have to come from the
  // unknown bib.
  EXPECT_FALSE(board.hasPendingDatagrams());

  form->DakStartList(1, 7);
  ASSERT_EQ(2, DakDriver.SeriesPages.size());
  // The sizes fit rows of 30 characters, five to a page: 5 x 30 = 150. Seven starters leave two
  // for the second page, so its last three rows, 90 characters, are blank.
  EXPECT_EQ(150, DakDriver.SeriesPages[1].size());
  EXPECT_TRUE(DakDriver.SeriesPages[1].endsWith(Spaces(90)));
  // The first page goes out at once, with the clock in front like a single competitor's line.
  EXPECT_EQ(PadRight(clock + DakDriver.SeriesPages[0], kDakUdpTextLength), NextDakText());
}

// "To Dak" asks for the frame in its dialog; OK sends by the choice.
void ChooseInNextDakDialog(int item, bool ok = true) {
  // Posted before the dialog exists and run by the dialog's own event loop, when it is the active
  // modal widget. It therefore has to be called before the click or handler that opens the dialog.
  QTimer::singleShot(0, [item, ok] {
    auto* dialog = qobject_cast<TDakCompSelectForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SetItemIndex(item);
    if (ok) dialog->accept();
    else dialog->reject();
  });
}

TEST_F(TimingCommandsTest, ToDakSendsByTheChosenFrame) {
  ListenForDak();
  // The choice of frame comes first and the selection is checked afterwards, so both the dialog's
  // answer and the message have to be ready.
  ChooseInNextDakDialog(0);
  DialogScript::ExpectMessage(QStringLiteral("A competitor must be selected"));
  form->ToDakButton->click();  // the heading row is current
  int32_t slot = 0;
  AddCompetitor(QStringLiteral("7"), slot);
  AddCompetitor(QStringLiteral("8"), slot);
  Race.Comps[slot].Bib.clear();  // a competitor whose bib was taken away
  // The competitors were added straight to the race, so the timer's handler is run by hand to
  // bring the grid up to date before a row is chosen.
  for (int k = 0; k < 3; ++k) form->Timer2Timer();
  form->CompGrid->SetCurrentRow(2);
  // A hard stop, since the next message depends on the row of the competitor without a bib really
  // being current.
  ASSERT_EQ(2, form->CompGrid->CurrentRow());
  ChooseInNextDakDialog(0);
  DialogScript::ExpectMessage(QStringLiteral("Competitor has to have a bib to send to Dak!"));
  form->ToDakButtonClick();
  EXPECT_FALSE(board.hasPendingDatagrams());
  form->CompGrid->SetCurrentRow(1);
  ChooseInNextDakDialog(0);
  form->ToDakButtonClick();
  // The bib follows the clock directly, so the start of the text is enough to tell that bib 7 was
  // sent.
  EXPECT_TRUE(NextDakText().startsWith(QStringLiteral("10:00:00  7   ")));
  ChooseInNextDakDialog(1);
  form->ToDakButtonClick();
  EXPECT_EQ(4, DakDriver.SeriesFrameNum);
  // Cancelled: nothing.
  DakDriver.SeriesFrameNum = 0;
  // The number was set to 0 just before, so a cancelled dialog that still started the series would
  // show.
  ChooseInNextDakDialog(1, false);
  form->ToDakButtonClick();
  EXPECT_EQ(0, DakDriver.SeriesFrameNum);
}

TEST_F(TimingCommandsTest, TheHeaderPagesHelpButtonsExplainTheirOptions) {
  // Each entry pairs a button's object name with the start of its help text. The buttons are
  // looked up by that name, so renaming one in the form breaks its entry here.
  const struct {
    const char* button;
    const char* begins;
  } cases[] = {{"IntermediatesHelpButton", "Intermediates for XC/MTB/Running:\r\rWhen a finish input"},
               {"RollingDragRaceHelpSpeedButton", "Dual \"rolling\" Drag Race:\r\rThis is a very specific format"},
               {"AutoAssignHelpButton", "Automatically put bibs in start while timing\r\rIf checked"},
               {"CanoeSlalomHelpSpeedButton", "Canoe Slalom:\r\r - This option is only available"},
               {"USCSAHelpSpeedButton", "By checking the USCSA checkbox the following will be set:"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(nullptr, b);
    DialogScript::ExpectMessagePrefix(QString::fromLatin1(c.begins));
    b->click();
  }
  // The loop compares only how each text begins. The last one shown is the USCSA help, and its
  // ending is checked as well to show that the long text is complete.
  const MessageRequest& last = DialogScript::ShownMessages().last();
  EXPECT_TRUE(last.text.endsWith(QStringLiteral("entry and importing to validate competitors.")));
  EXPECT_EQ(TMsgDlgType::mtInformation, last.type);
}

TEST_F(TimingCommandsTest, DisplayAndHideAreOneCommandOnceTheWindowsAreThere) {
  int timeOfDay = 0, logos = 0, edits = 0;
  // The counters are locals captured by reference, so these hooks are valid only while the test
  // runs; TearDown replaces them.
  DisplayWindowHooks.TimeOfDay.Toggle = [&] { ++timeOfDay; };
  DisplayWindowHooks.Logos.Toggle = [&] { ++logos; };
  DisplayWindowHooks.EditTextOnDisplay = [&] { ++edits; };
  form->SetTimingCommandAvailability();
  for (QAction* a : {form->Display1, form->Hide1, form->Display2, form->Hide2, form->EditTextonDisplay1}) {
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    a->trigger();
  }
  // Display and Hide share one toggle, so triggering both counts 2 for each window, while the edit
  // item has a hook of its own and counts 1.
  EXPECT_EQ(2, timeOfDay);
  EXPECT_EQ(2, logos);
  EXPECT_EQ(1, edits);
  EXPECT_FALSE(form->InformationDisplayTime1->isEnabled()) << "its window is not there";
}
}  // namespace
