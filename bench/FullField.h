/*
 * Fills the global Race with seeded pseudo-random data, so that benchmarks sharing it measure the
 * same field. The outer loop adds a competitor and draws its details, the inner one draws its two
 * runs. Later calls return at once, so a benchmark that clears or changes Race has to put it back
 * itself.
 */
#pragma once
// The full field the benchmarks run on: 5000 competitors with 2 runs each
// (a few DNF, DSQ and DNS), intermediates and one speed trap, classes,
// teams, genders, distances, cities and custom values. Made once per program.

#include <QRandomGenerator>

#include "core/GeneralLib.h"
#include "core/RaceOptions.h"

inline void FillFullField() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  ClearRace(Race);
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.SingleCourseOptionsRadio = 1;  // combined of 2 runs
  Race.Intermediates.NumIntermediates = 2;
  Race.Intermediates.NumST = 1;
  Race.Intermediates.STLength1 = 10'000;
  // The fixed seed repeats the same draws in each program run; a draw added or moved below shifts
  // the values that follow it.
  QRandomGenerator rnd(5000);
  const char* classes[] = {"U14", "U16", "U19", "Master"};
  const char* teams[] = {"Alpine", "Nordic", "Ridge", "Valley", "Summit", "Pine"};
  for (int i = 1; i <= kMaxCompetitors; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QStringLiteral("First%1").arg(rnd.bounded(900));
    c.LastName = QStringLiteral("Last%1").arg(rnd.bounded(2000));
    c.Class = classes[rnd.bounded(4)];
    c.Team = teams[rnd.bounded(6)];
    c.Gender = rnd.bounded(2) ? "M" : "F";
    c.Distance = rnd.bounded(2) ? "5K" : "10K";
    c.Address.City = QStringLiteral("Town%1").arg(rnd.bounded(300));
    c.Member = QString::number(rnd.bounded(100'000));
    c.Custom1 = QStringLiteral("Club %1").arg(rnd.bounded(50));
    c.Age = int32_t(rnd.bounded(10, 80));
    c.TeamScore.Rank = int32_t(rnd.bounded(7));
    c.ScratchValues[4] = int32_t(rnd.bounded(100'000));
    for (int r = 0; r < 2; ++r) {
      TimeType t;
      t.Start = 36'000'000 + i * 30'000 + r * 3'600'000;
      t.AssignedStart = t.Start;
      const int kind = int(rnd.bounded(20));
      // Three of the 20 draws give no time, so about 85% of runs finish. The others keep Finish at
      // 0 and get no intermediates.
      t.Status = kind == 0 ? StatusDNF : kind == 1 ? StatusDSQ : kind == 2 ? StatusDNS : StatusTime;
      t.Finish = t.Status == StatusTime ? t.Start + 55'000 + int32_t(rnd.bounded(20'000)) : 0;
      if (t.Finish) {
        // Even the largest draws end the speed trap 47,197 ms after the start, before the earliest
        // finish at 55,000.
        t.Int1 = t.Start + 20'000 + int32_t(rnd.bounded(5'000));
        t.Int2 = t.Int1 + 15'000 + int32_t(rnd.bounded(5'000));
        t.StartOfSpeed1 = t.Int2 + 1'000;
        t.EndOfSpeed1 = t.StartOfSpeed1 + 900 + int32_t(rnd.bounded(300));
      }
      c.Results.push_back(t);
    }
  }
}

