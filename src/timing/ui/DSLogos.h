#pragma once
// The logo slideshow: the image files of the logo folder in turn, one every
// display time (a setting), scaled to fit with their proportions kept. The
// folder is read afresh at every change, so files added or removed count
// from the next change on.

#include <QImage>
#include <QWidget>
#include <memory>

class QLabel;
class QTimer;
namespace Ui {
class TDSLogosForm;
}

class TDSLogosForm : public QWidget {
  Q_OBJECT
 public:
  explicit TDSLogosForm(QWidget* parent = nullptr);
  ~TDSLogosForm() override;
  QLabel* Image1;
  QTimer* Timer1;
  int LogoNum = -1;  // index of the image on view

  void FormShow();
  void FormClose();
  void Timer1Timer();
  void ShowNextLogo();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPicture();
  std::unique_ptr<Ui::TDSLogosForm> ui;
  QImage picture_;
};

extern TDSLogosForm* DSLogosForm;
