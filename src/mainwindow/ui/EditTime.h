#pragma once
// "Time Edit": a run's result typed as an elapsed time or a status. Works on
// its own copy T; the competitor editor stores T only on OK. "TOD Edit"
// (Retry) asks the editor for the time-of-day edit instead.

#include <QDialog>
#include <QString>
#include <memory>

#include "core/GeneralLib.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace Ui {
class TEditTimeForm;
}

class TEditTimeForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEditTimeForm(QWidget* parent = nullptr);
  ~TEditTimeForm() override;

  TimeType T;

  QLineEdit* ElapsedEdit;
  QPushButton* DNFButton;
  QPushButton* DSQButton;
  QPushButton* DNSButton;
  QPushButton* DeleteButton;
  QGroupBox* CourseRadio;
  QRadioButton* CourseRadio0;
  QRadioButton* CourseRadio1;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QPushButton* TODEditButton;

  void FormShow();
  void OKButtonClick();
  void StatusButtonClick(const QString& status);
  void DeleteButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  std::unique_ptr<Ui::TEditTimeForm> ui;
  QString shownText_;
  int32_t shownCourse_ = 0;
};
