#pragma once
// The differential screen's help: a sizeable tool window with one
// read-only text.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
namespace Ui {
class TDifferentialHelpForm;
}

class TDifferentialHelpForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDifferentialHelpForm(QWidget* parent = nullptr);
  ~TDifferentialHelpForm() override;
  QPlainTextEdit* Memo1;

 private:
  std::unique_ptr<Ui::TDifferentialHelpForm> ui;
};

extern TDifferentialHelpForm* DifferentialHelpForm;
// Creates the window on first use and shows it centred, not modal.
void ShowDifferentialHelp(QWidget* parent);
