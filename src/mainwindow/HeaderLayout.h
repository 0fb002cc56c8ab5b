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

#include "core/CourseNames.h"
#include "devices/InputMapping.h"

// The form a control belongs to.
enum class LayoutForm { Main, EditComp, BlockEdit };

struct ControlState {
  LayoutForm Form = LayoutForm::Main;
  QString Name;  // the control's or menu item's name
  std::optional<bool> Visible;
  std::optional<bool> Enabled;
  std::optional<QString> Caption;
};

// The timing menu for the race type (SetTimingMenuAvailability).
std::vector<ControlState> TimingMenuStates();
// Every state SetStuffBasedOnHeader sets, in its order (the timing menu
// first; the grid columns are the grid's own business).
std::vector<ControlState> HeaderLayoutStates(bool dakAvailable, bool printingTimer);
