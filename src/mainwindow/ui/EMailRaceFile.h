#pragma once
// "Email Race File": the current race file mailed through the maker's relay
// page, with the operator's addresses, subject and comment.

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TEmailRaceFileForm;
}

class TEmailRaceFileForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEmailRaceFileForm(QWidget* parent = nullptr);
  ~TEmailRaceFileForm() override;

  QLineEdit* ToEdit;
  QLineEdit* FromEdit;
  QLineEdit* FromNameEdit;
  QLineEdit* SubjectEdit;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QPushButton* SpeedButton1;  // "To Kestrune"
  QFrame* SendingPanel;
  QLabel* RaceKeyLabel;

  void FormShow();
  void SpeedButton1Click();
  void OKButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TEmailRaceFileForm> ui;
};
