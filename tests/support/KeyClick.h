#pragma once
// Keys pressed on a widget as the keyboard delivers them: a press and a
// release, straight to the widget (and its event filters).

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void KeyClick(QWidget* w, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}
inline void KeyClick(QWidget* w, char c) { KeyClick(w, QChar(c).toUpper().unicode(), QString(QChar(c))); }
// Each character of text in turn.
inline void TypeKeys(QWidget* w, const QString& text) {
  for (QChar c : text) KeyClick(w, c.toUpper().unicode(), QString(c));
}
