#pragma once
// "Real Time - Send a Message": a message for the race's page at the
// live-results service, queued and sent with the other tasks. It can clear
// the message shown, stay, go after so many minutes or go when timing
// resumes.

#include <QDialog>
#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;
namespace Ui {
class TRTMessageForm;
}

class TRTMessageForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRTMessageForm(QWidget* parent = nullptr);
  ~TRTMessageForm() override;

  QComboBox* MessageCombo;
  QRadioButton* RadioButton1;  // "Clear any Message"
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QComboBox* MinutesCombo;
  QRadioButton* RadioButton4;
  QPushButton* SendButton;
  QPushButton* CancelButton;

  void SendButtonClick();
  void RadioButton1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TRTMessageForm> ui;
};
