// Saving and opening a full race: 5000 competitors with two runs and
// intermediates each, and a 10,000-line timing log. Saves include both
// fsyncs of the safe save.
//
// Each of them runs beside what it is held against, in the same run: the
// save beside a plain write of the same bytes (write, fsync, rename, folder
// fsync), of the race file alone and of the race file with the settings
// file that every race save writes after it; the open beside a bare
// QXmlStreamReader pass over the same file.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <unistd.h>

#include "core/DefaultsFile.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/TimingLog.h"
#include "core/XMLFiles.h"
#include "platform/Dialogs.h"

namespace {
void fillRace() {
  ClearRace(Race);
  for (int i = 1; i <= kMaxCompetitors; ++i) {
    CompType& c = Race.Comps[i];
    c.Bib = QString::number(i);
    c.FirstName = QStringLiteral("First%1").arg(i);
    c.LastName = QStringLiteral("Last%1").arg(i);
    c.Class = QStringLiteral("U%1").arg(10 + i % 8);
    c.Team = QStringLiteral("Team %1").arg(i % 40);
    for (int r = 0; r < 2; ++r) {
      TimeType t;
      t.Status = 1;
      t.Start = 36'000'000 + i * 1000;
      t.Finish = t.Start + 60'000 + i;
      t.Int1 = t.Start + 20'000;
      t.Int2 = t.Start + 40'000;
      c.Results.push_back(t);
    }
  }
  Race.NumComps = kMaxCompetitors;
  ClearLog();
  for (int i = 0; i < 10'000; ++i) AddToLog(QStringLiteral("Finish 10:01:05.432 bib %1    run 1").arg(i % 5000), false);
}

// A data folder of its own and the full race in memory; saved there once
// when the benchmark starts from the file.
struct Folder {
  QTemporaryDir dir;
  explicit Folder(bool saved) {
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    fillRace();
    if (saved) SaveRace(QString(), race());
  }
  QString race() const { return dir.filePath(QStringLiteral("bench.xml")); }
};
}  // namespace

static void BM_SaveRace(benchmark::State& state) {
  Folder f(false);
  for (auto _ : state) {
    if (!SaveRace(QString(), f.race())) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveRace)->Unit(benchmark::kMillisecond);

namespace {
// The least any safe save of a file's bytes costs: one new file written and
// forced to the disk, renamed over the old one, the folder forced after it.
bool plainSave(const QByteArray& bytes, const QString& fileName) {
  const QByteArray target = QFile::encodeName(fileName);
  const QByteArray temp = target + ".tmp";
  const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.constData(), target.constData()) != 0) return false;
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
  return true;
}

QByteArray fileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// The race file's bytes alone.
static void BM_PlainWriteBaseline(benchmark::State& state) {
  Folder f(true);
  const QByteArray bytes = fileBytes(f.race());
  if (bytes.isEmpty()) return state.SkipWithError("no race file");
  for (auto _ : state)
    if (!plainSave(bytes, f.race())) return state.SkipWithError("write failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_PlainWriteBaseline)->Unit(benchmark::kMillisecond);

// Every save of a race writes the settings file after it (the recent-race
// list has to follow the race): the same two files written plainly.
static void BM_PlainWriteBaselineWithDefaults(benchmark::State& state) {
  Folder f(true);
  const QString defaults = f.dir.filePath(QStringLiteral("Defaults.xml"));
  const QByteArray race = fileBytes(f.race()), settings = fileBytes(defaults);
  if (race.isEmpty() || settings.isEmpty()) return state.SkipWithError("no race or settings file");
  for (auto _ : state)
    if (!plainSave(race, f.race()) || !plainSave(settings, defaults)) return state.SkipWithError("write failed");
}
BENCHMARK(BM_PlainWriteBaselineWithDefaults)->Unit(benchmark::kMillisecond);

// The settings file's own safe save, the part of a race save that follows
// the race file.
static void BM_SaveDefaultsFile(benchmark::State& state) {
  Folder f(true);
  for (auto _ : state)
    if (!SaveDefaultsFile()) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveDefaultsFile)->Unit(benchmark::kMillisecond);

// The race file's bytes built, nothing written.
static void BM_WriteRaceBytes(benchmark::State& state) {
  fillRace();
  for (auto _ : state) benchmark::DoNotOptimize(WriteRaceBytes());
}
BENCHMARK(BM_WriteRaceBytes)->Unit(benchmark::kMillisecond);

static void BM_WriteRaceXml(benchmark::State& state) {
  fillRace();
  for (auto _ : state) {
    QStringList lines;
    WriteRaceXml(lines);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_WriteRaceXml)->Unit(benchmark::kMillisecond);

static void BM_OpenRace(benchmark::State& state) {
  Folder f(true);
  for (auto _ : state) {
    if (!OpenRace(f.race(), 1)) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_OpenRace)->Unit(benchmark::kMillisecond);

// The two steps of an open before the race is touched: the file's lines,
// and the check of the whole file that guards the reader.
static void BM_OpenLoadFileText(benchmark::State& state) {
  Folder f(true);
  for (auto _ : state) {
    LineFileText file;
    if (!LoadFileText(f.race(), file)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(file.Lines.size());
  }
}
BENCHMARK(BM_OpenLoadFileText)->Unit(benchmark::kMillisecond);

static void BM_OpenValidateRaceXml(benchmark::State& state) {
  Folder f(true);
  LineFileText file;
  if (!LoadFileText(f.race(), file)) return state.SkipWithError("load failed");
  for (auto _ : state) ValidateRaceXml(file.Lines, 0, 0, kMaxCompetitors, kMaxHiddenCompetitors);
}
BENCHMARK(BM_OpenValidateRaceXml)->Unit(benchmark::kMillisecond);

// The same check in one pass, as a damaged file is checked again to say
// where it is damaged.
static void BM_OpenValidateRaceXmlOnePass(benchmark::State& state) {
  Folder f(true);
  LineFileText file;
  if (!LoadFileText(f.race(), file)) return state.SkipWithError("load failed");
  for (auto _ : state) ValidateRaceXmlInParts(file.Lines, 0, 0, kMaxCompetitors, kMaxHiddenCompetitors, 1);
}
BENCHMARK(BM_OpenValidateRaceXmlOnePass)->Unit(benchmark::kMillisecond);

// The least any reading of this file costs: its bytes from the disk and one
// pass of Qt's own XML reader over them, nothing kept.
static void BM_XmlStreamReaderBaseline(benchmark::State& state) {
  Folder f(true);
  for (auto _ : state) {
    QFile file(f.race());
    if (!file.open(QIODevice::ReadOnly)) return state.SkipWithError("no race file");
    QXmlStreamReader xml(file.readAll());
    int64_t elements = 0;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement) ++elements;
    if (xml.hasError()) state.SkipWithError("not well-formed");
    benchmark::DoNotOptimize(elements);
  }
}
BENCHMARK(BM_XmlStreamReaderBaseline)->Unit(benchmark::kMillisecond);

// A file just above the size limit: refused from its size, before reading.
static void BM_OpenRaceTooLarge(benchmark::State& state) {
  Folder f(true);
  const QString big = f.dir.filePath(QStringLiteral("big.xml"));
  {
    QFile file(big);
    if (!file.open(QIODevice::WriteOnly)) state.SkipWithError("no file");
    QByteArray bytes = QByteArrayLiteral("<?xml version='1.0' ?>\r\n<NorrvikRace>\r\n<Notes>\r\n<Page1>");
    bytes.resize(64 * 1024 * 1024 + 1, 'x');
    file.write(bytes);
  }
  SetDialogHandler({[](const MessageRequest&) { return mrOk; }, {}, {}, {}});
  for (auto _ : state) {
    if (OpenRace(big, 1)) state.SkipWithError("a file above the limit was opened");
  }
}
BENCHMARK(BM_OpenRaceTooLarge)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
