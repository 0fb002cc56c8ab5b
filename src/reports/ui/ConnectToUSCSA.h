#pragma once
// "Send Race to USCSA": the race code, type and sender of the results
// document, which it uploads to the association's server or saves as a file.

#include <QDialog>
#include <memory>

#include "reports/USCSALib.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace Ui {
class TConnectToUSCSAForm;
}

class TConnectToUSCSAForm : public QDialog {
  Q_OBJECT
 public:
  explicit TConnectToUSCSAForm(QWidget* parent = nullptr);
  ~TConnectToUSCSAForm() override;
  QLineEdit* Edit1;  // race code
  QComboBox* ComboBox1;  // race type
  QLineEdit* Edit2;  // name
  QLineEdit* Edit3;  // e-mail
  QLineEdit* Edit4;  // phone
  QPushButton* SendButton;
  QPushButton* SaveButton;
  QPushButton* CancelButton;
  QPushButton* CloseButton;
  QLabel* ProgressLabel;
  QListWidget* ProgressBox;

  void FormShow();
  void FormClose();
  void Edit1Change();
  void SaveButtonClick();
  void SendButtonClick();
  // What the document carries from the edits.
  USCSASenderType Sender() const;
  // The type box's text, empty while it still reads "select...".
  QString RaceTypeText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TConnectToUSCSAForm> ui;
  void progress(const QString& line);
};
