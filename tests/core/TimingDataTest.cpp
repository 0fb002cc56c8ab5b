/*
 * Pins down the values that timing setup starts from: what InitTimingData and InitDefaults write
 * over a used record, what the serial, LAN and USB timer tables hold, and how SetDefaultInputMaps
 * fills a record's maps from them. Tables are indexed by timer type, their captions and maps by
 * input number from 1. In a record's Mapping, Map[1] receives the table's single map and Map[2]
 * its dual map. SerialLAN decides which table is read, and with it which of the record's index
 * fields counts.
 */
#include <gtest/gtest.h>

#include "core/TimingData.h"

namespace {
TEST(TimingData, InitGivesLockoutsBoardHoldAndNothingElse) {
  TimingDataType d;
  // Each field set here differs from its default, so the checks after the call show that it was
  // really overwritten.
  d.Port = 3;
  d.Index = 5;
  d.Mapping.Map[1][7] = 4;
  d.CustomSBTime = QStringLiteral("x");
  d.Delay[1][3] = 99;
  d.SerialLAN = kConnectLAN;
  InitTimingData(d);
  EXPECT_EQ(0, d.Port);
  EXPECT_EQ(0, d.Index);
  EXPECT_EQ(0, d.Mapping.Map[1][7]);
  EXPECT_TRUE(d.CustomSBTime.isEmpty());
  EXPECT_EQ(kConnectSerial, d.SerialLAN);
  EXPECT_EQ(0, d.SBPort);
  EXPECT_EQ(10, d.SBDT);
  // Row 1 has 2500 in two columns and row 2 in four, matching the two channels a single map
  // reaches and the four of a dual map. The 99 planted in Delay[1][3] has to be gone.
  EXPECT_EQ(2500, d.Delay[1][1]);
  EXPECT_EQ(2500, d.Delay[1][2]);
  EXPECT_EQ(0, d.Delay[1][3]);
  EXPECT_EQ(0, d.Delay[1][4]);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(2500, d.Delay[2][c]) << c;
  for (int c = 5; c <= 8; ++c) EXPECT_EQ(0, d.Delay[2][c]) << c;
}

// What one serial timer type is expected to hold. An empty lastCaption turns off the check of the
// last input's caption, as for types 12 and 13, which have inputs but no captions.
struct SerialRow {
  int index;
  const char* name;
  int baud;
  int dataBits;
  int stopBits;
  int inputs;
  const char* firstCaption;
  const char* lastCaption;  // caption of the last input
  // Chooses the dual map that leaves input 3 out and feeds channels 3 and 4 from inputs 4 and 5.
  bool algeDual;
};

TEST(TimingData, EverySerialTimerTypeHasItsLineSettingsMapsAndCaptions) {
  const SerialRow rows[] = {
      {1, "TAG Heuer CP 520/705", 9600, 8, 1, 16, "Input 1", "Input 16", false},
      {2, "TAG Heuer PTB 605 (1 of 2)", 9600, 8, 1, 16, "Input 1", "Input 16", false},
      {3, "TAG Heuer 503", 2400, 8, 1, 8, "Input 1", "Input 8", false},
      {4, "TAG Heuer 505", 1200, 8, 1, 2, "Input 1", "Input 2", false},
      {5, "ALGE TdC8000 Plus  (9600)", 9600, 8, 1, 10, "Start on A (c0)", "c9", true},
      {6, "ALGE S4  (default of 4800)", 4800, 8, 1, 16, "Start on A (c0)", "c15", true},
      {7, "ALGE S4  (modified to 2400)", 2400, 8, 1, 16, "Start on A (c0)", "c15", true},
      {8, "ALGE Comet", 2400, 8, 1, 4, "Start on DIN plug", "Banana Jacks", false},
      {9, "ALGE S3", 2400, 7, 2, 8, "Input 1", "Input 8", false},
      {10, "MicroGate RaceTime2 (1200)", 1200, 8, 1, 4, "Start", "Aux", false},
      {11, "MicroGate RaceTime2 (2400)", 2400, 8, 1, 4, "Start", "Aux", false},
      {12, "ALGE TdC4000/8000", 2400, 8, 1, 4, "", "", false},
      {13, "TAG Heuer 502", 2400, 8, 1, 2, "", "", false},
      {14, "Timetech SKI PRO 3000", 9600, 8, 1, 4, "Input 1", "Input 4", false},
      {15, "ALGE TIMY  (default 9600)", 9600, 8, 1, 8, "Input 1", "Input 8", false},
      {16, "TAG Heuer PTB605 ver 13", 9600, 8, 1, 16, "Input 1", "Input 16", false},
      {17, "ALGE TdC8000 Plus  (2400)", 2400, 8, 1, 10, "Start on A (c0)", "c9", true},
      {18, "RTPro / REIPro/ REI2", 9600, 8, 1, 8, "Start", "Lap 6", false},
      {19, "Summit Systems SRT1000", 9600, 8, 1, 16, "Device 1 Input 1", "Device 6 Input 1", false},
      {20, "TAG Heuer 650", 9600, 8, 1, 3, "Receiver 1", "Transmitter 1", false},
      {21, "ALGE TIMY Dual Timer (9600)", 9600, 8, 1, 8, "Channel 0", "Channel 7", true},
      {22, "TAG 520/705 Net Times Only", 9600, 8, 1, 16, "Input 1", "Input 16", false},
      {23, "MicroGate RaceTime2 (9600)", 9600, 8, 1, 4, "Start", "Aux", false},
      {24, "TAG Heuer CP 540/545/440 / FDS", 9600, 8, 1, 16, "Input 1", "Input 16", false},
      {25, "TAG Heuer CP 540/545/440  Net Times", 9600, 8, 1, 16, "Input 1", "Input 16", false},
  };
  // The rows start at type 1, while the table also has entry 0 for no timer: 25 rows and 1 make
  // 26. A new type without a row here fails at this point.
  ASSERT_EQ(size_t(kSerialTimerTypeCount), std::size(rows) + 1);
  EXPECT_EQ(QStringLiteral("none"), SerialTimerTypeNames[0]);
  EXPECT_EQ(0, SerialTimerTypes[0].Inputs);
  for (const auto& r : rows) {
    const auto& t = SerialTimerTypes[r.index];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(QString::fromLatin1(r.name), SerialTimerTypeNames[r.index]);
    EXPECT_EQ(r.baud, t.Baud);
    EXPECT_EQ(QLatin1Char('N'), t.Parity);
    EXPECT_EQ(r.dataBits, t.DataBits);
    EXPECT_EQ(r.stopBits, t.StopBits);
    EXPECT_EQ(r.inputs, t.Inputs);
    EXPECT_EQ(QString::fromLatin1(r.firstCaption), t.Captions[1]);
    if (*r.lastCaption) {
      EXPECT_EQ(QString::fromLatin1(r.lastCaption), t.Captions[r.inputs]);
    }
    // Captions past the type's inputs must be blank; for type 4, with two inputs, the check begins
    // at input 3.
    for (int i = r.inputs + 1; i <= kMaxTimerInputs; ++i) EXPECT_TRUE(t.Captions[i].isEmpty()) << i;
    // Whatever the timer type, the single map sends inputs 1 and 2 to channels 1 and 2 and nothing
    // else anywhere.
    for (int i = 1; i <= kMaxTimerInputs; ++i) EXPECT_EQ(i <= 2 ? i : 0, t.SingleMap[i]) << i;
    // Inputs 1 to 5 give 1, 2, 3, 4, 0 for most types, 1, 2, 0, 3, 4 with algeDual, and 1, 2, 3,
    // 0, 0 for type 20, which has three inputs. The map is not cut to the input count: type 4 has
    // two inputs, yet 3 and 4 are mapped. Slot 0 is unused, and kMaxTimerInputs must not exceed 16
    // or the loop below would run past this array.
    const int expectedDual[17] = {0, 1, 2, r.algeDual ? 0 : 3, r.algeDual ? 3 : (r.index == 20 ? 0 : 4),
                                  r.algeDual ? 4 : 0};
    for (int i = 1; i <= kMaxTimerInputs; ++i) EXPECT_EQ(expectedDual[i], t.DualMap[i]) << "dual input " << i;
  }
  // Inputs count from 1 but the timer's channels from c0, so input 9 is c8.
  EXPECT_EQ(QStringLiteral("Int. on C (c8)"), SerialTimerTypes[6].Captions[9]);
  // Device 2 ends at input 12. Inputs 13 to 16 leave one each for devices 3 to 6, in line with the
  // last caption in the row above.
  EXPECT_EQ(QStringLiteral("Device 2 Input 4"), SerialTimerTypes[19].Captions[12]);
  EXPECT_EQ(QStringLiteral("Device 3 Input 1"), SerialTimerTypes[19].Captions[13]);
}

TEST(TimingData, LanAndUsbTables) {
  EXPECT_EQ(QStringLiteral("TAG Heuer CP 540/545  Net Times Only"), LANTimerTypeNames[2]);
  EXPECT_EQ(QStringLiteral("0.0.0.0"), LANTimerTypes[0].IP);
  EXPECT_EQ(7000, LANTimerTypes[1].Port);
  EXPECT_EQ(7000, LANTimerTypes[2].Port);
  EXPECT_EQ(21968, LANTimerTypes[3].Port);
  EXPECT_EQ(8, LANTimerTypes[3].Inputs);
  EXPECT_EQ(QStringLiteral("Lap 2/Aux"), LANTimerTypes[3].Captions[4]);
  EXPECT_EQ(4, LANTimerTypes[1].DualMap[4]);
  EXPECT_EQ(QStringLiteral("ALGE Timy"), USBTimerTypeNames[1]);
  EXPECT_EQ(8, USBTimerTypes[1].Inputs);
  EXPECT_EQ(QStringLiteral("Channel 7"), USBTimerTypes[1].Captions[8]);
  // Type 12 counts as a net-time timer although its name does not say so, unlike 22 and 25.
  EXPECT_TRUE(SerialTimerGivesNetTimes(12));
  EXPECT_TRUE(SerialTimerGivesNetTimes(22));
  EXPECT_TRUE(SerialTimerGivesNetTimes(25));
  EXPECT_FALSE(SerialTimerGivesNetTimes(1));
  // LAN types have their own numbering, so the serial answers for the same numbers do not carry
  // over.
  EXPECT_TRUE(LANTimerGivesNetTimes(2));
  EXPECT_FALSE(LANTimerGivesNetTimes(1));
}

TEST(TimingData, ATypeChangeReplacesBothMapsAndACustomMapIsGone) {
  TimingDataType d;
  InitTimingData(d);
  d.Index = 1;
  SetDefaultInputMaps(d);
  d.Mapping.Map[1][3] = 5;  // the operator's own map
  // The table has 3 here for type 1, so this 0 is a custom value as well.
  d.Mapping.Map[2][3] = 0;

  d.Index = 6;  // ALGE S4: input 3 feeds no dual channel
  SetDefaultInputMaps(d);
  EXPECT_EQ(0, d.Mapping.Map[1][3]);
  // This was already 0 before the call; the shifted channels in the next two checks are what prove
  // that the new dual map arrived.
  EXPECT_EQ(0, d.Mapping.Map[2][3]);
  EXPECT_EQ(3, d.Mapping.Map[2][4]);
  EXPECT_EQ(4, d.Mapping.Map[2][5]);

  d.Index = 1;  // the same type again does not bring the custom map back
  SetDefaultInputMaps(d);
  EXPECT_EQ(0, d.Mapping.Map[1][3]);
  // The 3 comes from the table again, not the 0 the operator had entered.
  EXPECT_EQ(3, d.Mapping.Map[2][3]);

  // Index stays at 1, whose serial dual map sends input 3 to channel 3. Finding 0 there shows that
  // the USB table was read instead.
  d.SerialLAN = kConnectUSB;
  d.USBTimerIndex = 1;
  SetDefaultInputMaps(d);
  EXPECT_EQ(0, d.Mapping.Map[2][3]);
  EXPECT_EQ(3, d.Mapping.Map[2][4]);

  d.SerialLAN = kConnectLAN;
  // The maps still hold the USB values at this point, so an index outside the table must clear
  // them, not merely skip the copy.
  d.LANTimerIndex = 9;  // out of range: no map at all
  SetDefaultInputMaps(d);
  for (int i = 1; i <= kMaxTimerInputs; ++i) EXPECT_EQ(0, d.Mapping.Map[1][i] + d.Mapping.Map[2][i]);
}
}  // namespace

#include "core/Defaults.h"

namespace {
TEST(Defaults, InitGivesIntervalsKeepCountAndTimingDefaultsButLeavesControls) {
  DefaultsType d;
  d.RecentRace[1] = QStringLiteral("/races/a.xml");
  d.SecondsPerSave = 7;
  d.TimingData.Port = 4;
  d.RTNM[2] = QStringLiteral("x");
  // SettingsControls is a global apart from the DefaultsType record, so InitDefaults(d) must leave
  // this false alone.
  SettingsControls.TimerPrinterChecked = false;
  InitDefaults(d);
  EXPECT_TRUE(d.RecentRace[1].isEmpty());
  EXPECT_TRUE(d.RTNM[2].isEmpty());
  EXPECT_EQ(60, d.SecondsPerSave);
  EXPECT_EQ(5, d.MinutesPerBackup);
  EXPECT_EQ(10, d.BackupsToKeep);
  EXPECT_EQ(0, d.TimingData.Port);
  // InitDefaults resets the nested timing record too, to the same values that InitTimingData
  // gives.
  EXPECT_EQ(2500, d.TimingData.Delay[1][1]);
  EXPECT_EQ(10, d.TimingData.SBDT);
  EXPECT_FALSE(SettingsControls.TimerPrinterChecked);  // a control, not part of the record
  // Puts the global back for later tests, and at the same time shows the values a fresh
  // SettingsControlsType starts with.
  SettingsControls = SettingsControlsType{};
  EXPECT_TRUE(SettingsControls.TimerPrinterChecked);
  EXPECT_EQ(5000, SettingsControls.DSLogoDelayMs);
}
}  // namespace
