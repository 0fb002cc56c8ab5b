#include "core/SetDataPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

QString MyDocumentsPath;
QString DataFolder;
QString CurrentDataFolder;

namespace {
const QString kUnit = QStringLiteral("SetDataPath");
const QString kPlaceholder = QString::fromLatin1(kMyDocumentsPlaceholder);
}  // namespace

void InitMyDocumentsPath() {
  try {
    MyDocumentsPath.clear();
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty()) throw std::runtime_error("Could not determine My Documents path");
    // The shell's personal folder is limited to MAX_PATH.
    MyDocumentsPath = QDir::cleanPath(path).left(260);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

QString ExpandMyDocuments(const QString& Text) {
  try {
    QString result = Text;
    const qsizetype at = result.indexOf(kPlaceholder, 0, Qt::CaseSensitive);
    if (at >= 0) result.replace(at, kPlaceholder.size(), MyDocumentsPath);
    return result;
  } catch (...) {
    LogCurrentException(kUnit, 2);
    return Text;
  }
}

bool ReadDataFolder(QString& Path) {
  Path.clear();
  try {
    QVariant value;
    if (!TryReadSetting(SettingsScope::Product, QString::fromLatin1(kDataFolderSetting), value)) {
      MessageDlg(QStringLiteral("Error reading from registry"), TMsgDlgType::mtError, mbOK);
      return false;
    }
    Path = ExpandMyDocuments(value.toString());
    return !Path.isEmpty();
  } catch (...) {
    LogCurrentException(kUnit, 3);
    return false;
  }
}

void WriteDataFolder(const QString& Path) {
  try {
    if (!WriteSetting(SettingsScope::Product, QString::fromLatin1(kDataFolderSetting), Path)) {
      MessageDlg(QStringLiteral("Error writing to registry"), TMsgDlgType::mtError, mbOK);
      return;
    }
    if (!MyDocumentsPath.isEmpty()) {
      const QString folder = ExpandMyDocuments(Path);
      // A folder that cannot be made is reported by the start-up's checks.
      // It will hold the race and settings files: its owner's alone.
      if (!QFileInfo(folder).isDir()) MakeOwnerOnlyFolder(folder);
    }
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
}

void InitDataPath() {
  try {
    InitMyDocumentsPath();
    if (!ReadDataFolder(DataFolder)) {
      const QString stored = QString::fromLatin1(kDefaultDataFolderText);
      WriteDataFolder(stored);
      DataFolder = ExpandMyDocuments(stored) + QLatin1Char('/');
    }
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

void ChangeDataFolder(const QString& NewFolder) {
  try {
    InitMyDocumentsPath();
    const QString oldDefaults = JoinPath(DataFolder, QStringLiteral("Defaults.xml"));
    if (QFileInfo::exists(oldDefaults)) {
      try {
        // A folder typed in the dialog may not exist yet; the settings must
        // not be lost for that.
        // The copy holds the live-results password, as the file does.
        MakeOwnerOnlyFolder(NewFolder);
        CopyFileAtomic(oldDefaults, JoinPath(NewFolder, QStringLiteral("Defaults.xml")), true);
        MessageDlg(QStringLiteral("Defaults file has been copied to the new data location\r\r"
                                  "Change will take effect once software is restarted"),
                   TMsgDlgType::mtInformation, mbOK);
      } catch (...) {
        // The new folder starts with the default settings; the old file is
        // still where it was.
        LogCurrentException(kUnit, 6);
      }
    }
    DataFolder = NewFolder;
    QString stored = NewFolder;
    if (!MyDocumentsPath.isEmpty()) {
      const qsizetype at = stored.indexOf(MyDocumentsPath, 0, Qt::CaseSensitive);
      if (at >= 0) stored.replace(at, MyDocumentsPath.size(), kPlaceholder);
    }
    WriteDataFolder(stored);
  } catch (...) {
    LogCurrentException(kUnit, 7);
  }
}

QString DataSubFolder(const QString& Name) { return JoinPath(DataFolder, Name); }
