#pragma once
// "USB Timy Control - courtesy of ALGE": the ALGE Timy on USB, through the
// USB device interface (platform/USBTimyDevice.h). One instance lives for
// the whole run: it attaches to the device at start-up, and the hub's 1 s
// timer reopens the connection through it when a Timy is plugged in.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
namespace Ui {
class TUSBTimyForm;
}

class TUSBTimyForm : public QDialog {
  Q_OBJECT
 public:
  explicit TUSBTimyForm(QWidget* parent = nullptr);
  ~TUSBTimyForm() override;

  QPushButton* Open;
  QPushButton* Close;
  QPushButton* Search;
  QPushButton* SendCommand;
  QPushButton* Flash;
  QPushButton* FlashState;
  QPushButton* ConnectionState;
  QPushButton* TimyLog;
  QComboBox* ComboBox1;
  QPlainTextEdit* Messages;
  QPlainTextEdit* RawChunk;
  QPlainTextEdit* USBInput;
  QPlainTextEdit* ErrorMemo;
  QLineEdit* FlashFileEdit;
  QLineEdit* CommandEdit;
  QCheckBox* WithCR;
  QProgressBar* ProgressBar1;
  QLabel* Label8;
  bool FTimyInitialized = false;

  // Attaches to the device now in use (a test installs a simulator first).
  void FormCreate();
  void RefreshTimyDeviceList();
  void OpenClick();
  void CloseClick();
  void SearchClick();
  void SendCommandClick();
  void TimyLogClick();
  void FlashClick();
  void FlashStateClick();
  void ConnectionStateClick();
  void Label8Click();
  void OnUSBInput(const QString& line);

 private:
  void detach();
  bool logOn_ = false;
  std::unique_ptr<Ui::TUSBTimyForm> ui;
};

extern TUSBTimyForm* USBTimyForm;
