#include "online/ui/About.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "core/RaceOptions.h"
#include "online/CaptureDiagnostics.h"
#include "online/KestruneID.h"
#include "platform/SettingsStore.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/ProgramWindowHooks.h"
#include "ui_About.h"

TAboutBox* AboutBox = nullptr;

namespace {
QString webSite(const char* key) { return ReadSetting(SettingsScope::Product, QString::fromLatin1(key)).toString(); }

void openWebSite(const char* key) {
  const QString address = webSite(key);
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAboutBox>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  ProductName = ui->ProductName;
  Version = ui->Version;
  RevisionLabel = ui->RevisionLabel;
  SubRevLabel = ui->SubRevLabel;
  CreatedLabel = ui->CreatedLabel;
  RefLabel = ui->RefLabel;
  Copyright = ui->Copyright;
  Label1 = ui->Label1;
  Label3 = ui->Label3;
  HiddenLabel = ui->HiddenLabel;
  OKButton = ui->OKButton;
  // The splash hides the OK button and a link without an address is hidden:
  // the rest of the box stays where it is either way.
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label3, HiddenLabel, OKButton}) {
    KeepPlaceWhenHidden(w);
  }
  connect(Label1, &QLabel::linkActivated, this, [this] { Label1Click(); });
  connect(Label3, &QLabel::linkActivated, this, [this] { Label3Click(); });
  // The device windows show the version the box's label says; it reads
  // AboutBox when asked, so a box that is not the program's answers nothing.
  ProgramWindowHooks.AboutVersionText = []() -> std::optional<QString> {
    return AboutBox ? std::optional<QString>(AboutBox->Version->text()) : std::nullopt;
  };
}

TAboutBox::~TAboutBox() = default;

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

void TAboutBox::SaveInitialDiagnostics() {
  ::SaveInitialDiagnostics(RaceOptions.HeaderLine1, RaceOptions.HeaderLine2, RaceOptions.HeaderLine3);
}
