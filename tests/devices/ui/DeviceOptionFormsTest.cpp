/*
 * Drives the timing hub's option dialogs as an operator would and checks what reaches the hub's
 * settings, the serial line or a simulated device. Where the hub form takes part,
 * Defaults.TimingData is filled first, because starting the form copies those settings into the
 * global TimingHub. Actions for a modal dialog are queued before the call that opens it, since
 * that call returns only when the dialog has closed. Defaults, TimingHub, the clock and the device
 * pointers are global, so the fixture sets or clears them around the tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/InputMapping.h"
#include "devices/SocatPair.h"
#include "devices/ui/DeviceOptionForms.h"
#include "devices/ui/HubStart.h"
#include "devices/ui/InputMapping.h"
#include "devices/ui/TimingTest.h"
#include "platform/Clock.h"
#include "platform/PTBDevice.h"
#include "platform/SerialPortDirectory.h"
#include "platform/SummitDevice.h"
#include "support/DialogScript.h"
#include "support/TestEnvironment.h"

namespace {
// Runs what the operator does in the next modal dialog of type T.
template <typename T>
void InNextDialog(std::function<void(T*)> act) {
  // The zero delay only queues the action; the dialog's own event loop runs it. So this has to be
  // called before the click that opens the dialog, and a failed ASSERT inside leaves the lambda,
  // not the test.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(dialog);
    // An action that has already closed the dialog leaves it invisible, and then OK is not pressed
    // on top of that.
    if (dialog->isVisible()) dialog->accept();
  });
}

class DeviceOptionFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv(kSerialPortFolderEnv, folder.path().toLocal8Bit());
    // The tests below rely on this moment: 9 and 5 in the time fields, 15.12.26 09h05 on the
    // serial line and 09:05:00 in the Summit call.
    SetTestClock(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 30)));
    ErrorLogEnabled = true;
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    ResetTestHub();
    CurrentDataFolder = folder.path() + QLatin1Char('/');
  }
  void TearDown() override {
    form.reset();
    // The simulators are locals of the test bodies, so the global pointers are cleared here and
    // cannot reach into the next test.
    SetPTBDevice(nullptr);
    SetSummitDevice(nullptr);
    HeaderLayoutHooks.RunInputMapping = nullptr;
    CurrentDataFolder.clear();
    qunsetenv(kSerialPortFolderEnv);
    ClearTestClock();
  }
  // The port and type go into Defaults before the maps are filled from them, and all of it before
  // StartTestHub, which copies the timing part into the hub. Both numbers are narrowed to int8_t.
  void StartHub(int port, int type) {
    Defaults.TimingData.Port = int8_t(port);
    Defaults.TimingData.Index = int8_t(type);
    SetDefaultInputMaps(Defaults.TimingData);
    form = StartTestHub();
  }
  // Makes the serial line with the given port number. It has to exist before StartHub, which opens
  // the port. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
  // value.
  std::unique_ptr<SocatPair> Line(int number) {
    auto pair = std::make_unique<SocatPair>(folder.path(), number);
    EXPECT_TRUE(pair->Start());
    return pair;
  }
  QTemporaryDir folder;
  std::unique_ptr<TTimingTestForm> form;
};

// ------------------------------------------------------------ input mapping

TEST_F(DeviceOptionFormsTest, TheMappingIsAppliedToTheHubsCopyOnOKAndDefaultsComeBackWithAnotherType) {
  StartHub(0, 1);
  InNextDialog<TInputMappingForm>([](TInputMappingForm* d) {
    EXPECT_EQ(QStringLiteral("Input Mapping for TAG Heuer CP 520/705"), d->windowTitle());
    QComboBox* input3 = d->MyComboBox[3];
    EXPECT_EQ(QStringLiteral("- not used -"), input3->itemText(0));
    EXPECT_EQ(QStringLiteral("Intermediate 1"), input3->itemText(3));
    input3->setCurrentIndex(3);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it itself to reach the form's handler.
    emit input3->activated(3);
    // The boxes are numbered from 1: 1 to 16 belong to the first map and 17 to 32 to the second.
    // Box 21 is therefore input 5 of the second map and ends up in Map[2][5].
    QComboBox* dual5 = d->MyComboBox[16 + 5];
    EXPECT_EQ(QStringLiteral("Right (Blue) Finish"), dual5->itemText(4));
    dual5->setCurrentIndex(4);
    emit dual5->activated(4);
    QComboBox* trap = d->findChild<QComboBox*>(QStringLiteral("STCombo2End"));
    EXPECT_EQ(QStringLiteral("not used"), trap->itemText(0));
    trap->setCurrentIndex(7);
    emit trap->activated(7);
  });
  // The click returns after the scripted dialog has been accepted, so the hub's copy can be
  // checked on the next line.
  form->MappingButton->click();
  EXPECT_EQ(3, TimingHub.TimingData.Mapping.Map[1][3]);
  EXPECT_EQ(4, TimingHub.TimingData.Mapping.Map[2][5]);
  EXPECT_EQ(7, TimingHub.TimingData.STEnd[2]);

  form->show();
  form->TimerType->setCurrentIndex(2);
  form->SetUpPorts();
  // Input 3 was mapped to 3 above; choosing type 2 and setting up the ports must replace that with
  // the value from the type's own table.
  EXPECT_EQ(SerialTimerTypes[2].SingleMap[3], TimingHub.TimingData.Mapping.Map[1][3]);
}

TEST_F(DeviceOptionFormsTest, CancelLeavesTheMapsAsTheyWere) {
  StartHub(0, 1);
  // A copy by value, taken before the dialog, so later changes in the hub cannot alter what is
  // compared.
  const TimingDataType before = TimingHub.TimingData;
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TInputMappingForm*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    // The choice is announced to the form before the reject, so a form that wrote straight into
    // the hub would be caught below.
    d->MyComboBox[1]->setCurrentIndex(8);
    emit d->MyComboBox[1]->activated(8);
    d->reject();
  });
  form->MappingButtonClick();
  EXPECT_EQ(before.Mapping.Map[1][1], TimingHub.TimingData.Mapping.Map[1][1]);
}

TEST_F(DeviceOptionFormsTest, AFourInputTimerShowsFourRowsAndNoSecondColumn) {
  Defaults.TimingData.Index = 14;
  TInputMappingForm d;
  d.CopyFrom(Defaults.TimingData);
  d.show();
  EXPECT_EQ(4, d.MaxInputs);
  for (int list = 1; list <= 32; ++list) {
    // Folds both maps onto inputs 1 to 16: list 20 is input 4 and must be shown, list 21 is input
    // 5 and must be hidden.
    const int input = list <= 16 ? list : list - 16;
    // (a list on a page not shown is hidden with its page; its own state counts)
    EXPECT_EQ(input <= 4, !d.MyComboBox[list]->isHidden()) << list;
    EXPECT_EQ(input <= 4, !d.MyLabel[list]->isHidden()) << list;
  }
  EXPECT_EQ(SerialTimerTypes[14].Captions[2], d.MyLabel[2]->text());
  QComboBox* trap = d.findChild<QComboBox*>(QStringLiteral("STCombo1Start"));
  // The first entry is "not used", which leaves four entries for the four inputs.
  EXPECT_EQ(5, trap->count());
  // The dual speed traps that follow the course's start and finish stay hidden.
  EXPECT_TRUE(d.findChild<QComboBox*>(QStringLiteral("DSTComboL1St"))->isHidden());
  EXPECT_FALSE(d.findChild<QComboBox*>(QStringLiteral("DSTComboL1Fini"))->isHidden());
}

TEST_F(DeviceOptionFormsTest, TheMainWindowsMappingGoesThroughTheForm) {
  StartHub(0, 1);
  // RunMappingDialog reaches the form through this hook. The choice must arrive in both the
  // settings and the running hub; TearDown takes the hook out again.
  InstallInputMappingHook();
  InNextDialog<TInputMappingForm>([](TInputMappingForm* d) {
    d->MyComboBox[4]->setCurrentIndex(5);
    emit d->MyComboBox[4]->activated(5);
  });
  EXPECT_TRUE(RunMappingDialog());
  EXPECT_EQ(5, Defaults.TimingData.Mapping.Map[1][4]);
  EXPECT_EQ(5, TimingHub.TimingData.Mapping.Map[1][4]);
}

// ----------------------------------------------------- commands to the timer

TEST_F(DeviceOptionFormsTest, TheTimeSetAndClearMemoryGoOutOnTheTimersPort) {
  NORRVIK_REQUIRE_TOOL("socat");
  // The line comes before the hub, because the port must already be there when the form opens it.
  auto line = Line(5);
  StartHub(5, 1);
  ASSERT_TRUE(form->TimerSerial->isOpen());
  ASSERT_TRUE(form->PTBOptionsButton->isEnabled());
  EXPECT_EQ(QStringLiteral("605/520/705 &Options"), form->PTBOptionsButton->text());
  InNextDialog<TPTBOptionsForm>([](TPTBOptionsForm* d) {
    EXPECT_EQ(9, d->HourEdit->value());
    EXPECT_EQ(5, d->MinuteEdit->value());
    d->SpeedButton2->click();
    d->SpeedButton1->click();
  });
  form->PTBOptionsButton->click();
  // The clicks go out in order: SpeedButton2 sends the 19 bytes of date and time with their
  // carriage return, then SpeedButton1 sends the single C, 20 bytes together.
  EXPECT_EQ(QByteArray("BDMY15.12.26 09h05\rC"), line->Receive(20));
}

TEST_F(DeviceOptionFormsTest, ThePTBLibraryGetsTheClockAndTheClearWhenItIsOpen) {
  PTBSimulator sim;
  sim.PresentPorts = {6};
  SetPTBDevice(&sim);
  // No form is started here; the open state and the handle are set by hand, and ResetTestHub
  // clears them before the next test.
  TimingHub.PTBOpen = true;
  TimingHub.PTBHandle = PTB_Open(6);
  PTB_EnableMessage(TimingHub.PTBHandle, -1);
  EXPECT_TRUE(TimingHub.SendTimerClock(QDate(2026, 12, 15), 9, 5));
  TimingHub.ClearTimerMemory();
  ASSERT_EQ(1, sim.DateTimes.size());
  // The year is passed as 26, without its century, followed by month, day, hour and minute.
  EXPECT_EQ((std::array<uint8_t, 6>{26, 12, 15, 9, 5, 255}), sim.DateTimes.first());
  EXPECT_EQ(1, sim.ClearCount);
}

TEST_F(DeviceOptionFormsTest, TheS4SwitchSendsItsCodeOnlyOnOK) {
  NORRVIK_REQUIRE_TOOL("socat");
  auto line = Line(5);
  StartHub(5, 6);
  ASSERT_EQ(QStringLiteral("Change S4 Baud Rate"), form->PTBOptionsButton->text());
  EXPECT_EQ(QStringLiteral("2400"), form->OtherS4BaudText());
  const QString ask = QStringLiteral(
      "Press OK to send a code to the S4 to change the Baud rate\rfrom 4800 to 2400.\r\rBut before doing this make "
      "sure you can receive inputs at\rthe current speed and have a bi-directional cable to the S4.\rIf using a "
      "scoreboard adapter this will need to be removed\rfor a direct connection.");
  // The first run is cancelled and the second confirmed, and the line is read only after both,
  // where the code for 4800 to 2400 is expected.
  DialogScript::ExpectMessage(ask, mrCancel);
  form->PTBOptionsButtonClick();
  DialogScript::ExpectMessage(ask, mrOk);
  DialogScript::ExpectMessage(QStringLiteral(
      "The S4 should now be at 2400\r\rThis can be checked by clicking the \"line test\" toggle up and\rlooking at "
      "the 3rd baud rate (bd3).\rIf it is at 2400 then you are ready to change the timer type\rand check you can "
      "recieve inputs at the new speed"));
  form->PTBOptionsButtonClick();
  EXPECT_EQ(QByteArray("\x8A\x0D"), line->Receive(2));
  EXPECT_EQ(6, TimingHub.TimingData.Index) << "the operator chooses the other S4 type himself";
  // From 2400 the other code.
  EXPECT_TRUE(TimingHub.SwitchS4Baud(QStringLiteral("2400")));
  // SwitchS4Baud takes the rate the timer has now, so "2400" asks for the way back to 4800 and
  // gives a different first byte.
  EXPECT_EQ(QByteArray("\x89\x0D"), line->Receive(2));
}

// ------------------------------------------------------------------ Summit

TEST_F(DeviceOptionFormsTest, SummitTimersAreStartedAndSynchronisedThroughTheLibrary) {
  SummitSimulator sim;
  SetSummitDevice(&sim);
  StartHub(0, 0);
  TSummitSRT1000Form summit;
  // Index 1 stands for two timers, hence "timers 2" in the recorded calls. The ticked reset box
  // adds the "reset" that follows "start".
  summit.NumDevicesCombo->setCurrentIndex(1);
  summit.ResetCheckBox->setChecked(true);
  summit.SpeedButton1Click();
  EXPECT_EQ((QStringList{QStringLiteral("initialize"), QStringLiteral("timers 2"), QStringLiteral("port 0"),
                         QStringLiteral("start"), QStringLiteral("reset")}),
            sim.Calls);
  EXPECT_EQ(QStringLiteral("Running"), summit.SpeedButton1->text());
  EXPECT_TRUE(summit.OKButton->isEnabled());
  EXPECT_FALSE(summit.DifferentTimerButton->isEnabled());

  sim.Calls.clear();
  TSRT1000OptionsForm options;
  options.show();
  options.SpeedButton2Click();
  options.SyncToComputerButtonClick();
  // The first button sends hour and minute with the seconds as 00, although the test clock stands
  // at 09:05:30; the second sends 0 and an empty time.
  EXPECT_EQ((QStringList{QStringLiteral("sync 1 09:05:00"), QStringLiteral("sync 0 ")}), sim.Calls);

  TimingHub.TimingData.Index = 19;
  TimingHub.TimingData.SBPort = 3;
  DialogScript::ExpectMessage(QStringLiteral("The Timer and Serial Port have been set to 'none'\rTo set to a "
                                             "different timer use the menu and go to Timer | Setup and Test"));
  // The handler is called directly because its button is disabled while the timers run, and a
  // disabled button ignores click(). The timer type and port go to 0, but the scoreboard's port
  // keeps its 3.
  summit.DifferentTimerButtonClick();
  EXPECT_EQ(0, TimingHub.TimingData.Index);
  EXPECT_EQ(0, TimingHub.TimingData.Port);
  EXPECT_EQ(3, TimingHub.TimingData.SBPort);
}

TEST_F(DeviceOptionFormsTest, TheTAG980OptionsSetTheBoardsFields) {
  StartHub(0, 0);
  TimingHub.TimingData.TAG980intensity = 1;
  // The field is set before the form is made, since the form must show the hub's value right after
  // construction.
  TTAG980Form tag(form.get());
  EXPECT_EQ(1, tag.IntensityCombo->currentIndex());
  tag.IntensityCombo->setCurrentIndex(2);
  emit tag.IntensityCombo->activated(2);
  EXPECT_EQ(2, TimingHub.TimingData.TAG980intensity);
  // The hub stores the index in the list, not the number in the caption: index 2 is the entry that
  // reads "1 Low".
  EXPECT_EQ(QStringLiteral("1 Low"), tag.IntensityCombo->currentText());
}
}  // namespace
