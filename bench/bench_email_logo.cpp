// The race file by e-mail: EmailMyEncode over the whole file text of a full
// field (5000 competitors, about 2 MB). And a logo preview served from the
// cache: the choice, the loader thread's cache look-up, the hand-over to
// the GUI thread and the decoded picture in the label.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>

#include "FullField.h"
#include "core/RaceFile.h"
#include "mainwindow/EMailRaceFile.h"
#include "online/LogoPreview.h"
#include "online/ui/LogoPreview.h"

namespace {
QApplication* app() {
  static QApplication* a = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_email_logo";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return a;
}

// state.range(0): 2 MB of the file's text, or (0) the whole file of the
// full field, which with its runs, intermediates and speed traps is larger.
void EncodeRaceFile(benchmark::State& state) {
  FillFullField();
  QStringList lines;
  WriteRaceXml(lines);
  QString text = lines.join(QStringLiteral("\r\n"));
  if (state.range(0) > 0) text.truncate(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(EmailMyEncode(text));
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(EncodeRaceFile)->Arg(2 * 1024 * 1024)->Arg(0)->Unit(benchmark::kMillisecond);

void CachedLogoPreview(benchmark::State& state) {
  app();
  QImage image(300, 120, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  const QString base = QStringLiteral("https://127.0.0.1:1/includes/logos/");
  CacheLogo(base + QStringLiteral("Club.jpg"), bytes);
  QComboBox combo;
  combo.setEditable(true);
  QLabel label;
  for (auto _ : state) {
    combo.setCurrentText(QStringLiteral("Club.jpg"));
    StartLogoPreview(&combo, &label, base);
    WaitForLogoLoads();
    if (label.pixmap().isNull()) state.SkipWithError("no picture");
  }
}
BENCHMARK(CachedLogoPreview)->Unit(benchmark::kMillisecond);
}  // namespace
