#pragma once
// "PACRAT Points Distribution": the PACRAT place points, starters across
// the top, places down the left; the example of the label stays selected.

#include <QDialog>
#include <memory>

class QTableWidget;
namespace Ui {
class TPACRATPointsForm;
}

class TPACRATPointsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPACRATPointsForm(QWidget* parent = nullptr);
  ~TPACRATPointsForm() override;
  QTableWidget* PointsGrid;
  static int32_t GetPACRATPoints(int32_t starters, int32_t place);
  void FormShow();
  void PointsGridClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TPACRATPointsForm> ui;
};

extern TPACRATPointsForm* PACRATPointsForm;
