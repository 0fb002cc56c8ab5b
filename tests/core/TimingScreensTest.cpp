/*
 * Checks which timing screen may open while another one shows. Each screen has a showing flag and,
 * once registered, a window made of three callbacks: show it, ask whether it is minimised, and
 * restore it. OpenTimingScreen weighs the flags, then either shows the window or refuses with a
 * message and brings a minimised screen back. Flags and registrations outlive a single test, so
 * the fixture removes both, and an expected message must be announced to DialogScript before the
 * call that shows it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/TimingScreens.h"

namespace {
TEST(TimingScreens, EachScreenReportsItsOwnShowingState) {
  EXPECT_FALSE(AnyTimingScreenShowing());
  SetTimingScreenShowing(TimingScreen::DualDragCourse, true);
  EXPECT_TRUE(TimingScreenShowing(TimingScreen::DualDragCourse));
  EXPECT_FALSE(TimingScreenShowing(TimingScreen::DualCourse));
  EXPECT_TRUE(AnyTimingScreenShowing());
  SetTimingScreenShowing(TimingScreen::DualDragCourse, false);
  EXPECT_FALSE(AnyTimingScreenShowing());
}
}  // namespace

#include "support/DialogScript.h"

namespace {
// The screens' integer values index the five-element arrays of the fixture, so they must stay
// within 0 to 4. A new screen needs a place here and larger arrays.
constexpr TimingScreen kAllScreens[] = {TimingScreen::SingleCourse, TimingScreen::DualCourse,
                                        TimingScreen::DualDragCourse, TimingScreen::XCTiming,
                                        TimingScreen::DifferentialShort};

// Windows that stand in for the screens: each counts its showings and
// restorings, and starts minimised when the test says so.
class TimingScreenOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TimingScreen s : kAllScreens) {
      const int i = int(s);
      // The callbacks hold the fixture's this pointer, so TearDown must unregister them before the
      // fixture is destroyed.
      RegisterTimingScreenWindow(s, {[this, i] { ++shown[i]; }, [this, i] { return minimized[i]; },
                                     [this, i] { ++restored[i]; }});
    }
  }
  void TearDown() override {
    for (TimingScreen s : kAllScreens) {
      UnregisterTimingScreenWindow(s);
      // A test may end with a screen still marked as showing, as the minimised one does with
      // DualCourse. Left set, that flag would make later tests see a refusal.
      SetTimingScreenShowing(s, false);
    }
  }
  int shown[5] = {}, restored[5] = {};
  bool minimized[5] = {};
};

TEST_F(TimingScreenOpenerTest, EachCommandIsRefusedWhileAnotherScreenOfItsListShows) {
  struct Case {
    TimingScreen own;
    std::vector<TimingScreen> refusedWhile;
  } cases[] = {
      // Each also refuses while the drag screen shows: one queue, one taker.
      {TimingScreen::SingleCourse,
       {TimingScreen::DualCourse, TimingScreen::DifferentialShort, TimingScreen::XCTiming, TimingScreen::DualDragCourse}},
      {TimingScreen::DualCourse,
       {TimingScreen::SingleCourse, TimingScreen::DifferentialShort, TimingScreen::XCTiming, TimingScreen::DualDragCourse}},
      {TimingScreen::XCTiming,
       {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::DifferentialShort, TimingScreen::DualDragCourse}},
      {TimingScreen::DifferentialShort,
       {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::XCTiming, TimingScreen::DualDragCourse}},
      {TimingScreen::DualDragCourse,
       {TimingScreen::SingleCourse, TimingScreen::DualCourse, TimingScreen::DifferentialShort, TimingScreen::XCTiming}},
  };
  for (const Case& c : cases) {
    for (TimingScreen other : kAllScreens) {
      if (other == c.own) continue;
      // The trace number packs the pair into two digits: own screen 1 against other screen 3 reads
      // 13.
      SCOPED_TRACE(int(c.own) * 10 + int(other));
      SetTimingScreenShowing(other, true);
      const bool refused = std::find(c.refusedWhile.begin(), c.refusedWhile.end(), other) != c.refusedWhile.end();
      // The counters run on through all the pairs, so the check compares with the count just
      // before the call.
      const int before = shown[int(c.own)];
      if (refused) DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
      EXPECT_EQ(!refused, OpenTimingScreen(c.own));
      EXPECT_EQ(before + (refused ? 0 : 1), shown[int(c.own)]);
      // The flag is dropped before the next pair, so that just one other screen shows at a time.
      SetTimingScreenShowing(other, false);
    }
  }
}

TEST_F(TimingScreenOpenerTest, ItsOwnScreenIsAlreadyTimingAndComesBackWhenMinimised) {
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  minimized[int(TimingScreen::SingleCourse)] = true;
  DialogScript::ExpectMessage(QStringLiteral("Already Timing!"));
  // Opening a screen that already shows gives its own message and returns false. The minimised
  // window is restored once, and its show callback is not called.
  EXPECT_FALSE(OpenTimingScreen(TimingScreen::SingleCourse));
  EXPECT_EQ(1, restored[int(TimingScreen::SingleCourse)]);
  EXPECT_EQ(0, shown[int(TimingScreen::SingleCourse)]);
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);

  // A single-course command refused by a minimised dual-course screen brings that one back.
  SetTimingScreenShowing(TimingScreen::DualCourse, true);
  minimized[int(TimingScreen::DualCourse)] = true;
  DialogScript::ExpectMessage(QStringLiteral("Timing already being used"));
  EXPECT_FALSE(OpenTimingScreen(TimingScreen::SingleCourse));
  EXPECT_EQ(1, restored[int(TimingScreen::DualCourse)]);
}

TEST_F(TimingScreenOpenerTest, AScreenWithoutAWindowIsNotAvailable) {
  UnregisterTimingScreenWindow(TimingScreen::DifferentialShort);
  EXPECT_FALSE(TimingScreenAvailable(TimingScreen::DifferentialShort));
  EXPECT_TRUE(TimingScreenAvailable(TimingScreen::DualCourse));
  // No message is announced here, as the refusal comes without one. TearDown will unregister this
  // screen a second time, so doing that twice has to be accepted.
  EXPECT_FALSE(OpenTimingScreen(TimingScreen::DifferentialShort));
}
}  // namespace
