#pragma once
// "Digital Scoreboard Logos - Information / Display Time": where the logo
// files go, how they show, and the display time of each (1 to 60 s).

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;
namespace Ui {
class TDSLogoExplanationForm;
}

class TDSLogoExplanationForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDSLogoExplanationForm(QWidget* parent = nullptr);
  ~TDSLogoExplanationForm() override;
  QLabel* Label4;
  QSpinBox* SpinEdit1;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;

  void FormShow();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TDSLogoExplanationForm> ui;
};

extern TDSLogoExplanationForm* DSLogoExplanationForm;
