#pragma once
// What every fuzz target needs: a Qt core application for the units that
// read settings, dialogs that answer at once (a reader may warn the
// operator), and the error log kept quiet. Besides: a folder for the files a
// target writes, a way to cut one input into its parts, and a small race.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "platform/Dialogs.h"

inline void InitFuzzing(int answer = mrCancel) {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  SetDialogHandler({[answer](const MessageRequest&) { return answer; }, [](InputRequest&) { return false; },
                    [](FileDialogRequest&) { return false; }, [] {}});
  ErrorLogEnabled = false;
}

inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One folder for the whole run; the files in it are rewritten by each input.
inline QString FuzzFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

inline QString WriteFuzzFile(const QString& name, const QByteArray& bytes) {
  const QString path = FuzzFolder() + QLatin1Char('/') + name;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
  f.write(bytes);
  return path;
}

// An input read front to back: single bytes for choices, then parts cut at
// a separator line ("\n--\n"), so that seeds stay readable text files.
class FuzzInput {
 public:
  explicit FuzzInput(const QByteArray& bytes) : bytes_(bytes) {}
  uint8_t Byte() { return pos_ < bytes_.size() ? uint8_t(bytes_[pos_++]) : 0; }
  QByteArray Part() {
    if (pos_ >= bytes_.size()) return QByteArray();
    const qsizetype cut = bytes_.indexOf("\n--\n", pos_);
    const qsizetype end = cut < 0 ? bytes_.size() : cut;
    QByteArray part = bytes_.mid(pos_, end - pos_);
    pos_ = cut < 0 ? bytes_.size() : cut + 4;
    return part;
  }
  QByteArray Rest() {
    QByteArray rest = bytes_.mid(pos_);
    pos_ = bytes_.size();
    return rest;
  }

 private:
  QByteArray bytes_;
  qsizetype pos_ = 0;
};

// A race of n competitors with names, a class, a team and one timed run.
// Only the slots an input used are emptied: clearing all 5050 of them
// would cost more than most inputs take.
inline void FuzzRace(int32_t n) {
  static bool cleared = false;
  if (!cleared) {
    ClearRace(Race);
    cleared = true;
  }
  for (int32_t i = 1; i <= kNumCompSlots; ++i)
    if (i <= Race.NumComps || !Race.Comps[i].Bib.isEmpty()) ClearCompetitor(Race.Comps[i]);
  Race.NumComps = 0;
  Race.SKDeletions.clear();
  for (int32_t i = 1; i <= n; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i), slot);
    if (slot == 0) continue;
    CompType& c = Race.Comps[slot];
    c.LastName = QStringLiteral("Racer%1").arg(i);
    c.FirstName = QStringLiteral("Anna");
    c.Class = QStringLiteral("U16");
    c.Team = QStringLiteral("Team%1").arg(i % 3);
    c.Gender = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
    const int32_t r = AppendTimeRecord(c);
    if (r > 0) {
      TimeType& t = c.Results[size_t(r - 1)];
      t.Start = 36'000'000 + i * 60'000;
      t.Finish = t.Start + 61'000 + i * 137;
      t.Status = StatusTime;
    }
  }
}
