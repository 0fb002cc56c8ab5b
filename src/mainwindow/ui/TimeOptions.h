#pragma once
// "Time Options": the action menu of a result row in the competitor editor.
// Each entry sets puOption and closes; closing the window means nothing.

#include <QDialog>
#include <cstdint>
#include <memory>

class QPushButton;
namespace Ui {
class TTimeOptionsForm;
}

class TTimeOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTimeOptionsForm(QWidget* parent = nullptr);
  ~TTimeOptionsForm() override;

  int32_t puOption = 0;
  // The entries by puOption (0 "&Cancel" .. 7 "&Insert Above").
  QPushButton* Entry[8] = {};

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TTimeOptionsForm> ui;
};
