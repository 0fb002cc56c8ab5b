#include "platform/PlatformErrors.h"

PlatformErrorHooksType& PlatformErrorHooks() {
  static PlatformErrorHooksType hooks;
  return hooks;
}

void ReportPlatformError(const QString& unit, int32_t location) noexcept {
  try {
    const PlatformErrorHooksType& hooks = PlatformErrorHooks();
    if (hooks.Caught) hooks.Caught(unit, location);
  } catch (...) {
    // The report is the last resort of the routine's own trap.
  }
}
