// Course ranks inside a cache scope must be the ranks asked one by one.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "RaceFixture.h"

namespace {
class CourseRankCacheTest : public RaceFixture {};

TEST_F(CourseRankCacheTest, CachedCourseRanksEqualTheDirectOnes) {
  // The fixed seed makes the same field on each run, so a mismatch can be repeated.
  QRandomGenerator rnd(42);
  for (int i = 1; i <= 60; ++i) {
    const int32_t slot = Add(QString::number(i), i % 3 ? QStringLiteral("A") : QStringLiteral("B"),
                             i % 2 ? QStringLiteral("F") : QStringLiteral("M"));
    std::vector<TimeType> runs;
    // A competitor gets 0 to 4 runs, so missing runs are ranked too. Times go from 30,000 to
    // 33,900 in steps of 100, only 40 values for 60 competitors, which makes ties common.
    const int n = int(rnd.bounded(5));
    for (int r = 0; r < n; ++r) {
      const int kind = int(rnd.bounded(6));
      // Equal times on purpose: ties must rank alike both ways.
      runs.push_back(kind == 0 ? DNF(int(rnd.bounded(2))) : T(30'000 + 100 * int32_t(rnd.bounded(40)), int(rnd.bounded(2))));
    }
    Race.Comps[slot].Results = runs;
  }
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  for (bool gender : {false, true})
    for (int32_t byClass : {0, 1})
      for (int32_t across : {0, 1}) {
        RaceOptions.GenderUsed = gender;
        RaceOptions.RankByClassRadio = byClass;
        RaceOptions.RanksByRunRadio = across;
        std::vector<int32_t> direct, cached;
        auto all = [&](std::vector<int32_t>& out) {
          for (int32_t s = 1; s <= Race.NumComps; ++s)
            for (int32_t course = 1; course <= 2; ++course) {
              for (int32_t k : {1, 2, 3, kFinalRun}) out.push_back(CalcCourseRank(Race.Comps[s], s, course, k));
              out.push_back(CalcBestCourseRunRank(Race.Comps[s], s, course));
            }
        };
        // The direct ranks have to be taken before the scope below opens, or both lists would come
        // from the cache.
        all(direct);
        {
          // The scope closes with this block, so the next round changes the race options while no
          // cache is open.
          ResultsCacheScope cache;
          all(cached);
        }
        EXPECT_EQ(direct, cached) << gender << byClass << across;
      }
}
}  // namespace
