#pragma once
// The program's windows besides the main window, made in their fixed order
// and owned by it; the program block and the screenshot tool make the same
// set, so the pictures show the windows a crew has.

class TMainForm;

// After MainForm exists and before its first showing (which hands the
// timing hub its settings).
void CreateProgramWindows(TMainForm* owner);
// Before the main window goes: the globals no longer point at its windows.
void ForgetProgramWindows();
