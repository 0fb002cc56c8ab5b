#pragma once
// "Intermediate Sort": a run and a section between two timing points, as
// the four-character split code the block is sorted by (SortBySplit).

#include <QDialog>
#include <QString>
#include <QRadioButton>
#include <memory>

class QGroupBox;
class QPushButton;

namespace Ui {
class TIntermediateSortForm;
}

class TIntermediateSortForm : public QDialog {
  Q_OBJECT
 public:
  explicit TIntermediateSortForm(QWidget* parent = nullptr);
  ~TIntermediateSortForm() override;

  // Item index of a radio group (-1 none) and its setter.
  static int ItemIndex(QRadioButton* const* items, int count);
  int RunIndex() const { return ItemIndex(RunRadioItems, 2); }
  int FromIndex() const { return ItemIndex(FromRadioItems, 11); }
  int ToIndex() const { return ItemIndex(ToRadioItems, 11); }
  int OrderIndex() const { return ItemIndex(OrderRadioItems, 2); }
  void SetRun(int i) { RunRadioItems[i]->setChecked(true); }
  void SetFrom(int i);  // as a click on From
  void SetTo(int i);    // as a click on To
  void SetOrder(int i) { OrderRadioItems[i]->setChecked(true); }

  // From point i lies before To choice j (point j + 1) exactly when i <= j.
  void FromRadioClick();
  void ToRadioClick();
  // Run, from, to and order as SortSelection; closes with OK.
  void SortButtonClick();

  QString SortSelection;
  QGroupBox* RunRadio;
  QGroupBox* FromRadio;
  QGroupBox* ToRadio;
  QGroupBox* OrderRadio;
  QRadioButton* RunRadioItems[2];
  QRadioButton* FromRadioItems[11];
  QRadioButton* ToRadioItems[11];
  QRadioButton* OrderRadioItems[2];
  QPushButton* SortButton;
  QPushButton* CancelButton;

 private:
  std::unique_ptr<Ui::TIntermediateSortForm> ui;
};

extern TIntermediateSortForm* IntermediateSortForm;
