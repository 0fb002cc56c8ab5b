#pragma once
// The small option dialogs of the timers and the TAG HL 980 board that the
// hub opens: "PTB605 / CP705", "Summit Systems SRT1000", "SRT 1000 Options",
// "TAG HL 980 Options" and the "TIMY3 Quickstart Guide". Each keeps its
// controls in its own Designer file.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
namespace Ui {
class TPTBOptionsForm;
class TSummitSRT1000Form;
class TSRT1000OptionsForm;
class TTAG980Form;
class TTIMY3GuideForm;
}  // namespace Ui

class TPTBOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPTBOptionsForm(QWidget* parent = nullptr);
  ~TPTBOptionsForm() override;
  QSpinBox* HourEdit;
  QSpinBox* MinuteEdit;
  QPushButton* SpeedButton1;  // "&Clear Memory"
  QPushButton* SpeedButton2;  // "&Send"
  void FormShow();
  void SpeedButton1Click();
  void SpeedButton2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TPTBOptionsForm> ui;
};

class TSummitSRT1000Form : public QDialog {
  Q_OBJECT
 public:
  explicit TSummitSRT1000Form(QWidget* parent = nullptr);
  ~TSummitSRT1000Form() override;
  QComboBox* NumDevicesCombo;
  QComboBox* ComPortCombo;
  QCheckBox* ResetCheckBox;
  QPushButton* SpeedButton1;  // "Initialize SRT 1000 Timer(s)"
  QPushButton* OKButton;
  QPushButton* DifferentTimerButton;
  void FormShow();
  void SpeedButton1Click();
  void ComPortComboChange();
  void DifferentTimerButtonClick();
  bool CheckKeyPads(int32_t& DeviceNum, int32_t& InputNum, int32_t& Time);
  void SyncTimers(int32_t Method, const QString& Time);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TSummitSRT1000Form> ui;
};

class TSRT1000OptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSRT1000OptionsForm(QWidget* parent = nullptr);
  ~TSRT1000OptionsForm() override;
  QSpinBox* HourEdit;
  QSpinBox* MinuteEdit;
  void FormShow();
  void SpeedButton2Click();
  void SyncToComputerButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TSRT1000OptionsForm> ui;
};

class TTAG980Form : public QDialog {
  Q_OBJECT
 public:
  explicit TTAG980Form(QWidget* parent = nullptr);
  ~TTAG980Form() override;
  QComboBox* IntensityCombo;
  QComboBox* OutputCombo;
  void IntensityComboChange();
  void OutputComboChange();

 private:
  std::unique_ptr<Ui::TTAG980Form> ui;
};

// The guide's text only: the installers the timer's maker ships are Windows
// programs, and the program does not run programs found beside a race.
class TTIMY3GuideForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTIMY3GuideForm(QWidget* parent = nullptr);
  ~TTIMY3GuideForm() override;
  void LinkClick(const QString& link);

 private:
  std::unique_ptr<Ui::TTIMY3GuideForm> ui;
};

extern TSummitSRT1000Form* SummitSRT1000Form;
extern TTIMY3GuideForm* TIMY3GuideForm;
