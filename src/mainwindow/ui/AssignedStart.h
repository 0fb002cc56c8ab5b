#pragma once
// "Set Assigned Start Times": the published start times of a block, from a
// first start, one interval later for each group of a given size. The
// caller sets FirstComp, LastComp and NumComps and shows it modally; its
// OK writes the times itself.

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace Ui {
class TAssignedStartForm;
}

class TAssignedStartForm : public QDialog {
  Q_OBJECT
 public:
  explicit TAssignedStartForm(QWidget* parent = nullptr);
  ~TAssignedStartForm() override;

  int32_t FirstComp = 0;
  int32_t LastComp = 0;
  int32_t NumComps = 0;

  QLineEdit* FirstStartTimeEdit;
  QComboBox* IntervalComboBox;
  QLineEdit* CustomTimeEdit;
  QLineEdit* NumPerInterval;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  void FormShow();
  // Validates, asks and writes; False keeps the dialog open.
  bool OKButtonClick();
  void FirstStartTimeEditExit();
  void CustomTimeEditExit();
  void NumPerIntervalExit();
  void IntervalComboBoxChange();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TAssignedStartForm> ui;
  int32_t startTime_ = 0;
  int32_t customInterval_ = 0;
  bool checking_ = false;
  static void readTime(QLineEdit* edit, int32_t& value);
};
