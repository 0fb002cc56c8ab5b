#pragma once
// "Print Options": the one choice a results report asks before it is
// built; the caller sets the check box's caption to say what it sorts.

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
namespace Ui {
class TPrintOptionsForm;
}

class TPrintOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintOptionsForm(QWidget* parent = nullptr);
  ~TPrintOptionsForm() override;
  QCheckBox* CheckBox1;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 private:
  std::unique_ptr<Ui::TPrintOptionsForm> ui;
};
