#pragma once
// The timing hub window ("Setup and Test Timing"). One instance lives for the
// whole run, whether its window is open or not: it owns the timer's serial
// port, the timers that keep impulses flowing during a race and the port
// lists. Its logic (parsers, queue, grids, printers) is TimingHub in the
// core; this window holds the ports and controls and forwards the calls the
// timing screens make.

#include <QDateTime>
#include <QHostAddress>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "devices/Scoreboard.h"
#include "devices/TimingHub.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSerialPort;
class QTabWidget;
class QTableView;
class QTimer;
class QUdpSocket;
class QWidget;
class TLANTimerClient;
namespace Ui {
class TTimingTestForm;
}

class TTimingTestForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTimingTestForm(QWidget* parent = nullptr);
  ~TTimingTestForm() override;

  // ---- called from outside the hub
  void Initialize();
  QString TimerDataForErrorLog() const;
  // Fills the three port lists from the serial port directory.
  void SetAvailableSerialPorts();

  // The timing screens' calls, forwarded to the hub's logic.
  bool TimeAvailable(int32_t RaceType, int32_t& TSequence, int32_t& Channel, int32_t& TTime, int32_t& STime,
                     QString& Bib, int64_t& MicroTime) {
    return TimingHub.TimeAvailable(RaceType, TSequence, Channel, TTime, STime, Bib, MicroTime);
  }
  void SetTimeAction(int32_t Sequence, const QString& s) { TimingHub.SetTimeAction(Sequence, s); }
  void TimeQueueClear() { TimingHub.TimeQueueClear(); }
  bool TimerSet() const { return TimingHub.TimerSet(); }
  void CheckTimeForSpeedTrap(int32_t Channel, int32_t TTime, int64_t MicroT) {
    TimingHub.CheckTimeForSpeedTrap(Channel, TTime, MicroT);
  }
  bool IsAPrintingTimer() const { return TimingHub.IsAPrintingTimer(); }
  void SendToPrinter(const QString& s) { TimingHub.SendToPrinter(s); }
  // Writes bytes to the timer's port when they fit into its free output
  // buffer; dropped otherwise (a timing screen sends XON this way).
  bool WriteToTimerPort(const QByteArray& bytes);
  int64_t TimerPortFreeWriteBuffer() const;

  // The scoreboard line, forwarded to the core (devices/Scoreboard.h).
  int32_t NumberOfBoards() const { return Scoreboard.NumberOfBoards(); }
  void ResultToScoreboard(int32_t Board, const QString& Bib, int32_t Rank, int32_t TimeMs, int32_t Course, bool Flag) {
    Scoreboard.ResultToScoreboard(Board, Bib, Rank, TimeMs, Course, Flag);
  }
  void ScoreboardCountFrom(int32_t Board, const QString& Bib, int32_t StartMs) {
    Scoreboard.ScoreboardCountFrom(Board, Bib, StartMs);
  }
  void ClearScoreboardCount(int32_t Board) { Scoreboard.ClearScoreboardCount(Board); }
  void SBDataSpeedNumForDragRacing(int32_t Board, int32_t N) { Scoreboard.SBDataSpeedNumForDragRacing(Board, N); }
  void MicrogateReset2(QChar BoardLetter) { Scoreboard.MicrogateReset2(BoardLetter); }
  void CheckScoreboard() { Scoreboard.CheckScoreboard(); }
  void ClearScoreboards() { Scoreboard.ClearScoreboards(); }
  void ClearScoreboard(int32_t Board) { Scoreboard.ClearScoreboard(Board); }
  void ResetScoreboardDisplays() { Scoreboard.ResetScoreboardDisplays(); }
  void SendToScoreboard(const QString& Text) { Scoreboard.SendToScoreboard(Text); }
  void CountFrom(int32_t ElapsedMs) { Scoreboard.CountFrom(ElapsedMs); }
  bool MicroTabScoreboard() const;
  bool MicroGraphScoreboard() const;

  // ---- fields
  TimingDataType& TimingData;  // the hub's working copy
  int32_t& TimeSequence;
  bool& TestingScoreboard;  // the scoreboard line's
  QDateTime LastPTBCPSendXON;
  QString& RTNMScoreboardString;  // the scoreboard line's
  bool InTimerTimer = false;
  bool PortsSetUpOnce = false;

  // The Daktronics window's two port lists follow the hub's lists.
  std::function<void(const QStringList&)> DakPortListsChanged;

  // ---- controls
  QTabWidget* PageControl = nullptr;
  QRadioButton* TimerSerialRadio = nullptr;
  QRadioButton* TimerLANRadio = nullptr;
  QRadioButton* TimerUSBRadio = nullptr;
  QWidget* TimerSerialPanel = nullptr;
  QWidget* TimerLANPanel = nullptr;
  QWidget* TimerUSBPanel = nullptr;
  QComboBox* TimerPort = nullptr;
  QComboBox* TimerType = nullptr;
  QLabel* TimerBaudLabel = nullptr;
  QLabel* TimerParityLabel = nullptr;
  QLabel* TimerBitsLabel = nullptr;
  QLabel* TimerStopBitsLabel = nullptr;
  QPushButton* PTBOptionsButton = nullptr;
  QPushButton* MappingButton = nullptr;
  QCheckBox* RaceTime2CheckBox = nullptr;
  QLineEdit* StartDelay = nullptr;
  QLineEdit* FinishDelay = nullptr;
  QPlainTextEdit* RawData = nullptr;
  QTableView* TimesGrid = nullptr;
  QTableView* SpeedGrid = nullptr;
  QCheckBox* ShowSpeedTrapDataCheckbox = nullptr;
  QCheckBox* CommonStartCheckBox = nullptr;
  QPushButton* CommonStartInfoButton = nullptr;
  QWidget* TimerPrinterArea = nullptr;
  QLabel* TimerPrinterLabel = nullptr;
  QPushButton* TimerPrinterButton = nullptr;
  QCheckBox* TimerPrinterCheckBox = nullptr;
  QPushButton* TIMY3GuideButton = nullptr;
  QPushButton* DeviceManagerButton = nullptr;
  QPushButton* SerialMissingButton = nullptr;
  QLabel* WaitPanel = nullptr;
  QComboBox* LANTimerType = nullptr;
  QLabel* LANTimerStatusLabel = nullptr;
  QLabel* LANTimerIPLabel = nullptr;
  QPushButton* LANConnectButton = nullptr;
  QPushButton* ChangeIPButton = nullptr;
  QPushButton* LANInfoButton = nullptr;
  QComboBox* USBTimerType = nullptr;
  QLabel* USBTimyStatusLabel = nullptr;
  QPushButton* USBTimyControlButton = nullptr;
  QLabel* Label55 = nullptr;
  TLANTimerClient* LANTimerClient = nullptr;
  QComboBox* SBPort = nullptr;
  QComboBox* CustomSBPortCombo = nullptr;
  // the scoreboard page
  QComboBox* SBType = nullptr;
  QComboBox* SBBaud = nullptr;
  QLabel* SBParityLabel = nullptr;
  QLabel* SBBitsLabel = nullptr;
  QLabel* SBNotePanel = nullptr;
  QSpinBox* SBDelayEdit = nullptr;
  QCheckBox* WorldCupCheckBox = nullptr;
  QCheckBox* SBOnly2ndRunCheckBox = nullptr;
  QGroupBox* ALGEradio = nullptr;
  QRadioButton* ALGEradioItems[2] = {};
  QPushButton* TAG980Button = nullptr;
  QPushButton* DefineRTNMButton = nullptr;
  QPushButton* TextOutputHelpButton = nullptr;
  QWidget* MicrotabPanel = nullptr;
  QCheckBox* MicrotabSBNumericOnlyCheckBox = nullptr;
  QComboBox* MicrotabSBScrollSpeedCombo = nullptr;
  QComboBox* MicrotabSBBoardsWide = nullptr;
  QPushButton* MicrotabButton = nullptr;
  QPushButton* MicrographButton = nullptr;
  QPushButton* TestSB = nullptr;
  QPushButton* StopTestButton = nullptr;
  QWidget* SBTestPanel = nullptr;
  QLabel* SBTestLabels[2] = {};
  QTimer* SBTestTimer = nullptr;  // the steps of the test pattern
  int32_t SBTestStepNumber = 0;

  QSerialPort* TimerSerial = nullptr;
  QSerialPort* SBSerial = nullptr;
  QSerialPort* CustomSBSerial = nullptr;
  int32_t TimerSerialPort = 0;  // port number the timer's component is set to

  QTimer* TimingTestTimer1 = nullptr;
  QTimer* LANUSBTimer = nullptr;
  QTimer* PortManagerTimer = nullptr;

  // ---- handlers (public so that tests call them as the timers would)
  void SetUpPorts();
  void OpenTimerPort();
  void TimerPortChange(QComboBox* list);
  void TimerSerialRadioClick();
  void PortManagerTimerTimer();
  void TimingTestTimer1Timer();
  void StartDelayExit(QLineEdit* edit);
  void RaceTime2CheckBoxClick();
  void ShowSpeedTrapDataCheckboxClick();
  void CommonStartInfoButtonClick();
  void TimerPrinterButtonClick();
  void TimerPrinterCheckBoxClick();
  void UpdateTimerPrinterControls();
  void ArrangeTimerPrinterControls();
  void TimerSerialRxChar();
  void FormShow();
  // LAN and USB timers
  void LANConnectButtonClick();
  void LANTimerClientConnected();
  void LANTimerClientDisconnected();
  void LANTimerTypeChange();
  void ChangeIPButtonClick();
  void LANInfoButtonClick();
  void LANUSBTimerTimer();
  void ParseLANTimerLine(const QString& Line) { TimingHub.ParseLANTimerLine(Line); }
  void USBTimerTypeChange();
  void SetUSBTimerStuff();
  void USBTimyControlClick();
  void USBTimyTimeReceived(const QString& s) { TimingHub.USBTimyTimeReceived(s); }
  void Label55Click();
  // The device option forms
  void MappingButtonClick();
  void PTBOptionsButtonClick();
  void TIMY3GuideButtonClick();
  void TAG980ButtonClick();
  QString OtherS4BaudText() const;
  // the scoreboard page
  void SBTypeChange();
  void WorldCupCheckBoxClick();
  void SBOnly2ndRunCheckBoxClick();
  void SBDelayEditChange();
  void ALGEradioClick();
  void DefineRTNMButtonClick();
  void TextOutputHelpButtonClick();
  void TestSBClick();
  void StopTestButtonClick();
  void SBTestTimerTimer();
  void MicrotabButtonClick();
  void MicrographButtonClick();
  void SBSerialError() {}
  // Filling the page at start-up, and the scoreboard step of SetUpPorts.
  void FillScoreboardPage();
  void SetUpScoreboardPort();

  // ---- the custom scoreboard page (TimingTestCustomScoreboard.cpp)
  QComboBox* CustomSBBaudCombo = nullptr;
  QComboBox* CustomSBParityCombo = nullptr;
  QComboBox* CustomSBBitsCombo = nullptr;
  QComboBox* CustomSBStopBitsCombo = nullptr;
  QLineEdit* CustomSBTimeEdit = nullptr;
  QLineEdit* CustomSBClearEdit = nullptr;
  QPushButton* TestCustomSBTimeButton = nullptr;
  QPushButton* TestCustomSBClearButton = nullptr;
  QGroupBox* CustomSBRadio = nullptr;
  QRadioButton* CustomSBRadioItems[2] = {};
  QLineEdit* CustomSBLStartEdit = nullptr;
  QLineEdit* CustomSBLDataEdit = nullptr;
  QLineEdit* CustomSBLAltEdit = nullptr;
  QLineEdit* CustomSBLEndEdit = nullptr;
  QSpinBox* CustomSBLNumEdit = nullptr;
  QSpinBox* CustomSBLFreezeEdit = nullptr;
  QSpinBox* CustomSBDisplayTimeEdit = nullptr;
  QCheckBox* CustomSBWorldCupCheckBox = nullptr;
  QLineEdit* UDPIPEdit1 = nullptr;
  QLineEdit* UDPPortEdit1 = nullptr;
  QCheckBox* UDPCheckBox1 = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QTimer* CustomSBTimer = nullptr;  // the leader board, 1 s
  QUdpSocket* IdUDPClient1 = nullptr;
  // Called before the port is applied again after a speed change; unset:
  // half a second, so the device lets go of the line. Tests set nothing.
  static std::function<void()> CustomSBPortSettle;

  void FillCustomScoreboardPage();
  void ApplyCustomScoreboardPort();
  void CustomSBTimerTimer();
  void CustomSBRadioClick();
  void CustomSBPortComboChange();
  void CustomSBBaudComboChange();
  void CustomSBParityComboChange();
  void CustomSBBitsComboChange();
  void CustomSBStopBitsComboChange();
  void CustomSBDisplayTimeEditChange();
  void CustomSBTimeEditExit();
  void CustomSBClearEditExit();
  void CustomSBLStartEditExit();
  void CustomSBLDataEditExit();
  void CustomSBLAltEditExit();
  void CustomSBLEndEditExit();
  void CustomSBLNumEditChange();
  void CustomSBLFreezeEditChange();
  void UDPCheckBox1Click();
  void UDPIPEdit1Change();
  void UDPPortEdit1Change();
  void SendCustomTime();
  void TestCustomSBTimeButtonClick();
  void TestCustomSBClearButtonClick();
  void SpeedButton1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildScoreboardPage();
  void buildLANUSBControls();
  void buildOptionButtons();
  // Type 19: the library owns the port; its form starts the timers.
  void ShowSummitForm();
  // A connected or connecting LAN timer is dropped ("Not Connected").
  void dropLANConnection();
  // Hands what the LAN timer sent to the hub, each ended connection's last
  // bytes on their own.
  void takeLANTimerData();
  void S4BaudSwitch();
  void buildCustomScoreboardPage();
  void installCustomScoreboard();
  QHostAddress customUdpAddress_;
  quint16 customUdpPort_ = 0;
  void installScoreboard();
  void sbTypeControls(bool setUpPorts);
  void timerSerialError(int error);
  void setPortToNone(QComboBox* list);
  void timerToNone();
  bool portMissing(const QComboBox* list, int32_t port, const QString& prefix, const QString& user);
  void openPTB(int32_t port);
  void saveDefaults();
  bool windowShows() const;
  int32_t shownPort(const QComboBox* list) const;
  void showPort(QComboBox* list, int32_t port);
  void applyLineSettings(bool logRefusals);
  void closeTimerSerial();
  bool portListed(const QComboBox* list, int32_t port) const;
  QStringList portItems() const;
  void replacePortItems(QComboBox* list, const QStringList& items);
  bool rxPending_ = false;
  bool closingLostPort_ = false;
  std::unique_ptr<Ui::TTimingTestForm> ui;
};

extern TTimingTestForm* TimingTestForm;
