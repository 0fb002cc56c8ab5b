#pragma once
// "Import": reads a delimited text file and adds or updates competitors,
// each file column feeding the field the operator picks for it.

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <memory>

class QComboBox;
class QSpinBox;
class QTableWidget;
class QTimer;
class QPushButton;
namespace Ui {
class TImportForm;
}

class TImportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TImportForm(QWidget* parent = nullptr);
  ~TImportForm() override;

  int32_t NumColumns = 0;
  bool CloseWanted = false;
  // The file chosen when the dialog opened.
  QString FileName;
  // The use of each file column, first column first: what the rows of
  // FieldDefine show and the preview heads; the import reads this list.
  QStringList ColumnUses;

  QTableWidget* FieldDefine;
  QTableWidget* Preview;
  QSpinBox* LinesToIgnore;
  QPushButton* OKButton;
  QTimer* Timer1;

  int32_t SeparatorIndex() const;
  void SetSeparatorIndex(int32_t index);
  int32_t DuplicatesIndex() const;
  void SetDuplicatesIndex(int32_t index);

  void FormShow();
  void SeparatorRadioGroupClick();
  void LinesToIgnoreChange();
  void FieldDefineSetEditText(int32_t row, const QString& value);
  void SpeedButton1Click();
  void USCSADownloadHelpButtonClick();
  void OKButtonClick();
  void Timer1Timer();
  void LoadButtonClick();
  void SaveButtonClick();
  bool ScanImportFile();
  bool RunImport(int32_t mode);
  void StoreImportSettings();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void closeLater();
  void rebuildFieldRows();
  void setPreviewHead(int32_t column);
  std::unique_ptr<Ui::TImportForm> ui;
  bool showing = false;
};
