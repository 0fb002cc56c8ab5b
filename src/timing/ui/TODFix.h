#pragma once
// "Time Of Day Fix": one run of a competitor repaired from the timing log
// (the core's TODFix holds the working copy and the rules), and its run
// choice "TOD Fix - Select Run".

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
namespace Ui {
class TTODFixForm;
class TTODFixSelectRunForm;
}

class TTODFixSelectRunForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTODFixSelectRunForm(QWidget* parent = nullptr);
  ~TTODFixSelectRunForm() override;
  int32_t Who = 0;
  QLabel* Panel1;
  QGroupBox* RunRadio;
  // The selected item, -1 none.
  int32_t ItemIndex() const;
  void FormShow();
  void RunRadioClick(int index);

 private:
  std::unique_ptr<Ui::TTODFixSelectRunForm> ui;
  QButtonGroup* group_;
};

class TTODFixForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTODFixForm(QWidget* parent = nullptr);
  ~TTODFixForm() override;

  int32_t Who = 0;
  QLabel* CompLabel;
  QLabel* RunLabel;
  QPushButton* ChangeRunButton;
  QLabel* StartLabel;
  QLabel* FinishLabel;
  QLabel* ElapsedLabel;
  QPushButton* Up100Button;
  QPushButton* Up10Button;
  QPushButton* Up1Button;
  QPushButton* Down1Button;
  QPushButton* Down10Button;
  QPushButton* Down100Button;
  QTableView* TODGrid;
  QFrame* PositionPanel;
  QFrame* Panel1;
  QLabel* PLabel1;
  QLabel* PLabel2;
  QLabel* PLabel3;
  QPushButton* OKButton;
  QTimer* Timer1;
  TTODFixSelectRunForm* SelectRunForm;

  void FormShow();
  // The core's state into the controls.
  void SyncControls();
  void GridMouseMove(int y);
  void GridMouseDown(int y);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TTODFixForm> ui;
  bool closed_ = false;
};

extern TTODFixForm* TODFixForm;

// The main window's "TOD Fix" button and the racer pop-ups open the fix
// for a competitor slot through this.
struct TODFixHooksType {
  std::function<void(int32_t)> TODFixButtonClick;
};
extern TODFixHooksType TODFixHooks;

// Shows the fix modally for a competitor slot.
void ShowTODFix(int32_t who, QWidget* parent);
