#include "mainwindow/DakLines.h"

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/Results.h"
#include "devices/Scoreboard.h"

namespace {
const QString kUnit = QStringLiteral("Main");

QString rightIn(const QString& text, int width) { return PadLeft(text, width); }
}  // namespace

QString DakRunningTime(int32_t startMs, int32_t nowMs) {
  // Across midnight the run goes on: the difference is taken on the clock face.
  const int32_t seconds = MsOfDayDiff(nowMs, startMs) / 1000;
  if (seconds < 1) return Spaces(4);
  if (seconds < 60) return rightIn(QString::number(seconds), 4);
  return rightIn(TrimText(MsToTimeText(seconds * 1000, 8, 0)), 4);
}

QString DakCompetitorLine(const CompType& comp, int32_t slot, int32_t Run, int32_t nowMs) {
  try {
    QString line = PadRight(comp.Bib, 4) + PadRight(comp.Custom1, 6) + PadRight(comp.FirstName, 15) +
                   PadRight(comp.LastName, 15) + PadRight(FormatCompName(comp), 20) + PadRight(comp.Class, 10) +
                   PadRight(FormatCityState(comp.Address), 20);
    const int32_t runs = TimeRecordCount(comp);
    if (Run == 1) {
      // The run under way is the last one: the screens pass the run count.
      const QString running = Run <= runs ? DakRunningTime(comp.Results[size_t(Run - 1)].SystemStart, nowMs) : QString();
      return line + running + Spaces(26);
    }
    if (Run < runs) {
      for (int32_t run : {1, 2, kFinalRun}) {
        const int32_t rank = CalcRank(comp, slot, run);
        line += rightIn(TrimText(FormatResult(comp, run)), 7) + PadRight(rank == 0 ? QString() : QString::number(rank), 3);
      }
    }
    return line;
  } catch (...) {
    LogCurrentException(kUnit, 2801);
    return QString();
  }
}

QStringList DakStartListPages(int32_t First, int32_t Last) {
  QStringList pages;
  try {
    QString page;
    int entries = 0;
    for (int32_t i = std::max(First, 1); i <= Last && i <= kNumCompSlots; ++i) {
      const CompType& comp = Race.Comps[size_t(i)];
      page += PadRight(comp.Bib, 4) + PadRight(comp.Class, 6) + PadRight(FormatCompName(comp), 20);
      if (++entries == kDakStartEntriesPerPage) {
        pages << page;
        page.clear();
        entries = 0;
      }
    }
    if (entries > 0) pages << page + Spaces((kDakStartEntriesPerPage - entries) * kDakStartEntryWidth);
  } catch (...) {
    LogCurrentException(kUnit, 2802);
  }
  return pages;
}
