#include "online/ui/About.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "online/KestruneID.h"
#include "platform/SettingsStore.h"

TAboutBox* AboutBox = nullptr;

namespace {
QString webSite(const char* key) { return ReadSetting(SettingsScope::Product, QString::fromLatin1(key)).toString(); }

void openWebSite(const char* key) {
  const QString address = webSite(key);
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About: Norrvik Software"));
  auto* layout = new QVBoxLayout(this);
  auto label = [&](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignHCenter);
    layout->addWidget(l);
    return l;
  };
  ProductName = label("ProductName");
  QFont big = ProductName->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  ProductName->setFont(big);
  Version = label("Version");
  RevisionLabel = label("RevisionLabel");
  SubRevLabel = label("SubRevLabel");
  CreatedLabel = label("CreatedLabel");
  RefLabel = label("RefLabel");
  Copyright = label("Copyright");
  Copyright->setText(QStringLiteral("Copyright \u00a9 2026 Kestrune. All rights reserved."));
  Label1 = label("Label1");
  Label3 = label("Label3");
  for (QLabel* link : {Label1, Label3}) {
    link->setCursor(Qt::PointingHandCursor);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  }
  connect(Label1, &QLabel::linkActivated, this, [this] { Label1Click(); });
  connect(Label3, &QLabel::linkActivated, this, [this] { Label3Click(); });
  HiddenLabel = label("HiddenLabel");
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TAboutBox::FormShow() {
  ProductName->setText(QStringLiteral("Norrvik"));
  Version->setText(QStringLiteral("Version 27.01"));
  RevisionLabel->setText(QStringLiteral("Revision 1"));
  SubRevLabel->setText(QStringLiteral("Sub Rev: 2"));
  CreatedLabel->setText(QStringLiteral("Created 11/2/2026"));
  RefLabel->setText(QStringLiteral("Ref: ") + QString::number(InstallationID));
  // A link shows only where an address has been configured.
  const auto showLink = [](QLabel* l, const QString& address) {
    l->setText(address.isEmpty() ? QString() : QStringLiteral("<a href=\"#\">%1</a>").arg(address.toHtmlEscaped()));
    l->setVisible(!address.isEmpty());
  };
  showLink(Label1, webSite(kMakerWebSiteSetting));
  showLink(Label3, webSite(kLiveResultsWebSiteSetting));
  HiddenLabel->setVisible(false);
}

void TAboutBox::Label1Click() { openWebSite(kMakerWebSiteSetting); }

void TAboutBox::Label3Click() { openWebSite(kLiveResultsWebSiteSetting); }

void TAboutBox::RevisionString2(QString& text) { text = QStringLiteral(" rev 1"); }
