#include "timing/ui/SetMinimumTime.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TSetMinimumTimeForm::TSetMinimumTimeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SetMinimumTimeForm"));
  setWindowTitle(QStringLiteral("Minimum / Maximum Time"));
  auto* layout = new QVBoxLayout(this);
  auto label = [&](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    layout->addWidget(l);
  };
  label(QStringLiteral("Give a minimum time before a finish is accepted for a competitor. Give as seconds (sss) or "
                       "minutes and seconds (m:ss), or 0 for none. "));
  MinimumEdit = new QLineEdit(this);
  MinimumEdit->setObjectName(QStringLiteral("MinimumEdit"));
  layout->addWidget(MinimumEdit);
  label(QStringLiteral("leave blank for no minimum"));
  label(QStringLiteral("Give a maximum time before the competitor is automatically set to DNF. This should only be "
                       "used for an automated timing scenario."));
  MaximumEdit = new QLineEdit(this);
  MaximumEdit->setObjectName(QStringLiteral("MaximumEdit"));
  layout->addWidget(MaximumEdit);
  label(QStringLiteral("leave blank for no maximum"));
  label(QStringLiteral("Be quite sure nobody will get a legitimate time outside these boundaries !"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}
