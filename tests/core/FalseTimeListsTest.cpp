/*
 * Checks a list that keeps the five newest false times, gives them up newest first and drops each
 * after thirty ticks. The fixture routes the list's button callback into a spy, so its tests can
 * compare the 1-based arrays with the last visibility reported. Time passes only through
 * TickFalseTimeList, one call standing for one second, so nothing waits on a clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/FalseTimeLists.h"

namespace {
struct ButtonSpy {
  std::vector<bool> calls;
  bool visible() const { return !calls.empty() && calls.back(); }
};

class FalseTimeListTest : public ::testing::Test {
 protected:
  FalseTimeListType list;
  ButtonSpy button;
  void SetUp() override {
    list.SetUndoButtonVisible = [this](bool v) { button.calls.push_back(v); };
    ClearFalseTimeList(list);
  }
};

TEST_F(FalseTimeListTest, KeepsTheFiveNewestAndUndoesNewestFirst) {
  for (int i = 1; i <= 6; ++i) AddFalseTime(list, i * 1000, i);
  EXPECT_EQ(5, list.Count);
  EXPECT_TRUE(button.visible());
  // Slot 1 is the newest: after six adds it holds 6000 and slot 5 holds 2000, the 1000 having been
  // pushed out.
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ((7 - k) * 1000, list.Time[k]);
    EXPECT_EQ(7 - k, list.Extra[k]);
  }
  for (int expected = 6; expected >= 2; --expected) {
    EXPECT_EQ(expected * 1000, list.Time[1]);
    RemoveNewestFalseTime(list);
    // The button goes only with the last entry, on the pass where expected is 2.
    EXPECT_EQ(expected > 2, button.visible());
  }
  EXPECT_EQ(0, list.Count);
  EXPECT_EQ(0, list.Time[1]);
  RemoveNewestFalseTime(list);  // nothing left: stays empty
  EXPECT_EQ(0, list.Count);
}

TEST_F(FalseTimeListTest, EachEntryLivesThirtySeconds) {
  AddFalseTime(list, 100, 1);  // second 0
  for (int s = 1; s <= 20; ++s) TickFalseTimeList(list);
  AddFalseTime(list, 200, 2);  // second 20
  for (int s = 21; s <= 29; ++s) TickFalseTimeList(list);
  EXPECT_EQ(2, list.Count);
  TickFalseTimeList(list);  // second 30: the first is gone
  EXPECT_EQ(1, list.Count);
  EXPECT_EQ(200, list.Time[1]);
  EXPECT_EQ(0, list.Time[2]);
  EXPECT_TRUE(button.visible());
  // Added at second 20, the second entry reaches its thirtieth tick at second 50.
  for (int s = 31; s <= 49; ++s) TickFalseTimeList(list);
  EXPECT_TRUE(button.visible());
  TickFalseTimeList(list);  // second 50
  EXPECT_EQ(0, list.Count);
  EXPECT_FALSE(button.visible());
}

TEST_F(FalseTimeListTest, TwoTakenInTheSameSecondExpireTogether) {
  AddFalseTime(list, 1, 0);
  AddFalseTime(list, 2, 0);
  for (int s = 1; s <= 30; ++s) TickFalseTimeList(list);
  EXPECT_EQ(0, list.Count);
  EXPECT_FALSE(button.visible());
}

TEST(FalseTimeLists, WorkWithoutAnInstalledButton) {
  FalseTimeListType bare;
  AddFalseTime(bare, 5, 6);
  TickFalseTimeList(bare);
  RemoveNewestFalseTime(bare);
  EXPECT_EQ(0, bare.Count);
}
}  // namespace
