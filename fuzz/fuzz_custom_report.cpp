// A custom report definition file (.NorrvikReport) from anywhere: read
// through the loader, then printed over a small race as the print menu
// does, class and team breaks, sorts and all. Each run's file is written to
// a folder of its own, since the loader reads files, not bytes.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/XMLFiles.h"
#include "reports/EditCustomReport.h"
#include "core/ReportFields.h"

namespace {
QTemporaryDir* folder = nullptr;

void smallRace() {
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  RaceOptions.HeaderLine1 = QStringLiteral("Valley Cup");
  const char* const classes[] = {"U14", "U14", "U16", "", "U16"};
  const char* const teams[] = {"Ridge", "Vale", "Ridge", "O'Neil + Co", ""};
  for (int n = 1; n <= 5; ++n) {
    CompType& c = Race.Comps[++Race.NumComps];
    c.Bib = QString::number(n);
    c.FirstName = QStringLiteral("First%1").arg(n);
    c.LastName = QStringLiteral("Last%1").arg(n);
    c.Class = QString::fromLatin1(classes[n - 1]);
    c.Team = QString::fromUtf8(teams[n - 1]);
    // Two timed runs, a DNF and a racer without a run.
    for (int r = 0; r < (n == 5 ? 0 : 2); ++r) {
      TimeType t;
      t.Status = n == 4 && r == 1 ? StatusDNF : StatusTime;
      t.Start = 36'000'000 + n * 60'000;
      t.Finish = t.Status == StatusTime ? t.Start + 30'000 + n * 170 + r * 90 : 0;
      c.Results.push_back(t);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  folder = new QTemporaryDir();
  smallRace();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = QDir(folder->path()).filePath(QStringLiteral("Club.NorrvikReport"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  // A sort of the last run reorders the race; the same small race each time.
  smallRace();
  if (LoadCustomReportFile(file)) {
    QStringList lines;
    BuildCustomReport(lines);
  }
  DefinitionError = false;
  return 0;
}
