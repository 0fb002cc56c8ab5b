#pragma once
// "Export Competitors": which columns, in which order, with which delimiter
// and time form; writes slots Start .. Fini to a delimited text file.

#include <QDialog>
#include <cstdint>
#include <memory>

#include "core/Defaults.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QLabel;
namespace Ui {
class TExportForm;
}

class TExportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TExportForm(QWidget* parent = nullptr);
  ~TExportForm() override;
  int32_t Start = 0;
  int32_t Fini = 0;

  QListWidget* Available;
  QListWidget* ToExport;
  QCheckBox* TextQuoted;
  QCheckBox* HeaderLine;
  QLabel* NumberLabel;
  QGroupBox* PreviewBox;
  QPlainTextEdit* PreviewMemo;

  int32_t DelimiterIndex() const;
  int32_t TimesFormatIndex() const;
  // The dialog's choices as an export settings record.
  ExportType Choices() const;

  void FormShow();
  void Right1ButtonClick();
  void RightAllButtonClick();
  void Left1ButtonClick();
  void LeftAllButtonClick();
  void UpButtonClick();
  void DownButtonClick();
  void ClearButtonClick();
  void OKButtonClick();
  void LoadButtonClick();
  void SaveButtonClick();
  void RefreshExportPreview();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void moveItem(QListWidget* from, QListWidget* to, bool all);
  void swapSelected(int step);
  std::unique_ptr<Ui::TExportForm> ui;
  bool showing = false;
};
