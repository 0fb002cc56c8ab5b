// One line of the report language, as a custom report or the custom
// scoreboard hands it over: expanded for a competitor and its character
// codes turned into characters. The first byte picks the competitor,
// also one outside the race.

#include <stdexcept>

#include "FuzzSupport.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "devices/CustomScoreboard.h"
#include "platform/CodePage.h"
#include "core/ReportFields.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitFuzzing();
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};
  RaceOptions.HeaderLine1 = QStringLiteral("Valley Cup");
  for (int n = 1; n <= 3; ++n) {
    CompType& c = Race.Comps[++Race.NumComps];
    c.Bib = QString::number(n);
    c.FirstName = QStringLiteral("First%1").arg(n);
    c.LastName = QStringLiteral("O'Last%1").arg(n);
    c.Class = QStringLiteral("U14");
    c.Team = n == 2 ? QStringLiteral("O'Neil + Co") : QStringLiteral("Ridge");
    TimeType t;
    t.Status = n == 3 ? StatusDNF : StatusTime;
    t.Start = 36'000'000;
    t.Finish = t.Status == StatusTime ? t.Start + 30'000 + n * 10 : 0;
    c.Results.push_back(t);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int32_t competitors[] = {1, 2, 3, 4, 0, kNumCompSlots + 1, -1, kNumCompSlots};
  const int32_t slot = competitors[data[0] % 8];
  const QString line = FromCp1252(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  DefinitionError = false;
  const QString expanded = ExpandReportFields(line, QString(), QString(), QString(), slot);
  for (const QString& codes : {StripSingleQuotes(expanded), line}) {
    try {
      ExpandCharCodes(codes);
    } catch (const std::invalid_argument&) {
      // A "$" code that is no hexadecimal number fails the line; the
      // scoreboard's sender catches and logs it, by design.
    }
  }
  DefinitionError = false;
  return 0;
}
