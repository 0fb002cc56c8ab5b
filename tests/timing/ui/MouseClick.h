#pragma once
// A left-button press on a widget, as the mouse delivers it: the pop-up
// entries act on the press.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void Click(QWidget* w) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}
