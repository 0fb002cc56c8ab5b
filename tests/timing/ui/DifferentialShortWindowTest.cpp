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
#include <QTimer>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "devices/TimingData.h"
#include "devices/TimingHub.h"
#include "devices/TimingLog.h"
#include "platform/Clock.h"
#include "support/KeyClick.h"
#include "timing/DifferentialShort.h"
#include "timing/TimingScreens.h"
#include "timing/ui/DifferentialHelp.h"
#include "timing/ui/DifferentialShort.h"

namespace {
constexpr int32_t k10h = 36'000'000;

class DifferentialShortWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    ClearLog();
    TimingHub.TimeQueueClear();
    InitTimingData(TimingHub.TimingData);
    SetDefaultInputMaps(TimingHub.TimingData);
    DifferentialShortHooks = DifferentialShortHooksType{};
    DifferentialShortHooks.ResultToScoreboard = [this](int32_t board, const QString& bib, int32_t, int32_t ms, int32_t,
                                                       int32_t) { boards << QStringLiteral("%1 %2 %3").arg(board).arg(bib).arg(ms); };
    const char* const names[][2] = {{"12", "Berg"}, {"14", "Lind"}};
    for (const auto& n : names) {
      int32_t slot = 0;
      AddCompetitor(QString::fromLatin1(n[0]), slot);
      ASSERT_GT(slot, 0);
      Race.Comps[slot].FirstName = QStringLiteral("Eva");
      Race.Comps[slot].LastName = QString::fromLatin1(n[1]);
      Race.Comps[slot].Class = QStringLiteral("U16");
    }
    RegisterDifferentialShortWindow(nullptr);
  }
  void TearDown() override {
    if (DifferentialShortForm != nullptr) {
      DifferentialShortForm->close();
      delete DifferentialShortForm;
    }
    delete DifferentialHelpForm;
    UnregisterTimingScreenWindow(TimingScreen::DifferentialShort);
    SetTimingScreenShowing(TimingScreen::DifferentialShort, false);
    DifferentialShortHooks = DifferentialShortHooksType{};
    TimingHub.TimeQueueClear();
    ClearLog();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    ClearTestClock();
  }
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
  QStringList boards;
};

TEST_F(DifferentialShortWindowTest, OpensThroughTheOpenerWithItsTimersAndLayout) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DifferentialShort));
  EXPECT_GE(f->minimumWidth(), 800);
  EXPECT_GE(f->minimumHeight(), 550);
  EXPECT_EQ(f->DifferentialTimer->interval(), 100);
  EXPECT_EQ(f->DakTimer->interval(), 333);
  EXPECT_EQ(f->DisplayTimeCombo->currentText(), QStringLiteral("3"));
  EXPECT_EQ(f->DisplayTimeCombo->count(), 15);
  EXPECT_TRUE(f->ReadyLabel->isVisible());
  EXPECT_FALSE(f->BibEdit[1][1]->isVisible()) << "the waiting rows are hidden at first";
  EXPECT_EQ(f->FinishedGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bib"));
  f->resize(1000, 600);
  f->FormResize();
  EXPECT_EQ(f->CloseButton->x(), 1000 - 93);
  EXPECT_EQ(f->FinishedGrid->columnWidth(0), 40 + 20) << "200 extra pixels over ten columns";
  EXPECT_EQ(f->FinishedGrid->width(), 1000);
  f->close();
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DifferentialShort));
  EXPECT_FALSE(f->DifferentialTimer->isActive());
}

TEST_F(DifferentialShortWindowTest, ImpulsesAndBibKeysShowOnTheLanes) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  TypeKeys(f->BibEdit[1][0], QStringLiteral("12"));
  EXPECT_TRUE(f->PressEnterLabel->isVisible());
  KeyClick(f->BibEdit[1][0], Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(f->BibLabel[1]->text(), QStringLiteral("12"));
  EXPECT_EQ(f->CompLabel[1]->text(), QStringLiteral("Eva Berg  U16"));
  EXPECT_EQ(DifferentialShort.ActiveCourse, 2);
  TypeKeys(f->BibEdit[2][0], QStringLiteral("14"));
  KeyClick(f->BibEdit[2][0], Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(f->BibEdit[1][1]->isVisible());
  TypeKeys(f->BibEdit[1][1], QStringLiteral("x"));
  EXPECT_EQ(f->BibEdit[1][1]->text(), QStringLiteral("X")) << "letters are taken upper case";
  TimingHub.AddTimeImpulse(4, 4, 4, k10h, QString(), 0);
  f->DifferentialTimerTimer();
  EXPECT_FALSE(f->ReadyLabel->isVisible());
  EXPECT_TRUE(f->FalseFinishButton[2]->isEnabled());
  TimingHub.AddTimeImpulse(2, 2, 2, k10h + 1234, QString(), 0);
  f->DifferentialTimerTimer();
  EXPECT_EQ(f->TimeLabel[2]->text(), QStringLiteral("Wins by 1.234"));
  EXPECT_EQ(DifferentialShort.FinishedGrid.Cell(6, 2), QStringLiteral("14"));
  EXPECT_EQ(boards, QStringList{QStringLiteral("1  1234")}) << "one board: the right win without its bib";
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

// A picture for a look by eye: run with --gtest_also_run_disabled_tests
// under Xvfb; the PNG goes to $NORRVIK_SHOTS (default the temp folder).
TEST_F(DifferentialShortWindowTest, DISABLED_Shot) {
  TDifferentialShortForm* f = Open();
  ASSERT_NE(f, nullptr);
  DifferentialShort.BibEdit[1][0] = QStringLiteral("12");
  DifferentialShort.BibEdit[2][0] = QStringLiteral("14");
  DifferentialShort.BibEditExit(1, 0);
  DifferentialShort.BibEditExit(2, 0);
  DifferentialShort.HandleLaneFinish(1, k10h, k10h);
  DifferentialShort.HandleLaneFinish(2, k10h + 1234, k10h + 1234);
  DifferentialShort.BibEdit[1][0] = QStringLiteral("12");
  DifferentialShort.BibEdit[2][0] = QStringLiteral("14");
  DifferentialShort.BibEdit[1][1] = QStringLiteral("20");
  DifferentialShort.BibEditExit(1, 0);
  DifferentialShort.UpdateNextRows();
  DifferentialShort.HandleLaneFinish(2, k10h + 9000, k10h + 9000);
  f->SyncControls();
  const QString dir = qEnvironmentVariableIsSet("NORRVIK_SHOTS") ? qEnvironmentVariable("NORRVIK_SHOTS") : QDir::tempPath();
  QApplication::processEvents();
  f->grab().save(dir + QStringLiteral("/DifferentialShort.png"));
  f->resize(1100, 650);
  QApplication::processEvents();
  f->grab().save(dir + QStringLiteral("/DifferentialShortWide.png"));
  ShowDifferentialHelp(f);
  QApplication::processEvents();
  DifferentialHelpForm->grab().save(dir + QStringLiteral("/DifferentialHelp.png"));
}
}  // namespace
