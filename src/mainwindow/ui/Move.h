#pragma once
// "Move": move mode of the main window. While it shows, the next click on
// a competitor of the grid moves the competitors FirstComp..LastComp to the
// position before that competitor. Not modal; Cancel ends move mode.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

class QPushButton;
namespace Ui {
class TMoveForm;
}

class TMoveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMoveForm(QWidget* parent = nullptr);
  ~TMoveForm() override;

  int32_t FirstComp = 0;
  int32_t LastComp = 0;
  QPushButton* CancelButton;

  // Move mode begins (True) and ends (False); installed by the main window.
  std::function<void(bool moving)> MoveModeChanged;

  // Moves the block before slot target (nothing for a target inside the
  // block or outside the list and its free row) and closes the form.
  void MoveTo(int32_t target);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<Ui::TMoveForm> ui;
};

extern TMoveForm* MoveForm;
