/*
 * Sets and clears the showing flag of one timing screen and checks that another screen stays
 * unaffected and the query over all screens follows it.
 */
#include <gtest/gtest.h>

#include "timing/TimingScreens.h"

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
