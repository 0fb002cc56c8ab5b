#pragma once
// The dual drag-race timing window: the dual-course window's layout and
// handlers on the drag screen (timing/DualDragCourse.h), with the copies
// to print for the race summary, the text results reports behind the
// results buttons, and the Left and Right arrows taken as Enter in the
// grids so they never move the selection between columns.

#include "timing/DualDragCourse.h"
#include "timing/ui/DualCourse.h"

class QGroupBox;
class QRadioButton;

class TDualDragCourseForm : public TDualCourseForm {
  Q_OBJECT
 public:
  explicit TDualDragCourseForm(QWidget* parent = nullptr);
  ~TDualDragCourseForm() override;

  TDualDragCourse& Drag() const { return DualDragCourse; }

  QGroupBox* PrintingRadioGroup;
  QRadioButton* PrintingRadioButton[2];

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TDualDragCourseForm* DualDragCourseForm;

// The screen's window for the timing-screen opener, created on first use.
void RegisterDualDragCourseWindow(QWidget* parent = nullptr);
