#pragma once
// "Scoreboard Text Formats": what the two text outputs of the scoreboard
// line send, field by field.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
namespace Ui {
class TTextScoreboardFormatForm;
}

class TTextScoreboardFormatForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTextScoreboardFormatForm(QWidget* parent = nullptr);
  ~TTextScoreboardFormatForm() override;
  QPlainTextEdit* Memo1 = nullptr;

 private:
  std::unique_ptr<Ui::TTextScoreboardFormatForm> ui;
};
