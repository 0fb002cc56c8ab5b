#pragma once
// The list of changes made in each released version, newest first. It has no
// logic of its own: the Help menu shows it as a modal dialog.

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TSoftwareUpdatesForm;
}

class TSoftwareUpdatesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSoftwareUpdatesForm(QWidget* parent = nullptr);
  ~TSoftwareUpdatesForm() override;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;  // the support address, when one is configured
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;

 private:
  std::unique_ptr<Ui::TSoftwareUpdatesForm> ui;
};

extern TSoftwareUpdatesForm* SoftwareUpdatesForm;

// Settings-store value (product scope) with the support e-mail address.
inline constexpr const char* kSupportEmailSetting = "Endpoints/SupportEmail";
