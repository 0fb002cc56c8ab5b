#include "devices/InputMapping.h"

#include <array>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "devices/TimingHub.h"

HeaderLayoutHooksType HeaderLayoutHooks;

namespace {
// The main window's unit and location numbers, as the log has always had them.
constexpr const char* kUnit = "Main";

template <typename T, size_t N>
QString nameAt(const std::array<T, N>& names, int index) {
  return index >= 0 && index < int(N) ? names[size_t(index)] : QString();
}
}  // namespace

QString InputMappingCaption(const TimingDataType& data) {
  if (data.SerialLAN == kConnectSerial)
    return QStringLiteral("Input Mapping for ") + nameAt(SerialTimerTypeNames, data.Index);
  if (data.SerialLAN == kConnectLAN)
    return QStringLiteral("Input Mapping for LAN ") + nameAt(LANTimerTypeNames, data.LANTimerIndex);
  return QStringLiteral("Input Mapping for USB ") + nameAt(USBTimerTypeNames, data.USBTimerIndex);
}

void CopyInputMappings(const TimingDataType& from, TimingDataType& to) {
  to.Mapping = from.Mapping;
  to.STStart = from.STStart;
  to.STEnd = from.STEnd;
  to.DSTLSt = from.DSTLSt;
  to.DSTRSt = from.DSTRSt;
  to.DSTLFini = from.DSTLFini;
  to.DSTRFini = from.DSTRFini;
}

bool RunMappingDialog() {
  try {
    if (!HeaderLayoutHooks.RunInputMapping) return false;
    TimingDataType edited = Defaults.TimingData;
    if (!HeaderLayoutHooks.RunInputMapping(InputMappingCaption(Defaults.TimingData), edited)) return false;
    CopyInputMappings(edited, Defaults.TimingData);
    // The hub writes its copy back into the settings when its window
    // closes; without this the change would be lost then.
    CopyInputMappings(Defaults.TimingData, TimingHub.TimingData);
    SaveDefaultsFile();
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 2105);
    return false;
  }
}
