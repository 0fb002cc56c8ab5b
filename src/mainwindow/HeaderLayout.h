#pragma once
// How the program is laid out for the race options: which controls, menu
// items and editor fields show, which are enabled and what their captions
// say, worked out from RaceOptions without a window. The main window applies
// the result to its own controls and to the competitor editor and the block
// editor by control name (SetStuffBasedOnHeader), so a window that does not
// exist yet is simply left out.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/TimingData.h"

// The form a control belongs to.
enum class LayoutForm { Main, EditComp, BlockEdit };

struct ControlState {
  LayoutForm Form = LayoutForm::Main;
  QString Name;  // the control's or menu item's name
  std::optional<bool> Visible;
  std::optional<bool> Enabled;
  std::optional<QString> Caption;
};

// The caption of Course1Label (n = 1) or Course2Label (n = 2) for the race.
QString CourseLabelCaption(int n);
// The name of course 1 / course 2: the course edit of a dual course race,
// the course label's caption otherwise.
void Course1Name(QString& Name);
void Course2Name(QString& Name);
QString CourseName(int n);

// The timing menu for the race type (SetTimingMenuAvailability).
std::vector<ControlState> TimingMenuStates();
// Every state SetStuffBasedOnHeader sets, in its order (the timing menu
// first; the grid columns are the grid's own business).
std::vector<ControlState> HeaderLayoutStates(bool dakAvailable, bool printingTimer);

// What the main window asks of windows that other parts of the program own.
// Unset hooks count as "no" and do nothing.
struct HeaderLayoutHooksType {
  std::function<bool()> DakAvailable;
  // The input-mapping dialog: shows with the caption, edits data's maps and
  // speed-trap inputs; True when it ended with OK.
  std::function<bool(const QString& caption, TimingDataType& data)> RunInputMapping;
};
extern HeaderLayoutHooksType HeaderLayoutHooks;

// "Input Mapping for " + the timer the settings connect to.
QString InputMappingCaption(const TimingDataType& data);
// The two input maps and the 18 speed-trap inputs.
void CopyInputMappings(const TimingDataType& from, TimingDataType& to);
// The main window's input mapping: the settings record's maps through the
// dialog; on OK back into the record and the timing hub's working copy,
// and Defaults.xml
// written. True when the dialog ended with OK.
bool RunMappingDialog();
