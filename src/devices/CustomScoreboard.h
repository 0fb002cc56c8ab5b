#pragma once
// The custom scoreboard of the timing hub: a display whose protocol the
// user writes as templates in the custom report line language, with
// character codes ("#13." decimal, "$0D." hexadecimal) for the bytes a
// board needs. It follows the typed scoreboard's competitor ("Display
// Competitor") or pages through the ranked field once a second ("Display
// Leader Board Data"), over its own serial port and/or UDP. The port and
// the socket belong to the hub's window; they are reached through the
// outputs it installs.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/TimingData.h"

class TScoreboard;

// "#65." and "$41." both give "A": one to three characters before a ".",
// decimal after "#" (not a number: 0), hexadecimal after "$". Throws when
// a "$" code is not hexadecimal.
QString ExpandCharCodes(const QString& Text);

struct CustomScoreboardOutputs {
  // The serial port: open, its free output bytes, a write.
  std::function<bool()> SerialOpen;
  std::function<int64_t()> SerialFreeWriteBuffer;
  std::function<void(const QByteArray&)> SerialWrite;
  // "Send via UDP" is checked; one datagram to the target.
  std::function<bool()> UDPChecked;
  std::function<void(const QByteArray&)> SendDatagram;
};

class TCustomScoreboard {
 public:
  // The hub's working copy of the settings.
  TimingDataType* TimingData;
  CustomScoreboardOutputs Outputs;
  // CustomSBRadio: 0 "Display Competitor", 1 "Display Leader Board Data".
  int32_t Mode = 0;
  int32_t LeaderPageStart = 1;
  int32_t LeaderTickCount = 0;

  TCustomScoreboard();

  // One output line of a template for a competitor slot: expanded, the
  // quotes stripped, the character codes replaced.
  QString BuildLine(const QString& Template, int32_t Slot) const;
  bool Active() const;
  // The time template for CustomSBComp with CustomSBTime.
  void SendCustomTime();
  // The clear template.
  void SendCustomClear();
  // "Send Test Data" of the time line: 1:23:45.678 for slot 1.
  void SendTestTime();
  // The typed board's result or running time (board 1).
  void CompetitorTime(int32_t Slot, int32_t TimeMs);
  // CustomSBRadioClick: item 1 restarts the leader board at page 1.
  void SelectMode(int32_t Item);
  // The leader board's 1 s tick.
  void CustomSBTimerTimer();
  // The typed scoreboard's calls lead here.
  void InstallHooks(TScoreboard& board);

 private:
  void send(const QString& templ, int32_t slot);
};

extern TCustomScoreboard CustomScoreboard;
