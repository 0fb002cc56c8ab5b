#pragma once
// "Dual Course Timing - Announcer Screen": a large mirror of the
// dual-course screen's six course grids for the announcer's monitor. It
// copies the screen ten times a second, only the cells that changed, also
// while the screen is closed, and changes nothing.

#include <QWidget>
#include <memory>

#include "core/TextGrid.h"

class QGroupBox;
class QTableView;
class QTimer;
namespace Ui {
class TDualCourseAnnouncerForm;
}

class TDualCourseAnnouncerForm : public QWidget {
  Q_OBJECT
 public:
  explicit TDualCourseAnnouncerForm(QWidget* parent = nullptr);
  ~TDualCourseAnnouncerForm() override;

  QWidget* LeftPanel;
  QWidget* RightPanel;
  QGroupBox* GroupBox[7];  // by place, as on the screen
  QTableView* Grid[7];
  QTimer* Timer1;
  int previousNumColumns = 0;
  // The mirrored grids the views show, by place.
  TextGrid Copy[7];

  void Timer1Timer();
  void CopyTimingGrids();
  void FormResize();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<Ui::TDualCourseAnnouncerForm> ui;
};

extern TDualCourseAnnouncerForm* DualCourseAnnouncerForm;

void ToggleDualCourseAnnouncer();
bool DualCourseAnnouncerShowing();
