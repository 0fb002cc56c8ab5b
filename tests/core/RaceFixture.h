#pragma once
// A fresh race and fresh race options for each test, and short ways to add
// competitors and runs to it.

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"

class RaceFixture : public ::testing::Test {
 public:
  void SetUp() override {
    RaceWindowHooks = RaceWindowHooksType{};
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    BlockSelectionFirst = BlockSelectionLast = 0;
    ErrorLogText.clear();
    ErrorCount = 0;
    ErrorLogEnabled = true;
  }
  void TearDown() override {
    ErrorLogEnabled = false;
    ErrorLogText.clear();
    ErrorCount = 0;
    RaceWindowHooks = RaceWindowHooksType{};
  }

  // A regular competitor; its slot.
  static int32_t Add(const QString& bib, const QString& cls = QString(), const QString& gender = QString()) {
    int32_t slot = 0;
    AddCompetitor(bib, slot);
    Race.Comps[slot].Class = cls;
    Race.Comps[slot].Gender = gender;
    return slot;
  }

  // A finished run of the given elapsed ms (start 10:00:00), or a run of
  // another status when ms is 0 and status is given.
  static TimeType Run(int32_t ms, int32_t status = StatusTime, int32_t course = 0) {
    TimeType r;
    r.Status = status;
    r.Course = course;
    r.Start = 36'000'000;
    r.Finish = ms > 0 ? r.Start + ms : 0;
    return r;
  }

  static void SetRuns(int32_t slot, std::initializer_list<TimeType> runs) {
    Race.Comps[slot].Results.assign(runs.begin(), runs.end());
  }

  static std::string S(const QString& s) { return s.toStdString(); }
};

// Shorthands for the tables: a TIME run of ms, a DNF, a DNS, a DSQ.
inline TimeType T(int32_t ms, int32_t course = 0) { return RaceFixture::Run(ms, StatusTime, course); }
inline TimeType DNF(int32_t course = 0) { return RaceFixture::Run(0, StatusDNF, course); }
inline TimeType DNS(int32_t course = 0) { return RaceFixture::Run(0, StatusDNS, course); }
inline TimeType DSQ(int32_t course = 0) { return RaceFixture::Run(0, StatusDSQ, course); }
