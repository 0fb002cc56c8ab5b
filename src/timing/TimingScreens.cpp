/*
 * Holds one flag per timing screen in a function-local static array indexed by the enum's value;
 * its size of five must match the enumerators.
 */
#include "timing/TimingScreens.h"

#include <array>
#include <cstddef>

namespace {
std::array<bool, 5>& showingFlags() {
  static std::array<bool, 5> flags{};
  return flags;
}
}  // namespace

void SetTimingScreenShowing(TimingScreen screen, bool showing) { showingFlags()[std::size_t(screen)] = showing; }

bool TimingScreenShowing(TimingScreen screen) { return showingFlags()[std::size_t(screen)]; }

bool AnyTimingScreenShowing() {
  for (bool f : showingFlags())
    if (f) return true;
  return false;
}
