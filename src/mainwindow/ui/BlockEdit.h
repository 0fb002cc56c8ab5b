#pragma once
// "Block Edit": chosen fields of every competitor of the grid's block at
// once. A blank field leaves the field as it is, "*" clears it. The field
// texts stay from one showing to the next.

#include <QDialog>
#include <memory>

#include "mainwindow/CompCommands.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class TBlockEditForm;
}

class TBlockEditForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBlockEditForm(QWidget* parent = nullptr);
  ~TBlockEditForm() override;

  QComboBox* ClassCombo;
  QComboBox* TeamCombo;
  QComboBox* GenderCombo;
  QComboBox* DistanceCombo;
  QLineEdit* AgeEdit;
  QLineEdit* AssignedStartEdit;
  QLineEdit* StartTODEdit;
  QComboBox* IntermediatesComboBox;
  QLineEdit* ZipEdit;
  QLineEdit* CityEdit;
  QComboBox* StateCombo;
  QComboBox* CountryCombo;
  QLineEdit* CustomEdit[7] = {};  // 1..6
  QLabel* BlockLabel;
  QLabel* TimeHintLabel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // The block is the grid selection's top and bottom rows when shown.
  void FormShow();
  // False keeps the dialog open (a time field that does not read).
  bool OKButtonClick();
  void ZipEditChange();
  void TimeEditEnter();
  // False keeps the focus in the field.
  bool TimeEditExit(QLineEdit* edit);
  BlockEditValuesType Values() const;
  int32_t BlockStart() const { return blockStart_; }
  int32_t BlockFinish() const { return blockFinish_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TBlockEditForm> ui;
  int32_t blockStart_ = 0;
  int32_t blockFinish_ = 0;
  bool checking_ = false;
  bool reported_ = false;
};

extern TBlockEditForm* BlockEditForm;
