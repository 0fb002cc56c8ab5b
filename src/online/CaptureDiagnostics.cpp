/*
 * Collects text lines in one global string while the capture setting is on, and builds the form
 * body that carries such text. The first lines must go in before any other, because
 * SaveInitialDiagnostics does nothing once the string holds text. DiagnosticsBody reads no global
 * state, so its caller passes in the data.
 */
#include "online/CaptureDiagnostics.h"

#include <QFile>

#include "core/Defaults.h"
#include "online/MyHTTPPostThreaded.h"

QString Diagnostics;

void AddToDiagnostics(const QString& Line) {
  if (!SettingsControls.CaptureDiagnostics) return;
  Diagnostics += Line;
  Diagnostics += QLatin1Char('\r');
}

void PhysicalMemory(qint64& total, qint64& available) {
  total = 0;
  available = 0;
  QFile info(QStringLiteral("/proc/meminfo"));
  if (!info.open(QIODevice::ReadOnly)) return;
  for (const QByteArray& line : info.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() < 2) continue;
    // "MemTotal: 16384 kB" splits into three parts and gives 16384 * 1024 = 16777216; a line
    // without the unit counts as it stands, and text that is no number gives 0.
    const qint64 bytes = f[1].toLongLong() * (f.size() > 2 && f[2] == "kB" ? 1024 : 1);
    if (f[0] == "MemTotal:") total = bytes;
    else if (f[0] == "MemAvailable:") available = bytes;
  }
}

QStringList InitialDiagnosticsLines(const QString& header1, const QString& header2, const QString& header3) {
  qint64 total = 0, available = 0;
  PhysicalMemory(total, available);
  return {QStringLiteral("Ver 27.01  Rev 1  Sub Rev 2"),
          QStringLiteral("Header 1: ") + header1,
          QStringLiteral("Header 2: ") + header2,
          QStringLiteral("Header 3: ") + header3,
          QStringLiteral("Total memory: ") + QString::number(total) + QStringLiteral(" Bytes"),
          QStringLiteral("Available memory: ") + QString::number(available) + QStringLiteral(" Bytes")};
}

void SaveInitialDiagnostics(const QString& header1, const QString& header2, const QString& header3) {
  if (!SettingsControls.CaptureDiagnostics || !Diagnostics.isEmpty()) return;
  for (const QString& line : InitialDiagnosticsLines(header1, header2, header3)) AddToDiagnostics(line);
}

// "Oslo, it's" becomes "Oslo - it`s": the blank after the comma stays.
QString CleanDiagnosticsField(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char(','), QStringLiteral(" -"));
  t.replace(QLatin1Char('\''), QLatin1Char('`'));
  return t;
}

QString DiagnosticsBody(const QString& software, const QString& name, const QString& email, const QString& comment,
                        const QString& data) {
  // FormField encodes values only, so the field names must be plain. Software "A" and name "B C"
  // start the body as "&software=A&name=B%20C".
  return QLatin1Char('&') + FormField(QStringLiteral("software"), software) + QLatin1Char('&') +
         FormField(QStringLiteral("name"), name) + QLatin1Char('&') + FormField(QStringLiteral("email"), email) +
         QLatin1Char('&') + FormField(QStringLiteral("comment"), comment) + QLatin1Char('&') +
         FormField(QStringLiteral("data"), data);
}
