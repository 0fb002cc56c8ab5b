#include "timing/ui/TimingScreenDialog.h"

#include <QCloseEvent>

// A shown window's close comes back through reject(), which asks the screen.
void TTimingScreenDialog::closeEvent(QCloseEvent* event) {
  if (!isVisible() && !closeScreen()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TTimingScreenDialog::reject() {
  if (isVisible() && !closeScreen()) return;
  QDialog::reject();
}
