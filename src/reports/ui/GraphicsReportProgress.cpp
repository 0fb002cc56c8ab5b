#include "reports/ui/GraphicsReportProgress.h"

#include <QCoreApplication>

#include "platform/ui/DesignFont.h"
#include "ui_GraphicsReportProgress.h"

TGraphicsReportProgressForm* GraphicsReportProgressForm = nullptr;

TGraphicsReportProgressForm::TGraphicsReportProgressForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TGraphicsReportProgressForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  ProgressPanel = ui->ProgressPanel;
  GeneratingReportDone = ui->GeneratingReportDone;
  UploadingLabel = ui->UploadingLabel;
  UploadingDone = ui->UploadingDone;
  // The upload line shows only while a report is being uploaded.
  for (QLabel* mark : {GeneratingReportDone, UploadingLabel, UploadingDone}) {
    KeepPlaceWhenHidden(mark);
    mark->hide();
  }
}

TGraphicsReportProgressForm::~TGraphicsReportProgressForm() {
  if (GraphicsReportProgressForm == this) GraphicsReportProgressForm = nullptr;
}

void TGraphicsReportProgressForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TGraphicsReportProgressForm::FormShow() {
  GeneratingReportDone->hide();
  ProgressPanel->show();
  // Drawn at once: the report is built on this thread right after.
  QCoreApplication::processEvents();
}
