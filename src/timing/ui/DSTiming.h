#pragma once
// The single-course digital scoreboard: a 1920 × 1080 public display of the
// competitor at the finish (or on course, or next to start) in big digits
// over a paged "Results" leader board, or an image in its place. The texts
// are TDSTiming's (timing/DSBoards.h); this window runs the two timers
// while it shows and copies what changed into its labels.

#include <QDialog>
#include <QRect>
#include <QWidget>
#include <memory>

#include "timing/DSBoards.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class TDSGridModel;
namespace Ui {
class TDSTimingForm;
class TDSDisplayImageForm;
class TDualDSDisplayImageForm;
}  // namespace Ui

// The choice of an image in place of the rankings. The chosen file is the
// settings' replacement graphic; it takes effect at the window's next
// showing.
class TDSImageChoiceForm : public QDialog {
  Q_OBJECT
 public:
  QLineEdit* GraphicEdit = nullptr;
  QPushButton* SpeedButton1 = nullptr;
  QPushButton* SpeedButton2 = nullptr;
  void SpeedButton1Click();
  void SpeedButton2Click();

 protected:
  TDSImageChoiceForm(QWidget* parent, QString& setting, const QString& unit);
  void Connect(QPushButton* ok);
  void showEvent(QShowEvent* event) override;

 private:
  QString& setting_;
  QString unit_;
};

class TDSDisplayImageForm : public TDSImageChoiceForm {
  Q_OBJECT
 public:
  explicit TDSDisplayImageForm(QWidget* parent = nullptr);
  ~TDSDisplayImageForm() override;

 private:
  std::unique_ptr<Ui::TDSDisplayImageForm> ui;
};

class TDualDSDisplayImageForm : public TDSImageChoiceForm {
  Q_OBJECT
 public:
  explicit TDualDSDisplayImageForm(QWidget* parent = nullptr);
  ~TDualDSDisplayImageForm() override;
  QLineEdit* DualGraphicEdit = nullptr;

 private:
  std::unique_ptr<Ui::TDualDSDisplayImageForm> ui;
};

class TDSTimingForm : public QWidget {
  Q_OBJECT
 public:
  explicit TDSTimingForm(QWidget* parent = nullptr);
  ~TDSTimingForm() override;

  QLabel* NameLabel;
  QLabel* TeamLabel;
  QLabel* ClassLabel;
  QLabel* Digit[4][9]{};  // R11..R38
  QLabel* Rank[4]{};      // R1..R3
  QLabel* Word[4]{};      // ST1..ST3
  QLabel* Label1;
  QLabel* PageLabel;
  QLabel* Image1;
  QTableView* LeadersGrid;
  QTimer* Timer1;
  QTimer* LeadersTimer;

  void FormShow();
  void Timer1Timer();
  void LeadersTimerTimer();
  // The display's state copied into the controls.
  void SyncControls();
  // Team and class labels widened where their text would be cut.
  void FitTeamAndClassLabels();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<Ui::TDSTimingForm> ui;
  TDSGridModel* model_;
  QRect teamDesign_, classDesign_;
};

// What a label needs to show its text whole in its font.
int LabelTextWidth(const QLabel* label);

extern TDSTimingForm* DSTimingForm;
extern TDSDisplayImageForm* DSDisplayImageForm;
extern TDualDSDisplayImageForm* DualDSDisplayImageForm;
