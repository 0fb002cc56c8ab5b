/*
 * Shows a help dialog whose label works as a link: the event filter turns a mouse release on it
 * into Label2Click(), which builds the page address and opens it.
 */
#include "reports/ui/LogoHelp.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "online/SKRaceAuth.h"
#include "platform/ui/DesignFont.h"
#include "ui_LogoHelp.h"

std::function<void(const QString&)> TLogoHelpForm::OpenAddress;

TLogoHelpForm::TLogoHelpForm(QWidget* parent) : QDialog(parent), ui(new Ui::TLogoHelpForm) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  Label2 = ui->Label2;
  BitBtn1 = ui->BitBtn1;
  // A QLabel has no clicked signal, so its mouse events are watched here.
  Label2->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TLogoHelpForm::~TLogoHelpForm() = default;

bool TLogoHelpForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
    Label2Click();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TLogoHelpForm::Label2Click() {
  const QString base = SKBaseAddress();
  // Without a configured service there is no page to open.
  if (base.isEmpty()) return;
  const QString address = base + QStringLiteral("logoupload.php");
  // A set OpenAddress replaces the browser call. It is static, so it applies to every instance.
  if (OpenAddress)
    OpenAddress(address);
  else
    QDesktopServices::openUrl(QUrl(address));
}
