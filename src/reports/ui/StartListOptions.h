#pragma once
// "Start List Options": which competitor fields the start list shows, with
// a running count of the line width. Edits the core's StartListOptions,
// which the start-list builder reads after OK.

#include <QDialog>
#include <memory>

#include "reports/StartListOptions.h"

class QLabel;
class QListWidget;
namespace Ui {
class TStartListOptionsForm;
}

class TStartListOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TStartListOptionsForm(QWidget* parent = nullptr);
  ~TStartListOptionsForm() override;

  StartListOptionsType& Data = StartListOptions;
  // Set by the caller before the window is shown: 1..4 columns.
  int32_t& NumColumns = StartListOptions.NumColumns;

  void FormShow();
  void OptionsClick();
  void UpdateStartListWidths();

  QListWidget* Options;
  QLabel* Label3;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TStartListOptionsForm> ui;
  bool filling_ = false;
};

extern TStartListOptionsForm* StartListOptionsForm;
