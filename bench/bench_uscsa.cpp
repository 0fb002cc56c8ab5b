// The association's competitor list: reading a full list file, one last-name
// search as the editor runs it per key stroke, and the results document of a
// full field. Goals: under 100 ms, under 1 ms, under 100 ms.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "FullField.h"
#include "core/SetDataPath.h"
#include "platform/Dialogs.h"
#include "reports/USCSALib.h"

namespace {
QTemporaryDir& ListDir() {
  static QTemporaryDir dir;
  return dir;
}

// 15,000 lines after the header, names spread over the alphabet, every
// tenth last name quoted with a comma.
void WriteFullList() {
  CurrentDataFolder = ListDir().path() + QLatin1Char('/');
  QString text = QStringLiteral("USCSA#,Gender,Last,First,Birth,Year,Team,Conf,Status\r\n");
  for (int i = 1; i <= 15000; ++i) {
    const QString last = QString(QChar(u'A' + i % 26)) + QChar(u'a' + (i / 26) % 26) + QStringLiteral("son%1").arg(i);
    text += QStringLiteral("%1,M,%2,First%1,01/01/2004,2026,Team %3,East,Active\r\n")
                .arg(i)
                .arg(i % 10 == 0 ? QStringLiteral("\"") + last + QStringLiteral(", Jr.\"") : last)
                .arg(i % 60);
  }
  SaveUSCSAListText(text);
  // The near-capacity warning is answered at once.
  SetDialogHandler({[](const MessageRequest&) { return mrOk; }, nullptr, nullptr, nullptr});
}

void BM_LoadUSCSAList(benchmark::State& state) {
  WriteFullList();
  for (auto _ : state) {
    LoadUSCSAList();
    benchmark::DoNotOptimize(USCSACount);
  }
}
BENCHMARK(BM_LoadUSCSAList)->Unit(benchmark::kMillisecond);

void BM_FindUSCSAByLastName(benchmark::State& state) {
  WriteFullList();
  LoadUSCSAList();
  // One letter matches a 26th of the list: the widest search a key stroke makes.
  const QString prefix = state.range(0) == 1 ? QStringLiteral("s") : QStringLiteral("sm");
  for (auto _ : state) benchmark::DoNotOptimize(FindUSCSAByLastName(prefix));
}
BENCHMARK(BM_FindUSCSAByLastName)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_USCSAResultsDocument(benchmark::State& state) {
  FillFullField();
  const USCSASenderType sender{QStringLiteral("GS-1"), QStringLiteral("GS"), QStringLiteral("Kim"),
                               QStringLiteral("k@x.org"), QStringLiteral("555")};
  for (auto _ : state) benchmark::DoNotOptimize(USCSAResultsDocument(sender).size());
}
BENCHMARK(BM_USCSAResultsDocument)->Unit(benchmark::kMillisecond);
}  // namespace
