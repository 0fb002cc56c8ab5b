#pragma once
// Which timing screen is showing. The screens set it when they show and
// hide; the timing hub's filters, the scoreboard messages and the main
// window's refusals read it without needing a window.

enum class TimingScreen { SingleCourse, DualCourse, DualDragCourse, XCTiming, DifferentialShort };

void SetTimingScreenShowing(TimingScreen screen, bool showing);
bool TimingScreenShowing(TimingScreen screen);
// True while any timing screen shows.
bool AnyTimingScreenShowing();
