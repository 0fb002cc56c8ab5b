/*
 * Edits the shared table TeamPointsGridTexts through a two-column grid of places and points. A
 * typed cell goes straight into the table, and each operation that changes the table as a whole is
 * followed by ShowTable() to bring the grid up to date. Leaving the grid, saving or closing the
 * dialog first normalises the entries. There is no private copy, so closing the dialog by any
 * route does not undo edits.
 */
#include "reports/ui/PointsSystem.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <exception>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "core/PointsSystem.h"
#include "ui_PointsSystem.h"

TPointsSystemForm* PointsSystemForm = nullptr;

TPointsSystemForm::TPointsSystemForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPointsSystemForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  TeamPointsGrid = ui->TeamPointsGrid;
  DefaultPointsButton = ui->DefaultPointsButton;
  ZeroButton = ui->ZeroButton;
  SetFromAValueButton = ui->SetFromAValueButton;
  SpeedButton1 = ui->SpeedButton1;
  SpeedButton3 = ui->SpeedButton3;
  ApplyGridDesign(TeamPointsGrid, 8, 18);
  TeamPointsGrid->setColumnWidth(0, 70);
  TeamPointsGrid->horizontalHeader()->setStretchLastSection(true);
  // Lets eventFilter() see the grid lose focus, for which the grid has no signal.
  TeamPointsGrid->installEventFilter(this);
  connect(DefaultPointsButton, &QPushButton::clicked, this, &TPointsSystemForm::DefaultPointsButtonClick);
  connect(ZeroButton, &QPushButton::clicked, this, &TPointsSystemForm::ZeroButtonClick);
  connect(SetFromAValueButton, &QPushButton::clicked, this, &TPointsSystemForm::SetFromAValueButtonClick);
  connect(SpeedButton1, &QPushButton::clicked, this, &TPointsSystemForm::SpeedButton1Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TPointsSystemForm::SpeedButton3Click);
  connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(TeamPointsGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
    // showing_ keeps out the changes ShowTable() makes itself; column 0 holds only the place
    // names.
    if (showing_ || column != 1 || row < 0 || row >= kPointsPlaces) return;
    // The table is indexed by place, so grid row 0 is entry 1 and the last row is entry
    // kPointsPlaces.
    TeamPointsGridTexts[size_t(row + 1)] = TeamPointsGrid->item(row, 1)->text();
  });
  // Comes last because ShowTable() needs the grid pointer set above.
  FormCreate();
}

TPointsSystemForm::~TPointsSystemForm() = default;

void TPointsSystemForm::FormCreate() {
  InitPointsSystem();
  ShowTable();
}

void TPointsSystemForm::ShowTable() {
  // Setting an item or its text emits cellChanged. While this flag is set the handler ignores it,
  // so filling the grid does not write back into the table.
  showing_ = true;
  for (int r = 0; r < kPointsPlaces; ++r) {
    for (int col = 0; col < 2; ++col) {
      const QString text = col == 0 ? OrdinalText(QString::number(r + 1)) : TeamPointsGridTexts[size_t(r + 1)];
      QTableWidgetItem* item = TeamPointsGrid->item(r, col);
      if (!item) {
        item = new QTableWidgetItem;
        // Set once when the item is made: place names can't be edited, points can.
        if (col == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        TeamPointsGrid->setItem(r, col, item);
      }
      if (item->text() != text) item->setText(text);
    }
  }
  showing_ = false;
}

void TPointsSystemForm::showEvent(QShowEvent* event) {
  ShowTable();
  QDialog::showEvent(event);
}

bool TPointsSystemForm::eventFilter(QObject* watched, QEvent* event) {
  // Only reacts and passes the event on, so the grid still does its own focus handling.
  if (watched == TeamPointsGrid && event->type() == QEvent::FocusOut) TeamPointsGridExit();
  return QDialog::eventFilter(watched, event);
}

// accept() and reject() both end here, so the entries are normalised even when the dialog closes
// while the grid still has the focus, for example by a key press.
void TPointsSystemForm::done(int result) {
  TeamPointsGridExit();
  QDialog::done(result);
}

void TPointsSystemForm::DefaultPointsButtonClick() {
  DefaultPoints();
  ShowTable();
}

void TPointsSystemForm::ZeroButtonClick() {
  ZeroPoints();
  ShowTable();
}

void TPointsSystemForm::SetFromAValueButtonClick() {
  QString value = QStringLiteral("100");
  if (!InputQuery(QStringLiteral("Set Points From a Particular Value"), QStringLiteral("Starting Points (decrements by 1)"),
                  value))
    return;
  const int32_t start = StrToIntSafe(value.trimmed());
  // The table is changed only after this check, so cancelling or giving a number below 1 leaves it
  // as it was.
  if (start < 1) {
    MessageDlg(QStringLiteral("Must be a number greater than 0"), TMsgDlgType::mtWarning, mbOK);
    return;
  }
  SetFromAValue(start);
  ShowTable();
}

// The redraw shows the user how the typed texts were rewritten.
void TPointsSystemForm::TeamPointsGridExit() {
  NormalisePoints();
  ShowTable();
}

void TPointsSystemForm::SpeedButton1Click() {
  // Normalises before the file dialog opens, so the table holds its rewritten entries by the time
  // it is saved.
  TeamPointsGridExit();
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.title = QStringLiteral("Save Points System to File");
  request.defaultExt = QStringLiteral("xml");
  request.filter = QStringLiteral("Points System  (Points *.xml)|*.xml|All Files  (*.*)|*.*");
  if (!ExecuteFileDialog(request)) return;
  const QString file = request.fileName;
  // Any answer but OK gives up the save; the user has to press the button again to choose another
  // name.
  if (QFileInfo::exists(file) &&
      MessageDlg(file + QStringLiteral("\r\rFile already exists\r\rReplace?"), TMsgDlgType::mtConfirmation,
                 mbOKCancel) != mrOk)
    return;
  try {
    SavePointsSystem(file);
  } catch (const std::exception& e) {
    // The old file is still whole; say so rather than claim a save.
    LogCurrentException(QStringLiteral("PointsSystem"), 2);
    MessageDlg(file + QStringLiteral("\r\rThe Points System could not be saved:\r") + QString::fromLocal8Bit(e.what()),
               TMsgDlgType::mtError, mbOK);
    return;
  }
  MessageDlg(QStringLiteral("Points System Saved as:\r\r") + file, TMsgDlgType::mtInformation, mbOK);
}

void TPointsSystemForm::SpeedButton3Click() {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.title = QStringLiteral("Load Points System from File");
  request.filter = QStringLiteral("Points System  (*.xml)|*.xml|All Files  (*.*)|*.*");
  if (!ExecuteFileDialog(request)) return;
  const QString file = request.fileName;
  // A failed load returns without redrawing the grid or reporting success.
  if (!LoadPointsSystemFile(file)) {
    MessageDlg(file + QStringLiteral("\r\rFile does not contain Points System data"), TMsgDlgType::mtError, mbOK);
    return;
  }
  ShowTable();
  MessageDlg(QStringLiteral("Loaded"), TMsgDlgType::mtInformation, mbOK);
}
