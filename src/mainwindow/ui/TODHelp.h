#pragma once
// "Time-of-Day - Help": how the time-of-day edits read their fields.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
namespace Ui {
class TTODHelpForm;
}

class TTODHelpForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTODHelpForm(QWidget* parent = nullptr);
  ~TTODHelpForm() override;
  QPlainTextEdit* HelpMemo;

 private:
  std::unique_ptr<Ui::TTODHelpForm> ui;
};
