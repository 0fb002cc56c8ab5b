#pragma once
// The input mapping of the timer the settings connect to: its dialog's
// caption, the copy of the maps between settings records, and the main
// window's run of the dialog (devices/ui/InputMapping shows it).

#include <QString>
#include <functional>

#include "core/TimingData.h"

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
// and Defaults.xml written. True when the dialog ended with OK.
bool RunMappingDialog();
