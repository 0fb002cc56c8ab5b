#pragma once
// "Minimum / Maximum Time": the finish guard and the automatic DNF of the
// single-course screen, entered as seconds or minutes and seconds.

#include <QDialog>
#include <memory>

class QLineEdit;
namespace Ui {
class TSetMinimumTimeForm;
}

class TSetMinimumTimeForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSetMinimumTimeForm(QWidget* parent = nullptr);
  ~TSetMinimumTimeForm() override;
  QLineEdit* MinimumEdit;
  QLineEdit* MaximumEdit;

 private:
  std::unique_ptr<Ui::TSetMinimumTimeForm> ui;
};
