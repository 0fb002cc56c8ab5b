#pragma once
// The two time-of-day edits of a run: "Time-Of-Day Edit" without and with
// intermediates and speed traps. Both work on their own copy T; the
// competitor editor stores T only on OK. "Time Edit" (Retry) asks the
// editor for the elapsed-time edit instead. TTODEditBase holds what both
// share; each form brings its controls from its own Designer file.

#include <QDialog>
#include <QString>
#include <memory>

#include "core/GeneralLib.h"
#include "mainwindow/EditTimeRules.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace Ui {
class TEditTODForm;
}

class TTODEditBase : public QDialog {
  Q_OBJECT
 public:
  explicit TTODEditBase(QWidget* parent);
  ~TTODEditBase() override;

  TimeType T;

  QLabel* AssignedStartLabel = nullptr;
  QLineEdit* AssignedStartEdit = nullptr;
  QLineEdit* StartEdit = nullptr;
  QLineEdit* FinishEdit = nullptr;
  QLineEdit* ElapsedEdit = nullptr;
  QLabel* PenaltyLabel = nullptr;
  QLineEdit* PenaltyEdit = nullptr;
  QGroupBox* StatusRadio = nullptr;
  QRadioButton* StatusItem[4] = {};  // "DNS", "TIME", "DNF", "DSQ"
  QGroupBox* CourseRadio = nullptr;
  QRadioButton* CourseItem[2] = {};
  QLabel* HintLabel = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* TimeEditButton = nullptr;

  virtual void FormShow();
  void OKButtonClick();
  // Field handlers; False keeps the focus in the field.
  void FieldEnter(QLineEdit* field);
  bool FieldExit(QLineEdit* field);
  void HelpButtonClick();

  int StatusRadioIndex() const;
  void SetStatusRadioIndex(int index);

 protected:
  // Takes the shared controls from the form's own controls and wires them.
  template <class U>
  void takeShared(U& u) {
    AssignedStartLabel = u.AssignedStartLabel;
    AssignedStartEdit = u.AssignedStartEdit;
    StartEdit = u.StartEdit;
    FinishEdit = u.FinishEdit;
    ElapsedEdit = u.ElapsedEdit;
    PenaltyLabel = u.PenaltyLabel;
    PenaltyEdit = u.PenaltyEdit;
    StatusRadio = u.StatusRadio;
    StatusItem[0] = u.StatusRadio0;
    StatusItem[1] = u.StatusRadio1;
    StatusItem[2] = u.StatusRadio2;
    StatusItem[3] = u.StatusRadio3;
    CourseRadio = u.CourseRadio;
    CourseItem[0] = u.CourseRadio0;
    CourseItem[1] = u.CourseRadio1;
    HintLabel = u.HintLabel;
    HelpButton = u.HelpButton;
    OKButton = u.OKButton;
    CancelButton = u.CancelButton;
    TimeEditButton = u.TimeEditButton;
    wireShared();
  }
  void wireShared();
  virtual TodFieldsType currentFields() const;
  virtual bool withIntermediates() const { return false; }
  virtual bool extraExit(QLineEdit*) { return true; }
  virtual void timesChanged() {}
  bool isRolling() const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;

  TodFieldsType shown_;
  QString ElapsedSave;
};

class TEditTODForm : public TTODEditBase {
  Q_OBJECT
 public:
  explicit TEditTODForm(QWidget* parent = nullptr);
  ~TEditTODForm() override;
  QLabel* NoteLabel;

 private:
  std::unique_ptr<Ui::TEditTODForm> ui;
};
