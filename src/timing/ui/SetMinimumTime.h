#pragma once
// "Minimum / Maximum Time": the finish guard and the automatic DNF of the
// single-course screen, entered as seconds or minutes and seconds.

#include <QDialog>

class QLineEdit;

class TSetMinimumTimeForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSetMinimumTimeForm(QWidget* parent = nullptr);
  QLineEdit* MinimumEdit;
  QLineEdit* MaximumEdit;
};
