#pragma once
// Which timing screen is showing, and the one way to open a timing screen.
// The screens set their showing state when they show and hide; the timing
// hub's filters, the scoreboard messages and the main window's refusals read
// it without needing a window. Each screen registers its window here; the
// main window's timing commands open screens only through OpenTimingScreen,
// which holds the rule that one timing screen runs at a time.

#include <QString>
#include <functional>
#include <vector>

enum class TimingScreen { SingleCourse, DualCourse, DualDragCourse, XCTiming, DifferentialShort };

void SetTimingScreenShowing(TimingScreen screen, bool showing);
bool TimingScreenShowing(TimingScreen screen);
// True while any timing screen shows.
bool AnyTimingScreenShowing();

// What the opener needs of a screen's window.
struct TimingScreenWindow {
  std::function<void()> Show;  // creates the window when needed and shows it, not modal
  std::function<bool()> Minimized;
  std::function<void()> Restore;
};
void RegisterTimingScreenWindow(TimingScreen screen, TimingScreenWindow window);
void UnregisterTimingScreenWindow(TimingScreen screen);
// A screen whose window is not registered has no command to open it.
bool TimingScreenAvailable(TimingScreen screen);

// The refusal table: the screens whose showing refuses each command.
struct TimingScreenRule {
  TimingScreen Own;
  std::vector<TimingScreen> RefusedWhile;
};
const std::vector<TimingScreenRule>& TimingScreenRules();

// A timing command: "Timing already being used" while a screen of its list
// shows, "Already Timing!" (and the window restored) when its own shows,
// else its window shown. True when the screen was shown.
bool OpenTimingScreen(TimingScreen screen);
