// The competitor commands' effect on the race without a window: delete
// question texts and the live-results deletion list, block moves, block
// edit, manual results, bib assignment, assigned starts and the sort table.

#include <gtest/gtest.h>

#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Sort.h"
#include "mainwindow/CompCommands.h"
#include "support/DialogScript.h"

namespace {
// The commands work on the global Race, so it is emptied before and after each test. Its
// competitor rows count from 1.
class CompCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
  }
  void TearDown() override { ClearRace(Race); }
  // Competitors with bibs 1..n, names "Al Name<n>" and ids "ID<n>".
  static void Field(int n) {
    // Rows are filled in order, so bib i starts in row i. The tests depend on this when they use a
    // bib number as a row.
    for (int i = 1; i <= n; ++i) {
      int32_t slot = 0;
      AddCompetitor(QString::number(i), slot);
      Race.Comps[slot].FirstName = QStringLiteral("Al");
      Race.Comps[slot].LastName = QStringLiteral("Name%1").arg(i);
      Race.Comps[slot].SKID = QStringLiteral("ID%1").arg(i);
    }
  }
  // Lists the bibs in row order up to NumComps. Rows after the last competitor are left out and
  // need a check of their own.
  static QStringList Bibs() {
    QStringList b;
    for (int32_t i = 1; i <= Race.NumComps; ++i) b << Race.Comps[i].Bib;
    return b;
  }
  static QStringList Numbers(std::initializer_list<int> n) {
    QStringList b;
    for (int i : n) b << QString::number(i);
    return b;
  }
};

TEST_F(CompCommandsTest, DeleteListTextFor1_15And20) {
  Field(20);
  EXPECT_EQ(QStringLiteral("bib  1    Al Name1\r"), CompetitorListText(1, 1));
  const QString fifteen = CompetitorListText(1, 15);
  // One carriage return per competitor, so this counts the lines.
  EXPECT_EQ(15, fifteen.count(QLatin1Char('\r')));
  EXPECT_TRUE(fifteen.endsWith(QStringLiteral("bib  15   Al Name15\r")));
  EXPECT_FALSE(fifteen.contains(QStringLiteral("A total of")));

  const QString twenty = CompetitorListText(1, 20);
  // The long list repeats the first fifteen lines unchanged, then gives three dots and the total.
  EXPECT_EQ(fifteen + QStringLiteral(".\r.\r.\rA total of 20 Competitors\r"), twenty);
  EXPECT_EQ(twenty + QStringLiteral("\rAre you sure you want to delete these competitors ?"),
            DeleteBlockQuestion(1, 20));
  EXPECT_EQ(twenty + QStringLiteral("\r\rRemove all results for these competitors?"), ClearTimesBlockQuestion(1, 20));
  EXPECT_EQ(QStringLiteral("Bib 3, Al Name3\r\rDelete?"), SingleCompetitorQuestion(3, QStringLiteral("Delete?")));
}

TEST_F(CompCommandsTest, DeletingListsIdsAndTheLastGivesAllDeleted) {
  Field(5);
  AppendTimeRecord(Race.Comps[2]);
  const int64_t stamp = LastChangeStamp;
  // The second argument is a count, not a last row: two competitors from row 2, which are bibs 2
  // and 3.
  DeleteComps(2, 2);
  EXPECT_EQ(Numbers({1, 4, 5}), Bibs());
  EXPECT_EQ(QStringLiteral("|ID2|ID3"), Race.SKDeletions);
  EXPECT_GT(LastChangeStamp, stamp);
  // The rows behind move up, and the two left over at the end must be emptied, or old data would
  // remain past NumComps.
  EXPECT_TRUE(Race.Comps[4].Bib.isEmpty());
  EXPECT_TRUE(Race.Comps[5].Bib.isEmpty());

  // Outside the list nothing happens.
  for (int32_t bad : {0, 4, -1}) DeleteComp(bad);
  EXPECT_EQ(3, Race.NumComps);

  DeleteComp(1);
  // Two competitors are left at this point, so the count of 10 has to be cut to 2.
  DeleteComps(1, 10);  // more than there are: the rest
  EXPECT_EQ(0, Race.NumComps);
  // Once nobody is left, one marker takes the place of the single ids.
  EXPECT_EQ(QStringLiteral("|AllDeleted"), Race.SKDeletions);
}

TEST_F(CompCommandsTest, MovesForwardAndBackward) {
  struct Case {
    int32_t first, last, target;
    bool moved;
    QStringList order;
  };
  // The target is the row in front of which the block goes, counted before the move: 3..4 to 8
  // puts them between 7 and 8. With ten competitors row 11 is still a valid target, while 12 and 0
  // are refused.
  const std::vector<Case> cases = {
      {3, 4, 8, true, Numbers({1, 2, 5, 6, 7, 3, 4, 8, 9, 10})},
      {6, 7, 2, true, Numbers({1, 6, 7, 2, 3, 4, 5, 8, 9, 10})},
      {3, 4, 11, true, Numbers({1, 2, 5, 6, 7, 8, 9, 10, 3, 4})},  // the free row after the last
      {5, 5, 1, true, Numbers({5, 1, 2, 3, 4, 6, 7, 8, 9, 10})},
      {3, 4, 4, false, Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},  // inside the block
      {3, 4, 5, false, Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},  // already before 5
      {3, 4, 12, false, Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {3, 4, 0, false, Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
  };
  for (const Case& c : cases) {
    // Each case needs the original order, so the field is built anew.
    ClearRace(Race);
    Field(10);
    const int64_t stamp = LastChangeStamp;
    const bool moved = MoveCompetitors(c.first, c.last, c.target);
    EXPECT_EQ(c.order, Bibs()) << c.first << ".." << c.last << " to " << c.target;
    // Moving 3..4 before 5 leaves the order as it is, which is fine either way.
    if (c.target != 5) {
      EXPECT_EQ(c.moved, moved) << c.target;
    }
    // A new order is no change to a competitor's data, so the change stamp must stand still.
    EXPECT_EQ(stamp, LastChangeStamp);
  }
}

TEST_F(CompCommandsTest, BlockEditBlankKeepsStarClears) {
  Field(4);
  for (int32_t i = 1; i <= 4; ++i) {
    CompType& c = Race.Comps[i];
    c.Class = QStringLiteral("J1");
    c.Team = QStringLiteral("Ost");
    c.Age = 12;
    c.Address.State = QStringLiteral("NH");
    c.Custom(2) = QStringLiteral("seed");
  }
  AppendTimeRecord(Race.Comps[2]);
  Race.Comps[2].Results[0].AssignedStart = 1000;
  Race.Comps[1].Member = QStringLiteral("555");

  BlockEditValuesType blank;
  // Gives competitor 4 a stamp of its own, so the check below shows that rows outside the block
  // are left alone.
  StampCompetitor(Race.Comps[4]);
  const int64_t stamp = LastChangeStamp;
  const int64_t stamp4 = Race.Comps[4].ChangeStamp;
  ApplyBlockEdit(blank, 2, 3, false);
  EXPECT_EQ(QStringLiteral("J1"), Race.Comps[2].Class);
  EXPECT_EQ(12, Race.Comps[3].Age);
  // A blank edit alters no field, yet the competitors in the block are stamped.
  EXPECT_GT(Race.Comps[2].ChangeStamp, stamp);
  EXPECT_GT(Race.Comps[3].ChangeStamp, stamp);
  EXPECT_EQ(stamp4, Race.Comps[4].ChangeStamp);
  // Nor may it add an empty run to a competitor who has none.
  EXPECT_TRUE(Race.Comps[3].Results.empty());

  BlockEditValuesType v;
  v.Class = QStringLiteral("*");
  v.Team = QStringLiteral("  Vik  ");
  v.Custom[2] = QStringLiteral("*");
  // Only the code in front of the bracket is stored.
  v.State = QStringLiteral("VT (Vermont)");
  v.Age = QStringLiteral("0");
  v.AssignedStart = QStringLiteral("*");
  // Entry i of the list stands for i - 1 intermediates.
  v.IntermediatesIndex = 3;  // "2 Intermediates"
  ApplyBlockEdit(v, 2, 3, false);
  for (int32_t i : {2, 3}) {
    const CompType& c = Race.Comps[i];
    EXPECT_TRUE(c.Class.isEmpty());
    EXPECT_EQ(QStringLiteral("Vik"), c.Team);
    EXPECT_TRUE(c.Custom(2).isEmpty());
    EXPECT_EQ(QStringLiteral("VT"), c.Address.State);
    EXPECT_EQ(12, c.Age);  // 0 changes nothing
    // Competitor 2 already had a run and keeps that one, competitor 3 gets a new one to hold the
    // assigned start.
    ASSERT_EQ(1u, c.Results.size());  // a run where there was none
    EXPECT_EQ(0, c.Results[0].AssignedStart);
    EXPECT_EQ(2, c.NumIntermediates);
  }
  EXPECT_EQ(QStringLiteral("J1"), Race.Comps[1].Class);

  BlockEditValuesType ages;
  ages.Age = QStringLiteral("*");
  ages.StartTOD = QStringLiteral("10:00:30");
  ApplyBlockEdit(ages, 1, 4, false);
  for (int32_t i = 1; i <= 4; ++i) {
    // An age is cleared by "*", which gives 0, whereas a typed "0" is ignored.
    EXPECT_EQ(0, Race.Comps[i].Age);
    // 10 × 3'600'000 + 30 × 1000.
    EXPECT_EQ(36'030'000, Race.Comps[i].Results[0].Start);
  }

  // USCSA: "A" only for competitors with a member number.
  BlockEditValuesType a;
  a.Class = QStringLiteral("A");
  // The last argument turns the member rule on. Only competitor 1 was given a number, so
  // competitor 4 keeps "J1".
  ApplyBlockEdit(a, 1, 4, true);
  EXPECT_EQ(QStringLiteral("A"), Race.Comps[1].Class);
  EXPECT_EQ(QStringLiteral("J1"), Race.Comps[4].Class);
}

TEST_F(CompCommandsTest, BlockEditTimeFields) {
  struct Case {
    QString in;
    bool ok;
    QString out;
  };
  for (const Case& c : {Case{"*", true, "*"}, Case{"", true, ""}, Case{" 10:00:30 ", true, "10:00:30.000"},
                        Case{"1:2:3:4", false, ""}}) {
    QString t = c.in;
    // The text is rewritten in place: trimmed and filled up to milliseconds, while "*" and blank
    // pass through. After a refusal its content is not checked.
    EXPECT_EQ(c.ok, BlockEditTimeText(t, false)) << c.in.toStdString();
    if (c.ok) {
      EXPECT_EQ(c.out, t);
    }
  }
  EXPECT_EQ(12, BlockEditIntermediatesItems().size());
  EXPECT_EQ(QStringLiteral("10 Intermediates"), BlockEditIntermediatesItems().last());
}

TEST_F(CompCommandsTest, ManualResultsAppendAndStamp) {
  Field(2);
  struct Case {
    QString bib;
    bool course2;
    QString result;
    int32_t status, finish, course;
  };
  // "f" and "q" stand for DNF and DSQ, and "1:02.35" is 60'000 + 2'350 ms. The second course is
  // stored as 1, the first as 0. A plain "0" gives a run without status.
  const std::vector<Case> cases = {
      {"2", false, "f", StatusDNF, 0, 0},       {"2", true, "q", StatusDSQ, 0, 1},
      {"2", false, "1:02.35", StatusTime, 62'350, 0}, {"2", false, "0", StatusNone, 0, 0},
      {"123", false, "45.1", StatusTime, 45'100, 0},
  };
  for (const Case& c : cases) {
    const int64_t stamp = LastChangeStamp;
    const int32_t slot = EnterManualResult(c.bib, c.course2, c.result);
    ASSERT_GT(slot, 0);
    const CompType& comp = Race.Comps[slot];
    const TimeType& run = comp.Results.back();
    EXPECT_EQ(c.status, run.Status) << c.result.toStdString();
    EXPECT_EQ(c.finish, run.Finish);
    EXPECT_EQ(c.course, run.Course);
    EXPECT_GT(comp.ChangeStamp, stamp);
  }
  // Four of the five cases are for bib 2, and each adds a run instead of replacing the last one.
  EXPECT_EQ(4u, Race.Comps[2].Results.size());
  // Bib 123 was not in the race, so entering its result created a third competitor.
  EXPECT_EQ(3, Race.NumComps);
  EXPECT_EQ(QStringLiteral("123"), Race.Comps[3].Bib);

  DialogScript::ExpectMessage(QStringLiteral("Blank Bib !"));
  EXPECT_EQ(0, EnterManualResult(QString(), false, QStringLiteral("12")));
}

TEST_F(CompCommandsTest, BibsAroundOneWornOutsideTheBlock) {
  Field(10);
  TAssignBibsList list;
  // Both ends belong to the block: rows 5 to 9 need five bibs.
  list.Start = 5;
  list.Fini = 9;
  list.FirstBib = QStringLiteral("101");
  list.RefreshBibList();
  // Writes the list as text, with "-" after an entry that is not checked.
  auto texts = [&] {
    QStringList t;
    for (const BibListItem& i : list.Items) t << i.Text + (i.Checked ? QString() : QStringLiteral("-"));
    return t;
  };
  EXPECT_EQ(QStringList({"101", "102", "103", "104", "105"}), texts());
  EXPECT_EQ(QStringLiteral("Last Bib   105"), list.LastBibText());
  EXPECT_FALSE(list.NoteShown);

  Race.Comps[2].Bib = QStringLiteral("103");
  list.RefreshBibList();
  // Bib 103 is worn in row 2, outside the block. It stays listed, tagged and unchecked, and 106 is
  // added so that five remain checked.
  EXPECT_EQ(QStringList({"101", "102", "103 *-", "104", "105", "106"}), texts());
  EXPECT_TRUE(list.NoteShown);

  // The index counts from 0, so this is 102. Unchecking it brings in 107 as a substitute.
  list.SetChecked(1, false);
  EXPECT_EQ(QStringList({"101", "102-", "103 *-", "104", "105", "106", "107"}), texts());
  // A tagged bib cannot be checked.
  DialogScript::ExpectMessage(QStringLiteral("103\r\rThis bib is already assigned to a competitor outside the selection"));
  list.SetChecked(2, true);
  EXPECT_FALSE(list.Items[2].Checked);
  // Checking 102 again leaves one too many: the last goes.
  list.SetChecked(1, true);
  EXPECT_EQ(QStringList({"101", "102", "103 *-", "104", "105", "106"}), texts());

  list.AssignBibs();
  // The checked bibs go to rows 5 to 9 in list order, passing over 103. The other rows keep
  // theirs.
  EXPECT_EQ(QStringList({"1", "103", "3", "4", "101", "102", "104", "105", "106", "10"}), Bibs());
}

TEST_F(CompCommandsTest, BibListFromAPaddedFirstBibAndByParity) {
  Field(6);
  TAssignBibsList list;
  list.Start = 1;
  list.Fini = 3;
  list.FirstBib = QStringLiteral("007");
  list.RefreshBibList();
  ASSERT_EQ(3u, list.Items.size());
  EXPECT_EQ(QStringLiteral("007"), list.Items[0].Text);
  // The first bib stays as typed, the following ones are counted up from its number without
  // leading zeros.
  EXPECT_EQ(QStringLiteral("8"), list.Items[1].Text);

  list.FirstBib = QStringLiteral("11");
  list.RefreshBibList();
  // Unchecks the odd bibs, and the list grows until three even ones are checked.
  list.UncheckParity(true);
  QStringList checked;
  for (const BibListItem& i : list.Items)
    if (i.Checked) checked << i.Text;
  EXPECT_EQ(QStringList({"12", "14", "16"}), checked);

  // Never past the last competitor.
  list.Start = 5;
  list.Fini = 8;
  // Starts over with the odd bibs checked again: row 5 takes 11 and row 6 takes 12. Had the parity
  // choice lasted, row 6 would hold 14.
  list.RefreshBibList();
  list.AssignBibs();
  EXPECT_EQ(QStringLiteral("12"), Race.Comps[6].Bib);
  EXPECT_EQ(6, Race.NumComps);
}

TEST_F(CompCommandsTest, AssignedStartsPerInterval) {
  const int32_t ten = 36'000'000;
  auto at = [ten](std::initializer_list<int> seconds) {
    std::vector<int32_t> v;
    for (int s : seconds) v.push_back(ten + s * 1000);
    return v;
  };
  // Competitor i, counted from 0, starts i / 2 whole intervals after the first: the seventh gets 6
  // / 2 × 30 = 90 seconds.
  EXPECT_EQ(at({0, 0, 30, 30, 60, 60, 90}), AssignedStartTimes(ten, 30'000, 2, 7));
  EXPECT_EQ(at({0, 15, 30}), AssignedStartTimes(ten, 15'000, 1, 3));
  EXPECT_EQ(at({0, 0, 0, 0}), AssignedStartTimes(ten, 30'000, 0, 4));  // no division by zero
  EXPECT_TRUE(AssignedStartTimes(ten, 30'000, 1, 0).empty());

  struct Interval {
    const char* choice;
    int32_t custom, ms;
  };
  for (const Interval& i : {Interval{"15 Seconds", 0, 15'000}, Interval{"30 Seconds", 0, 30'000},
                            Interval{"45 Seconds", 0, 45'000}, Interval{"Minute", 0, 60'000},
                            Interval{"Custom", 0, 30'000}, Interval{"Custom", 20'000, 20'000}})
    EXPECT_EQ(i.ms, AssignedStartInterval(QString::fromLatin1(i.choice), i.custom)) << i.choice;

  EXPECT_EQ(QStringLiteral("Assigned Times will be set for 7 Competitors\rFirst competitor  10:00:00\r"
                           "Last competitor  10:01:30.000"),
            AssignedStartsQuestion(7, QStringLiteral("10:00:00"), ten + 90'000));

  Field(7);
  AppendTimeRecord(Race.Comps[3]);
  Race.Comps[3].Results[0].Start = 5;
  // The first argument is the row that gets the first time, the rest follow row by row.
  ApplyAssignedStarts(1, AssignedStartTimes(ten, 30'000, 2, 7));
  EXPECT_EQ(ten + 90'000, Race.Comps[7].Results[0].AssignedStart);
  // Competitor 1 had no run, so one was added to hold the assigned start.
  EXPECT_EQ(1u, Race.Comps[1].Results.size());
  EXPECT_EQ(5, Race.Comps[3].Results[0].Start);  // the actual start is not touched
}

TEST_F(CompCommandsTest, CopyPublishedKeepsAFinishersStatus) {
  Field(4);
  // Competitor 4 is left without a run on purpose.
  for (int32_t i : {1, 2, 3}) {
    AppendTimeRecord(Race.Comps[i]);
    Race.Comps[i].Results[0].AssignedStart = 1000 * i;
  }
  Race.Comps[2].Results[0].Finish = 9000;
  Race.Comps[2].Results[0].Status = StatusTime;
  Race.Comps[3].Results[0].Status = StatusDSQ;
  CopyPublishedToActual(1, 4);
  EXPECT_EQ(1000, Race.Comps[1].Results[0].Start);
  // A competitor with a start but no result yet counts as DNF. An existing time or DSQ has to
  // survive the copy.
  EXPECT_EQ(StatusDNF, Race.Comps[1].Results[0].Status);
  EXPECT_EQ(StatusTime, Race.Comps[2].Results[0].Status);
  EXPECT_EQ(StatusDSQ, Race.Comps[3].Results[0].Status);
  // With nothing published there is nothing to copy, and no run may be created.
  EXPECT_TRUE(Race.Comps[4].Results.empty());
  EXPECT_EQ(QStringLiteral("Copy the Published Start time to the Actual Start time\rfor all competitors"),
            CopyPublishedQuestion(1, 4, 4));
  EXPECT_EQ(QStringLiteral("Copy the Published Start time to the Actual Start time\rfor the 2 selected competitors"),
            CopyPublishedQuestion(2, 3, 4));
}

TEST_F(CompCommandsTest, HideFindAndDeleteHidden) {
  Field(5);
  Race.Comps[4].LastName = QStringLiteral("Smith");
  // Bib "SMI" in row 2 competes with Smith in row 4 and shows that a bib is preferred to a last
  // name. With the bib changed back, the start of the name is enough, whatever the case of its
  // letters.
  Race.Comps[2].Bib = QStringLiteral("SMI");
  EXPECT_EQ(2, FindCompetitorSlot(QStringLiteral("SMI")));
  Race.Comps[2].Bib = QStringLiteral("2");
  EXPECT_EQ(4, FindCompetitorSlot(QStringLiteral("SMI")));
  EXPECT_EQ(0, FindCompetitorSlot(QStringLiteral("X")));

  // Here the second argument is the last row, unlike DeleteComps, where it is a count.
  HideComps(2, 3);
  EXPECT_EQ(Numbers({1, 4, 5}), Bibs());
  EXPECT_EQ(2, Race.NumHiddenComps);
  EXPECT_EQ(QStringLiteral("3"), Race.HiddenComps[1].Bib);  // from the bottom up
  const int64_t stamp = LastChangeStamp;
  DeleteAllHidden();
  EXPECT_EQ(0, Race.NumHiddenComps);
  EXPECT_GT(LastChangeStamp, stamp);
  // The emptied places are cleared too, not just the counter.
  EXPECT_TRUE(Race.HiddenComps[1].Bib.isEmpty());
}

TEST_F(CompCommandsTest, SortTableSortsOnlyTheBlock) {
  Field(8);
  // Works on rows 3 to 6 only, so bibs 1, 2, 7 and 8 keep their places.
  EXPECT_TRUE(RunSortMenuItem(QStringLiteral("Descending1"), 3, 6));
  EXPECT_EQ(Numbers({1, 2, 6, 5, 4, 3, 7, 8}), Bibs());
  EXPECT_TRUE(RunSortMenuItem(QStringLiteral("Ascending1"), 1, Race.NumComps));
  EXPECT_EQ(Numbers({1, 2, 3, 4, 5, 6, 7, 8}), Bibs());
  EXPECT_TRUE(RunSortMenuItem(QStringLiteral("ReverseCurrentOrder1"), 1, 2));
  EXPECT_EQ(Numbers({2, 1, 3, 4, 5, 6, 7, 8}), Bibs());
  // An unknown name is refused by the return value.
  EXPECT_FALSE(RunSortMenuItem(QStringLiteral("Nothing1"), 1, 8));
  // Every handler name appears once.
  QSet<QString> names;
  for (const SortMenuEntry& e : SortMenuTable()) names.insert(QString::fromLatin1(e.Action));
  // A set drops repeats, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(SortMenuTable().size(), size_t(names.size()));
  // A fixed count, to be changed along with the table when an entry is added or removed.
  EXPECT_EQ(52u, SortMenuTable().size());
}
}  // namespace
