#pragma once
// "Print Options": what a results report asks before it is built: whether
// the block is sorted first (the caller sets the box's caption to say what
// it sorts) and which competitors the report includes.

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
namespace Ui {
class TPrintOptionsForm;
}

class TPrintOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintOptionsForm(QWidget* parent = nullptr);
  ~TPrintOptionsForm() override;
  QCheckBox* SortCheckBox;
  QGroupBox* PrintIncludeRadio;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  // The Include choice as its item index: 0 a final result, 1 any result,
  // 2 all competitors (the builders' kInclude values).
  int PrintIncludeIndex() const;
  void SetPrintIncludeIndex(int index);
  // The item buttons, in item order.
  std::array<QRadioButton*, 3> PrintIncludeItems{};

 private:
  std::unique_ptr<Ui::TPrintOptionsForm> ui;
};
