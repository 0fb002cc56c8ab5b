#include "devices/ui/TextScoreboardFormat.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TTextScoreboardFormatForm::TTextScoreboardFormatForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TextScoreboardFormatForm"));
  setWindowTitle(QStringLiteral("Scoreboard Text Formats"));
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  Memo1->setFont(mono);
  Memo1->setPlainText(QStringLiteral(
      "Text Output 1 (97 characters and CR), repeated every second:\n"
      "  1- 4  bib, right-justified\n"
      "  5-24  name\n"
      " 25-27  team\n"
      " 28-38  time (running: whole seconds and \".\")\n"
      " 39-87  blanks\n"
      " 88-91  rank\n"
      " 92-96  class\n"
      "\n"
      "Text Output 2 (80 characters and CR), repeated every second:\n"
      "  1- 4  bib, right-justified\n"
      "  5-24  name\n"
      " 25-29  team\n"
      " 30-34  class\n"
      " 35-44  run 1 result, 45-49 run 1 rank\n"
      " 50-59  run 2 result, 60-64 run 2 rank\n"
      " 65-74  final result, 75-79 final rank\n"
      "  (running: whole seconds and \".\" in place of run 1)\n"));
  layout->addWidget(Memo1);
}
