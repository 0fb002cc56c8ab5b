#pragma once
// The timing hub's configuration: which timer is connected and how, which
// timer input feeds which timing channel, the lockouts, the speed-trap inputs
// and the scoreboard outputs that share the hub. Also the three constant
// tables that describe every supported timer (serial, LAN, USB), with the
// default input maps that replace the maps whenever the timer type changes.
//
// Channels seen by the timing screens: single course and cross-country
// 1 start, 2 finish, 3..8 intermediates 1..6; dual screens 1 left start,
// 2 left finish, 3 right start, 4 right finish; 1000 + bib for a net time.

#include <QString>
#include <array>
#include <cstdint>

inline constexpr int kMaxTimerInputs = 16;

// Map 1: input -> single-course channel (0..8); map 2: input -> dual-course
// channel (0..4). Indexed [map 1..2][input 1..16]; 0 = not used.
struct TimerMappingType {
  int8_t Map[3][kMaxTimerInputs + 1] = {};
};

// Input number per speed trap 1..3; 0 = none.
using STMappingType = std::array<int32_t, 4>;

// Connection kinds of SerialLAN.
inline constexpr int kConnectSerial = 0;
inline constexpr int kConnectLAN = 1;
inline constexpr int kConnectUSB = 2;

struct TimingDataType {
  int8_t Port = 0;   // serial port of the timer, 0 = none
  int8_t Index = 0;  // row of SerialTimerTypes, 0 = none
  TimerMappingType Mapping;
  STMappingType STStart{};
  STMappingType STEnd{};
  STMappingType DSTLSt{};
  STMappingType DSTRSt{};
  STMappingType DSTLFini{};
  STMappingType DSTRFini{};
  int8_t SBPort = 0;
  int8_t SBIndex = 0;
  bool SBWC = false;
  // [1,1] start lockout, [1,2] finish lockout (ms); the others are kept and saved.
  int32_t Delay[3][9] = {};
  uint16_t SBBaud = 0;
  bool SBOnly2nd = false;
  uint16_t SBDT = 0;  // seconds a finisher's result is held on the boards
  int32_t TAG980output = 0;
  int32_t TAG980intensity = 0;
  int32_t SBAlgeFormat = 0;
  int32_t CustomSBPort = 0;
  int32_t CustomSBBaud = 0;
  int32_t CustomSBBits = 0;
  int32_t CustomSBStopBits = 0;
  QString CustomSBParity;
  QString CustomSBTime;
  QString CustomSBClear;
  int32_t CustomSBDisplayTime = 0;
  bool CustomSBWorldCupFormat = false;
  QString CustomSBLStart;
  QString CustomSBLData;
  QString CustomSBLAlt;
  QString CustomSBLEnd;
  int32_t CustomSBLNum = 0;
  int32_t CustomSBLFreeze = 0;
  QString CustomSBUDPIP;
  QString CustomSBUDPPort;
  bool CustomSBUDPChecked = false;
  int32_t SerialLAN = 0;  // kConnectSerial, kConnectLAN or kConnectUSB
  int32_t LANTimerIndex = 0;
  int32_t USBTimerIndex = 0;
  QString LANTimerIP;
  int32_t LANTimerPort = 0;
  bool RaceTime2CaptureStarts = false;
};

inline constexpr int32_t kDefaultLockoutMs = 2500;
// The custom scoreboard page's number limits: lines a leader page holds,
// seconds a page stays, the (stored only) hold time.
inline constexpr int32_t kCustomSBLNumMin = 1;
inline constexpr int32_t kCustomSBLFreezeMin = 3;
inline constexpr int32_t kCustomSBDisplayTimeMin = 3;
inline constexpr int32_t kCustomSBNumberMax = 999;
// A stored page number as the page can hold it: 0 or less is unset (the
// page keeps its default), anything else is brought into minimum..999.
int32_t CustomSBPageNumber(int32_t stored, int32_t minimum);
inline constexpr uint16_t kDefaultSBDT = 10;

// Clears the record, then the lockouts to 2500 ms and the board hold to 10 s.
void InitTimingData(TimingDataType& data);

using InputMapType = std::array<int8_t, kMaxTimerInputs + 1>;           // [1..16]
using InputDescriptionType = std::array<QString, kMaxTimerInputs + 1>;  // [1..16]

struct ExternalTimerType {
  int32_t Baud = 0;
  QChar Parity = QLatin1Char('N');
  uint8_t DataBits = 0;
  uint8_t StopBits = 0;
  int32_t Inputs = 0;
  InputMapType SingleMap{};
  InputMapType DualMap{};
  InputDescriptionType Captions;
};

struct LANTimerType {
  QString IP;
  int32_t Port = 0;
  int32_t Inputs = 0;
  InputMapType SingleMap{};
  InputMapType DualMap{};
  InputDescriptionType Captions;
};

struct USBTimerType {
  int32_t Inputs = 0;
  InputMapType SingleMap{};
  InputMapType DualMap{};
  InputDescriptionType Captions;
};

inline constexpr int kSerialTimerTypeCount = 26;  // rows 0..25
inline constexpr int kLANTimerTypeCount = 4;      // rows 0..3
inline constexpr int kUSBTimerTypeCount = 2;      // rows 0..1

// Row 0's line speed is the one value the hub may change (0 becomes 2400
// when the serial port is set up); everything else is read only.
extern std::array<ExternalTimerType, kSerialTimerTypeCount> SerialTimerTypes;
extern const std::array<LANTimerType, kLANTimerTypeCount> LANTimerTypes;
extern const std::array<USBTimerType, kUSBTimerTypeCount> USBTimerTypes;

// The texts of the hub's lists; the position in the list is what is stored.
extern const std::array<QString, kSerialTimerTypeCount> SerialTimerTypeNames;
extern const std::array<QString, kLANTimerTypeCount> LANTimerTypeNames;
extern const std::array<QString, kUSBTimerTypeCount> USBTimerTypeNames;

// The default LAN address of the LAN timer types; the operator changes it.
inline constexpr const char* kDefaultLANTimerIP = "192.168.1.100";

// Timer types that deliver net times (elapsed time with a bib) only.
bool SerialTimerGivesNetTimes(int index);
bool LANTimerGivesNetTimes(int index);

// Overwrites both maps with the default maps of the timer type that the
// connection kind selects. Called whenever the timer type or the connection
// kind changes: a custom map lives only as long as its timer type.
void SetDefaultInputMaps(TimingDataType& data);
