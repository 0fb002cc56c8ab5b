#include "core/ui/SoftwareUpdates.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/SettingsStore.h"

TSoftwareUpdatesForm* SoftwareUpdatesForm = nullptr;

namespace {
// One entry per released revision, the latest first.
const char* const kChanges =
    "11/2/2026  Version 27.01 rev 1\n"
    "- First release of Norrvik Velbrand for Linux.\n"
    "- Race notes of five pages are kept in the race file with the page shown last.\n"
    "- The options dialog sets the data folder, the autosave interval and the backups.\n"
    "- A second copy of the program cannot be started while one runs.\n";
}  // namespace

TSoftwareUpdatesForm::TSoftwareUpdatesForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SoftwareUpdatesForm"));
  setWindowTitle(QStringLiteral("Software Changes"));
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFrame(this);
  auto* topLayout = new QVBoxLayout(top);
  Label1 = new QLabel(QStringLiteral("This is a list of changes made to the software"), top);
  Label2 = new QLabel(QStringLiteral("If you have suggestions or requests for future changes please send EMail to"), top);
  Label3 = new QLabel(ReadSetting(SettingsScope::Product, QString::fromLatin1(kSupportEmailSetting)).toString(), top);
  Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
  topLayout->addWidget(Label1);
  topLayout->addWidget(Label2);
  topLayout->addWidget(Label3);
  layout->addWidget(top);
  Memo1 = new QPlainTextEdit(QString::fromUtf8(kChanges), this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(Memo1, 1);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
