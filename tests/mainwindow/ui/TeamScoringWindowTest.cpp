// The main window's team scoring: the header page's team group and method
// panels, the presets, the ghost buttons and label, the points windows and
// a race file's team settings read back into the controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "core/Defaults.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "mainwindow/HeaderLayout.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "core/PointsSystem.h"
#include "reports/TeamScoring.h"
#include "reports/ui/PACRATPoints.h"
#include "reports/ui/PointsSystem.h"
#include "support/DialogScript.h"

namespace {
// Builds a real main form for each test and drives it through its header controls, then checks the
// outcome in the widgets, in the global RaceOptions and in the points tables. Those globals
// outlive a single test, so the fixture resets them before the form is built and again after it is
// gone. Method() and ShownPanel() are the pair most checks rest on: one picks a scoring method,
// the other names the panel that results. Tests that need a window really on screen call
// ShowStarted() first, while the others ask for visibility relative to the form. Dialog answers
// are queued before the click that raises the dialog.
class TeamScoringWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;

  // The data folder and the globals are set before the form is constructed, so it starts from a
  // known empty race. The calls after it bring the controls and the team panel in line with those
  // fresh options.
  void SetUp() override {
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    FileBusy = SaveHold = false;
    InitDefaults(Defaults);
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    HeaderLayoutHooks = HeaderLayoutHooksType{};
    form = std::make_unique<TMainForm>();
    form->resize(1400, 900);
    form->SetStuffBasedOnHeader();
    form->HideTeamPanels();
    form->TeamScoringMethodComboChange();
  }
  void TearDown() override {
    // The form goes first, so that none of its handlers can run against a race and options that
    // are already cleared.
    form.reset();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
  }
  THeaderControls& H() { return *form->HeaderControls; }
  // Goes through the combo box, so the form's own change handling runs as it does for a user. Qt
  // sends no index change when the index is already current, so picking the same method twice does
  // nothing the second time.
  void Method(int m) { H().TeamScoringMethodCombo->setCurrentIndex(m); }
  // The one method panel that shows.
  QString ShownPanel() {
    // Collects the names of all panels that show instead of stopping at the first. Two panels
    // showing together would give "A,B" and none an empty text, so a comparison with a single name
    // catches both cases.
    QStringList shown;
    if (H().GenericTeamPanel->isVisibleTo(form.get())) shown << H().GenericTeamPanel->objectName();
    for (QWidget* p : H().TeamPanels)
      if (p->isVisibleTo(form.get())) shown << p->objectName();
    return shown.join(QLatin1Char(','));
  }
  // The whole start-up runs; this data folder has no race to open yet.
  void ShowStarted() {
    // The splash time is a static of the form class: it is cut to 0 for this start-up and put back
    // afterwards so that later tests get the usual value. The message has to be expected before
    // show(), because start-up raises it.
    TMainForm::SplashMs = 0;
    DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to open race."));
    form->show();
    TMainForm::SplashMs = 3000;
    QApplication::processEvents();
  }
  static void Shot(QWidget& w, const char* name) {
    // Pictures are written only when the environment variable names a folder; otherwise the call
    // does nothing and the test result is the same.
    const QByteArray folder = qgetenv("NORRVIK_SHOTS");
    if (!folder.isEmpty()) w.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }
};

TEST_F(TeamScoringWindowTest, EachMethodShowsItsPanelAndNothingMoves) {
  ShowStarted();
  EXPECT_TRUE(form->USCSAGhostLabel->text().isEmpty());
  EXPECT_EQ(ShownPanel(), QStringLiteral("GenericTeamPanel"));
  // Taken before any method is picked, as the reference for each later comparison: swapping panels
  // of different content must not shift the settings beside them.
  const QRect settings = H().TeamScoreMatch2Edit->geometry();
  const QStringList& items = TeamScoringMethodItems();
  for (int m = 0; m < items.size(); ++m) {
    Method(m);
    QApplication::processEvents();
    EXPECT_EQ(ShownPanel(), TeamMethodPanelName(m)) << m;
    EXPECT_EQ(H().TeamScoreMatch2Edit->geometry(), settings) << m;
  }
  H().TeamScoringCheckBox->click();
  Method(7);
  QApplication::processEvents();
  Shot(*form, "team-colorado.png");
  Method(4);
  QApplication::processEvents();
  Shot(*form, "team-uscsa.png");
  Method(5);
  QApplication::processEvents();
  Shot(*form, "team-pacrat.png");
  Method(0);
  // The next four settings together bring up the ghost buttons: a class beginning with v (capital
  // here, small in the next test), the rule switched on, four competitors and the first entry of
  // the total list.
  H().TeamScoreMatchEdit->setText(QStringLiteral("V"));
  H().TeamScoreIncludeCheckBox->click();
  H().TeamScoreNumCompsCombo->setCurrentText(QStringLiteral("4"));
  H().TeamScoreTotalAverageCombo->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_TRUE(H().NJGhostsButton->isVisible());
  EXPECT_EQ(H().TeamScoreMatch2Edit->geometry(), settings);
  Shot(*form, "team-ghosts.png");
}

TEST_F(TeamScoringWindowTest, PresetsEnabledStatesAndGhostButtons) {
  // Off: the lists and labels are disabled.
  EXPECT_FALSE(H().TeamScoringMethodCombo->isEnabled());
  EXPECT_FALSE(H().PointsSystemButton->isEnabled());
  H().TeamScoringCheckBox->click();
  EXPECT_TRUE(RaceOptions.TeamScoringCheckBox);
  EXPECT_TRUE(H().TeamScoringMethodCombo->isEnabled());
  // This list depends on two boxes: team scoring is on by now, but the list stays disabled until
  // its own rule is ticked as well.
  EXPECT_FALSE(H().TeamScoreAtLeastCompsCombo->isEnabled());
  H().TeamScoreIncludeCheckBox->click();
  EXPECT_TRUE(H().TeamScoreAtLeastCompsCombo->isEnabled());
  EXPECT_FALSE(H().TeamScoreMatch2Edit->isEnabled());

  // Michigan switches to rank by class.
  Method(1);
  EXPECT_EQ(RaceOptions.RankByClassRadio, 1);
  EXPECT_EQ(H().RankByClassRadio->ItemIndex(), 1);
  // Maine presets the scoring, the number and a 200..1 table.
  Method(11);
  EXPECT_EQ(H().TeamScoreTotalAverageCombo->currentText(), QStringLiteral("Total Points  (see below)"));
  EXPECT_EQ(H().TeamScoreNumCompsCombo->currentText(), QStringLiteral("4"));
  EXPECT_TRUE(H().PointsSystemButton->isEnabled());
  // Row 0 is the first place and column 1 holds its points, so the 200..1 table starts with 200
  // here.
  EXPECT_EQ(PointsSystemForm->TeamPointsGrid->item(0, 1)->text(), QStringLiteral("200"));
  Method(0);  // another method keeps them
  EXPECT_EQ(RaceOptions.TeamScoreNumCompsCombo, QStringLiteral("4"));

  // Typing into a list changes nothing.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // A down key would normally move a combo box to its next entry. The event is sent straight to
  // the widget, so focus plays no part and the text must still be 4.
  QApplication::sendEvent(H().TeamScoreNumCompsCombo, &down);
  EXPECT_EQ(H().TeamScoreNumCompsCombo->currentText(), QStringLiteral("4"));

  // Ghost buttons: "Total Time", 4, rule 1 on a class beginning with v.
  H().TeamScoreTotalAverageCombo->setCurrentIndex(0);
  EXPECT_FALSE(H().PointsSystemButton->isEnabled());
  // The scoring and the number already fit, but the class to match is still empty, so the buttons
  // stay hidden until the text is set.
  EXPECT_FALSE(H().NJGhostsButton->isVisibleTo(form.get()));
  H().TeamScoreMatchEdit->setText(QStringLiteral("varsity"));
  EXPECT_TRUE(H().NJGhostsButton->isVisibleTo(form.get()));
  EXPECT_TRUE(H().NJGhostsInfoButton->isVisibleTo(form.get()));
  DialogScript::ExpectMessage(NJGhostsInfoText());
  H().NJGhostsInfoButton->click();
  // The race has no competitors, so the command runs through and reports a count of 0.
  DialogScript::ExpectMessage(QStringLiteral("0 Ghosts added"));
  H().NJGhostsButton->click();
  H().TeamScoreMatchEdit->clear();
  EXPECT_FALSE(H().NJGhostsButton->isVisibleTo(form.get()));

  // USCSA with rank by class: switching team scoring on sets overall rank.
  H().TeamScoringCheckBox->click();
  Method(4);
  // Written straight into the options while team scoring is off, so the 0 found after the next
  // click can only come from switching it on.
  RaceOptions.RankByClassRadio = 1;
  H().TeamScoringCheckBox->click();
  EXPECT_EQ(RaceOptions.RankByClassRadio, 0);
}

TEST_F(TeamScoringWindowTest, GhostLabelAndTheOnceASecondPass) {
  ShowStarted();
  ASSERT_NE(form->USCSAGhostLabel, nullptr);
  EXPECT_EQ(form->USCSAGhostLabel->parentWidget(), form->CompetitorsPage);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.SingleCourseOptionsRadio = 1;  // combined of 2 runs
  H().TeamScoringCheckBox->click();
  Method(4);
  // Adds a competitor with the same time in both runs. Times are in milliseconds: 36'000'000 is
  // 10:00:00, and 30'000 more gives a 30 second run, or 60 seconds combined.
  auto add = [](const char* bib, const char* team, int32_t ms) {
    int32_t slot = 0;
    AddCompetitor(QString::fromLatin1(bib), slot);
    Race.Comps[slot].Team = QString::fromLatin1(team);
    Race.Comps[slot].Class = QStringLiteral("A");
    TimeType r;
    r.Status = StatusTime;
    r.Start = 36'000'000;
    r.Finish = r.Start + ms;
    Race.Comps[slot].Results = {r, r};
  };
  add("1", "U1", 30'000);
  add("2", "U2", 30'000);
  // Called directly instead of waiting a second for the timer. The flag checked next must be down
  // again, showing that the calculation has ended.
  form->TeamTimerTimer();
  EXPECT_FALSE(form->DoingTeamCalculation);
  EXPECT_EQ(form->USCSAGhostLabel->text(), QStringLiteral("Ghost Time: 1:06.00"));  // 110 % of 60 s
  form->PageControl1->setCurrentWidget(form->CompetitorsPage);
  form->FormResize();
  EXPECT_EQ(form->USCSAGhostLabel->x(), form->width() - 150);
  form->resize(1300, 880);
  QApplication::processEvents();
  // The label keeps its distance of 150 from the right edge after a resize too; this time the
  // form's own resize event has to place it.
  EXPECT_EQ(form->USCSAGhostLabel->x(), form->width() - 150);
  EXPECT_GT(form->USCSAGhostLabel->y(), form->CompGrid->geometry().bottom());
  Shot(*form, "team-ghost-label.png");
  Method(0);
  // Leaving the USCSA method is not checked at once: the label is emptied by the time this next
  // pass has run.
  form->TeamTimerTimer();
  EXPECT_TRUE(form->USCSAGhostLabel->text().isEmpty());
}

TEST_F(TeamScoringWindowTest, PointsButtonsOpenTheirWindows) {
  int shown = 0;
  // Posted before the click because the window's own event loop runs it while the click is still
  // waiting. The first button's window is looked up among the top-level widgets, the second is
  // reached through its global pointer.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TPACRATPointsForm*>(w); d && d->isVisible()) {
        ++shown;
        EXPECT_EQ(d->PointsGrid->currentRow(), 6);
        d->accept();
      }
  });
  H().PACRATPointsButton->click();
  QTimer::singleShot(0, [&] {
    if (PACRATPointsForm->isVisible()) {
      ++shown;
      PACRATPointsForm->accept();
    }
  });
  H().SpeedButton3->click();
  // Both callbacks must have met a visible window; without this count, a window that never opened
  // would go unnoticed.
  EXPECT_EQ(shown, 2);
}

TEST_F(TeamScoringWindowTest, ARaceFileWithAMethodAndPointsIsReadBackIntoTheControls) {
  RaceOptions.TeamScoringCheckBox = true;
  RaceOptions.TeamScoringMethodCombo = kTeamMethodMichigan;
  RaceOptions.RankByClassRadio = 0;  // kept as stored, not preset on opening
  RaceOptions.TeamScoreIncludeCheckBox = true;
  RaceOptions.TeamScoreMatchEdit = QStringLiteral("JV");
  SetFromAValue(50);
  // The texts count from 1 and the grid rows from 0, so entry 3 is read back below from row 2. It
  // differs from the filled series, which proves that single entries are stored.
  TeamPointsGridTexts[3] = QStringLiteral("77");
  const QString path = dir.filePath(QStringLiteral("Teams.xml"));
  ASSERT_TRUE(SaveRace(QString(), path));
  // Race, points and method are all changed after saving, so the values found after opening can
  // only come from the file.
  ClearRace(Race);
  InitPointsSystem();
  RaceOptions.TeamScoringMethodCombo = kTeamMethodPACRAT;
  RaceOptions.TeamScoreMatchEdit.clear();
  form->HeaderControls->ControlsFromOptions();
  form->TeamScoringMethodComboChange();
  EXPECT_EQ(ShownPanel(), QStringLiteral("PACRATTeamPanel"));
  ASSERT_TRUE(OpenRace(path, 1));
  EXPECT_TRUE(H().TeamScoringCheckBox->isChecked());
  EXPECT_EQ(H().TeamScoringMethodCombo->currentText(), QStringLiteral("Michigan Team Scoring"));
  EXPECT_EQ(ShownPanel(), QStringLiteral("MITeamPanel"));
  // Picking Michigan by hand would set 1 here; opening the file must leave the stored 0 alone.
  EXPECT_EQ(H().RankByClassRadio->ItemIndex(), 0);
  EXPECT_TRUE(H().TeamScoreIncludeCheckBox->isChecked());
  EXPECT_EQ(H().TeamScoreMatchEdit->text(), QStringLiteral("JV"));
  PointsSystemForm->ShowTable();
  EXPECT_EQ(PointsSystemForm->TeamPointsGrid->item(0, 1)->text(), QStringLiteral("50"));
  EXPECT_EQ(PointsSystemForm->TeamPointsGrid->item(2, 1)->text(), QStringLiteral("77"));
}
}  // namespace
