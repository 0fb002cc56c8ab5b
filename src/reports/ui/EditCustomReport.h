#pragma once
// "Edit Custom Report": the user writes a custom report definition, tries
// it on the block with a preview, prints it into the text report window
// and saves it as a ".NorrvikReport" file in the data folder. The
// definition itself is the core's CustomReport; this window copies it to
// and from its controls.

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace Ui {
class TEditCustomReportForm;
}

class TEditCustomReportForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEditCustomReportForm(QWidget* parent = nullptr);
  ~TEditCustomReportForm() override;

  void FormCreate();
  void CopyToScreen();
  void CopyFromScreen();
  void SaveButtonClick();
  // Save, flag the race as changed, close with OK (also after a refused save).
  void BitBtn1Click();
  void PreviewButtonClick();
  void PrintButtonClick();
  void HelpButtonClick();
  // "Intermediate" asks for a split code and shows it beside the combo.
  void Sort1ComboClick();
  void Sort2ComboChange();
  void Sort3ComboChange();

  QLabel* Label1;
  QLineEdit* ReportNameEdit;
  QLabel* Label2;
  QPushButton* SaveButton;
  QPushButton* PrintButton;
  QPushButton* HelpButton;
  QTabWidget* PageControl1;
  QListWidget* ListBox1;
  QPushButton* PreviewButton;
  QLabel* Label4;
  QGroupBox* SampleBox;
  QPlainTextEdit* ReportMemo;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QGroupBox* TopOfPageRadio;
  QRadioButton* TopOfPageRadioItems[2];
  QComboBox* NumToPLinesCombo;
  QLineEdit* ToP1Edit;
  QGroupBox* ClassTeamRadio;
  QRadioButton* ClassTeamRadioItems[3];
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QLineEdit* Edit[20];  // Edit1 .. Edit19; [0] is ToP1Edit
  QCheckBox* FinalResultOnlyCheckBox;
  QCheckBox* SortCheckBox;
  QComboBox* Sort1Combo;
  QComboBox* Sort2Combo;
  QComboBox* Sort3Combo;
  QLabel* Intermediate1Label;
  QLabel* Intermediate2Label;
  QLabel* Intermediate3Label;
  QComboBox* LinesPerPageCombo;

 protected:
  // The count, page size and sort combos take a choice from their lists
  // only: every key is discarded.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sortComboChosen(QComboBox* combo, QLabel* label);
  std::unique_ptr<Ui::TEditCustomReportForm> ui;
};

extern TEditCustomReportForm* EditCustomReportForm;

// Builds CustomReport into the editor's preview, or into the text report
// window, which then opens for printing, saving and attaching.
void GenerateCustomReport(TEditCustomReportForm* Editor, bool ToPrinter);
