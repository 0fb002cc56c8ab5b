// The race commands of the main window's File menu: new, open, reopen,
// save, save as and copying the race to another folder. Every command that
// replaces the race in memory saves the current one first and gives up when
// that save fails, so a switch never loses unsaved changes.

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/ui/Notes.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "platform/Dialogs.h"

namespace {
const QString kUnit = QStringLiteral("Main");
const QString kProductShortWord = QStringLiteral("Norrvik");
const QString kSaveAsFilter = QStringLiteral("Norrvik Race  (Norrvik *.xml)|*.xml|All Files  (*.*)|*.*");

QString folderOf(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).absolutePath(); }

// The current race saved to its own file.
bool saveCurrentRace() { return SaveRace(folderOf(RaceOptions.FileNameLabel), QString()); }

FileDialogRequest fileDialog(FileDialogRequest::Kind kind, const QString& title, const QString& folder,
                             const QString& filter, const QString& defaultExt) {
  FileDialogRequest r;
  r.kind = kind;
  r.title = title;
  r.initialDir = folder;
  r.filter = filter;
  r.defaultExt = defaultExt;
  return r;
}

QString fileNotFound(const QString& path) { return QStringLiteral("File not found!") + QStringLiteral("\r\r") + path; }
}  // namespace

void TMainForm::NewFileButtonClick() { New1Click(); }

void TMainForm::New1Click() {
  try {
    if (CheckIfTiming()) return;
    for (;;) {
      // The operator types a new name here, so the dialog is one that
      // accepts a file that does not exist yet.
      FileDialogRequest dialog = fileDialog(FileDialogRequest::Save, QStringLiteral("New Norrvik Race"),
                                            CurrentDataFolder, OpenDialog1Filter, OpenDialog1DefaultExt);
      if (!ExecuteFileDialog(dialog)) return;
      QString chosen = dialog.fileName;
      // Without the extension Open's filter would never show the race.
      if (!chosen.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) chosen += QStringLiteral(".xml");
      if (QFile::exists(chosen)) {
        if (MessageDlg(QStringLiteral("File '") + chosen + QStringLiteral("' already exists") +
                           QStringLiteral("\r\r") + QStringLiteral("You need to give a unique name for the race"),
                       TMsgDlgType::mtWarning, mbOKCancel) == mrCancel)
          return;
        continue;
      }
      if (!saveCurrentRace()) return;
      const QFileInfo info(chosen);
      QString name = info.fileName();
      if (!name.startsWith(kProductShortWord, Qt::CaseInsensitive)) name = kProductShortWord + QLatin1Char(' ') + name;
      const QString newPath = JoinPath(info.absolutePath(), name);
      if (QFile::exists(newPath)) {
        MessageDlg(QStringLiteral("That race filename already exists."), TMsgDlgType::mtWarning, mbOK);
        continue;
      }
      if (!NewRace(newPath)) return;
      AddRecentRace(Defaults.RecentRace, RaceOptions.FileNameLabel);
      RebuildRecentRaceMenu();
      PageControl1->setVisible(true);
      OpenDialog1InitialDir = info.absolutePath();
      PageControl1->setCurrentWidget(HeaderPage);
      SetCaption();
      HeaderControls->RaceDatePicker->setFocus();
      return;
    }
  } catch (...) {
    LogCurrentException(kUnit, 2160);
  }
}

void TMainForm::Open1Click(QObject* Sender) {
  try {
    if (CheckIfTiming()) return;
    OpenDialog1DefaultExt = QStringLiteral("xml");
    OpenDialog1InitialDir = CurrentDataFolder;
    OpenDialog1Filter = QStringLiteral("Norrvik Race File|*.xml");
    FileDialogRequest dialog = fileDialog(FileDialogRequest::Open, QStringLiteral("Open Norrvik Race File"),
                                          OpenDialog1InitialDir, OpenDialog1Filter, OpenDialog1DefaultExt);
    if (!ExecuteFileDialog(dialog)) return;
    const QString path = dialog.fileName;
    // Checked before the current race is touched.
    if (!QFile::exists(path)) {
      MessageDlg(fileNotFound(path), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    if (Sender && !saveCurrentRace()) return;
    if (OpenRace(path, 1)) {
      AddRecentRace(Defaults.RecentRace, path);
      RebuildRecentRaceMenu();
    }
  } catch (...) {
    LogCurrentException(kUnit, 2161);
  }
}

void TMainForm::Reopen1Click(QObject* Sender) {
  try {
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item) return;
    // The item opens the race it shows: saves and copies move the list's
    // entries after the menu was built, so its place may name another race.
    QString path = item->data().toString();
    if (path.isEmpty()) {
      const QString caption = item->text();
      const qsizetype amp = caption.indexOf(QLatin1Char('&'));
      if (amp < 0 || amp + 1 >= caption.size()) return;
      const int n = caption.at(amp + 1).digitValue();
      if (n < 1 || n > kRecentRaceCount - 1) return;
      path = Defaults.RecentRace[size_t(n + 1)];
    }
    if (path.isEmpty()) return;
    if (CheckIfTiming()) return;
    if (!QFile::exists(path)) {
      MessageDlg(fileNotFound(path), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    if (saveCurrentRace() && OpenRace(path, 1)) {
      AddRecentRace(Defaults.RecentRace, path);
      RebuildRecentRaceMenu();
    }
  } catch (...) {
    LogCurrentException(kUnit, 2162);
  }
}

void TMainForm::Save2Click() {
  try {
    if (!saveCurrentRace()) return;
    MessageDlg(QStringLiteral("Race Saved as : ") + RaceOptions.FileNameLabel + QStringLiteral("\r\r") +
                   QStringLiteral("Note: To reduce the risk of losing data the current") + QStringLiteral("\r") +
                   QStringLiteral("Race is automatically saved every minute and when ") + QStringLiteral("\r") +
                   QStringLiteral("exiting the software"),
               TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 2163);
  }
}

void TMainForm::SaveAs1Click() {
  try {
    int keep = mrYes;
    if (Race.RTRaceID != 0) {
      keep = MessageDlg(
          QStringLiteral("Should the New Race keep the Skarvo Registration?\r\rIn other words if you are using 'save "
                         "as' to move the race to a different\rcomputer choose 'Yes', and if you are using 'save as' "
                         "to make a\rdifferent race, choose 'No'"),
          TMsgDlgType::mtConfirmation, mbYesNoCancel);
      if (keep == mrCancel) return;
    }
    QString chosen;
    for (;;) {
      FileDialogRequest dialog = fileDialog(FileDialogRequest::Save, QStringLiteral("Save As . ."), DataFolder,
                                            kSaveAsFilter, QStringLiteral("xml"));
      if (!ExecuteFileDialog(dialog)) return;
      chosen = dialog.fileName;
      if (!QFile::exists(chosen)) break;
      if (MessageDlg(QStringLiteral("File '") + chosen + QStringLiteral("' already exists") + QStringLiteral("\r\r") +
                         QStringLiteral("Do you want to replace it ?"),
                     TMsgDlgType::mtWarning, mbYesNo) == mrYes)
        break;
    }
    // No removable drive letters here: Save As always moves the race.
    if (!SaveRaceAs(chosen, keep != mrNo, false)) return;
    RebuildRecentRaceMenu();
    SetCaption();
  } catch (...) {
    LogCurrentException(kUnit, 2164);
  }
}

void TMainForm::Tospecify1Click() {
  try {
    const QString fileName = QFileInfo(RaceOptions.FileNameLabel).fileName();
    FileDialogRequest dialog = fileDialog(FileDialogRequest::Save, QStringLiteral("Save File To (Race)"),
                                          CurrentDataFolder, kSaveAsFilter, QStringLiteral("xml"));
    dialog.fileName = fileName;
    if (!ExecuteFileDialog(dialog)) return;
    if (!saveCurrentRace() || fileName.isEmpty()) return;
    // Only the folder of the choice counts; the copy keeps the race's name.
    // It is a copy: the race in use and its autosaves stay where they are.
    const QString target = JoinPath(folderOf(dialog.fileName), fileName);
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(RaceOptions.FileNameLabel).absoluteFilePath()) return;
    SaveRaceAs(target, true, true);
  } catch (...) {
    LogCurrentException(kUnit, 2165);
  }
}

void TMainForm::RebuildRecentRaceMenu() {
  try {
    // The recent races stand between "P&rinter Setup" and the separator
    // before "E&xit", after a separator of their own; what an earlier
    // rebuild put there goes first.
    for (QAction* a : File1->actions()) {
      if (a->objectName() != QLatin1String("Reopen1") && a->objectName() != QLatin1String("RecentRaceSeparator"))
        continue;
      File1->removeAction(a);
      a->deleteLater();
    }
    const QList<QAction*> items = File1->actions();
    const qsizetype exitAt = items.indexOf(Exit1);
    if (exitAt < 1) return;
    QAction* before = items[exitAt - 1]->isSeparator() ? items[exitAt - 1] : Exit1;
    const QStringList captions = RecentRaceMenuCaptions(Defaults.RecentRace);
    if (captions.isEmpty()) return;
    auto* separator = new QAction(File1);
    separator->setSeparator(true);
    separator->setObjectName(QStringLiteral("RecentRaceSeparator"));
    File1->insertAction(before, separator);
    for (const QString& c : captions) {
      // "&n  " is the item's own mnemonic; an "&" in the path is shown as it is.
      auto* item = new QAction(c.left(4) + QString(c.mid(4)).replace(QLatin1Char('&'), QStringLiteral("&&")), File1);
      item->setObjectName(QStringLiteral("Reopen1"));
      item->setData(c.mid(4));
      File1->insertAction(before, item);
      connect(item, &QAction::triggered, this, [this, item] { Reopen1Click(item); });
    }
  } catch (...) {
    LogCurrentException(kUnit, 2166);
  }
}

void TMainForm::Notes1Click() {
  try {
    if (!NotesForm) return;
    NotesForm->show();
    NotesForm->raise();
    NotesForm->activateWindow();
  } catch (...) {
    LogCurrentException(kUnit, 2167);
  }
}
