#pragma once
// "Points System": the 200-place points table of team scoring. The grid
// shows and edits the table the race keeps (TeamPointsGridTexts); leaving
// the grid rewrites every cell as a number.

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;
namespace Ui {
class TPointsSystemForm;
}

class TPointsSystemForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPointsSystemForm(QWidget* parent = nullptr);
  ~TPointsSystemForm() override;
  QTableWidget* TeamPointsGrid;
  QPushButton* DefaultPointsButton;
  QPushButton* ZeroButton;
  QPushButton* SetFromAValueButton;
  QPushButton* SpeedButton1;  // save
  QPushButton* SpeedButton3;  // load

  void FormCreate();
  // The table into the grid.
  void ShowTable();
  void DefaultPointsButtonClick();
  void ZeroButtonClick();
  void SetFromAValueButtonClick();
  void TeamPointsGridExit();
  void SpeedButton1Click();
  void SpeedButton3Click();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  std::unique_ptr<Ui::TPointsSystemForm> ui;
  bool showing_ = false;
};

extern TPointsSystemForm* PointsSystemForm;
