/*
 * Keeps a positive random number in the settings store and mirrors it in InstallationID.
 * EnsureInstallationID reads it, and on failure creates one and reads again. Read failures that
 * throw end up in the exception log held here, while a missing key or value shows a message
 * instead.
 */
#include "online/KestruneID.h"

#include <QRandomGenerator>
#include <limits>

#include "core/Lib.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

int32_t InstallationID = 0;
QString ExceptionLogText;
int32_t ExceptionLogCount = 0;

namespace {
const QString kUnit = QStringLiteral("KestruneID");
const QString kIDValue = QStringLiteral("ID");
}  // namespace

void LogException(const QString& unitName, int32_t location, const QString& className, const CaughtError* e) {
  try {
    // The count rises only after the append succeeded. Nothing thrown here escapes, since callers
    // log from inside their own catch blocks.
    AppendCappedLogEntry(ExceptionLogText, unitName, location, className, e);
    ++ExceptionLogCount;
  } catch (...) {
  }
}

bool ReadInstallationID() {
  try {
    if (!SettingsKeyExists(SettingsScope::Maker)) {
      MessageDlg(QStringLiteral("Error reading from registry: Key does not exist."), TMsgDlgType::mtError, mbOK);
      return false;
    }
    if (!HasSetting(SettingsScope::Maker, kIDValue)) {
      MessageDlg(QStringLiteral("Registry key exists but \"ID\" value is missing."), TMsgDlgType::mtError, mbOK);
      return false;
    }
    const int64_t id = StrToInt64Safe(ReadSetting(SettingsScope::Maker, kIDValue).toString());
    // 3000000000 fits 64 bits but not int32_t; throwing before the cast leaves InstallationID
    // unchanged, and the handler below logs it and returns false.
    if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
      throw std::range_error("Range check error");
    InstallationID = int32_t(id);
    return InstallationID > 0;
  } catch (const std::exception& e) {
    CaughtError err{ExceptionClassName(e), QString::fromLocal8Bit(e.what()), QString()};
    LogException(kUnit, 1, err.className, &err);
    return false;
  }
}

// The upper bound is excluded, so the draw lies in 1 to 99999998 and passes the range check on
// reading.
void CreateInstallationID() {
  // The global generator is seeded by the system, so no two installations
  // draw from the same sequence; 0 would read back as "no ID".
  quint32 id = 0;
  while (id == 0) id = QRandomGenerator::global()->bounded(99'999'999u);
  if (!WriteSetting(SettingsScope::Maker, kIDValue, QString::number(id)))
    MessageDlg(QStringLiteral("Error writing to registry"), TMsgDlgType::mtError, mbOK);
}

void EnsureInstallationID() {
  if (!ReadInstallationID()) {
    CreateInstallationID();
    // InstallationID is set only by reading, so it never holds a number that the store did not
    // return.
    ReadInstallationID();
  }
}
