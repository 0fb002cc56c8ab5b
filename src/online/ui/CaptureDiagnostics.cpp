/*
 * Backs two dialogs: one holds the capture switch, the other asks for a name, email and comments
 * before sending. The check box and SettingsControls.CaptureDiagnostics are kept in step, as a
 * click writes the setting and each showing reads it back. Sending is one pass: ask, clean the
 * fields, build the body around the shared Diagnostics lines, post it and show the answer.
 */
#include "online/ui/CaptureDiagnostics.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/Defaults.h"
#include "online/CaptureDiagnostics.h"
#include "online/KestruneID.h"
#include "online/MyHTTPPostThreaded.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/ui/DesignFont.h"
#include "ui_CaptureDiagnostics.h"
#include "ui_CaptureDiagnosticsSend.h"

TCaptureDiagnosticsForm* CaptureDiagnosticsForm = nullptr;
CaptureDiagnosticsHooksType CaptureDiagnosticsHooks;

namespace {
const QString kUnit = QStringLiteral("CaptureDiagnostics");
}

TCaptureDiagnosticsSendForm::TCaptureDiagnosticsSendForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCaptureDiagnosticsSendForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  NameEdit = ui->NameEdit;
  EmailEdit = ui->EmailEdit;
  CommentsEdit = ui->CommentsEdit;
}

// Defaulted here because unique_ptr needs the complete Ui type, which the generated header
// included above provides.
TCaptureDiagnosticsSendForm::~TCaptureDiagnosticsSendForm() = default;

TCaptureDiagnosticsForm::TCaptureDiagnosticsForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TCaptureDiagnosticsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  CaptureCheckBox = ui->CaptureCheckBox;
  ExplanationLabel = ui->ExplanationLabel;
  CaptureCheckBox->setChecked(SettingsControls.CaptureDiagnostics);
  // setChecked does not emit clicked, so the refresh in FormShow never writes back to the setting.
  connect(CaptureCheckBox, &QCheckBox::clicked, this,
          [this] { SettingsControls.CaptureDiagnostics = CaptureCheckBox->isChecked(); });
}

// The global is cleared only when it points at this box, so destroying another instance leaves it
// alone.
TCaptureDiagnosticsForm::~TCaptureDiagnosticsForm() {
  if (CaptureDiagnosticsForm == this) CaptureDiagnosticsForm = nullptr;
}

void TCaptureDiagnosticsForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TCaptureDiagnosticsForm::FormShow() {
  CaptureCheckBox->setChecked(SettingsControls.CaptureDiagnostics);
  ExplanationLabel->setText(QStringLiteral(
      "If checked: When the software is closed you will be asked to describe any issues and be given the "
      "opportunity to send the data to Kestrune for evaluation. Hopefully, this will help us solve any isuues for "
      "future revisions of the software."));
}

// The leading :: reaches the free function; without it the method would call itself endlessly.
void TCaptureDiagnosticsForm::AddToDiagnostics(const QString& Line) { ::AddToDiagnostics(Line); }

void TCaptureDiagnosticsForm::SendDiagnostics(const QString& SoftwareName) {
  try {
    TCaptureDiagnosticsSendForm ask(this);
    if (ask.exec() != QDialog::Accepted) return;
    // Must come before the body is built, which reads the cleaned text back from these same edits.
    for (QLineEdit* e : {ask.NameEdit, ask.EmailEdit, ask.CommentsEdit}) e->setText(CleanDiagnosticsField(e->text()));
    const QString body = DiagnosticsBody(SoftwareName, ask.NameEdit->text(), ask.EmailEdit->text(),
                                         ask.CommentsEdit->text(), Diagnostics);
    const QString address =
        ReadSetting(SettingsScope::Product, QString::fromLatin1(kDiagnosticsCaptureSetting)).toString();
    QString reply;
    // With no address configured nothing is posted, so reply stays empty and the failure text
    // below is shown.
    if (!address.isEmpty()) PostFormThreaded(address, body, reply);
    // An empty box would read as if something had been said; it was not sent.
    MessageDlg(reply.isEmpty() ? QStringLiteral("The diagnostics could not be sent.") : reply,
               TMsgDlgType::mtInformation, mbOK);
  } catch (const std::exception& e) {
    CaughtError err{ExceptionClassName(e), QString::fromLocal8Bit(e.what()), QString()};
    LogException(kUnit, 1, err.className, &err);
  } catch (...) {
    LogException(kUnit, 1, QStringLiteral("unknown"), nullptr);
  }
}
