#pragma once
// "Report Options": the logos, zebra striping and report title of a
// graphics report, and GenerateReport, which draws what the builder put
// into the row table (reports/GraphicsReport.h) through our report engine
// and shows it in a preview, from which it is printed or exported as PDF.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "reports/GraphicsReport.h"
#include "reports/ui/ReportEngine.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrintPreviewDialog;
class QPrinter;
class QPushButton;
namespace Ui {
class TPrintGraphicsNewForm;
}

class TPrintGraphicsNewForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintGraphicsNewForm(QWidget* parent = nullptr);
  ~TPrintGraphicsNewForm() override;

  static QString ReportGraphicsDirectory();
  static QString ReportsDirectory();

  void FormShow();
  void DisplayCheckBoxClick(int k);
  void LoadReportGraphic(int k);
  void SaveButtonClick();
  void SpeedButton1Click();
  void GraphicsHelpButtonClick();
  void SKNameEditChange();
  void GenerateReportButtonClick();
  // Draws the report the builder made and shows it; nothing for a report
  // that asked for too many fields.
  void GenerateReport();
  // What the engine draws with: the chosen logos and the striping.
  ReportEngineOptions EngineOptions() const;
  // The name the preview's PDF export proposes.
  QString PreviewPdfName() const;
  // The preview of the drawn report on the printer, with an "Export PDF"
  // action (object name "ExportPdfAction"); the caller owns it.
  QPrintPreviewDialog* CreatePreviewDialog(QPrinter* printer);

  QCheckBox* DisplayCheckBox[4] = {};  // [1..3]
  QPushButton* LoadButton[4] = {};
  QLabel* FNameLabel[4] = {};
  QPushButton* SaveButton;
  QPushButton* SpeedButton1;
  QPushButton* GraphicsHelpButton;
  QCheckBox* ZebraStripingCheckBox;
  QLabel* SKStatusLabel;
  QCheckBox* SKUploadCheckBox;
  QLineEdit* SKNameEdit;
  QPushButton* GenerateReportButton;
  QPushButton* CancelButton;

  // Shows the drawn report; unset: a print preview with print and PDF export.
  static std::function<void(TPrintGraphicsNewForm&)> ShowPreview;
  // Saves the race after "Generate Report"; unset: the race's own file.
  static std::function<void()> SaveRaceHook;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showPreviewDialog();
  std::unique_ptr<Ui::TPrintGraphicsNewForm> ui;
  bool settingBox_ = false;
};

extern TPrintGraphicsNewForm* PrintGraphicsNewForm;

// A graphics report from start to end, as the report menus run it: the mode
// switched on, the options shown under the title, and after "Generate
// Report" the progress window, the builder, the preview; the mode is off
// again afterwards whatever happens. False when the operator cancelled.
// The report's own options, when given, are asked after the graphics
// options and before the progress window; false from them ends the report.
bool RunGraphicsReport(const QString& title, const std::function<void()>& build,
                       const std::function<bool()>& options = {});
// Runs a modal window; unset: its exec(). Tests answer it.
extern std::function<int(QDialog&)> ExecReportDialog;
