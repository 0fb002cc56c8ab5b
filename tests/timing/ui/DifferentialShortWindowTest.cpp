// The differential window on the offscreen platform: opened through the
// timing-screen opener, impulses from the hub shown on the lanes and the
// list, the bib keys, the layout and closing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include "devices/DakDriver.h"
#include "devices/Scoreboard.h"
#include "devices/SocatPair.h"
#include "devices/ui/Dak.h"
#include "platform/SerialPortDirectory.h"
#include "support/KeyClick.h"
#include "support/TestEnvironment.h"
#include "timing/ui/TimingWindowSupport.h"
#include "timing/DifferentialShortFixture.h"
#include "timing/ui/DifferentialHelp.h"
#include "timing/ui/DifferentialShort.h"

namespace {

// Tests the differential window from its opener to its outputs. Open brings up the form and stops
// its timers, so a test moves things on by calling the ticks itself: impulses wait in TimingHub's
// queue until DifferentialTimerTimer takes them, works out the winner and updates lanes and list.
// Most tests use the fixture's recording hooks; the serial test puts real ones in their place and
// follows a pairing from timer line to scoreboard line and Daktronics datagram. SetUp registers
// the window with the opener and TearDown unregisters it.
class DifferentialShortWindowTest : public DifferentialShortFixture {
 protected:
  void SetUp() override {
    DifferentialShortFixture::SetUp();
    RegisterDifferentialShortWindow(nullptr);
  }
  void TearDown() override {
    // The serial test deletes the form itself after each case, so this relies on the pointer being
    // null again once the form is gone.
    if (DifferentialShortForm != nullptr) {
      DifferentialShortForm->close();
      delete DifferentialShortForm;
    }
    delete DifferentialHelpForm;
    UnregisterTimingScreenWindow(TimingScreen::DifferentialShort);
    DifferentialShortFixture::TearDown();
  }
  // Stops both timers so that no tick comes between a test's own calls. The checks are EXPECT
  // because ASSERT needs a function returning void; a failed opening therefore comes back as null,
  // and callers must check for it.
  TDifferentialShortForm* Open() {
    EXPECT_TRUE(TimingScreenAvailable(TimingScreen::DifferentialShort));
    EXPECT_TRUE(OpenTimingScreen(TimingScreen::DifferentialShort));
    TDifferentialShortForm* f = DifferentialShortForm;
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      f->DifferentialTimer->stop();
      f->DakTimer->stop();
    }
    return f;
  }
};

TEST_F(DifferentialShortWindowTest, OpensThroughTheOpenerWithItsTimersAndLayout) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DifferentialShort));
  EXPECT_GE(f->minimumWidth(), 800);
  EXPECT_GE(f->minimumHeight(), 550);
  // stop() leaves a QTimer's interval in place, so it can still be read after Open.
  EXPECT_EQ(f->DifferentialTimer->interval(), 100);
  EXPECT_EQ(f->DakTimer->interval(), 333);
  EXPECT_EQ(f->DisplayTimeCombo->currentText(), QStringLiteral("3"));
  EXPECT_EQ(f->DisplayTimeCombo->count(), 15);
  EXPECT_TRUE(f->ReadyLabel->isVisible());
  EXPECT_FALSE(f->BibEdit[1][1]->isVisible()) << "the waiting rows are hidden at first";
  EXPECT_EQ(f->FinishedGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bib"));
  f->resize(1000, 600);
  // Called directly, so the checks below do not depend on when a resize event arrives.
  f->FormResize();
  EXPECT_EQ(f->CloseButton->x(), 1000 - 93);
  EXPECT_EQ(f->FinishedGrid->columnWidth(0), 40 + 20) << "200 extra pixels over ten columns";
  EXPECT_EQ(f->FinishedGrid->width(), 1000);
  f->close();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DifferentialShort));
  EXPECT_FALSE(f->DifferentialTimer->isActive());
}

TEST_F(DifferentialShortWindowTest, EscapeClosesTheScreenAsCloseDoes) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  // Open stopped this timer; it has to run again here, or the last check could not show that
  // Escape stops it.
  f->DifferentialTimer->start();
  KeyClick(f->CloseButton, Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DifferentialShort)) << "hidden means closed";
  EXPECT_FALSE(f->DifferentialTimer->isActive());
}

TEST_F(DifferentialShortWindowTest, ImpulsesAndBibKeysShowOnTheLanes) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  // The first index is the lane, 1 left and 2 right; the second is the row, 0 for the current
  // pairing and 1 for the waiting one.
  TypeKeys(f->BibEdit[1][0], QStringLiteral("12"));
  EXPECT_TRUE(f->PressEnterLabel->isVisible());
  // Return takes the bib: the lane's labels fill in and the active course moves on to lane 2.
  KeyClick(f->BibEdit[1][0], Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(f->BibLabel[1]->text(), QStringLiteral("12"));
  EXPECT_EQ(f->CompLabel[1]->text(), QStringLiteral("Eva Berg  U16"));
  EXPECT_EQ(DifferentialShort.ActiveCourse, 2);
  TypeKeys(f->BibEdit[2][0], QStringLiteral("14"));
  KeyClick(f->BibEdit[2][0], Qt::Key_Return, QStringLiteral("\r"));
  // The waiting row appears once both lanes have their bibs.
  EXPECT_TRUE(f->BibEdit[1][1]->isVisible());
  TypeKeys(f->BibEdit[1][1], QStringLiteral("x"));
  EXPECT_EQ(f->BibEdit[1][1]->text(), QStringLiteral("X")) << "letters are taken upper case";
  // The impulse is only queued here; the tick on the next line handles it. It finishes the right
  // lane, which enables that lane's false finish button while the left is still out.
  TimingHub.AddTimeImpulse(4, 4, 4, k10h, QString(), 0);
  f->DifferentialTimerTimer();
  EXPECT_FALSE(f->ReadyLabel->isVisible());
  EXPECT_TRUE(f->FalseFinishButton[2]->isEnabled());
  // The left lane comes in 1234 thousandths after the right, so the right wins by 1.234.
  TimingHub.AddTimeImpulse(2, 2, 2, k10h + 1234, QString(), 0);
  f->DifferentialTimerTimer();
  EXPECT_EQ(f->TimeLabel[2]->text(), QStringLiteral("Wins by 1.234"));
  EXPECT_EQ(DifferentialShort.FinishedGrid.Cell(6, 2), QStringLiteral("14"));
  EXPECT_EQ(calls, QStringList{QStringLiteral("SB 1 [] 0 1234 2 1")}) << "one board: the right win without its bib";
  // The X was typed but not confirmed with Return, and it still moves up when the pairing is
  // complete.
  EXPECT_EQ(f->BibEdit[1][0]->text(), QStringLiteral("X")) << "the waiting pairing moved up";
  EXPECT_TRUE(f->ReadyLabel->isVisible());
}

TEST_F(DifferentialShortWindowTest, HelpShowsItsText) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  ShowDifferentialHelp(f);
  ASSERT_NE(DifferentialHelpForm, nullptr);
  EXPECT_EQ(DifferentialHelpForm->windowTitle(), QStringLiteral("Differential Timing"));
  EXPECT_TRUE(DifferentialHelpForm->Memo1->isReadOnly());
  EXPECT_TRUE(DifferentialHelpForm->Memo1->toPlainText().startsWith(QStringLiteral("Timing Inputs\n\nInputs used are")));
}

// A pairing from the serial timer to the board and the Daktronics frame: in
// the morning, and with the left finish just before midnight and the right
// one just after it.
TEST_F(DifferentialShortWindowTest, APairingFromASerialTimerToTheBoardAndFrameFive) {
  NORRVIK_REQUIRE_TOOL("socat");
  // The margin is the later time less the earlier: 46.354 - 45.120 is 1.234. Across midnight a
  // plain subtraction would give 0.700 - 86399.500, or -86398.800 seconds; a day has to be added
  // to reach 1.200.
  const struct {
    const char* name;
    const char* left;
    const char* right;
    const char* label;
    const char* board;
  } cases[] = {
      {"at 10:00", "c1  10:00:45.120", "c3  10:00:46.354", "Wins by 1.234", "\r 12       : r:12.340  \r"},
      {"across midnight", "c1  23:59:59.500", "c3  00:00:00.700", "Wins by 1.200", "\r 12       : r:12.000  \r"},
  };
  TestTimerAndBoardLines lines;
  ASSERT_TRUE(lines.Start());
  SocatPair& line = lines.timer;
  SocatPair& boardLine = lines.board;
  std::unique_ptr<TTimingTestForm> hub = StartTestHub(5, 15, 6, 2);  // ALGE Timy, ALGE board
  ASSERT_TRUE(hub->TimerSerial->isOpen());
  QUdpSocket target;
  // Port 0 lets the system pick a free port, so the test cannot collide with one already in use.
  ASSERT_TRUE(target.bind(QHostAddress::LocalHost, 0));
  auto dak = StartTestDak(target);
  // The fixture's hooks record calls instead of sending. These five are set back to the defaults
  // so that the result really reaches the board and the frame; the others stay as the fixture left
  // them.
  const DifferentialShortHooksType real = DefaultDifferentialShortHooks();
  DifferentialShortHooks.ResultToScoreboard = real.ResultToScoreboard;
  DifferentialShortHooks.NumberOfBoards = real.NumberOfBoards;
  DifferentialShortHooks.BoardType = real.BoardType;
  DifferentialShortHooks.MicrogateReset2 = real.MicrogateReset2;
  DifferentialShortHooks.DakSinglePage = real.DakSinglePage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scoreboard.ResetScoreboardDisplays();
    // Reads off what is already on the line, so the later Receive does not find output from the
    // previous case.
    boardLine.Receive(100);
    TDifferentialShortForm* f = Open();
    ASSERT_NE(f, nullptr);
    EnterBibs(DifferentialShort, QStringLiteral("12"), QStringLiteral("14"));
    // The line is read asynchronously, so the queue length is noted before sending and the helper
    // waits for it to grow. This also keeps the left finish ahead of the right one.
    auto timer = [&](const char* text) {
      const int before = TimingHub.TimeQueueCount();
      line.Send(QByteArray(text));
      ASSERT_TRUE(WaitFor([&] { return TimingHub.TimeQueueCount() > before; })) << text;
    };
    timer(c.left);
    timer(c.right);
    // One tick takes both queued finishes.
    f->DifferentialTimerTimer();
    EXPECT_EQ(f->TimeLabel[1]->text(), QString::fromLatin1(c.label));
    EXPECT_TRUE(Log().contains(QStringLiteral("Left/Red (12 Eva Berg U16) ") + QString::fromLatin1(c.label).toLower() +
                               QStringLiteral(" beating Right/Blue (14 Eva Lind U16)")))
        << Log().join('\n').toStdString();
    // Moves the test clock on by 1000 in ten steps, giving the scoreboard a check at each step
    // instead of one after a single jump.
    for (int i = 0; i < 1000; i += 100) {
      AdvanceTestClock(100);
      Scoreboard.CheckScoreboard();
    }
    const QByteArray board = boardLine.Receive(200);
    // The left winner's bib and margin in the board's differential layout,
    // the course code in front.
    EXPECT_TRUE(board.contains(c.board)) << board.toStdString();

    // Datagrams already waiting are thrown away next, so the frame read below comes from the
    // DakTimerTimer call.
    f->DakSendCheckBox->setChecked(true);
    while (target.hasPendingDatagrams()) target.receiveDatagram();
    DifferentialShort.DakTimerTimer();
    ASSERT_TRUE(WaitFor([&] { return target.hasPendingDatagrams(); }, 3000));
    const QByteArray frame = target.receiveDatagram().data();
    // The text field starts at byte 18 and 100 bytes of it are read, so the frame needs at least
    // 118; mid() on a shorter one would quietly return less.
    ASSERT_GE(frame.size(), 8 + 10 + 100);
    EXPECT_EQ(frame.mid(2, 2), QByteArray("05"));
    const QByteArray text = frame.mid(8 + 10, 100);
    EXPECT_EQ(text.left(5), QByteArray("12   "));
    // "Wins by 1.234" has 13 characters and is padded with two spaces to fill the field of 15.
    EXPECT_EQ(text.mid(25, 15), QByteArray(c.label).leftJustified(15, ' '));
    f->DakSendCheckBox->setChecked(false);
    f->close();
    // The next case then opens a new form, with nothing left over from this pairing.
    delete DifferentialShortForm;
  }
  StopTestHubAndDak(hub, dak);
}

// A picture for a look by eye: run with --gtest_also_run_disabled_tests
// under Xvfb; the PNG goes to $NORRVIK_SHOTS (default the temp folder).
TEST_F(DifferentialShortWindowTest, DISABLED_Shot) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  EnterBibs(DifferentialShort, QStringLiteral("12"), QStringLiteral("14"));
  DifferentialShort.HandleLaneFinish(1, k10h, k10h);
  DifferentialShort.HandleLaneFinish(2, k10h + 1234, k10h + 1234);
  // Written straight into the state, not typed, so BibEditExit and UpdateNextRows are called by
  // hand to take the bibs and bring up the waiting row.
  DifferentialShort.BibEdit[1][0] = QStringLiteral("12");
  DifferentialShort.BibEdit[2][0] = QStringLiteral("14");
  DifferentialShort.BibEdit[1][1] = QStringLiteral("20");
  DifferentialShort.BibEditExit(1, 0);
  DifferentialShort.UpdateNextRows();
  // Just the right lane finishes, so the picture shows a pairing still under way above the
  // completed one in the list.
  DifferentialShort.HandleLaneFinish(2, k10h + 9000, k10h + 9000);
  // No tick runs here, so the state has to be copied to the controls before the picture is taken.
  f->SyncControls();
  const QString dir = qEnvironmentVariableIsSet("NORRVIK_SHOTS") ? qEnvironmentVariable("NORRVIK_SHOTS") : QDir::tempPath();
  QApplication::processEvents();
  f->grab().save(dir + QStringLiteral("/DifferentialShort.png"));
  f->resize(1100, 650);
  // Lets pending layout and paint events run, so the grab shows the new size.
  QApplication::processEvents();
  f->grab().save(dir + QStringLiteral("/DifferentialShortWide.png"));
  ShowDifferentialHelp(f);
  QApplication::processEvents();
  DifferentialHelpForm->grab().save(dir + QStringLiteral("/DifferentialHelp.png"));
}
}  // namespace
