#pragma once
// "Custom Scoreboard Instructions": how the custom scoreboard's templates
// and character codes are written.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TCustomScoreboardInstructionsForm;
}

class TCustomScoreboardInstructionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCustomScoreboardInstructionsForm(QWidget* parent = nullptr);
  ~TCustomScoreboardInstructionsForm() override;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;

 private:
  std::unique_ptr<Ui::TCustomScoreboardInstructionsForm> ui;
};
