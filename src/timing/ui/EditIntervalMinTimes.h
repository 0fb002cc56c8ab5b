#pragma once
// "Intermediate / Speed Trap Timing Setting": the minimum time to each
// intermediate and the speed limits of each trap, kept in the race.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QTabWidget;
namespace Ui {
class TEditIntervalMinTimesForm;
}

class TEditIntervalMinTimesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEditIntervalMinTimesForm(QWidget* parent = nullptr);
  ~TEditIntervalMinTimesForm() override;

  QTabWidget* PageControl1;
  QLineEdit* Edit[7] = {};          // intermediates 1..6, seconds
  QLabel* IntLabel[7] = {};
  QLineEdit* MinTimeEdit[4] = {};   // traps 1..3 (kept, not shown)
  QLineEdit* MinSpeedEdit[4] = {};
  QLineEdit* MaxSpeedEdit[4] = {};
  QLabel* MinSpeedLabel[4] = {};
  QLabel* MaxSpeedLabel[4] = {};
  QLabel* UnitsLabel;

  // The race's settings into the edits, and back on OK.
  void LoadFromRace();
  void SaveToRace() const;

 protected:
  void done(int result) override;

 private:
  std::unique_ptr<Ui::TEditIntervalMinTimesForm> ui;
};

// The dialog for the race's settings; the page shown last comes back.
void IntermediatesMinTimesButtonClick(QWidget* parent);
