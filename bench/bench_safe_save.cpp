// The race file of a large race (about 2000 competitors, 2 MB) saved the
// safe way, both fsyncs included, and read back line by line. Both happen
// on the operator's thread: autosave every minute and every race opening.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "core/FileToolsLibOxby.h"
#include "core/XMLFiles.h"

namespace {
// Each competitor gives 44 lines: 7 up to the city, 9 for each of 4 runs, and the closing tag.
// With the two opening lines and the last one, 2000 competitors make 88,003 lines.
QStringList raceLines() {
  QStringList lines{QStringLiteral("<?xml version='1.0' ?>"), QStringLiteral("<NorrvikRace>")};
  for (int c = 1; c <= 2000; ++c) {
    lines.append(QStringLiteral("<Competitor>"));
    lines.append(QStringLiteral("  <Bib>%1</Bib>").arg(c));
    lines.append(QStringLiteral("  <FirstName>Ingrid-Marie</FirstName>"));
    lines.append(QStringLiteral("  <LastName>\u00D6stberg-Lindqvist %1</LastName>").arg(c));
    lines.append(QStringLiteral("  <Class>U16</Class>"));
    lines.append(QStringLiteral("  <Team>Kestrune Alpine Club</Team>"));
    lines.append(QStringLiteral("  <City>Hemsedal</City>"));
    for (int r = 1; r <= 4; ++r) {
      lines.append(QStringLiteral("  <Run>"));
      // Starts are 30 s apart, and r keeps the four runs of one competitor distinct. Competitor
      // 1's first run starts at 36,030,001 and finishes at 36,125,001, 95 s later.
      lines.append(QStringLiteral("    <Start>%1</Start>").arg(36'000'000 + c * 30'000 + r));
      lines.append(QStringLiteral("    <Finish>%1</Finish>").arg(36'095'000 + c * 30'000 + r));
      lines.append(QStringLiteral("    <Status>1</Status>"));
      // The first arg replaces both %1 markers, so i = 2 gives matching Int2 tags; the second arg
      // fills %2.
      for (int i = 1; i <= 4; ++i) lines.append(QStringLiteral("    <Int%1>%2</Int%1>").arg(i).arg(36'010'000 + i * 9000 + c));
      lines.append(QStringLiteral("  </Run>"));
    }
    lines.append(QStringLiteral("</Competitor>"));
  }
  lines.append(QStringLiteral("</NorrvikRace>"));
  return lines;
}

// Members are built in declaration order, so dir must stay above file, whose path is taken from
// it.
struct Fixture {
  QTemporaryDir dir;
  QStringList lines = raceLines();
  QString file = dir.filePath(QStringLiteral("Race.xml"));
};

// Built on the first call and then shared, so making the lines stays outside the timed loops. The
// temporary folder lasts until the program exits.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// What every reader does: tags to the end of the source.
int64_t readAllTags() {
  QString tag, value;
  int64_t number = 0, sum = 0;
  // The source is global state: the caller must set a list or open a file first. The sum gives the
  // caller a result that depends on the numbers read.
  while (!XmlSourceAtEnd()) {
    ReadXmlTagLine(tag, value, number);
    sum += number;
  }
  return sum;
}
}  // namespace

static void BM_SaveStringsAtomic2MB(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) SaveStringsAtomic(f.lines, f.file);
  state.counters["bytes"] = double(QFileInfo(f.file).size());
}
BENCHMARK(BM_SaveStringsAtomic2MB)->Unit(benchmark::kMillisecond);

static void BM_ReadBack2MBListSource(benchmark::State& state) {
  Fixture& f = fixture();
  // Saved here, untimed, so that this benchmark also works when a filter runs it alone.
  SaveStringsAtomic(f.lines, f.file);
  for (auto _ : state) {
    QStringList loaded;
    LoadFileLines(f.file, loaded);
    SetXmlListSource(loaded);
    benchmark::DoNotOptimize(readAllTags());
    // Cleared while loaded still exists, before the next pass makes a new list.
    ClearXmlListSource();
  }
}
BENCHMARK(BM_ReadBack2MBListSource)->Unit(benchmark::kMillisecond);

static void BM_ReadBack2MBFileSource(benchmark::State& state) {
  Fixture& f = fixture();
  SaveStringsAtomic(f.lines, f.file);
  for (auto _ : state) {
    // Opening and closing are timed too, and each pass reads from a newly opened source.
    OpenXmlFileSource(f.file);
    benchmark::DoNotOptimize(readAllTags());
    CloseXmlFileSource();
  }
}
BENCHMARK(BM_ReadBack2MBFileSource)->Unit(benchmark::kMillisecond);
