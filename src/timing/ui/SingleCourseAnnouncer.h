#pragma once
// "Single Course Timing - Announcer Screen": a larger mirror of the
// single-course screen for the race announcer, often on a second monitor:
// the start row, the racers on course, the latest finishers and the
// leaders in rows 26 pixels high. It copies the screen ten times a second,
// also while the screen is closed, and changes nothing.

#include <QWidget>
#include <memory>

#include "core/TextGrid.h"

class QGroupBox;
class QLabel;
class QStatusBar;
class QTableView;
class QTimer;
namespace Ui {
class TSingleCourseAnnouncerForm;
}

class TSingleCourseAnnouncerForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSingleCourseAnnouncerForm(QWidget* parent = nullptr);
  ~TSingleCourseAnnouncerForm() override;

  QGroupBox* StartGroupBox;
  QGroupBox* OnCourseGroupBox;
  QGroupBox* FinishedGroupBox;
  QGroupBox* LeadersGroupBox;
  QTableView* StartGrid;
  QTableView* OnCourseGrid;
  QTableView* FinishedGrid;
  QTableView* LeadersGrid;
  QStatusBar* StatusBar;
  QLabel* StatusPanel[3];
  QTimer* Timer1;
  // The mirrored grids the views show.
  TextGrid Start, OnCourse, Finished, Leaders;

  void Timer1Timer();
  void CopyTimingGrids();
  void FormResize();
  // The height that shows every on-course row with the grid's frame.
  int OnCourseGridHeight() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<Ui::TSingleCourseAnnouncerForm> ui;
};

extern TSingleCourseAnnouncerForm* SingleCourseAnnouncerForm;

// The display menu's "Announcer Screen": shows the window, or closes it
// when it shows.
void ToggleSingleCourseAnnouncer();
bool SingleCourseAnnouncerShowing();
