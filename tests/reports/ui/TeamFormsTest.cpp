// The team-scoring windows: the points table, the PACRAT table, the team
// selection of the Michigan report and the U.S. Ski & Snowboard options.

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>

#include "../ReportsFixture.h"
#include "core/PointsSystem.h"
#include "reports/ui/MITeamSelection.h"
#include "reports/ui/PACRATPoints.h"
#include "reports/ui/PointsSystem.h"
#include "reports/ui/TeamScoring.h"
#include "support/DialogScript.h"

namespace {

// Drives the team-scoring windows through their own widgets and checks both what the cells, boxes
// and buttons show and what the program keeps behind them. Dialogs that a click opens are answered
// from a queue, so each test queues its answers before the click and in the order in which the
// dialogs appear. The points table test is one long sequence: the values filled in early are
// saved, protected by a refused overwrite and loaded again, so its steps can't be reordered.
// Pictures are written only when the environment names a folder.
class TeamFormsTest : public ReportsFixture {
 public:
  // NORRVIK_SHOTS=<folder> keeps a picture of each window for a look by eye.
  static void Shot(QWidget& w, const char* name) {
    const QByteArray folder = qgetenv("NORRVIK_SHOTS");
    if (!folder.isEmpty()) w.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }
};

TEST_F(TeamFormsTest, PointsTableShowsEditsAndFills) {
  TPointsSystemForm form;
  form.show();
  QTableWidget* g = form.TeamPointsGrid;
  ASSERT_EQ(g->rowCount(), 200);
  EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("1st"));
  // 11 takes "th" although it ends in 1, while 22 follows its last digit.
  EXPECT_EQ(g->item(10, 0)->text(), QStringLiteral("11th"));
  EXPECT_EQ(g->item(21, 0)->text(), QStringLiteral("22nd"));
  EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("1000"));
  EXPECT_EQ(g->item(99, 1)->text(), QStringLiteral("1"));
  // Points run from 1000 for 1st down to 1 for 100th; row 100 is 101st place and stays blank.
  EXPECT_TRUE(g->item(100, 1)->text().isEmpty());
  EXPECT_EQ(g->verticalScrollBar()->isVisible(), true);
  Shot(form, "PointsSystem.png");

  // Rows count from 0 but the stored texts count by place, so row 3 is entry 4. The raw text is
  // stored at once, and only leaving the grid turns "12a" into "0".
  g->item(3, 1)->setText(QStringLiteral("12a"));
  EXPECT_EQ(TeamPointsGridTexts[4], QStringLiteral("12a"));
  form.TeamPointsGridExit();
  EXPECT_EQ(g->item(3, 1)->text(), QStringLiteral("0"));

  // The input box opens first and its complaint second. A refused 0 must leave the table as it
  // was, so 1st place is still worth 1000.
  DialogScript::ExpectInput(QStringLiteral("Starting Points (decrements by 1)"), QStringLiteral("0"));
  DialogScript::ExpectMessage(QStringLiteral("Must be a number greater than 0"));
  form.SetFromAValueButton->click();
  EXPECT_EQ(PointsOfPlace(1), 1000);
  // Spaces around the number are accepted. Counting down from 5 gives 5, 4, 3, 2, 1, so row 5, the
  // 6th place, gets 0 and not a negative number.
  DialogScript::ExpectInput(QStringLiteral("Starting Points (decrements by 1)"), QStringLiteral(" 5 "));
  form.SetFromAValueButton->click();
  EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("5"));
  EXPECT_EQ(g->item(5, 1)->text(), QStringLiteral("0"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Points.xml"));
  DialogScript::ExpectFile(FileDialogRequest::Save, path);
  DialogScript::ExpectMessage(QStringLiteral("Points System Saved as:\r\r") + path);
  form.SpeedButton1->click();
  // Over an existing file it asks first; Cancel writes nothing.
  TeamPointsGridTexts[1] = QStringLiteral("9");
  // The stored 9 differs from the 5 in the file, so an overwrite despite Cancel would show up as 9
  // after the load below.
  DialogScript::ExpectFile(FileDialogRequest::Save, path);
  DialogScript::ExpectMessage(path + QStringLiteral("\r\rFile already exists\r\rReplace?"), mrCancel);
  form.SpeedButton1->click();
  DialogScript::ExpectFile(FileDialogRequest::Open, path);
  DialogScript::ExpectMessage(QStringLiteral("Loaded"));
  form.SpeedButton3->click();
  EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("5"));

  const QString other = dir.filePath(QStringLiteral("other.xml"));
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file has a P3 entry but is still refused. Third place must keep 3, from the 5, 4, 3
  // countdown, and not become 77.
  f.write("  <P3>77</P3>\r\n");
  f.close();
  DialogScript::ExpectFile(FileDialogRequest::Open, other);
  DialogScript::ExpectMessage(other + QStringLiteral("\r\rFile does not contain Points System data"));
  form.SpeedButton3->click();
  EXPECT_EQ(g->item(2, 1)->text(), QStringLiteral("3"));
}

TEST_F(TeamFormsTest, PACRATTableKeepsItsExampleSelected) {
  TPACRATPointsForm form;
  form.show();
  QTableWidget* g = form.PointsGrid;
  ASSERT_EQ(g->rowCount(), 51);
  ASSERT_EQ(g->columnCount(), 51);
  // Row 0 and column 0 hold the numbers, which leaves 50 by 50 cells for points.
  EXPECT_EQ(g->item(0, 15)->text(), QStringLiteral("15"));
  EXPECT_EQ(g->item(6, 0)->text(), QStringLiteral("6"));
  EXPECT_EQ(g->item(6, 15)->text(), QStringLiteral("4"));
  EXPECT_EQ(g->item(2, 5)->text(), QStringLiteral("5"));
  EXPECT_TRUE(g->item(7, 5)->text().isEmpty());
  EXPECT_EQ(g->rowHeight(10), 12);
  EXPECT_EQ(g->currentRow(), 6);
  EXPECT_EQ(g->currentColumn(), 15);
  // Setting the current cell from code sends no click, so the handler is called directly; it must
  // bring the selection back to row 6, column 15.
  g->setCurrentCell(30, 40);
  form.PointsGridClick();
  EXPECT_EQ(g->currentRow(), 6);
  EXPECT_EQ(g->currentColumn(), 15);
  Shot(form, "PACRATPoints.png");
}

TEST_F(TeamFormsTest, TeamSelectionBoxesAndScrolling) {
  // Four racers make three boxes: the second Pine adds none, and the empty name sorts before
  // Alpine and Pine.
  for (const char* t : {"Pine", "", "Alpine", "Pine"}) {
    const int32_t s = Racer(Race.NumComps + 1);
    Race.Comps[s].Team = QString::fromLatin1(t);
  }
  {
    TMITeamSelectionForm form;
    form.show();
    ASSERT_EQ(form.TeamBoxes.size(), 3);
    EXPECT_EQ(form.TeamBoxes[0]->text(), QString());  // an empty team has an empty caption
    EXPECT_EQ(form.TeamBoxes[1]->text(), QStringLiteral("Alpine"));
    // Object names count from 1, so the box at index 2 is CB3.
    EXPECT_EQ(form.TeamBoxes[2]->objectName(), QStringLiteral("CB3"));
    EXPECT_EQ(form.TeamBoxes[0]->geometry().top(), 45);
    EXPECT_EQ(form.TeamBoxes[1]->geometry().left(), 10);
    EXPECT_TRUE(form.ExcludedTeams().isEmpty());
    Shot(form, "MITeamSelection.png");
    // Boxes start checked, and an unchecked box excludes its team. After clearing all and checking
    // Alpine and Pine again, only the empty team name is left in the set.
    form.ClearButton->click();
    form.TeamBoxes[1]->setChecked(true);
    form.TeamBoxes[2]->setChecked(true);
    EXPECT_EQ(form.ExcludedTeams(), QSet<QString>{QString()});
    form.CheckAllButton->click();
    EXPECT_TRUE(form.ExcludedTeams().isEmpty());
  }
  // The first window is already destroyed here, and the race is emptied so that the count of 60
  // below comes from the new teams alone.
  EmptyRace();
  for (int k = 0; k < 60; ++k) {
    const int32_t s = Racer(Race.NumComps + 1);
    Race.Comps[s].Team = QStringLiteral("Team %1").arg(k, 2, 10, QLatin1Char('0'));
  }
  TMITeamSelectionForm form;
  form.show();
  ASSERT_EQ(form.TeamBoxes.size(), 60);
  // Never on top of each other: the list scrolls.
  EXPECT_GE(form.TeamBoxes[1]->y() - form.TeamBoxes[0]->y(), form.TeamBoxes[0]->height());
  // A panel taller than the viewport is what gives the scroll area something to scroll.
  EXPECT_GT(form.CheckBoxPanel->height(), form.findChild<QScrollArea*>()->viewport()->height());
}

TEST_F(TeamFormsTest, UssaOptionsChoices) {
  TTeamScoringForm form;
  EXPECT_EQ(form.FormatRadioGroupIndex(), 0);
  EXPECT_EQ(form.BasedOnRadioGroupIndex(), 0);
  form.findChild<QRadioButton*>(QStringLiteral("FormatPerformance"))->setChecked(true);
  // The group index is the position of the choice, not the number in its name: BasedOn5 gives 2.
  form.findChild<QRadioButton*>(QStringLiteral("BasedOn5"))->setChecked(true);
  EXPECT_EQ(form.FormatRadioGroupIndex(), 1);
  EXPECT_EQ(form.BasedOnRadioGroupIndex(), 2);
  form.show();
  Shot(form, "TeamScoring.png");
}

}  // namespace
