#pragma once
// "Report Progress": the small window that shows while a graphics report is
// built and, later, uploaded.

#include <QDialog>
#include <memory>

class QFrame;
class QLabel;
namespace Ui {
class TGraphicsReportProgressForm;
}

class TGraphicsReportProgressForm : public QDialog {
  Q_OBJECT
 public:
  explicit TGraphicsReportProgressForm(QWidget* parent = nullptr);
  ~TGraphicsReportProgressForm() override;

  // The "done" marks and the upload line keep their place while hidden.
  void FormShow();

  QFrame* ProgressPanel;
  QLabel* GeneratingReportDone;
  QLabel* UploadingLabel;
  QLabel* UploadingDone;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TGraphicsReportProgressForm> ui;
};

extern TGraphicsReportProgressForm* GraphicsReportProgressForm;
