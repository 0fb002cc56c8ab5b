/*
 * Drives the options dialog for the data folder, the save interval and the backup settings.
 * Showing the form loads Defaults and DataFolder into its controls, and OK checks them and writes
 * them back, so most tests show, edit, press OK and compare the globals. Message boxes and folder
 * choosers are answered by DialogScript, whose replies must be queued before the click that opens
 * them. A confirmed folder also goes to the settings store, which the fixture moves to a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "core/Defaults.h"
#include "core/SetDataPath.h"
#include "core/ui/Options.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {
const QString kRangeMessage = QStringLiteral("Save time must be in the range of 1 to 3600 seconds!");

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(store.isValid());
    // Keeps the data folder stored by these tests out of the settings folder the other tests
    // share.
    SetSettingsStoreRoot(store.path());
    InitDefaults(Defaults);
    Defaults.SecondsPerSave = 45;
    Defaults.MinutesPerBackup = 5;
    Defaults.BackupsToKeep = 20;
    // The end separator is deliberate: one test chooses the same folder without it.
    DataFolder = dir.path() + QStringLiteral("/");
    form = std::make_unique<TOptionsForm>();
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    InitDefaults(Defaults);
    DataFolder.clear();
    // The temporary store is deleted with the fixture, so the root must go back to a folder that
    // stays.
    SetSettingsStoreRoot(TestRootFolder() + QStringLiteral("/settings"));
  }
  // What a key press does to a control, as the operator's keyboard sends it.
  static void type(QWidget* target, const QString& text) {
    // The key code is 0 and the character travels as text alone, so what the controls filter here
    // is the text.
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &release);
    }
  }
  static void key(QWidget* target, Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  QTemporaryDir dir;
  QTemporaryDir store;
  std::unique_ptr<TOptionsForm> form;
};

TEST_F(OptionsTest, ShowsTheSettingsOnTheFirstPage) {
  struct Case {
    int32_t minutes, keep;
    const char* shownMinutes;
    const char* shownKeep;
  };
  // 999 is how "Unlimited" is stored. The 3 is not in the list, yet the editable box shows it.
  const Case cases[] = {
      {0, 0, "never", "10"},  // 0 kept backups shows as 10
      {5, 999, "5", "Unlimited"},
      {60, 3, "60", "3"},
  };
  for (const Case& c : cases) {
    Defaults.MinutesPerBackup = c.minutes;
    Defaults.BackupsToKeep = c.keep;
    // Leaving the first page beforehand proves that showing goes back to it. The form is hidden in
    // between because show() on a visible form would not load the changed values.
    form->PageControl1->setCurrentIndex(1);
    form->hide();
    form->show();
    EXPECT_EQ(0, form->PageControl1->currentIndex());
    EXPECT_EQ(DataFolder, form->Label2->text());
    EXPECT_EQ("45", form->SecondsPerSaveEdit->text().toStdString());
    EXPECT_EQ(c.shownMinutes, form->ComboBox2->currentText().toStdString());
    EXPECT_EQ(c.shownKeep, form->ComboBox3->currentText().toStdString());
  }
  EXPECT_EQ("Options", form->windowTitle().toStdString());
  QStringList intervals;
  for (int i = 0; i < form->ComboBox2->count(); ++i) intervals << form->ComboBox2->itemText(i);
  EXPECT_EQ("never 1 2 3 4 5 6 7 8 9 10 15 20 25 30 35 40 45 60", intervals.join(' ').toStdString());
  QStringList keeps;
  for (int i = 0; i < form->ComboBox3->count(); ++i) keeps << form->ComboBox3->itemText(i);
  EXPECT_EQ("5 10 20 50 Unlimited", keeps.join(' ').toStdString());
  EXPECT_EQ("Default Folder", form->PageControl1->tabText(0).toStdString());
  EXPECT_EQ("Save / Backup Time", form->PageControl1->tabText(1).toStdString());
}

TEST_F(OptionsTest, ASaveTimeOutOfRangeIsRefusedButTheBackupChoicesAreTaken) {
  for (const char* seconds : {"0", "3601", "abc", "", "-5"}) {
    // The round before stored 15 and 999; without this reset the checks below would pass even if
    // nothing were taken.
    Defaults.SecondsPerSave = 45;
    Defaults.MinutesPerBackup = 5;
    Defaults.BackupsToKeep = 20;
    form->show();
    form->SecondsPerSaveEdit->setText(QString::fromLatin1(seconds));
    form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(QStringLiteral("15")));
    form->ComboBox3->setEditText(QStringLiteral("Unlimited"));
    DialogScript::ExpectMessage(kRangeMessage);
    form->OKButtonClick();
    // Nothing left in the queue means the error message really was shown.
    EXPECT_EQ(0, DialogScript::PendingCount()) << seconds;
    EXPECT_EQ(45, Defaults.SecondsPerSave) << seconds;
    // The refused text is replaced by the value still in force.
    EXPECT_EQ("45", form->SecondsPerSaveEdit->text().toStdString());
    EXPECT_EQ(15, Defaults.MinutesPerBackup) << seconds;
    EXPECT_EQ(999, Defaults.BackupsToKeep) << seconds;
    EXPECT_EQ(QDialog::Accepted, form->result()) << "the dialog closes all the same";
    EXPECT_FALSE(form->isVisible());
  }
  EXPECT_EQ(TMsgDlgType::mtError, DialogScript::ShownMessages().first().type);
}

TEST_F(OptionsTest, SaveTimesFromOneSecondToOneHourAreTaken) {
  // Both ends of the range count as valid, and a leading blank is accepted: " 90" becomes 90.
  for (const char* seconds : {"1", "3600", " 90"}) {
    form->show();
    form->SecondsPerSaveEdit->setText(QString::fromLatin1(seconds));
    form->OKButtonClick();
    EXPECT_EQ(QString::fromLatin1(seconds).trimmed().toInt(), Defaults.SecondsPerSave);
  }
  // No message at all may have appeared, for a value taken with a complaint would still pass the
  // comparison above.
  EXPECT_TRUE(DialogScript::ShownMessages().isEmpty());
}

TEST_F(OptionsTest, BackupChoicesBecomeNumbers) {
  struct Case {
    const char* minutes;
    const char* keep;
    int32_t storedMinutes, storedKeep;
  };
  // "never" is stored as 0 minutes. The 3 shows that a count outside the list is kept, and an
  // empty count becomes 0.
  const Case cases[] = {{"never", "10", 0, 10}, {"45", "Unlimited", 45, 999}, {"1", "3", 1, 3}, {"10", "", 10, 0}};
  for (const Case& c : cases) {
    form->show();
    form->ComboBox2->setCurrentIndex(form->ComboBox2->findText(QString::fromLatin1(c.minutes)));
    form->ComboBox3->setEditText(QString::fromLatin1(c.keep));
    form->OKButtonClick();
    EXPECT_EQ(c.storedMinutes, Defaults.MinutesPerBackup) << c.minutes;
    EXPECT_EQ(c.storedKeep, Defaults.BackupsToKeep) << c.keep;
  }
  // A stored 0 is shown as 10 and so becomes 10.
  Defaults.BackupsToKeep = 0;
  form->show();
  form->OKButtonClick();
  EXPECT_EQ(10, Defaults.BackupsToKeep);
}

TEST_F(OptionsTest, TheIntervalTakesNoKeysAndTheKeepCountAtMostTwoTyped) {
  const QString before = form->ComboBox2->currentText();
  type(form->ComboBox2, QStringLiteral("3"));
  // Qt would normally step to the next entry on Down; this list ignores it and stays at the 5
  // minutes set by the fixture.
  key(form->ComboBox2, Qt::Key_Down);
  EXPECT_EQ(before, form->ComboBox2->currentText());

  QLineEdit* keep = form->ComboBox3->lineEdit();
  // Selecting the text makes the first key replace the "20" shown, which already fills the two
  // places.
  keep->selectAll();
  type(keep, QStringLiteral("3"));
  EXPECT_EQ("3", form->ComboBox3->currentText().toStdString());
  // The 4 is taken as the second character; the 5 and the 6 find no room and are dropped.
  type(keep, QStringLiteral("456"));
  EXPECT_EQ("34", form->ComboBox3->currentText().toStdString());
  // The list is not held to the typing limit.
  form->ComboBox3->setCurrentIndex(form->ComboBox3->findText(QStringLiteral("Unlimited")));
  EXPECT_EQ("Unlimited", form->ComboBox3->currentText().toStdString());
  // "Unlimited" is longer than the typing limit, but once selected it can still be replaced by a
  // typed digit.
  keep->selectAll();
  type(keep, QStringLiteral("3"));
  form->OKButtonClick();
  EXPECT_EQ(3, Defaults.BackupsToKeep);
}

TEST_F(OptionsTest, AboutBackupsExplainsThem) {
  // The single CR characters are the line breaks of the message and part of the expected text.
  DialogScript::ExpectMessage(QStringLiteral(
      "Automatic Backups:\r\rThis option will periodically make a backup of the current race file.\r\r"
      "Backups are created in a sub folder of the Default Folder called\r'Backups'. A sequence number is added "
      "to the file name as backups\rare created.\r\rBackups are only made if the data has changed since the last "
      "backup.\rYou may select how many backups will be kept for each file.\r\rIf a backup is needed simply "
      "open it from the Backups folder. To work\rout which file to use it may be useful to look at the date and "
      "time\rthe file was created, or the file size."));
  form->SpeedButton1->click();
  EXPECT_EQ(TMsgDlgType::mtInformation, DialogScript::ShownMessages().first().type);
}

TEST_F(OptionsTest, ANewDataFolderIsConfirmedBeforeItIsStored) {
  const QString newFolder = dir.path() + QStringLiteral("/Races");
  // Built once for both rounds. That works because the refused first round leaves DataFolder as it
  // was.
  const QString question = QStringLiteral("Change the data folder from:\r\r") + DataFolder +
                           QStringLiteral("\r\rto:\r\r") + newFolder + QStringLiteral("\r\rAre you sure?");
  // The chooser changes only the label; DataFolder waits for OK and the question it raises.
  DialogScript::ExpectFile(FileDialogRequest::Folder, newFolder);
  form->ChangeButton->click();
  EXPECT_EQ(newFolder, form->Label2->text());

  // Answering Cancel must leave both the global and the store untouched, so the setting does not
  // exist yet.
  DialogScript::ExpectMessage(question, mrCancel);
  form->OKButtonClick();
  EXPECT_EQ(dir.path() + QStringLiteral("/"), DataFolder);
  EXPECT_FALSE(HasSetting(SettingsScope::Product, QStringLiteral("Data Folder")));

  // The earlier OK closed the form. Showing it puts the current folder back in the label, so the
  // new one has to be chosen again.
  form->show();
  DialogScript::ExpectFile(FileDialogRequest::Folder, newFolder);
  form->ChangeButton->click();
  DialogScript::ExpectMessage(question, mrOk);
  form->OKButtonClick();
  EXPECT_EQ(newFolder, DataFolder);
  // After confirmation the folder must be in the store as well as in memory, or the next start
  // would not find it.
  EXPECT_EQ(newFolder, ReadSetting(SettingsScope::Product, QStringLiteral("Data Folder")).toString());
  EXPECT_EQ(TMsgDlgType::mtConfirmation, DialogScript::ShownMessages().first().type);
}

TEST_F(OptionsTest, TheSameFolderWithoutItsEndSeparatorIsNoChange) {
  // The chosen path lacks the final slash that DataFolder has. The two count as equal, and
  // DataFolder keeps its slash because nothing is written.
  DialogScript::ExpectFile(FileDialogRequest::Folder, dir.path());
  form->ChangeButton->click();
  form->OKButtonClick();  // no question
  EXPECT_EQ(dir.path() + QStringLiteral("/"), DataFolder);
  // No value stands for a chooser closed without a choice; the label then stays as it was.
  DialogScript::ExpectFile(FileDialogRequest::Folder, std::nullopt);
  form->show();
  form->ChangeButton->click();
  EXPECT_EQ(DataFolder, form->Label2->text());
}

TEST_F(OptionsTest, CancelChangesNothing) {
  form->SecondsPerSaveEdit->setText(QStringLiteral("10"));
  // Entry 0 is "never", which OK would have stored as 0 minutes in place of 5.
  form->ComboBox2->setCurrentIndex(0);
  form->CancelButton->click();
  EXPECT_EQ(45, Defaults.SecondsPerSave);
  EXPECT_EQ(5, Defaults.MinutesPerBackup);
  EXPECT_EQ(QDialog::Rejected, form->result());
}
}  // namespace
