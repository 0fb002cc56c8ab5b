// The competitor editor open while a timing screen goes on taking the
// timer's impulses: the editor window is modal on the offscreen platform,
// the screens' cores (single course, dual course, cross-country) take
// starts and finishes from the hub's queue while it is open, and what the
// operator confirms must never cost a time the screen recorded meanwhile.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "core/GeneralLib.h"
#include "mainwindow/CompCommands.h"
#include "mainwindow/ui/EditComp.h"
#include "mainwindow/ui/TimeOptions.h"
#include "timing/DualCourse.h"
#include "timing/DualDragCourse.h"
#include "timing/SingleCourseFixture.h"
#include "timing/XCTiming.h"

namespace {

const QString kBibLocked = QStringLiteral("Bib may not be changed while timing!");

class EditCompWhileTimingTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
    editor = std::make_unique<TEditCompForm>();
  }
  void TearDown() override {
    editor.reset();
    SingleCourse.OnCourseGrid.ClearRows(0);
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    for (int32_t c = 1; c <= 2; ++c) DualCourse.OnCourseGrid(c).ClearRows(0);
    SetTimingScreenShowing(TimingScreen::DualCourse, false);
    DualCourseBibOnCourse = nullptr;
    DualCourseHooks = DualCourseHooksType{};
    SetTimingScreenShowing(TimingScreen::XCTiming, false);
    XCTimingHooks = XCTimingHooksType{};
    XCTiming.RunNumber = 1;
    SingleCourseFixture::TearDown();
  }

  // As the screens' Edit does it: the editor on the competitor, modal, read
  // back on OK and stamped. whileOpen is the operator (and the timer) at
  // work while it shows; it must close the editor.
  int EditWhileTiming(const QString& bib, std::function<void(TEditCompForm*)> whileOpen) {
    int32_t slot = 0;
    if (!FindCompetitorByBib(bib, slot)) return mrCancel;
    editor->Clear();
    editor->CompToEditForm(Race.Comps[slot]);
    TEditCompForm* e = editor.get();
    QTimer::singleShot(0, e, [e, whileOpen] {
      if (QApplication::activeModalWidget() != e) {
        ADD_FAILURE() << "the editor is not the modal window";
        return;
      }
      whileOpen(e);
      if (e->isVisible()) {
        ADD_FAILURE() << "the editor was left open";
        e->done(mrCancel);
      }
    });
    const int result = editor->exec();
    if (result == mrOk || result == mrAll) editor->CompFromEditForm(Race.Comps[slot]);
    StampCompetitor(Race.Comps[slot]);
    return result;
  }
  // An impulse through the hub, taken by the single-course tick.
  static void SingleImpulse(int32_t channel, int32_t ms) {
    TimingHub.TimeQueueAdd(channel, ms, QString(), 0);
    SingleCourse.SingleCourseTimerTimer();
  }
  static void DualImpulse(int32_t channel, int32_t ms) {
    TimingHub.TimeQueueAdd(channel, ms, QString(), 0);
    DualCourse.DualCourseTimerTimer();
  }
  void OpenSingle() {
    SingleCourse.FormShow();
    ClearLog();
  }
  void OpenDual() {
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    DualCourse.FormShow();
    // As the dual window installs it for the editor.
    DualCourseBibOnCourse = DualScreensBibOnCourse;
    ClearLog();
  }
  static void AtSingleStart(const QString& bib) {
    SingleCourse.StartGrid.SetCell(0, 1, bib);
    SingleCourse.StartGridExit();
  }
  static bool LogHas(const QString& part) {
    for (const QString& l : Log())
      if (l.contains(part)) return true;
    return false;
  }
  // The next finish impulse reaches the racer's one run, ms after its start.
  static void ExpectSingleFinish(int32_t slot, int32_t ms) {
    SingleImpulse(2, k10h + ms);
    EXPECT_FALSE(LogHas(QStringLiteral("not assigned"))) << Log().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(1u, Race.Comps[slot].Results.size());
    EXPECT_EQ(StatusTime, Race.Comps[slot].Results[0].Status);
    EXPECT_EQ(ms, RunTime(Race.Comps[slot].Results[0]));
  }

  std::unique_ptr<TEditCompForm> editor;
};

// The racer is at the start gate when the editor opens and starts while it
// is open; a new bib typed meanwhile would leave the screen timing a bib
// that no longer exists, and the finish would be lost.
TEST_F(EditCompWhileTimingTest, SingleCourseBibStaysWhenTheRacerStartsWhileOpen) {
  OpenSingle();
  AtSingleStart(QStringLiteral("1"));
  bool refused = false, lockedAfter = false;
  const int result = EditWhileTiming(QStringLiteral("1"), [&](TEditCompForm* e) {
    EXPECT_TRUE(e->BibEdit->isEnabled()) << "not on course yet";
    SingleImpulse(1, k10h);
    ASSERT_TRUE(SingleCourse.BibOnCourse(QStringLiteral("1")));
    e->BibEdit->setText(QStringLiteral("11"));
    e->LastNameEdit->setText(QStringLiteral("Lindqvist"));
    DialogScript::ExpectMessage(kBibLocked);
    e->OKButton->click();
    refused = e->isVisible();
    lockedAfter = !e->BibEdit->isEnabled() && !e->NoTimesLabel->isHidden() && e->BibEdit->text() == QStringLiteral("1") &&
                  e->TimesLabel->text() == QString::fromUtf8(kOnCourseText) &&
                  e->ResultData->Cell(1, 1) == QStringLiteral("On Course");
    if (const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR"); !dir.isEmpty())
      e->grab().save(dir + QStringLiteral("/editor-bib-kept-while-timing.png"));
    // The operator's other changes are still there for the second OK.
    EXPECT_EQ(QStringLiteral("Lindqvist"), e->LastNameEdit->text());
    if (refused) e->OKButton->click();
  });
  EXPECT_TRUE(refused) << "the first OK must show why the bib went back";
  EXPECT_TRUE(lockedAfter);
  EXPECT_EQ(mrOk, result);
  ASSERT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);
  EXPECT_EQ(QStringLiteral("Lindqvist"), Race.Comps[1].LastName);

  ExpectSingleFinish(1, 61'000);
}

// On course when the editor opens: the bib is locked. Clear empties the
// locked field and the run list too; OK must still keep the bib and the run
// under way, or the finish has nowhere to go.
TEST_F(EditCompWhileTimingTest, SingleCourseClearKeepsTheBibAndTheRunOfARacerOnCourse) {
  Race.Comps[1].Results.push_back(RaceFixtureRun(50'000));
  OpenSingle();
  AtSingleStart(QStringLiteral("1"));
  SingleCourse.StartReceived(-1, k10h, k10h);
  ASSERT_TRUE(SingleCourse.BibOnCourse(QStringLiteral("1")));
  ASSERT_EQ(2u, Race.Comps[1].Results.size());
  const int result = EditWhileTiming(QStringLiteral("1"), [&](TEditCompForm* e) {
    EXPECT_FALSE(e->BibEdit->isEnabled());
    DialogScript::ExpectMessage(QString::fromUtf8(kClearQuestion), mrOk);
    e->ClearButton->click();
    e->LastNameEdit->setText(QStringLiteral("Ek"));
    DialogScript::ExpectMessage(kBibLocked);
    e->OKButton->click();
    EXPECT_EQ(QStringLiteral("1"), e->BibEdit->text());
    if (e->isVisible()) e->OKButton->click();
  });
  EXPECT_EQ(mrOk, result);
  ASSERT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);
  EXPECT_EQ(QStringLiteral("Ek"), Race.Comps[1].LastName);
  // The finished run went with Clear, as the operator asked; the run under
  // way is the screen's.
  ASSERT_EQ(1u, Race.Comps[1].Results.size());
  EXPECT_EQ(StatusUnderWaySingle, Race.Comps[1].Results[0].Status);

  ExpectSingleFinish(1, 61'000);
}

// Runs: the racer starts and finishes a second run while the operator marks
// the first DSQ and renames him; both the operator's change and the timed
// run reach the race.
TEST_F(EditCompWhileTimingTest, SingleCourseRunsTimedWhileOpenSurviveTheOperatorsRunEdit) {
  Race.Comps[2].Results.push_back(RaceFixtureRun(50'000));
  OpenSingle();
  AtSingleStart(QStringLiteral("2"));
  const int result = EditWhileTiming(QStringLiteral("2"), [&](TEditCompForm* e) {
    SingleImpulse(1, k10h);
    QTimer::singleShot(0, [] {
      auto* menu = qobject_cast<TTimeOptionsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, menu);
      menu->puOption = 4;
      menu->done(mrOk);
    });
    e->ResultGridMouseDown(Qt::RightButton, 1, QPoint(5, 5));
    SingleImpulse(2, k10h + 58'000);
    e->FirstNameEdit->setText(QStringLiteral("Bo"));
    e->OKButton->click();
  });
  EXPECT_EQ(mrOk, result);
  const CompType& c = Race.Comps[2];
  EXPECT_EQ(QStringLiteral("Bo"), c.FirstName);
  ASSERT_EQ(2u, c.Results.size());
  EXPECT_EQ(StatusDSQ, c.Results[0].Status);
  EXPECT_EQ(StatusTime, c.Results[1].Status);
  EXPECT_EQ(58'000, RunTime(c.Results[1]));
}

// A run the operator adds while the racer is on course would move the run
// under way from the number the screen times: the finish would land on
// another run. OK waits until the operator takes the new run out again,
// or until the racer is off course.
TEST_F(EditCompWhileTimingTest, SingleCourseRunsAddedWhileTheRacerIsOnCourseWaitForTheFinish) {
  Race.Comps[2].Results.push_back(RaceFixtureRun(50'000));
  Race.Comps[3].Results.push_back(RaceFixtureRun(52'000));
  OpenSingle();
  struct {
    const char* what;
    QString bib;
    bool onCourseAtOpening;
    int row, option;  // the grid row and the result menu's choice
    int32_t start;     // the hub drops a repeated time
  } cases[] = {
      {"inserted above the finished run", QStringLiteral("2"), true, 1, 7, k10h},
      {"DNS added before the start", QStringLiteral("3"), false, 2, 5, k10h + 300'000},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ClearLog();
    AtSingleStart(k.bib);
    if (k.onCourseAtOpening) SingleImpulse(1, k.start);
    const int result = EditWhileTiming(k.bib, [&](TEditCompForm* e) {
      QTimer::singleShot(0, [&k] {
        auto* menu = qobject_cast<TTimeOptionsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, menu);
        menu->puOption = k.option;
        menu->done(mrOk);
        // The insert opens the time edit on the new run: it stays empty.
        if (k.option == 7)
          QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(mrCancel);
          });
      });
      e->ResultGridMouseDown(Qt::RightButton, k.row, QPoint(5, 5));
      if (!k.onCourseAtOpening) SingleImpulse(1, k.start);
      DialogScript::ExpectMessage(QString::fromUtf8(kOnCourseText));
      e->OKButton->click();
      EXPECT_TRUE(e->isVisible()) << "OK waits while the racer is on course";
      if (!e->isVisible()) return;
      SingleImpulse(2, k.start + 61'000);
      e->OKButton->click();
    });
    EXPECT_EQ(mrOk, result);
    if (SingleCourse.BibOnCourse(k.bib)) SingleImpulse(2, k.start + 61'000);
    EXPECT_FALSE(LogHas(QStringLiteral("not assigned")));
    const TimeArrayType& runs = Race.Comps[k.bib == QStringLiteral("2") ? 2 : 3].Results;
    ASSERT_EQ(3u, runs.size()) << Log().join(QLatin1Char('\n')).toStdString();
    int timed = 0, finished = 0;
    for (const TimeType& r : runs) {
      if (r.Start == k.start && r.Finish == k.start + 61'000 && r.Status == StatusTime) ++timed;
      if (RunTime(r) == 50'000 || RunTime(r) == 52'000) ++finished;
    }
    EXPECT_EQ(1, timed) << "the timed run has its finish";
    EXPECT_EQ(1, finished) << "the earlier run keeps its own";
  }
}

// Dual course: the same bib rule, and a racer on course at the opening who
// finishes while the editor is open keeps that finish.
TEST_F(EditCompWhileTimingTest, DualCourseKeepsTheBibAndTheFinishOfARacerTimedWhileOpen) {
  OpenDual();
  DualCourse.StartGrid(1).SetCell(0, 1, QStringLiteral("1"));
  DualCourse.StartGridExit(1);
  int result = EditWhileTiming(QStringLiteral("1"), [&](TEditCompForm* e) {
    EXPECT_TRUE(e->BibEdit->isEnabled());
    DualImpulse(1, k10h);
    ASSERT_TRUE(DualCourse.BibOnCourse(QStringLiteral("1")));
    e->BibEdit->setText(QStringLiteral("7"));
    DialogScript::ExpectMessage(kBibLocked);
    e->OKButton->click();
    EXPECT_FALSE(e->BibEdit->isEnabled());
    if (e->isVisible()) e->OKButton->click();
  });
  EXPECT_EQ(mrOk, result);
  ASSERT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);

  result = EditWhileTiming(QStringLiteral("1"), [&](TEditCompForm* e) {
    EXPECT_FALSE(e->BibEdit->isEnabled()) << "on course at the opening";
    DualImpulse(2, k10h + 45'000);
    e->TeamCombo->setEditText(QStringLiteral("Ore"));
    e->OKButton->click();
  });
  EXPECT_EQ(mrOk, result);
  EXPECT_FALSE(LogHas(QStringLiteral("no longer exists")));
  ASSERT_EQ(1u, Race.Comps[1].Results.size());
  EXPECT_EQ(StatusTime, Race.Comps[1].Results[0].Status);
  EXPECT_EQ(45'000, RunTime(Race.Comps[1].Results[0]));
  EXPECT_EQ(QStringLiteral("Ore"), Race.Comps[1].Team);
}

// Cross-country: a start and a finish matched from the queues while the
// editor is open stay in the race after its OK.
TEST_F(EditCompWhileTimingTest, CrossCountryStartAndFinishAssignedWhileOpenSurviveOk) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  XCTiming.FormShow();
  ClearLog();
  const int result = EditWhileTiming(QStringLiteral("3"), [&](TEditCompForm* e) {
    XCTiming.AddBibToStartQueue(QStringLiteral("3"));
    TimingHub.TimeQueueAdd(1, k10h, QString(), 0);
    XCTiming.Timer1Timer();
    XCTiming.AddBibToFinishQueue(QStringLiteral("3"));
    TimingHub.TimeQueueAdd(2, k10h + 600'000, QString(), 0);
    XCTiming.Timer1Timer();
    ASSERT_FALSE(Race.Comps[3].Results.empty());
    ASSERT_NE(0, Race.Comps[3].Results[0].Finish);
    e->LastNameEdit->setText(QStringLiteral("Strand"));
    e->OKButton->click();
  });
  XCTiming.FormClose();
  EXPECT_EQ(mrOk, result);
  EXPECT_EQ(QStringLiteral("Strand"), Race.Comps[3].LastName);
  ASSERT_EQ(1u, Race.Comps[3].Results.size());
  EXPECT_EQ(600'000, RunTime(Race.Comps[3].Results[0]));
}

// Cross-country: a bib renamed while its racer waits in the finish queue
// keeps its place there under the new bib, and the next finish is that
// racer's; a name edit alone is the case that always worked.
TEST_F(EditCompWhileTimingTest, CrossCountryBibRenamedInTheFinishQueueTakesTheNextFinish) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  const struct {
    const char* bib;
    const char* newBib;
    int32_t start;  // the hub drops a repeated time
  } cases[] = {{"3", "3", k10h}, {"2", "22", k10h + 1'000'000}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.newBib);
    XCTiming.FormShow();
    ClearLog();
    const QString bib = QString::fromLatin1(k.bib), newBib = QString::fromLatin1(k.newBib);
    int32_t slot = 0;
    ASSERT_TRUE(FindCompetitorByBib(bib, slot));
    XCTiming.AddBibToStartQueue(bib);
    TimingHub.TimeQueueAdd(1, k.start, QString(), 0);
    XCTiming.Timer1Timer();
    XCTiming.AddBibToFinishQueue(bib);
    const int result = EditWhileTiming(bib, [&](TEditCompForm* e) {
      e->BibEdit->setText(newBib);
      e->LastNameEdit->setText(QStringLiteral("Strand"));
      e->OKButton->click();
    });
    EXPECT_EQ(mrOk, result);
    EXPECT_EQ(newBib, Race.Comps[slot].Bib);
    EXPECT_EQ(newBib, XCTiming.FinishQueueGrid.Cell(1, 1));
    TimingHub.TimeQueueAdd(2, k.start + 600'000, QString(), 0);
    XCTiming.Timer1Timer();
    EXPECT_FALSE(LogHas(QStringLiteral("not assigned"))) << Log().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(1u, Race.Comps[slot].Results.size());
    EXPECT_EQ(600'000, RunTime(Race.Comps[slot].Results[0]));
    EXPECT_EQ(kXcEmpty, XCTiming.FinishQueueState);
    XCTiming.FormClose();
  }
}

// Cross-country: a run inserted above the run under way would take its
// finish; OK refuses it with the on-course message. Before the start the
// same insert is taken.
TEST_F(EditCompWhileTimingTest, CrossCountryRunInsertedAboveTheRunUnderWayIsRefused) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  const struct {
    const char* what;
    bool started;
  } cases[] = {{"not started", false}, {"under way", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    XCTiming.FormShow();
    ClearLog();
    const QString bib = k.started ? QStringLiteral("3") : QStringLiteral("2");
    int32_t slot = 0;
    ASSERT_TRUE(FindCompetitorByBib(bib, slot));
    if (k.started) {
      XCTiming.AddBibToStartQueue(bib);
      TimingHub.TimeQueueAdd(1, k10h + 3'000'000, QString(), 0);
      XCTiming.Timer1Timer();
      ASSERT_EQ(1u, Race.Comps[slot].Results.size());
    } else {
      Race.Comps[slot].Results = {RaceFixtureRun(50'000)};
    }
    bool refused = false;
    const int result = EditWhileTiming(bib, [&](TEditCompForm* e) {
      QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<TTimeOptionsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, menu);
        menu->puOption = 7;
        menu->done(mrOk);
        QTimer::singleShot(0, [] {
          if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(mrCancel);
        });
      });
      e->ResultGridMouseDown(Qt::RightButton, 1, QPoint(5, 5));
      if (k.started) DialogScript::ExpectMessage(QString::fromUtf8(kOnCourseText));
      e->OKButton->click();
      refused = e->isVisible();
      if (refused) e->CancelButton->click();
    });
    EXPECT_EQ(k.started, refused);
    EXPECT_EQ(k.started ? mrCancel : mrOk, result);
    if (k.started) {
      XCTiming.AddBibToFinishQueue(bib);
      TimingHub.TimeQueueAdd(2, k10h + 3'600'000, QString(), 0);
      XCTiming.Timer1Timer();
      ASSERT_EQ(1u, Race.Comps[slot].Results.size());
      EXPECT_EQ(600'000, RunTime(Race.Comps[slot].Results[0]));
    } else {
      EXPECT_EQ(2u, Race.Comps[slot].Results.size());
    }
    XCTiming.FormClose();
  }
}

// Cross-country: the racer is on course (started, waiting in the finish
// queue) while the operator clears the runs or deletes one. The screen
// writes the finish into the run of its number: Clear keeps that run at its
// place, a delete at or above it is refused with the on-course message until
// the finish is in (or the operator cancels), a delete below it is taken.
TEST_F(EditCompWhileTimingTest, CrossCountryRunUnderWayKeepsItsNumberThroughClearAndDelete) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  constexpr int32_t kAbove = 50'000, kBelow = 70'000, kRun = 600'000;
  enum class Then { Ok, Cancel, FinishThenOk };
  const struct {
    const char* what;
    int32_t runNumber;
    std::vector<int32_t> before;  // the runs before the start (ms; 0: empty)
    int32_t deleteRow;            // 0: Clear
    bool refused;
    Then then;
    std::vector<int32_t> after;  // the runs after the finish (ms; 0: empty)
  } cases[] = {
      {"Clear, run 1 under way", 1, {0, kBelow}, 0, false, Then::Ok, {kRun}},
      {"Clear, run 2 under way", 2, {kAbove}, 0, false, Then::Ok, {0, kRun}},
      {"delete the run under way", 1, {0}, 1, true, Then::Cancel, {kRun}},
      {"delete a run above, cancelled", 2, {kAbove}, 1, true, Then::Cancel, {kAbove, kRun}},
      {"delete a run above, after the finish", 2, {kAbove}, 1, true, Then::FinishThenOk, {kRun}},
      {"delete a run below", 1, {0, kBelow}, 2, false, Then::Ok, {kRun}},
  };
  const QString bib = QStringLiteral("3");
  int32_t slot = 0;
  ASSERT_TRUE(FindCompetitorByBib(bib, slot));
  int32_t start = k10h;  // the hub drops a repeated time
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    start += 1'000'000;
    XCTiming.RunNumber = k.runNumber;
    XCTiming.FormShow();
    ClearLog();
    Race.Comps[slot].Bib = bib;
    Race.Comps[slot].Results.clear();
    for (int32_t ms : k.before) Race.Comps[slot].Results.push_back(ms > 0 ? RaceFixtureRun(ms) : TimeType{});
    XCTiming.AddBibToStartQueue(bib);
    TimingHub.TimeQueueAdd(1, start, QString(), 0);
    XCTiming.Timer1Timer();
    ASSERT_EQ(k.runNumber - 1, XCTiming.RunUnderWayIndex(bib));
    XCTiming.AddBibToFinishQueue(bib);
    auto finish = [&] {
      TimingHub.TimeQueueAdd(2, start + kRun, QString(), 0);
      XCTiming.Timer1Timer();
    };
    bool refused = false;
    const int result = EditWhileTiming(bib, [&](TEditCompForm* e) {
      if (k.deleteRow == 0) {
        DialogScript::ExpectMessage(QString::fromUtf8(kClearQuestion), mrOk);
        e->ClearButton->click();
        // The grid shows the run under way at its number, under its bib.
        EXPECT_EQ(k.runNumber + 2, e->ResultData->RowCount());
        EXPECT_EQ(bib, e->BibEdit->text());
      } else {
        QTimer::singleShot(0, [] {
          auto* menu = qobject_cast<TTimeOptionsForm*>(QApplication::activeModalWidget());
          ASSERT_NE(nullptr, menu);
          menu->puOption = 6;
          menu->done(mrOk);
        });
        e->ResultGridMouseDown(Qt::RightButton, k.deleteRow, QPoint(5, 5));
      }
      if (k.refused) DialogScript::ExpectMessage(QString::fromUtf8(kOnCourseText));
      e->OKButton->click();
      refused = e->isVisible();
      if (!refused) return;
      if (k.then == Then::FinishThenOk) {
        finish();
        e->OKButton->click();
      } else {
        e->CancelButton->click();
      }
    });
    EXPECT_EQ(k.refused, refused);
    EXPECT_EQ(k.then == Then::Cancel ? mrCancel : mrOk, result);
    if (k.then != Then::FinishThenOk) finish();
    EXPECT_FALSE(LogHas(QStringLiteral("not assigned"))) << Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kXcEmpty, XCTiming.FinishQueueState);
    const TimeArrayType& runs = Race.Comps[slot].Results;
    EXPECT_EQ(k.after.size(), runs.size());
    for (size_t r = 0; r < std::min(runs.size(), k.after.size()); ++r) {
      SCOPED_TRACE(r + 1);
      if (k.after[r] == 0)
        EXPECT_TRUE(IsTimeRecordEmpty(runs[r]));
      else
        EXPECT_EQ(k.after[r], RunTime(runs[r]));
    }
    XCTiming.FormClose();
  }
}

// A racer waiting for the finish, on the single course in slot 10 and on
// the cross-country screen in its finish queue, whose competitor the main
// window deletes: the finish is logged as not assigned with its time and
// the reason. Deleting another competitor moves the racer's slot only.
TEST_F(EditCompWhileTimingTest, AFinishForADeletedRacerIsLoggedNotAssigned) {
  const struct {
    const char* what;
    bool xc;
    int32_t deleted;  // competitor slot; the racer is bib 3 in slot 3
    const char* logLine;
  } cases[] = {
      {"single, another deleted", false, 1, "Finish 10:01:00.000 bib 3    run 1"},
      {"single, the racer deleted", false, 3, "Finish 10:01:00.000 not assigned: bib 3 no longer exists"},
      {"cross-country, another deleted", true, 1, "Finish 10:01:00.000 assigned to Bib 3"},
      {"cross-country, the racer deleted", true, 3, "Finish 10:01:00.000 not assigned: bib 3 no longer exists"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ClearRace(Race);
    for (const char* bib : {"1", "2", "3"}) {
      int32_t slot = 0;
      AddCompetitor(QString::fromLatin1(bib), slot);
    }
    TimingHub.TimeQueueClear();
    if (k.xc) {
      RaceOptions.RaceTypeRadio = kRaceTypeXC;
      XCTiming.FormShow();
      XCTiming.AddBibToStartQueue(QStringLiteral("3"));
      XCTiming.XcStartReceived(0, k10h, QString());
      XCTiming.AddBibToFinishQueue(QStringLiteral("3"));
    } else {
      RaceOptions.RaceTypeRadio = kRaceTypeSingle;
      OpenSingle();
      AtSingleStart(QStringLiteral("3"));
      SingleCourse.StartReceived(-1, k10h, k10h);
    }
    DeleteComp(k.deleted);
    ClearLog();
    if (k.xc)
      XCTiming.XcFinishReceived(0, k10h + 60'000);
    else
      SingleCourse.FinishReceived(-1, k10h + 60'000);
    EXPECT_TRUE(LogHas(QString::fromLatin1(k.logLine))) << Log().join(QLatin1Char('\n')).toStdString();
    int32_t slot = 0;
    if (FindCompetitorByBib(QStringLiteral("3"), slot)) {
      EXPECT_EQ(60'000, CalcResultTime(Race.Comps[slot], 1));
    }
    if (k.xc) {
      XCTiming.FormClose();
    } else {
      // A refused racer stays on course until marked; the next case starts clean.
      SingleCourse.OnCourseGrid.ClearRows(0);
      SingleCourse.FormClose();
    }
  }
}

}  // namespace
