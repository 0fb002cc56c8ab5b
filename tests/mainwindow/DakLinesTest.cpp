/*
 * Checks the fixed-width text lines built for competitors and start lists, where a field that is
 * too long or too short would shift everything after it. A competitor line is 90 characters of
 * fields, to which a run number can add 30 of results or running time. Start list pages hold five
 * entries of 30 characters.
 */
#include <gtest/gtest.h>

#include "core/Lib.h"
#include "core/RaceFixture.h"
#include "mainwindow/DakLines.h"

namespace {
class DakLinesTest : public RaceFixture {};

constexpr int32_t k10h = 36'000'000;

TEST_F(DakLinesTest, TheCompetitorLineHasItsFieldsAndByRunItsResultsOrRunningTime) {
  const int32_t slot = Add(QStringLiteral("42"), QStringLiteral("U16"));
  // A reference into the race, so runs stored later through SetRuns show up here.
  CompType& c = Race.Comps[slot];
  c.FirstName = QStringLiteral("Anna");
  c.LastName = QStringLiteral("Lindqvist-Bergström-Haraldsen");  // longer than its 15
  c.Custom1 = QStringLiteral("S1");
  c.Address.City = QStringLiteral("Åre");
  c.Address.State = QStringLiteral("JA");
  const QString fields = DakCompetitorLine(c, slot, 0, k10h);
  ASSERT_EQ(kDakCompFieldsWidth, fields.size()) << "a competitor without runs: the fields only";
  // Bib 4, custom field 6 and the two names 15 each make the first 40 characters.
  EXPECT_EQ(QStringLiteral("42  S1    Anna           Lindqvist-Bergs"), fields.left(40));
  EXPECT_EQ(PadRight(QStringLiteral("U16"), 10), fields.mid(60, 10));

  SetRuns(slot, {T(61'230), T(59'990)});
  const QString results = DakCompetitorLine(c, slot, 0, k10h);
  ASSERT_EQ(120, results.size());
  EXPECT_EQ(fields, results.left(90));
  EXPECT_EQ(PadLeft(TrimText(FormatResult(c, 1)), 7), results.mid(90, 7));
  EXPECT_EQ(QStringLiteral("1  "), results.mid(97, 3));

  // A run under way: the screens pass the run count.
  SetRuns(slot, {Run(0, StatusDNF)});
  c.Results[0].SystemStart = k10h;
  const QString running = DakCompetitorLine(c, slot, 1, k10h + 12'500);
  ASSERT_EQ(120, running.size());
  EXPECT_EQ(QStringLiteral("  12") + Spaces(26), running.mid(90));
  // Run 1 for a competitor without runs: no running time.
  c.Results.clear();
  // Four short of 120: the four characters of the running time are left out.
  EXPECT_EQ(116, DakCompetitorLine(c, slot, 1, k10h).size());
  // A later run under way, as the screens pass it, has nothing to add.
  SetRuns(slot, {T(61'230), Run(0, StatusDNF)});
  EXPECT_EQ(90, DakCompetitorLine(c, slot, 2, k10h).size());
}

TEST_F(DakLinesTest, TheRunningTimeFitsInFourCharacters) {
  struct Case {
    int32_t elapsedMs;
    // Under one second shows blanks, and ten minutes loses its last digit to stay at four
    // characters.
    const char* text;
  } cases[] = {{0, "    "}, {999, "    "}, {1'000, "   1"}, {59'999, "  59"},
               {75'000, "1:15"}, {600'000, "10:0"}, {-500, "    "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsedMs);
    EXPECT_EQ(QString::fromLatin1(c.text), DakRunningTime(k10h, k10h + c.elapsedMs));
  }
  // Across midnight the run goes on.
  EXPECT_EQ(QStringLiteral("  20"), DakRunningTime(86'400'000 - 10'000, 10'000));
}

TEST_F(DakLinesTest, SevenCompetitorsMakeTwoStartListPages) {
  for (int i = 1; i <= 7; ++i) Add(QString::number(i), QStringLiteral("M"));
  const QStringList pages = DakStartListPages(1, 7);
  ASSERT_EQ(2, pages.size());
  EXPECT_EQ(150, pages[0].size());
  EXPECT_EQ(150, pages[1].size());
  // Entries 6 and 7 fill 60 of the 150 characters, and three empty entries pad the rest.
  EXPECT_TRUE(pages[1].endsWith(Spaces(90)));
  EXPECT_EQ(QStringLiteral("6   M     "), pages[1].left(10));
  EXPECT_EQ(1, DakStartListPages(3, 3).size());
  EXPECT_EQ(2, DakStartListPages(1, 10).size()) << "past the last competitor, empty slots are entries too";
}
}  // namespace
