// The main window's USCSA mode: the check box's confirmation and presets,
// the competitor list download on the header page and the send button on the
// competitors page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/Defaults.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "mainwindow/HeaderLayout.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "platform/SettingsStore.h"
#include "reports/USCSALib.h"
#include "reports/USCSATransfer.h"
#include "support/DialogScript.h"
#include "support/LocalHttpServer.h"

namespace {
// Takes the main form through its USCSA mode: switching it on and off, opening a race that already
// uses it, downloading the competitor list and checking the competitors before sending. The list
// reaches the program in two ways, from a file already in the list folder or from a small local
// HTTP server, and both use this text, whose two data rows give the expected count of 2. The
// quoted name in its first row contains a comma, so a plain split at commas would shift the
// columns. Sending is watched through a replaced callback that counts how often the next window
// would open.
const QByteArray kList =
    "USCSA#,Gender,Last,First,Birth,Year,Team,Conf,Status\r\n"
    "1001,M,\"Smith, Jr.\",John,,,uvm,,\r\n"
    "1002,F,Berg,Ann,,,Mid,,\r\n";
std::string S(const QString& s) { return s.toStdString(); }

class USCSAWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;

  void SetUp() override {
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    FileBusy = SaveHold = false;
    InitDefaults(Defaults);
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    HeaderLayoutHooks = HeaderLayoutHooksType{};
    // The loaded list is global, so it is emptied before the form is built; a count found later
    // then belongs to the test itself.
    ClearUSCSAList();
    form = std::make_unique<TMainForm>();
    form->resize(1400, 900);
    form->SetStuffBasedOnHeader();
  }
  void TearDown() override {
    form.reset();
    // The download test points this setting at its own server. Removing it here keeps later tests
    // from asking a server that is gone.
    RemoveSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAListHostSetting));
    ClearUSCSAList();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
  }
  THeaderControls& H() { return *form->HeaderControls; }
  template <class W>
  W* Find(const char* name) {
    // A missing widget is recorded as a failure under its name, but a null pointer is still
    // returned, so a caller that goes on to use it needs the object name to be right.
    W* w = form->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  bool Shown(const char* name) {
    QWidget* w = Find<QWidget>(name);
    // Asks whether the widget itself is hidden and not whether it is on screen, so the answer also
    // holds on a tab page that is not current and in a form that was never shown.
    return w && !w->isHidden();
  }
  // The whole start-up runs; this data folder has no race to open yet.
  void ShowStarted() {
    // The splash time is shared by all forms, so it is set back to 3000 once this start-up is
    // over.
    TMainForm::SplashMs = 0;
    DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to open race."));
    form->show();
    TMainForm::SplashMs = 3000;
    QApplication::processEvents();
  }
  static void Shot(QWidget& w, const char* name) {
    const QByteArray folder = qgetenv("NORRVIK_SHOTS");
    if (!folder.isEmpty()) w.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }
};

TEST_F(USCSAWindowTest, CheckBoxAsksThenPresetsTheRace) {
  ShowStarted();
  // Race type 1 and the text "Wax" differ from what the mode presets, so it can be seen both that
  // Cancel leaves the race type alone and that OK replaces them.
  RaceOptions.RaceTypeRadio = 1;
  RaceOptions.CustomEdit(2) = QStringLiteral("Wax");
  H().ControlsFromOptions();
  form->SetStuffBasedOnHeader();
  for (const char* name : {"USCSALabel1", "USCSALabel2", "USCSADownloadButton", "USCSADownloadHelpButton",
                           "USCSADownloadingLabel", "SendUSCSAButton"})
    EXPECT_FALSE(Shown(name)) << name;

  DialogScript::ExpectMessagePrefix(QStringLiteral("This will set the following:"), mrCancel);
  H().USCSACheckBox->click();
  // A click ticks the box before its handler asks, so Cancel has to take the tick back as well as
  // leave the option off.
  EXPECT_FALSE(H().USCSACheckBox->isChecked());
  EXPECT_FALSE(RaceOptions.USCSACheckBox);
  EXPECT_EQ(1, RaceOptions.RaceTypeRadio) << "nothing preset";
  EXPECT_FALSE(Shown("USCSADownloadButton"));

  // A list from an earlier download is loaded with the mode.
  QDir().mkpath(USCSAListFolder());
  // Written where the program looks for an earlier download, before the mode is switched on,
  // because the file is loaded at that moment.
  QFile list(USCSAListFileName());
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(kList);
  list.close();
  DialogScript::ExpectMessagePrefix(QStringLiteral("This will set the following:"), mrOk);
  H().USCSACheckBox->click();
  EXPECT_TRUE(RaceOptions.USCSACheckBox);
  EXPECT_EQ(0, RaceOptions.RaceTypeRadio);
  EXPECT_EQ(kTeamMethodUSCSA, RaceOptions.TeamScoringMethodCombo);
  EXPECT_EQ(kTeamMethodUSCSA, H().TeamScoringMethodCombo->currentIndex()) << "shown in the controls";
  EXPECT_TRUE(H().MemberUsed->isChecked());
  EXPECT_EQ("Seed", S(H().CustomEdit[1]->text()));
  EXPECT_TRUE(H().CustomEdit[2]->text().isEmpty());
  EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("USCSATeamPanel"))->isVisibleTo(form.get()))
      << "team scoring's change handler ran";
  EXPECT_EQ(2, USCSACount);
  EXPECT_TRUE(Find<QLabel>("USCSALabel2")->text().startsWith(QStringLiteral("List Downloaded: ")));
  EXPECT_FALSE(Find<QLabel>("USCSALabel2")->text().contains(QStringLiteral("Not Found")));
  for (const char* name : {"USCSALabel1", "USCSALabel2", "USCSADownloadButton", "USCSADownloadHelpButton",
                           "SendUSCSAButton", "USCSAShowNumCheckBox"})
    EXPECT_TRUE(Shown(name)) << name;
  EXPECT_FALSE(Shown("USCSADownloadingLabel"));
  QApplication::processEvents();
  form->PageControl1->setCurrentIndex(0);
  Shot(*form, "main-header-uscsa.png");
  form->PageControl1->setCurrentIndex(1);
  Shot(*form, "main-competitors-uscsa.png");

  // Hiding keeps every other control where it was.
  QWidget* after = form->findChild<QWidget*>(QStringLiteral("RTCountryCombo"));
  // Measured relative to the form, so a shift of any parent in between would show as well as a
  // move of the control itself.
  const QPoint before = after->mapTo(form.get(), QPoint());
  // Switching the mode off asks nothing, so no answer is queued for this click.
  H().USCSACheckBox->click();
  QApplication::processEvents();
  EXPECT_FALSE(Shown("SendUSCSAButton"));
  EXPECT_FALSE(Shown("USCSADownloadButton"));
  EXPECT_EQ(before, after->mapTo(form.get(), QPoint()));
}

TEST_F(USCSAWindowTest, AnOpenedRaceInUSCSAModeShowsTheButtonWithoutAsking) {
  RaceOptions.USCSACheckBox = true;
  RaceOptions.RaceTypeRadio = 1;
  // The form fills this hook when it is built. It is checked first because calling an empty
  // function would throw instead of failing the test cleanly.
  ASSERT_TRUE(RaceFileHooks.RaceReplaced);
  RaceFileHooks.RaceReplaced();
  EXPECT_TRUE(Shown("SendUSCSAButton"));
  // The temporary folder is new and holds no list, so the label says so; the folder for it is
  // created all the same.
  EXPECT_EQ("List Downloaded: File Not Found", S(Find<QLabel>("USCSALabel2")->text()));
  EXPECT_EQ(1, RaceOptions.RaceTypeRadio) << "the race file's own options stay";
  EXPECT_TRUE(QDir(USCSAListFolder()).exists());
  RaceOptions.USCSACheckBox = false;
  RaceFileHooks.RaceReplaced();
  EXPECT_FALSE(Shown("SendUSCSAButton"));
}

TEST_F(USCSAWindowTest, DownloadsTheListFromTheServer) {
  LocalHttpServer server;
  ASSERT_TRUE(server.listen());
  server.replyBody = kList;
  // The host setting carries the port too, which sends the button's request to the local server.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kUSCSAListHostSetting),
               QStringLiteral("127.0.0.1:%1").arg(server.port()));
  DialogScript::ExpectMessage(QStringLiteral("USCSA Competitor List Downloaded"));
  Find<QPushButton>("USCSADownloadButton")->click();
  EXPECT_EQ(2, USCSACount);
  EXPECT_FALSE(Find<QLabel>("USCSALabel2")->text().contains(QStringLiteral("Not Found")));
  EXPECT_FALSE(Shown("USCSADownloadingLabel"));

  // The same server now answers with an error. The list loaded before must survive a failed
  // download, so the count is still 2 afterwards.
  server.status = 500;
  DialogScript::ExpectMessage(QStringLiteral("Sorry, unable to download USCSA Competitor List"));
  Find<QPushButton>("USCSADownloadButton")->click();
  EXPECT_EQ(2, USCSACount) << "the table stays";

  DialogScript::ExpectMessagePrefix(QStringLiteral("This will download the latest Competitor List directly from\rUSCSA."));
  Find<QToolButton>("USCSADownloadHelpButton")->click();
}

TEST_F(USCSAWindowTest, SendChecksTheClassesFirst) {
  int opened = 0;
  // Stands in for the window that would follow, so reaching that step can be counted without
  // opening anything.
  form->ShowConnectToUSCSAForm = [&] { ++opened; };
  // The competitors get bibs 1 to 4 in this order. "A" and "Unscored/Guest" are accepted, "Junior"
  // and the empty class are not, which gives the "Bibs: 2, 4" expected below.
  for (const char* cls : {"A", "Junior", "Unscored/Guest", ""}) {
    int32_t slot = 0;
    AddCompetitor(QString::number(Race.NumComps + 1), slot);
    Race.Comps[slot].Class = QString::fromUtf8(cls);
    Race.Comps[slot].Gender = QStringLiteral("F");
  }
  DialogScript::ExpectMessagePrefix(
      QStringLiteral("The following competitors don't have a valid setting\rfor 'Class' for processing by USCSA. "
                     "This must be\rcorrected before sending.\r\rBibs: 2, 4\r\r"));
  form->SendUSCSAButtonClick();
  EXPECT_EQ(0, opened);
  Race.Comps[2].Class = QStringLiteral("B");
  Race.Comps[4].Class = QStringLiteral("Individual");
  // No message is queued this time: with both classes corrected the check passes silently and the
  // window is asked for once.
  form->SendUSCSAButtonClick();
  EXPECT_EQ(1, opened);
}

TEST_F(USCSAWindowTest, SendChecksTheGendersAfterTheClassesAndSendsNothing) {
  int opened = 0;
  form->ShowConnectToUSCSAForm = [&] { ++opened; };
  // What team scoring reads as M or F passes; the rest is listed by bib.
  const char* genders[] = {"M", "x", "Female", "", "w", "Mixed"};
  // Bibs 1 to 6 follow the order of the array. "M", "Female" and "w" are accepted, while "x", the
  // empty text and "Mixed" are not, so the message has to list 2, 4 and 6.
  for (const char* g : genders) {
    int32_t slot = 0;
    AddCompetitor(QString::number(Race.NumComps + 1), slot);
    Race.Comps[slot].Class = QStringLiteral("A");
    Race.Comps[slot].Gender = QString::fromUtf8(g);
  }
  // One wrong class is enough to stop at the first check. Only the class message is queued,
  // although three genders are wrong as well.
  Race.Comps[1].Class = QStringLiteral("Junior");
  DialogScript::ExpectMessagePrefix(QStringLiteral("The following competitors don't have a valid setting\rfor 'Class'"));
  form->SendUSCSAButtonClick();
  EXPECT_EQ(0, opened);
  // Nothing left in the queue means the expected message really was shown, not just that the
  // window stayed away.
  EXPECT_EQ(0, DialogScript::PendingCount());

  Race.Comps[1].Class = QStringLiteral("B");
  DialogScript::ExpectMessage(
      QStringLiteral("The following competitors don't have a valid setting\rfor 'Gender' for processing by USCSA. "
                     "This must be\rcorrected before sending.\r\rBibs: 2, 4, 6\r\r"
                     "Acceptable values for Gender are:\r'M'  'F'"));
  form->SendUSCSAButtonClick();
  EXPECT_EQ(0, opened);
  EXPECT_EQ(0, DialogScript::PendingCount());

  // The corrections use different spellings on purpose: a small "m" and the word "Men" pass as
  // well as the plain letter, so the accepted values are wider than the two the message names.
  Race.Comps[2].Gender = QStringLiteral("m");
  Race.Comps[4].Gender = QStringLiteral("F");
  Race.Comps[6].Gender = QStringLiteral("Men");
  form->SendUSCSAButtonClick();
  EXPECT_EQ(1, opened);
}

}  // namespace
