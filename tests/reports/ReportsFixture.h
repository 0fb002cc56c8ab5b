#pragma once
// A race for the report tests: competitors with names, classes and runs,
// a fixed footer stamp, and the report machinery cleared between tests.

#include "core/RaceFixture.h"
#include "core/Lib.h"
#include "reports/GraphicsReport.h"
#include "reports/PrintReport.h"
#include "reports/StartListOptions.h"

class ReportsFixture : public RaceFixture {
 public:
  void SetUp() override {
    RaceFixture::SetUp();
    PrintReport = TPrintReport{};
    TPrintReport::FooterDateTime = [] { return QStringLiteral("12/26/2026 10:00:00 AM"); };
    GraphicsReportMode = false;
    ReportTopGraphicShown = false;
    ClearReportRows();
    ClearReportStyles();
    ClearReportHeaderFields();
    StartListOptions = StartListOptionsType{};
    RaceOptions.RaceTypeRadio = kRaceTypeSingle;
    RaceOptions.HeaderLine1 = QStringLiteral("Valley Cup");
    RaceOptions.RaceDatePicker = QDate(2026, 12, 26);
  }
  void TearDown() override {
    TPrintReport::FooterDateTime = nullptr;
    GraphicsReportMode = false;
    RaceFixture::TearDown();
  }

  // Bib n, "First<n> Last<n>", class and two timed runs of base + n ms.
  static int32_t Racer(int n, const QString& cls = QString(), int32_t base = 30'000) {
    const int32_t slot = Add(QString::number(n), cls);
    Race.Comps[slot].FirstName = QStringLiteral("First%1").arg(n);
    Race.Comps[slot].LastName = QStringLiteral("Last%1").arg(n);
    SetRuns(slot, {T(base + n * 10), T(base + n * 10 + 5)});
    return slot;
  }
  // An empty race with the options as they were.
  static void EmptyRace() {
    const RaceOptionsType keep = RaceOptions;
    ClearRace(Race);
    RaceOptions = keep;
  }
  static void Racers(int count, const QString& cls = QString()) {
    for (int i = 0; i < count; ++i) Racer(Race.NumComps + 1, cls);
  }
  // Every body line of the report: page markers and footers left out.
  static int CountLinesStarting(const QString& prefix) {
    int n = 0;
    for (const QString& l : PrintReport.Lines) n += l.startsWith(prefix) ? 1 : 0;
    return n;
  }
  // The competitor lines: those that begin with a place number.
  static QStringList PrintedLines() {
    QStringList out;
    for (const QString& l : PrintReport.Lines) {
      bool ok = false;
      if (l.size() > 9) l.left(4).trimmed().toInt(&ok);
      if (ok && l[0] != QLatin1Char(' ')) out << l;
    }
    return out;
  }
  // The lines of page p (1-based) up to its marker.
  static QStringList Page(int p) {
    QStringList page;
    int current = 1;
    for (const QString& l : PrintReport.Lines) {
      if (l == PageMarker()) {
        if (current++ == p) return page;
        continue;
      }
      if (current == p) page << l;
    }
    return page;
  }
};
