#pragma once
// "Input Mapping for ...": which timer input feeds which channel of the
// single-course and dual-course screens, and which inputs start and end the
// speed traps. The form works on copies; the caller takes them back on OK.

#include <QDialog>
#include <array>
#include <memory>

#include "core/TimingData.h"

class QComboBox;
class QLabel;
namespace Ui {
class TInputMappingForm;
}

class TInputMappingForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInputMappingForm(QWidget* parent = nullptr);
  ~TInputMappingForm() override;

  // Shows the form over the settings' maps; on OK they are copied back into
  // data. True when it ended with OK.
  static bool Run(const QString& caption, TimingDataType& data, QWidget* parent = nullptr);

  // [1..16] the single-course page, [17..32] the dual page.
  std::array<QLabel*, 33> MyLabel{};
  std::array<QComboBox*, 33> MyComboBox{};
  int32_t MaxInputs = 0;
  InputDescriptionType InputDescription;
  TimerMappingType Map;
  STMappingType STStart{}, STEnd{}, DSTLSt{}, DSTRSt{}, DSTLFini{}, DSTRFini{};
  // The connection kind and rows whose inputs are shown.
  int32_t SerialLAN = 0, Index = 0, LANTimerIndex = 0, USBTimerIndex = 0;

  void CopyFrom(const TimingDataType& data);
  void CopyTo(TimingDataType& data) const;
  void FormShow();
  // The operator chose an entry of an input list (1..32) or a speed-trap list.
  void ComboBox1Change(int list);
  void SpeedTrapComboChange(QComboBox* combo);

  // The speed-trap lists and the fields they edit.
  struct TrapList {
    QComboBox* Combo;
    STMappingType* Field;
    int Trap;
  };
  std::vector<TrapList> TrapLists;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TInputMappingForm> ui;
};

// Installs the form as the main window's input-mapping dialog.
void InstallInputMappingHook();
