#pragma once
// "Capture Diagnostics": the operator switches the capture on or off; and
// "Send Diagnostics", where at close the operator may describe the trouble
// and send what was captured. The captured lines themselves are core
// (online/CaptureDiagnostics).

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
namespace Ui {
class TCaptureDiagnosticsForm;
class TCaptureDiagnosticsSendForm;
}  // namespace Ui

class TCaptureDiagnosticsSendForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCaptureDiagnosticsSendForm(QWidget* parent = nullptr);
  ~TCaptureDiagnosticsSendForm() override;
  QLineEdit* NameEdit;
  QLineEdit* EmailEdit;
  QLineEdit* CommentsEdit;

 private:
  std::unique_ptr<Ui::TCaptureDiagnosticsSendForm> ui;
};

class TCaptureDiagnosticsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCaptureDiagnosticsForm(QWidget* parent = nullptr);
  ~TCaptureDiagnosticsForm() override;
  // Mirrors the capture switch of the settings.
  QCheckBox* CaptureCheckBox;
  QLabel* ExplanationLabel;

  void FormShow();
  void AddToDiagnostics(const QString& Line);
  // Asks the operator and, on "Send", posts the captured lines to the
  // maker's capture page; the answer is shown.
  void SendDiagnostics(const QString& SoftwareName);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TCaptureDiagnosticsForm> ui;
};

extern TCaptureDiagnosticsForm* CaptureDiagnosticsForm;

// The Help menu's "&Capture Diagnostics" item calls this; the main window
// installs it. Unset: the item does nothing.
struct CaptureDiagnosticsHooksType {
  std::function<void()> CaptureDiagnostics1Click;
};
extern CaptureDiagnosticsHooksType CaptureDiagnosticsHooks;
