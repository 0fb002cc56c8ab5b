#pragma once
// "Dak Control": the window of the Daktronics display driver. It lives from
// start-up to shut-down, shown or hidden, and its 1 s timer runs all the
// time. Its logic is DakDriver in the core; this window holds the two serial
// ports, the three UDP sockets and the controls, and forwards the senders'
// calls (SendToDak, ClearSeries, AddToSeries, StartSeries).

#include <QDialog>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "devices/DakDriver.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSerialPort;
class QSpinBox;
class QTableWidget;
class QTimer;
class QUdpSocket;
namespace Ui {
class TDakForm;
}

class TDakForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDakForm(QWidget* parent = nullptr);
  ~TDakForm() override;

  // ---- called by the main window and the timing screens
  void SendToDak(int32_t Frame, const QString& Text) { DakDriver.SendToDak(Frame, Text); }
  void ClearSeries() { DakDriver.ClearSeries(); }
  void AddToSeries(const QString& Text) { DakDriver.AddToSeries(Text); }
  void StartSeries(int32_t Frame);
  // The port lists follow the timing hub's port list ("none" first).
  void SetPortItems(const QStringList& items);
  // A stored port number into a port box, listed or not (a missing port
  // then fails to open and is logged).
  void ShowPort(QComboBox* box, int32_t number);

  // ---- handlers (public so that tests call them as the controls would)
  void DakTimerTimer();
  void DisplayTypeRadioClick(int item, bool focused = true);
  void DisplayTypeRadioEnter();
  void SetCustomTextButtonClick();
  void SetCustomFrameButtonClick();
  void SeriesGridClick(int row);
  void DakPortBox1Change();
  void DakPortBox2Change();
  void UDPCheckBox1Click() { udpCheckBoxClick(1); }
  void UDPCheckBox2Click() { udpCheckBoxClick(2); }
  void UDPCheckBox3Click() { udpCheckBoxClick(3); }
  void SetCustom() { DakDriver.SetCustom(); }

  // ---- controls
  QGroupBox* DisplayTypeRadio = nullptr;
  std::array<QRadioButton*, 6> DisplayTypeItems{};
  QTableWidget* SeriesGrid = nullptr;
  QLabel* SeriesLabel = nullptr;
  QSpinBox* SecondsPerPageEdit = nullptr;
  QComboBox* DakPortBox1 = nullptr;
  QComboBox* DakPortBox2 = nullptr;
  std::array<QLineEdit*, 4> UDPIPEdit{};    // [1..3]
  std::array<QLineEdit*, 4> UDPPortEdit{};  // [1..3]
  std::array<QCheckBox*, 4> UDPCheckBox{};  // [1..3]
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* SetCustomTextButton = nullptr;
  QPushButton* SetCustomFrameButton = nullptr;
  QPushButton* HideButton = nullptr;
  QTimer* DakTimer = nullptr;
  QSerialPort* DakSerial1 = nullptr;
  QSerialPort* DakSerial2 = nullptr;
  std::array<QUdpSocket*, 4> IdUDPClient{};  // [1..3]

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void portBoxChange(QComboBox* box, QSerialPort* port, int number);
  void udpCheckBoxClick(int i);
  void refresh();
  std::array<QHostAddress, 4> udpAddress_;
  std::array<quint16, 4> udpPort_{};
  std::unique_ptr<Ui::TDakForm> ui;
};

extern TDakForm* DakForm;
// True once the Daktronics window exists; every user of DakForm tests it.
extern bool DakAvailable;
