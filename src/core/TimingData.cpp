/*
 * Builds the lookup tables of serial, LAN and USB timers and fills timing configuration records
 * with defaults. Helpers make the input maps and captions, row builders combine them, and the
 * tables are constructed once during static initialization. A timer is known by its row number
 * alone, so the settings tables, the name lists and the net-time tests must keep the same
 * numbering. SetDefaultInputMaps copies the selected row's maps into a record; InitTimingData
 * leaves both maps at zero.
 */
#include "core/TimingData.h"

#include <algorithm>

#include "core/ErrorLog.h"

namespace {
InputMapType startFinishMap() {
  InputMapType m{};
  m[1] = 1;
  m[2] = 2;
  return m;
}

// Dual map "1->1, 2->2, 3->3, 4->4" or, for the ALGE channel layout,
// "1->1, 2->2, 4->3, 5->4" (input 3 is an intermediate of course A).
InputMapType dualMap(bool skipInput3) {
  InputMapType m{};
  m[1] = 1;
  m[2] = 2;
  if (skipInput3) {
    m[4] = 3;
    m[5] = 4;
  } else {
    m[3] = 3;
    m[4] = 4;
  }
  return m;
}

// Caption i shows first + i - 1, so eight captions with first = 0 run from 0 in c[1] to 7 in c[8].
// Slot 0 stays empty, and count must not exceed kMaxTimerInputs, the last index.
InputDescriptionType numbered(const QString& prefix, int count, int first = 1) {
  InputDescriptionType c;
  for (int i = 1; i <= count; ++i) c[i] = prefix + QString::number(first + i - 1);
  return c;
}

InputDescriptionType listed(std::initializer_list<const char*> texts) {
  InputDescriptionType c;
  int i = 1;
  for (const char* t : texts) c[i++] = QString::fromLatin1(t);
  return c;
}

// The texts count from 0 and the inputs from 1, hence i - 1: input 4 shows "Start on B (c3)", the
// input that dualMap(true) sends to channel 3. The 16 texts are the limit for count.
InputDescriptionType algeList(int count) {
  static const char* const kAlge[] = {"Start on A (c0)", "Finish on A (c1)", "Int. on A (c2)", "Start on B (c3)",
                                      "Finish on B (c4)", "Int. on B (c5)",  "Start on C (c6)", "Finish on C (c7)",
                                      "Int. on C (c8)",  "c9",               "c10",             "c11",
                                      "c12",             "c13",              "c14",             "c15"};
  InputDescriptionType c;
  for (int i = 1; i <= count; ++i) c[i] = QString::fromLatin1(kAlge[i - 1]);
  return c;
}

InputDescriptionType summitList() {
  InputDescriptionType c = numbered(QStringLiteral("Device 1 Input "), 8);
  for (int i = 1; i <= 4; ++i) c[8 + i] = QStringLiteral("Device 2 Input ") + QString::number(i);
  // This run continues after slot 12: d = 3 fills slot 13 and d = 6 fills slot 16, the last one.
  for (int d = 3; d <= 6; ++d) c[10 + d] = QStringLiteral("Device %1 Input 1").arg(d);
  return c;
}

// Rows made here share parity N and the start/finish single map; algeDual only selects the dual
// map that leaves input 3 unused.
ExternalTimerType serial(int baud, int dataBits, int stopBits, int inputs, bool algeDual,
                         InputDescriptionType captions) {
  ExternalTimerType t;
  t.Baud = baud;
  t.Parity = QLatin1Char('N');
  t.DataBits = uint8_t(dataBits);
  t.StopBits = uint8_t(stopBits);
  t.Inputs = inputs;
  t.SingleMap = startFinishMap();
  t.DualMap = dualMap(algeDual);
  t.Captions = std::move(captions);
  return t;
}

// Row 0 is not assigned and keeps the member defaults, so choosing "none" gives zero inputs and
// two empty maps.
std::array<ExternalTimerType, kSerialTimerTypeCount> makeSerialTimerTypes() {
  const auto inputs = [](int n) { return numbered(QStringLiteral("Input "), n); };
  const auto raceTime2 = listed({"Start", "Stop", "Lap", "Aux"});
  std::array<ExternalTimerType, kSerialTimerTypeCount> t;
  t[1] = serial(9600, 8, 1, 16, false, inputs(16));
  t[2] = serial(9600, 8, 1, 16, false, inputs(16));
  t[3] = serial(2400, 8, 1, 8, false, inputs(8));
  t[4] = serial(1200, 8, 1, 2, false, inputs(2));
  t[5] = serial(9600, 8, 1, 10, true, algeList(10));
  t[6] = serial(4800, 8, 1, 16, true, algeList(16));
  t[7] = serial(2400, 8, 1, 16, true, algeList(16));
  t[8] = serial(2400, 8, 1, 4, false,
                listed({"Start on DIN plug", "Finish on DIN plug", "Intermediate on DIN", "Banana Jacks"}));
  t[9] = serial(2400, 7, 2, 8, false, inputs(8));
  t[10] = serial(1200, 8, 1, 4, false, raceTime2);
  t[11] = serial(2400, 8, 1, 4, false, raceTime2);
  t[12] = serial(2400, 8, 1, 4, false, {});
  t[13] = serial(2400, 8, 1, 2, false, {});
  t[14] = serial(9600, 8, 1, 4, false, inputs(4));
  t[15] = serial(9600, 8, 1, 8, false, inputs(8));
  t[16] = serial(9600, 8, 1, 16, false, inputs(16));
  t[17] = serial(2400, 8, 1, 10, true, algeList(10));
  t[18] = serial(9600, 8, 1, 8, false,
                 listed({"Start", "Stop", "Lap 1", "Lap 2/Aux", "Lap 3", "Lap 4", "Lap 5", "Lap 6"}));
  t[19] = serial(9600, 8, 1, 16, false, summitList());
  t[20] = serial(9600, 8, 1, 3, false, listed({"Receiver 1", "Receiver 2", "Transmitter 1"}));
  // The shared dual map also assigns input 4, which this timer does not have, so the entry is
  // cleared after the row is built.
  t[20].DualMap[4] = 0;  // three inputs: 1->1, 2->2, 3->3
  t[21] = serial(9600, 8, 1, 8, true, numbered(QStringLiteral("Channel "), 8, 0));
  t[22] = serial(9600, 8, 1, 16, false, inputs(16));
  t[23] = serial(9600, 8, 1, 4, false, raceTime2);
  t[24] = serial(9600, 8, 1, 16, false, inputs(16));
  t[25] = serial(9600, 8, 1, 16, false, inputs(16));
  return t;
}

LANTimerType lan(int port, int inputs, InputDescriptionType captions) {
  LANTimerType t;
  t.IP = QString::fromLatin1(kDefaultLANTimerIP);
  t.Port = port;
  t.Inputs = inputs;
  t.SingleMap = startFinishMap();
  t.DualMap = dualMap(false);
  t.Captions = std::move(captions);
  return t;
}

std::array<LANTimerType, kLANTimerTypeCount> makeLANTimerTypes() {
  std::array<LANTimerType, kLANTimerTypeCount> t;
  t[0].IP = QStringLiteral("0.0.0.0");
  t[1] = lan(7000, 16, numbered(QStringLiteral("Input "), 16));
  t[2] = lan(7000, 16, numbered(QStringLiteral("Input "), 16));
  t[3] = lan(21968, 8, listed({"Start", "Stop", "Lap 1", "Lap 2/Aux", "Lap 3", "Lap 4", "Lap 5", "Lap 6"}));
  return t;
}

std::array<USBTimerType, kUSBTimerTypeCount> makeUSBTimerTypes() {
  std::array<USBTimerType, kUSBTimerTypeCount> t;
  t[1].Inputs = 8;
  t[1].SingleMap = startFinishMap();
  t[1].DualMap = dualMap(true);
  t[1].Captions = numbered(QStringLiteral("Channel "), 8, 0);
  return t;
}
}  // namespace

std::array<ExternalTimerType, kSerialTimerTypeCount> SerialTimerTypes = makeSerialTimerTypes();
const std::array<LANTimerType, kLANTimerTypeCount> LANTimerTypes = makeLANTimerTypes();
const std::array<USBTimerType, kUSBTimerTypeCount> USBTimerTypes = makeUSBTimerTypes();

// The position must match the row in makeSerialTimerTypes. A surplus text does not compile, but a
// missing one does, and leaves the last name empty.
const std::array<QString, kSerialTimerTypeCount> SerialTimerTypeNames = {
    QStringLiteral("none"),
    QStringLiteral("TAG Heuer CP 520/705"),
    QStringLiteral("TAG Heuer PTB 605 (1 of 2)"),
    QStringLiteral("TAG Heuer 503"),
    QStringLiteral("TAG Heuer 505"),
    QStringLiteral("ALGE TdC8000 Plus  (9600)"),
    QStringLiteral("ALGE S4  (default of 4800)"),
    QStringLiteral("ALGE S4  (modified to 2400)"),
    QStringLiteral("ALGE Comet"),
    QStringLiteral("ALGE S3"),
    QStringLiteral("MicroGate RaceTime2 (1200)"),
    QStringLiteral("MicroGate RaceTime2 (2400)"),
    QStringLiteral("ALGE TdC4000/8000"),
    QStringLiteral("TAG Heuer 502"),
    QStringLiteral("Timetech SKI PRO 3000"),
    QStringLiteral("ALGE TIMY  (default 9600)"),
    QStringLiteral("TAG Heuer PTB605 ver 13"),
    QStringLiteral("ALGE TdC8000 Plus  (2400)"),
    QStringLiteral("RTPro / REIPro/ REI2"),
    QStringLiteral("Summit Systems SRT1000"),
    QStringLiteral("TAG Heuer 650"),
    QStringLiteral("ALGE TIMY Dual Timer (9600)"),
    QStringLiteral("TAG 520/705 Net Times Only"),
    QStringLiteral("MicroGate RaceTime2 (9600)"),
    QStringLiteral("TAG Heuer CP 540/545/440 / FDS"),
    QStringLiteral("TAG Heuer CP 540/545/440  Net Times"),
};

const std::array<QString, kLANTimerTypeCount> LANTimerTypeNames = {
    QStringLiteral("none"),
    QStringLiteral("TAG Heuer CP 540/545"),
    QStringLiteral("TAG Heuer CP 540/545  Net Times Only"),
    QStringLiteral("Microgate RTPro and REIPro"),
};

const std::array<QString, kUSBTimerTypeCount> USBTimerTypeNames = {
    QStringLiteral("none"),
    QStringLiteral("ALGE Timy"),
};

void InitTimingData(TimingDataType& data) {
  try {
    // The reset replaces the whole record, so it must come before the defaults below. Delay
    // entries not set afterwards stay 0.
    data = TimingDataType{};
    data.Delay[1][1] = kDefaultLockoutMs;
    data.Delay[1][2] = kDefaultLockoutMs;
    for (int c = 1; c <= 4; ++c) data.Delay[2][c] = kDefaultLockoutMs;
    data.SBDT = kDefaultSBDT;
  } catch (...) {
    LogCurrentException(QStringLiteral("TimingTest"), 3101);
  }
}

int32_t CustomSBPageNumber(int32_t stored, int32_t minimum) {
  // This test must precede the clamp, or an unset number would be raised to the minimum. With
  // minimum 3, a stored -5 gives 0, 2 gives 3, 40 stays 40 and 1200 gives 999. std::clamp needs
  // minimum to be no more than kCustomSBNumberMax.
  if (stored <= 0) return 0;
  return std::clamp(stored, minimum, kCustomSBNumberMax);
}

// These are row numbers of SerialTimerTypes and must follow any renumbering there; an index
// outside the table gives false.
bool SerialTimerGivesNetTimes(int index) { return index == 12 || index == 22 || index == 25; }

bool LANTimerGivesNetTimes(int index) { return index == 2; }

void SetDefaultInputMaps(TimingDataType& data) {
  // The all-zero map is the fallback: an index outside its table clears both maps instead of
  // reading past the array.
  static const InputMapType kNone{};
  const InputMapType* single = &kNone;
  const InputMapType* dual = &kNone;
  switch (data.SerialLAN) {
    case kConnectLAN:
      if (data.LANTimerIndex >= 0 && data.LANTimerIndex < kLANTimerTypeCount) {
        single = &LANTimerTypes[data.LANTimerIndex].SingleMap;
        dual = &LANTimerTypes[data.LANTimerIndex].DualMap;
      }
      break;
    case kConnectUSB:
      if (data.USBTimerIndex >= 0 && data.USBTimerIndex < kUSBTimerTypeCount) {
        single = &USBTimerTypes[data.USBTimerIndex].SingleMap;
        dual = &USBTimerTypes[data.USBTimerIndex].DualMap;
      }
      break;
    // A connection kind other than LAN or USB, even an unknown value, is handled as serial.
    default:
      if (data.Index >= 0 && data.Index < kSerialTimerTypeCount) {
        single = &SerialTimerTypes[data.Index].SingleMap;
        dual = &SerialTimerTypes[data.Index].DualMap;
      }
      break;
  }
  // Unused inputs are copied too, because their zeros must erase the channels left by the previous
  // timer.
  for (int i = 1; i <= kMaxTimerInputs; ++i) {
    data.Mapping.Map[1][i] = (*single)[i];
    data.Mapping.Map[2][i] = (*dual)[i];
  }
}
