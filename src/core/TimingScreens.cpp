/*
 * Records which timing screens show and opens a screen only if no conflicting one is in use.
 * Windows register their callbacks, OpenTimingScreen checks the refusal table and then the
 * screen's own flag, and finally calls Show. Flags and windows are separate: registering or
 * unregistering a window does not change its flag.
 */
#include "core/TimingScreens.h"

#include <array>
#include <cstddef>

#include "core/ErrorLog.h"
#include "platform/Dialogs.h"

namespace {
const QString kUnit = QStringLiteral("Main");

// The static inside the function is built on first use, so calls during static initialization work
// too. The enum value is the index, so a new TimingScreen needs a larger array here and in
// windows().
std::array<bool, 5>& showingFlags() {
  static std::array<bool, 5> flags{};
  return flags;
}

std::array<TimingScreenWindow, 5>& windows() {
  static std::array<TimingScreenWindow, 5> w;
  return w;
}

TimingScreenWindow& windowOf(TimingScreen s) { return windows()[std::size_t(s)]; }

void restoreIfMinimized(TimingScreen s) {
  const TimingScreenWindow& w = windowOf(s);
  if (w.Minimized && w.Minimized() && w.Restore) w.Restore();
}
}  // namespace

void SetTimingScreenShowing(TimingScreen screen, bool showing) { showingFlags()[std::size_t(screen)] = showing; }

bool TimingScreenShowing(TimingScreen screen) { return showingFlags()[std::size_t(screen)]; }

bool AnyTimingScreenShowing() {
  for (bool f : showingFlags())
    if (f) return true;
  return false;
}

void RegisterTimingScreenWindow(TimingScreen screen, TimingScreenWindow window) { windowOf(screen) = std::move(window); }

void UnregisterTimingScreenWindow(TimingScreen screen) { windowOf(screen) = TimingScreenWindow{}; }

bool TimingScreenAvailable(TimingScreen screen) { return bool(windowOf(screen).Show); }

// A new screen needs its own row and an entry in the other rows; without its own row, no other
// screen would hold it back.
const std::vector<TimingScreenRule>& TimingScreenRules() {
  using S = TimingScreen;
  static const std::vector<TimingScreenRule> rules = {
      // Every screen also waits for the drag screen: two screens taking
      // impulses from one queue would each lose the other's times.
      {S::SingleCourse, {S::DualCourse, S::DifferentialShort, S::XCTiming, S::DualDragCourse}},
      {S::DualCourse, {S::SingleCourse, S::DifferentialShort, S::XCTiming, S::DualDragCourse}},
      {S::XCTiming, {S::SingleCourse, S::DualCourse, S::DifferentialShort, S::DualDragCourse}},
      {S::DifferentialShort, {S::SingleCourse, S::DualCourse, S::XCTiming, S::DualDragCourse}},
      {S::DualDragCourse, {S::SingleCourse, S::DualCourse, S::DifferentialShort, S::XCTiming}},
  };
  return rules;
}

bool OpenTimingScreen(TimingScreen screen) {
  try {
    for (const TimingScreenRule& rule : TimingScreenRules()) {
      if (rule.Own != screen) continue;
      for (TimingScreen other : rule.RefusedWhile) {
        if (!TimingScreenShowing(other)) continue;
        MessageDlg(QStringLiteral("Timing already being used"), TMsgDlgType::mtError, mbOK);
        // The screen in use comes back into view for the operator.
        if (screen == TimingScreen::SingleCourse) restoreIfMinimized(TimingScreen::DualCourse);
        return false;
      }
    }
    if (TimingScreenShowing(screen)) {
      MessageDlg(QStringLiteral("Already Timing!"), TMsgDlgType::mtInformation, mbOK);
      restoreIfMinimized(screen);
      return false;
    }
    const TimingScreenWindow& w = windowOf(screen);
    // With no window registered, the command ends without a message, and false is the only sign.
    if (!w.Show) return false;
    // The showing flag is not set here; the screen must report it through SetTimingScreenShowing,
    // or later commands will not be refused.
    w.Show();
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 2810);
    return false;
  }
}
