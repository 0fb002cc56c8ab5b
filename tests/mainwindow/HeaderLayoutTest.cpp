/*
 * Checks how race options decide what header controls show, and how timer input mappings are
 * stored. Each layout test sets the global RaceOptions, asks for the list of control states and
 * looks controls up by name and form with Of(). The mapping tests stand in for the dialog through
 * HeaderLayoutHooks and then compare the settings, the hub and the disk. These objects are global,
 * so the fixtures reset the hooks around each test and point the data folders at a temporary one.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/RaceFile.h"
#include "core/RaceFixture.h"
#include "core/SetDataPath.h"
#include "devices/TimingHub.h"
#include "mainwindow/HeaderLayout.h"

namespace {
// Layout tests read computed ControlState values rather than real widgets, so a new control can be
// checked by its name alone.
class HeaderLayoutTest : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    // A hook left over from an earlier test would hold references to that test's dead locals.
    HeaderLayoutHooks = HeaderLayoutHooksType{};
  }
  void TearDown() override {
    HeaderLayoutHooks = HeaderLayoutHooksType{};
    RaceFixture::TearDown();
  }
  // The last state given for the control of that form.
  static ControlState Of(const std::vector<ControlState>& states, const char* name,
                         LayoutForm form = LayoutForm::Main) {
    // Visible, Enabled and Caption are merged separately, so a later state that sets just Enabled
    // leaves an earlier Caption in place. A property that no state sets stays empty; test it with
    // has_value() before dereferencing where that can happen.
    ControlState found;
    for (const ControlState& s : states)
      if (s.Form == form && s.Name == QLatin1String(name)) {
        if (s.Visible) found.Visible = s.Visible;
        if (s.Enabled) found.Enabled = s.Enabled;
        if (s.Caption) found.Caption = s.Caption;
      }
    return found;
  }
  // Builds the whole list afresh on each call, so a change to RaceOptions between two checks takes
  // effect at once. Both flags are off here; tests that need them on call HeaderLayoutStates
  // themselves.
  static ControlState Of(const char* name, LayoutForm form = LayoutForm::Main) {
    return Of(HeaderLayoutStates(false, false), name, form);
  }
};

TEST_F(HeaderLayoutTest, DualCourseNamesTheCoursesAndSingleNamesTheRuns) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  EXPECT_EQ(QStringLiteral("Red Course"), *Of("SortByRun1Option").Caption);
  EXPECT_EQ(QStringLiteral("Blue Course"), *Of("SortByRun2Option").Caption);
  EXPECT_EQ(QStringLiteral("Left Course"), *Of("Course1Label").Caption);
  EXPECT_EQ(QStringLiteral("Right Course"), *Of("Course2Label").Caption);
  EXPECT_TRUE(*Of("Course1Edit").Visible);
  EXPECT_TRUE(*Of("SwapCourseColorsButton").Visible);
  EXPECT_TRUE(*Of("CourseDescriptionsBox").Visible);
  EXPECT_TRUE(*Of("DualCourseOptionsRadio").Visible);
  EXPECT_FALSE(*Of("SingleCourseOptionsRadio").Visible);
  EXPECT_EQ(QStringLiteral("Within each course... "), *Of("RanksByRunRadio").Caption);
  EXPECT_TRUE(*Of("RollingDragRaceCheckBox").Visible);
  QString name;
  // The name comes back through the argument, and the same variable is reused below, so each call
  // must overwrite it.
  Course1Name(name);
  EXPECT_EQ(QStringLiteral("Red"), name);

  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  EXPECT_EQ(QStringLiteral("Run &1"), *Of("SortByRun1Option").Caption);
  EXPECT_EQ(QStringLiteral("Run &2"), *Of("SortByRun2Option").Caption);
  EXPECT_EQ(QStringLiteral("Run 1"), *Of("Course1Label").Caption);
  EXPECT_FALSE(*Of("Course2Edit").Visible);
  EXPECT_FALSE(*Of("RollingDragRaceCheckBox").Visible);
  EXPECT_EQ(QString(), *Of("RanksByRunRadio").Caption);
  Course2Name(name);
  EXPECT_EQ(QStringLiteral("Run 2"), name);

  // Option 10 of a single course race pairs the runs: the first course stands for runs 1 and 2,
  // the second for 3 and 4. Labels and course names must both follow.
  RaceOptions.SingleCourseOptionsRadio = 10;
  EXPECT_EQ(QStringLiteral("Best 1/2"), *Of("Course1Label").Caption);
  EXPECT_EQ(QStringLiteral("Best 3/4"), *Of("Course2Label").Caption);
  Course1Name(name);
  EXPECT_EQ(QStringLiteral("Best 1/2"), name);
}

TEST_F(HeaderLayoutTest, TimingMenuFollowsTheRaceType) {
  struct Case {
    int32_t type;
    bool drag;
    bool single, dual, xc, dragShown;
  };
  // The drag flag counts in a dual race alone: type 1 with drag turns the ordinary dual item off
  // and shows the drag item, while type 2 with drag still gives plain cross-country timing.
  for (const Case& c : std::vector<Case>{{0, false, true, false, false, false},
                                         {1, false, false, true, false, false},
                                         {1, true, false, false, false, true},
                                         {2, true, false, false, true, false}}) {
    RaceOptions.RaceTypeRadio = c.type;
    RaceOptions.RollingDragRaceCheckBox = c.drag;
    const auto s = TimingMenuStates();
    EXPECT_EQ(c.single, *Of(s, "SingleCourseTiming1").Enabled) << c.type << c.drag;
    EXPECT_EQ(c.dual, *Of(s, "DualCourseTiming1").Enabled) << c.type << c.drag;
    EXPECT_EQ(c.xc, *Of(s, "XCTiming1").Enabled) << c.type << c.drag;
    EXPECT_EQ(c.dragShown, *Of(s, "DualrollingDragRaceTiming1").Visible) << c.type << c.drag;
  }
}

// One option drives the field in the competitor editor, the block editor and the sort menu, so all
// of them are checked in both directions.
TEST_F(HeaderLayoutTest, OptionalFieldsShowInBothEditorsAndTheSortMenu) {
  RaceOptions.CityUsed = false;
  RaceOptions.AddressUsed = true;
  EXPECT_FALSE(*Of("CityEdit", LayoutForm::EditComp).Visible);
  EXPECT_FALSE(*Of("CityLabel", LayoutForm::BlockEdit).Visible);
  EXPECT_FALSE(*Of("SortByCityOption").Visible);
  EXPECT_TRUE(*Of("AddressEdit", LayoutForm::EditComp).Visible);
  // The address is edited one competitor at a time only.
  EXPECT_FALSE(Of("AddressEdit", LayoutForm::BlockEdit).Visible.has_value());
  RaceOptions.CityUsed = true;
  EXPECT_TRUE(*Of("CityEdit", LayoutForm::BlockEdit).Visible);
  EXPECT_TRUE(*Of("SortByCityOption").Visible);
}

TEST_F(HeaderLayoutTest, CustomFieldsTakeTheirNames) {
  RaceOptions.Custom1Used = true;
  // A name of blanks counts as no name, so the caption falls back to "Custom1".
  RaceOptions.Custom1Edit = QStringLiteral("   ");
  RaceOptions.Custom2Used = true;
  RaceOptions.Custom2Edit = QStringLiteral("Club");
  EXPECT_EQ(QStringLiteral("Custom1"), *Of("SortByCustom1Option").Caption);
  EXPECT_EQ(QStringLiteral("Club"), *Of("SortByCustom2Option").Caption);
  EXPECT_EQ(QStringLiteral("Custom3"), *Of("SortByCustom3Option").Caption);
  EXPECT_FALSE(*Of("SortByCustom3Option").Visible);
  EXPECT_EQ(QStringLiteral("Club"), *Of("Custom2Label", LayoutForm::EditComp).Caption);
  EXPECT_TRUE(*Of("Custom2Edit", LayoutForm::BlockEdit).Visible);
  // An unused custom field still gets a sort menu caption, though hidden, but the editor label
  // gets no caption at all.
  EXPECT_FALSE(Of("Custom3Label", LayoutForm::EditComp).Caption.has_value());
}

TEST_F(HeaderLayoutTest, CrossCountryAndOptionControls) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  RaceOptions.USCSACheckBox = true;
  // Both arguments are on together, so this list shows their joint effect on the download, display
  // and timer items; the second list below turns both off.
  const auto s = HeaderLayoutStates(true, true);
  EXPECT_TRUE(*Of(s, "IntermediatesComboBox").Visible);
  EXPECT_TRUE(*Of(s, "IntermediatesComboBox", LayoutForm::EditComp).Visible);
  EXPECT_TRUE(*Of(s, "StartTODEdit", LayoutForm::BlockEdit).Visible);
  EXPECT_TRUE(*Of(s, "PublishedStartTimes1").Visible);
  EXPECT_TRUE(*Of(s, "AssignedStartRun11").Visible);
  EXPECT_TRUE(*Of(s, "StartRun11").Enabled);
  EXPECT_TRUE(*Of(s, "CanoeSlalomCheckBox").Visible);
  EXPECT_FALSE(*Of(s, "RanksByRunRadio").Visible);
  EXPECT_FALSE(*Of(s, "SKDisplayLabel1").Visible);
  EXPECT_FALSE(*Of(s, "XCCourseOptionsRadio").Visible);
  EXPECT_TRUE(*Of(s, "USCSADownloadButton").Visible);
  EXPECT_TRUE(*Of(s, "ToDakButton").Visible);
  EXPECT_TRUE(*Of(s, "ReportsToTimerMenuItem2").Enabled);
  const auto none = HeaderLayoutStates(false, false);
  EXPECT_FALSE(*Of(none, "DakButton1").Visible);
  EXPECT_FALSE(*Of(none, "ReportsToTimerMenuItem").Enabled);
}

class MappingTest : public HeaderLayoutTest {
 protected:
  QTemporaryDir dir;
  void SetUp() override {
    HeaderLayoutTest::SetUp();
    // The settings file is written under these folders, so they must point at the temporary one
    // before a test accepts the dialog.
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    FileBusy = false;
    InitDefaults(Defaults);
  }
};

TEST_F(MappingTest, CaptionNamesTheConnectedTimer) {
  // Each connection kind reads its own index field. Serial names carry no prefix, while LAN and
  // USB names do.
  TimingDataType d;
  d.SerialLAN = kConnectSerial;
  d.Index = 1;
  EXPECT_EQ(QStringLiteral("Input Mapping for ") + SerialTimerTypeNames[1], InputMappingCaption(d));
  d.SerialLAN = kConnectLAN;
  d.LANTimerIndex = 1;
  EXPECT_EQ(QStringLiteral("Input Mapping for LAN ") + LANTimerTypeNames[1], InputMappingCaption(d));
  d.SerialLAN = kConnectUSB;
  d.USBTimerIndex = 1;
  EXPECT_EQ(QStringLiteral("Input Mapping for USB ") + USBTimerTypeNames[1], InputMappingCaption(d));
}

// The fake dialog edits its data before it answers, so the first run proves that edits are thrown
// away on cancel and the second that they are kept on OK. Ports 3, 7 and 9 differ so that the
// check can tell which copy a port came from.
TEST_F(MappingTest, OkStoresTheMapsInTheSettingsAndTheHubCancelChangesNothing) {
  Defaults.TimingData.Port = 3;
  // The hub is global and outlives the test; its data is put back in the last line.
  const TimingDataType keptHub = TimingHub.TimingData;
  TimingDataType& hub = TimingHub.TimingData;
  InitTimingData(hub);
  hub.Port = 7;
  bool ok = false;
  QString caption;
  // ok is captured by reference, so changing it later changes the answer of the same hook.
  HeaderLayoutHooks.RunInputMapping = [&](const QString& c, TimingDataType& d) {
    caption = c;
    d.Mapping.Map[1][4] = 2;
    d.STStart[1] = 5;
    d.Port = 9;  // not a mapping: must not be taken
    return ok;
  };
  EXPECT_FALSE(RunMappingDialog());
  EXPECT_EQ(0, Defaults.TimingData.Mapping.Map[1][4]);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Defaults.xml"))));
  ok = true;
  EXPECT_TRUE(RunMappingDialog());
  EXPECT_TRUE(caption.startsWith(QStringLiteral("Input Mapping for ")));
  EXPECT_EQ(2, Defaults.TimingData.Mapping.Map[1][4]);
  EXPECT_EQ(5, Defaults.TimingData.STStart[1]);
  // Settings and hub each keep their own port, 3 and 7: just the mapping data is copied, not the
  // whole structure.
  EXPECT_EQ(3, Defaults.TimingData.Port);
  EXPECT_EQ(2, hub.Mapping.Map[1][4]);
  EXPECT_EQ(5, hub.STStart[1]);
  EXPECT_EQ(7, hub.Port);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Defaults.xml"))));
  TimingHub.TimingData = keptHub;
}
}  // namespace
