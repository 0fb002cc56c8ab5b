#pragma once
// "Scoreboard Text Formats": what the two text outputs of the scoreboard
// line send, field by field.

#include <QDialog>

class QPlainTextEdit;

class TTextScoreboardFormatForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTextScoreboardFormatForm(QWidget* parent = nullptr);
  QPlainTextEdit* Memo1 = nullptr;
};
