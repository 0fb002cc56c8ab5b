#pragma once
// "Digital Scoreboard - Time - Edit Text": the three texts of the clock
// window with a small live preview. OK stores them in the settings and
// writes the settings file at once.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
namespace Ui {
class TDSTODEditForm;
}

class TDSTODEditForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDSTODEditForm(QWidget* parent = nullptr);
  ~TDSTODEditForm() override;
  QLabel* Digit[9]{};  // R11..R18 of the preview
  QLabel* TopLabel;
  QLabel* BottomLabel1;
  QLabel* BottomLabel2;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QPushButton* ClearButton;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QTimer* Timer1;

  void FormShow();
  void ClearButtonClick();
  void BitBtn1Click();
  void BitBtn2Click();
  void Timer1Timer();
  void ShowPreviewTime(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDSTODEditForm> ui;
};

extern TDSTODEditForm* DSTODEditForm;
