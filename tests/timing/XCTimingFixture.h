#pragma once
// A fresh cross-country race of five competitors (bibs 12, 15, 17, 20, 21;
// classes J1 and J2), a configured ALGE Timy in the hub (it prints), the
// test clock at 10:00:00 and a screen opened on it. Scoreboard and running
// clock calls are recorded as texts, the timer's port as bytes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "devices/Scoreboard.h"
#include "core/TimingData.h"
#include "devices/TimingHub.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "support/DialogScript.h"
#include "timing/SingleCourseFixture.h"
#include "core/TimingScreens.h"
#include "timing/XCTiming.h"

inline constexpr int32_t kXc10h = 36'000'000;

class XCTimingFixture : public ::testing::Test {
 public:
  void SetUp() override {
    ResetTimingTestState();
    SetTestClock(QDateTime(QDate(2026, 12, 21), QTime(10, 0, 0)));
    ErrorLogEnabled = true;
    RaceOptions.RaceTypeRadio = kRaceTypeXC;
    SettingsControls.TimerPrinterChecked = true;
    TimingHub.InitializeGrids();
    UseTimer(15, 3);
    TimingHub.hooks.TimerFreeWriteBuffer = [] { return int64_t(4096); };
    TimingHub.hooks.TimerWrite = [this](const QByteArray& b) { port += b; };
    XCTimingHooks = XCTimingHooksType{};
    XCTimingHooks.ResultToScoreboard = [this](int32_t board, const QString& bib, int32_t rank, int32_t ms,
                                              int32_t course, int32_t flag) {
      calls << QStringLiteral("SB %1 %2 %3 %4 %5 %6 %7")
                   .arg(board)
                   .arg(bib)
                   .arg(rank)
                   .arg(ms)
                   .arg(course)
                   .arg(flag)
                   .arg(active->CanoeSlalomScoreboardChar);
    };
    XCTimingHooks.ScoreboardCountFrom = [this](int32_t board, const QString& bib, int32_t from) {
      calls << QStringLiteral("Count %1 %2 %3").arg(board).arg(bib).arg(from);
    };
    XCTimingHooks.ClearScoreboardCount = [this](int32_t board) { calls << QStringLiteral("StopCount %1").arg(board); };
    const char* bibs[] = {"12", "15", "17", "20", "21"};
    for (int i = 0; i < 5; ++i) {
      int32_t slot = 0;
      AddCompetitor(QString::fromLatin1(bibs[i]), slot);
      Race.Comps[slot].FirstName = QStringLiteral("Kari");
      Race.Comps[slot].LastName = QStringLiteral("Skier") + QString::fromLatin1(bibs[i]);
      Race.Comps[slot].Class = i < 3 ? QStringLiteral("J1") : QStringLiteral("J2");
    }
    screen = std::make_unique<TXCTiming>();
    active = screen.get();
  }
  void TearDown() override {
    screen.reset();
    SetTimingScreenShowing(TimingScreen::XCTiming, false);
    XCTimingHooks = XCTimingHooksType{};
    ResetTimingTestState();
  }

  static void UseTimer(int index, int portNumber) { SingleCourseFixture::UseTimer(index, portNumber); }
  // Opens the screen; the log, calls and port keep only what follows.
  void Open() {
    active->FormShow();
    ClearLog();
    calls.clear();
    port.clear();
  }
  static CompType& Comp(const QString& bib) { return SingleCourseFixture::Comp(bib); }
  static TimeType& Run1(const QString& bib) {
    CompType& c = Comp(bib);
    if (c.Results.empty()) c.Results.resize(1);
    return c.Results[0];
  }
  static QStringList Log() { return SingleCourseFixture::Log(); }
  // Column `col` of the entry rows of a grid, top first.
  static QStringList Column(const TextGrid& g, int col) {
    QStringList out;
    for (int r = 1; r < g.RowCount(); ++r)
      if (!g.Cell(1, r).isEmpty() || !g.Cell(0, r).isEmpty()) out << g.Cell(col, r);
    return out;
  }
  // Printer lines on the timer's port, without the Timy's framing.
  QStringList Printed() const {
    QStringList out;
    for (const QByteArray& l : port.split('\r'))
      if (l.startsWith("DTP")) out << QString::fromLatin1(l.mid(3));
    return out;
  }

  std::unique_ptr<TXCTiming> screen;
  TXCTiming* active = nullptr;
  QStringList calls;
  QByteArray port;
};
