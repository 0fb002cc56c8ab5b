/*
 * Lists the reports attached to the current race and lets the user view or delete one on the
 * live-results service. FormShow parses ReportList into the grid, so the list must be set before
 * the window is shown. Both buttons take the id from the current row, ask for confirmation and
 * send it with the race's id and key through SKPostWaiting. A viewed report goes into the shared
 * PrintReport and opens in the text preview; a deleted one leaves the grid once the reply confirms
 * it.
 */
#include "reports/ui/RTManageAttachments.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "online/SKPage.h"
#include "online/SKRaceAuth.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "reports/AttachedReports.h"
#include "reports/PrintReport.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "ui_RTManageAttachments.h"

namespace {
const char* const kUnit = "RTManageAttachments";

QString reportsAddress() { return SKBaseAddress() + QStringLiteral("rtattachedreports.php"); }
// Opens the query string, so it has to come before the other parameters: race 12 and report 7 give
// "?R=12&rp=7".
QString raceParam() { return QStringLiteral("?R=") + QString::number(Race.RTRaceID); }
}  // namespace

TRTManageAttachmentsForm::TRTManageAttachmentsForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TRTManageAttachmentsForm) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  ReportsGrid = ui->ReportsGrid;
  DeleteButton = ui->DeleteButton;
  PrintButton = ui->PrintButton;
  OKButton = ui->OKButton;
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TRTManageAttachmentsForm::~TRTManageAttachmentsForm() = default;

void TRTManageAttachmentsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TRTManageAttachmentsForm::FormShow() {
  try {
    // Row 0 of the design's grid is its heading: here the header view.
    ReportsGrid->clear();
    ReportsGrid->setColumnCount(2);
    ReportsGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Report Name")});
    ReportsGrid->verticalHeader()->hide();
    // The id stays out of sight: the delete and view need it, the operator not.
    ReportsGrid->horizontalHeader()->setMinimumSectionSize(1);
    // The minimum has to be lowered before this, since a header view allows no section narrower
    // than its minimum.
    ReportsGrid->setColumnWidth(0, 1);
    ReportsGrid->verticalHeader()->setDefaultSectionSize(18);
    ReportsGrid->setColumnWidth(1, 300);
    const auto rows = ParseAttachedReportList(ReportList);
    // clear() removed the items but not the rows, so this also cuts off rows left by an earlier,
    // longer list.
    ReportsGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
      ReportsGrid->setItem(r, 0, new QTableWidgetItem(rows[r].first));
      ReportsGrid->setItem(r, 1, new QTableWidgetItem(rows[r].second));
    }
    // Also makes the first row current, so the buttons work without a click. With an empty list,
    // selected() returns false and they do nothing.
    if (!rows.isEmpty()) ReportsGrid->selectRow(0);
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

bool TRTManageAttachmentsForm::selected(int32_t& id, QString& name) const {
  const int row = ReportsGrid->currentRow();
  if (row < 0 || !ReportsGrid->item(row, 0)) return false;
  id = StrToIntSafe(ReportsGrid->item(row, 0)->text());
  name = ReportsGrid->item(row, 1) ? ReportsGrid->item(row, 1)->text() : QString();
  // An id of 0 counts as no selection. The outputs are already filled by then, so callers must go
  // by the result.
  return id != 0;
}

void TRTManageAttachmentsForm::PrintButtonClick() {
  try {
    int32_t id = 0;
    QString name;
    if (!selected(id, name)) return;
    if (MessageDlg(QStringLiteral("'") + name + QStringLiteral("'") + QStringLiteral("\r\r") +
                       QStringLiteral("It may take a few seconds to retrieve the report.") + QStringLiteral("\r\r") +
                       QStringLiteral("Continue?"),
                   TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    QString reply;
    SKPostWaiting(reportsAddress(), raceParam() + QStringLiteral("&rp=") + QString::number(id), Race.SKRaceKey, reply,
                  kSKReportMaxBytes);
    // Replaces the report that the whole program shares, because PrintForm shows that object. The
    // assignment follows the request, so an exception while fetching leaves the earlier report in
    // place.
    PrintReport.Lines = AttachedReportLines(reply);
    PrintReport.LineCount = 0;
    // The preview usually exists from start-up; otherwise it is made here, together with the other
    // report windows.
    if (!PrintForm) CreateReportForms(window());
    if (ExecReportDialog)
      ExecReportDialog(*PrintForm);
    else
      PrintForm->exec();
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TRTManageAttachmentsForm::DeleteButtonClick() {
  try {
    int32_t id = 0;
    QString name;
    if (!selected(id, name)) return;
    if (MessageDlg(QStringLiteral("'") + name + QStringLiteral("'") + QStringLiteral("\r\r") +
                       QStringLiteral("This will Delete the report from Skarvo.") + QStringLiteral("\r\r") +
                       QStringLiteral("Continue?"),
                   TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    QString reply;
    SKPostWaiting(reportsAddress(),
                  raceParam() + QStringLiteral("&rp=") + QString::number(id) + QStringLiteral("&delete=Y"),
                  Race.SKRaceKey, reply);
    // The service confirms a deletion with "**" in its reply. Any other reply, an empty one
    // included, shows the error and leaves the row in the grid.
    if (!reply.contains(QStringLiteral("**"))) {
      MessageDlg(QStringLiteral("Error connecting to site"), TMsgDlgType::mtError, mbOK);
      return;
    }
    const int row = ReportsGrid->currentRow();
    ReportsGrid->removeRow(row);
    MessageDlg(QStringLiteral("Report successfully deleted"), TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}
