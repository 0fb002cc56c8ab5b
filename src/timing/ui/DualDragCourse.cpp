/*
 * Builds its window from the dual-course one by handing the base class the DualDragCourse state
 * and another form layout. The constructor then adds the choice of printed copies and sends the
 * two results buttons to the hooks in SingleCourseWindowHooks. The event filter runs ahead of the
 * base's and turns Left and Right in a grid into Return. Registration gives the screen opener
 * callbacks that create the window on the first show and reuse it later.
 */
#include "timing/ui/DualDragCourse.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "platform/ui/ProgramWindowHooks.h"
#include "core/TimingScreens.h"
#include "timing/ui/SingleCourse.h"
#include "ui_DualDragCourse.h"

TDualDragCourseForm* DualDragCourseForm = nullptr;

TDualDragCourseForm::TDualDragCourseForm(QWidget* parent)
    : TDualCourseForm(
          parent, DualDragCourse,
          [](QDialog* form) {
            // A local is enough: setupUi makes the widgets children of the form, and they are
            // looked up by name afterwards.
            Ui::TDualDragCourseForm ui;
            ui.setupUi(form);
          },
          false) {
  PrintingRadioGroup = findChild<QGroupBox*>(QStringLiteral("PrintingRadioGroup"));
  PrintingRadioButton[0] = findChild<QRadioButton*>(QStringLiteral("PrintingRadioButton1"));
  PrintingRadioButton[1] = findChild<QRadioButton*>(QStringLiteral("PrintingRadioButton2"));
  for (int k = 0; k < 2; ++k)
    connect(PrintingRadioButton[k], &QRadioButton::toggled, this, [k](bool on) {
      // Both buttons report a change, one going off and one going on; only the latter stores its
      // index.
      if (on) DualDragCourse.PrintingRadioGroup = k;
    });
  // The design's own choice was made before the signals were connected, so it is read once here;
  // -1 means neither is checked.
  DualDragCourse.PrintingRadioGroup = PrintingRadioButton[1]->isChecked() ? 1 : (PrintingRadioButton[0]->isChecked() ? 0 : -1);

  DualCourseBibOnCourse = DualScreensBibOnCourse;
  // The results buttons print the text reports here.
  for (QPushButton* b : {Results2RunsUnlimited, ResultsUnlimitedButton}) disconnect(b, nullptr, this, nullptr);
  // The base's connections were dropped just above, so a click runs this handler alone; with the
  // hook unset it does nothing.
  connect(Results2RunsUnlimited, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.RaceResult1Click) SingleCourseWindowHooks.RaceResult1Click();
  });
  connect(ResultsUnlimitedButton, &QPushButton::clicked, this, [] {
    if (SingleCourseWindowHooks.RaceResultsunlimitedruns1Click) SingleCourseWindowHooks.RaceResultsunlimitedruns1Click();
  });
}

TDualDragCourseForm::~TDualDragCourseForm() {
  if (DualDragCourseForm == this) DualDragCourseForm = nullptr;
}

bool TDualDragCourseForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool grid = qobject_cast<QTableView*>(watched) != nullptr;
    if (grid && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, key->modifiers(), QStringLiteral("\r"));
      // The base gets the Return first; if it declines, the grid does. The resent event passes the
      // filters again, but as a Return it is not converted a second time. sendEvent delivers
      // before it returns, so the event may live on the stack.
      if (!TDualCourseForm::eventFilter(watched, &enter)) QCoreApplication::sendEvent(watched, &enter);
      return true;
    }
  }
  return TDualCourseForm::eventFilter(watched, event);
}

void RegisterDualDragCourseWindow(QWidget* parent) {
  // Turns null if the parent is destroyed before the first show; the main window then becomes the
  // parent.
  QPointer<QWidget> owner(parent);
  TimingScreenWindow w;
  w.Show = [owner] {
    if (DualDragCourseForm == nullptr) DualDragCourseForm = new TDualDragCourseForm(owner ? owner.data() : ProgramMainWindow());
    DualDragCourseForm->show();
  };
  w.Minimized = [] { return DualDragCourseForm != nullptr && DualDragCourseForm->isMinimized(); };
  w.Restore = [] {
    if (DualDragCourseForm != nullptr) DualDragCourseForm->showNormal();
  };
  RegisterTimingScreenWindow(TimingScreen::DualDragCourse, std::move(w));
}
