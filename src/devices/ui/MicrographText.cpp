#include "devices/ui/MicrographText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMicrographTextForm::TMicrographTextForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MicrographTextForm"));
  setWindowTitle(QStringLiteral("Send Text to Micrograph"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Fill in the text you want sent to the display board. Send blank to erase."), this));
  auto* grid = new QGridLayout;
  for (int n = 1; n <= 4; ++n) {
    if (n == 1) grid->addWidget(new QLabel(QStringLiteral("Board 0"), this), 0, 0);
    if (n == 3) grid->addWidget(new QLabel(QStringLiteral("Board 1"), this), 2, 0);
    Edits[n] = new QLineEdit(this);
    grid->addWidget(Edits[n], n - 1, 1);
  }
  layout->addLayout(grid);
  layout->addWidget(new QLabel(QStringLiteral("(each line can disply between about 12 and 18 characters)"), this));
  auto* buttons = new QHBoxLayout;
  ClearAllButton = new QPushButton(QStringLiteral("Clear All"), this);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(ClearAllButton);
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(ClearAllButton, &QPushButton::clicked, this, [this] { ClearAllButtonClick(); });
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TMicrographTextForm::ClearAllButtonClick() {
  for (int n = 1; n <= 4; ++n) Edits[n]->clear();
}

std::array<QString, 5> TMicrographTextForm::Lines() const {
  std::array<QString, 5> lines;
  for (int n = 1; n <= 4; ++n) lines[n] = Edits[n]->text();
  return lines;
}
