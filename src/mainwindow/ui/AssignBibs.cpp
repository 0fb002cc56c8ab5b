/*
 * Drives a modal dialog in which a run of bibs is previewed before it is given out. List holds the
 * state and the widgets mirror it: an edit goes into List first, then showList redraws everything
 * from it. Showing the dialog or changing the first bib rebuilds List, while a tick or a parity
 * button changes its marks. OK merely closes the dialog, and the caller then asks for the bibs to
 * be assigned.
 */
#include "mainwindow/ui/AssignBibs.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "platform/Dialogs.h"
#include "platform/ui/DesignFont.h"
#include "ui_AssignBibs.h"

namespace {
const QString kUnit = QStringLiteral("AssignBibs");

}  // namespace

TAssignBibsForm::TAssignBibsForm(QWidget* parent)
    : QDialog(parent), Start(List.Start), Fini(List.Fini), ui(std::make_unique<Ui::TAssignBibsForm>()) {
  ui->setupUi(this);
  ApplyDesignFonts(this);
  FirstBibEdit = ui->FirstBibEdit;
  AvailableBibs = ui->AvailableBibs;
  LastBibLabel = ui->LastBibLabel;
  NoteLabel = ui->NoteLabel;
  UncheckOddButton = ui->UncheckOddButton;
  UncheckEvenButton = ui->UncheckEvenButton;
  OKButton = ui->OKButton;
  CancelButton = ui->CancelButton;
  FirstBibEdit->setText(QStringLiteral("1"));
  KeepPlaceWhenHidden(NoteLabel);

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FirstBibEdit, &QLineEdit::textChanged, this, [this] {
    // Text set before the dialog is on screen needs no rebuild here, because FormShow builds the
    // list at each showing.
    if (isVisible()) FirstBibEditChange();
  });
  FirstBibEdit->installEventFilter(this);
  connect(AvailableBibs, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // setCheckState in showList raises this signal too; without the guard, filling the list would
    // write back into List and start another redraw.
    if (filling_) return;
    RunLogged(kUnit, 1, [&] {
      List.SetChecked(AvailableBibs->row(item), item->checkState() == Qt::Checked);
      showList();
    });
  });
  connect(UncheckOddButton, &QPushButton::clicked, this, [this] {
    RunLogged(kUnit, 2, [this] {
      List.UncheckParity(true);
      showList();
    });
  });
  connect(UncheckEvenButton, &QPushButton::clicked, this, [this] {
    RunLogged(kUnit, 3, [this] {
      List.UncheckParity(false);
      showList();
    });
  });
}

TAssignBibsForm::~TAssignBibsForm() = default;

void TAssignBibsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TAssignBibsForm::FormShow() {
  RunLogged(kUnit, 4, [this] {
    NoteLabel->hide();
    if (WaitPanel) WaitPanel(true);
    // Runs between the two WaitPanel calls, so the panel is up while the list is built.
    RefreshBibList();
    if (WaitPanel) WaitPanel(false);
    FirstBibEdit->setFocus();
  });
}

void TAssignBibsForm::RefreshBibList() {
  // List works from its own copy of the text, so the copy has to be refreshed before the rebuild.
  List.FirstBib = FirstBibEdit->text();
  List.RefreshBibList();
  showList();
}

void TAssignBibsForm::FirstBibEditChange() { RunLogged(kUnit, 5, [this] { RefreshBibList(); }); }

bool TAssignBibsForm::FirstBibEditExit() {
  if (StrToIntSafe(FirstBibEdit->text()) >= 1) return true;
  MessageDlg(QStringLiteral("Invalid numeric value, must be 1 or higher"), TMsgDlgType::mtWarning, mbOK);
  // In a visible dialog this also rebuilds the list through textChanged. An entry of 0, for
  // example, is below 1 and ends up here.
  FirstBibEdit->setText(QStringLiteral("1"));
  FirstBibEdit->setFocus();
  return false;
}

bool TAssignBibsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FirstBibEdit && event->type() == QEvent::FocusOut && isVisible() && !filling_) {
    // The message takes the focus itself; that leave is not checked again.
    filling_ = true;
    FirstBibEditExit();
    filling_ = false;
  }
  return QDialog::eventFilter(watched, event);
}

void TAssignBibsForm::showList() {
  filling_ = true;
  AvailableBibs->clear();
  // Widgets are added in the order of List.Items, so a widget's row is also its index there; the
  // itemChanged handler relies on that.
  for (const BibListItem& b : List.Items) {
    // Giving the list as parent appends the item and hands over ownership; clear() deletes it at
    // the next redraw.
    auto* item = new QListWidgetItem(b.Text, AvailableBibs);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(b.Checked ? Qt::Checked : Qt::Unchecked);
  }
  LastBibLabel->setText(List.LastBibText());
  NoteLabel->setVisible(List.NoteShown);
  filling_ = false;
}
