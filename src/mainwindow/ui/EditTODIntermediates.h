#pragma once
// "Time-Of-Day Edit" with ten intermediates and three speed traps, for races
// that use them. The labels beside the intermediates show the time from the
// start, or in a cross-country race each lap.

#include <memory>

#include "mainwindow/ui/EditTOD.h"

namespace Ui {
class TEditTODIntermediatesForm;
}

class TEditTODIntermediatesForm : public TTODEditBase {
  Q_OBJECT
 public:
  explicit TEditTODIntermediatesForm(QWidget* parent = nullptr);
  ~TEditTODIntermediatesForm() override;

  // How many intermediates apply; the editor sets it before showing.
  int32_t EditorNumIntermediates = 0;

  QLabel* IntLabel[11] = {};  // 1..10
  QLineEdit* IntEdit[11] = {};
  QLabel* SplitLabel[12] = {};  // 1..11
  QLabel* SplitHeadingLabel = nullptr;
  QLabel* SpeedTrapLabel = nullptr;
  QLabel* STStartHeading = nullptr;
  QLabel* STEndHeading = nullptr;
  QLabel* STLabel[4] = {};  // 1..3
  QLineEdit* STStartEdit[4] = {};
  QLineEdit* STEndEdit[4] = {};
  QLabel* STSpeedLabel[4] = {};

  void FormShow() override;
  void RefreshSplitLabels();

 protected:
  TodFieldsType currentFields() const override;
  bool withIntermediates() const override { return true; }
  bool extraExit(QLineEdit* field) override;
  void timesChanged() override { RefreshSplitLabels(); }

 private:
  std::unique_ptr<Ui::TEditTODIntermediatesForm> ui;
  int32_t NumIntermediates = 0;
  int32_t NumSpeedTraps = 0;
};
