// The main window's competitor grid and the building of its race pages.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/Results.h"
#include "mainwindow/CompGridLayout.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/Move.h"
#include "platform/ui/PanelStatusBar.h"

namespace {
const QString kUnit = QStringLiteral("Main");
// The comparison in FormResize is strict, so at a width of exactly 1200 large text is unavailable
// and 1201 is the first width that offers it.
constexpr int32_t kLargeTextMinFormWidth = 1200;

}  // namespace

// Builds the header pages, then ties grid, menu actions, timer and race record to this window's
// methods. It must run once: a second call would connect each action again, and a single click
// would then run its command twice. HeaderControls comes first because the hooks further down use
// it.
void TMainForm::CreateRaceControls() {
  try {
    // The header pages.
    HeaderControls = new THeaderControls(HeaderPage, HeaderPageLayout, TabSheet1, TabSheet1Layout);
    HeaderControls->SetStuffBasedOnHeader = [this] { SetStuffBasedOnHeader(); };
    HeaderControls->SetTimingMenuAvailability = [this] { SetTimingMenuAvailability(); };
    HeaderControls->SetGridColumnsForRaceType = [this] { SetGridColumnsForRaceType(); };
    HeaderControls->SetCaption = [this] { SetCaption(); };
    HeaderControls->MappingButtonClick = [this] { MappingButtonClick(); };

    TCompGridData& grid = CompGrid->Data;
    grid.Hooks.SelectRow = [this](int32_t row) { CompGrid->SetCurrentRow(row); };
    grid.Hooks.SuspendedPanelChanged = [this](bool shown) { TimingSuspendedPanel->setVisible(shown); };
    connect(DoUpdatesCheckBox, &QCheckBox::toggled, this, [this](bool on) { CompGrid->Data.DoUpdatesCheckBox = on; });
    // The tick alone does not change the text size. FormResize reads it together with the form's
    // width, so toggling goes through the same path as resizing.
    connect(LargeTextCheckBox, &QCheckBox::toggled, this, [this] { FormResize(); });
    // Row 0 is the heading row, the only one CompGridClickCell acts on.
    CompGrid->OnHeadingClick = [this](int32_t col) { CompGridClickCell(col, 0); };
    CompGrid->OnCellClick = [this](int32_t row) { CompGridClick(row); };
    CompGrid->OnMouseMove = [this](int32_t col) { CompGridMouseMove(col); };
    // The competitor commands own these buttons; the grid only clicks them.
    auto clickButton = [this](const char* name) {
      if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name))) b->click();
    };
    // The button is looked up by name at each key press, and click() does nothing on a disabled
    // button, so the keys are available exactly when their buttons are.
    CompGrid->OnInsertKey = [clickButton] { clickButton("NewCompButton"); };
    CompGrid->OnDeleteKey = [clickButton] { clickButton("DeleteButton"); };
    CompGrid->OnDoubleClick = [clickButton] { clickButton("EditComp"); };
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    connect(New1, &QAction::triggered, this, [this] { New1Click(); });
    // Open1Click saves the current race only when its sender is not null, so the action has to be
    // passed here and for Fromspecify1 below.
    connect(Open1, &QAction::triggered, this, [this] { Open1Click(Open1); });
    connect(Save2, &QAction::triggered, this, [this] { Save2Click(); });
    connect(SaveAs1, &QAction::triggered, this, [this] { SaveAs1Click(); });
    connect(Import1, &QAction::triggered, this, [this] { Import1Click(); });
    connect(Export1, &QAction::triggered, this, [this] { Export1Click(); });
    connect(Tospecify1, &QAction::triggered, this, [this] { Tospecify1Click(); });
    connect(Fromspecify1, &QAction::triggered, this, [this] { Open1Click(Fromspecify1); });
    // Counted before the rebuild hook is set below, so recent races inserted through that hook
    // later are not part of the number.
    FileMenuOriginalSize = int32_t(File1->actions().size());
    connect(Notes1, &QAction::triggered, this, [this] { Notes1Click(); });
    CreateTimingCommands();

    // A change of the record from outside shows in the controls.
    RaceFileHooks.RaceReplaced = [this] {
      // The rows a move waits to take belong to the race that was there.
      if (MoveFormShowing()) MoveForm->close();
      HeaderControls->ControlsFromOptions();
      HeaderControls->IntermediatesToControls(Race.Intermediates);
      SetStuffBasedOnHeader();
      CompGrid->Data.CompDisplayed = 0;
    };
    // The same race with a changed header: unlike RaceReplaced, this leaves an open move form
    // alone and does not reset CompDisplayed.
    RaceWindowHooks.RaceHeaderChanged = [this] {
      HeaderControls->ControlsFromOptions();
      SetStuffBasedOnHeader();
    };
    RaceWindowHooks.IntermediatesToControls = [this](const IntermediatesDataType& d) {
      HeaderControls->IntermediatesToControls(d);
    };
    DefaultsHooks.RebuildRecentRaceMenu = [this] { RebuildRecentRaceMenu(); };
    // Laid out for the options the window starts with, before any race is read.
    SetStuffBasedOnHeader();
    // The hooks outlive the window and hold its pointer, so they are emptied when it goes. The
    // signal comes from the QObject destructor, when the form's own members are already gone,
    // which is why this lambda captures nothing.
    connect(this, &QObject::destroyed, [] {
      RaceFileHooks.RaceReplaced = nullptr;
      RaceWindowHooks.RaceHeaderChanged = nullptr;
      RaceWindowHooks.IntermediatesToControls = nullptr;
      DefaultsHooks.RebuildRecentRaceMenu = nullptr;
    });
  } catch (...) {
    // Exceptions stop here because Qt does not support throwing through its signal handling.
    // Whatever was connected before the throw stays connected; the rest is not. The number tells
    // the methods sharing kUnit apart.
    LogCurrentException(kUnit, 2140);
  }
}

void TMainForm::SetGridColumnsForRaceType() {
  try {
    CompGrid->Data.SetGridColumnsForRaceType();
    FormResize();
  } catch (...) {
    LogCurrentException(kUnit, 2141);
  }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TMainForm::FormResize() {
  try {
    // Resize events reach this method too, so it has to cope with there being no grid yet.
    if (!CompGrid) return;
    const int32_t w = width();
    CompGrid->ApplyColumnWidths(w);
    // The hints panel takes the room the other panels leave, which grows
    // with the form as its fixed width would; a fixed width would also
    // hold the form wider than the window.
    if (auto* ghost = findChild<QWidget*>(QStringLiteral("USCSAGhostLabel"))) ghost->move(w - 150, ghost->y());
    // Set before the next line, which reads isEnabled(). Narrowing the form to 1200 turns large
    // text off but keeps the tick, so widening it to 1201 brings the large text back.
    LargeTextCheckBox->setEnabled(w > kLargeTextMinFormWidth);
    CompGrid->SetLargeText(LargeTextCheckBox->isEnabled() && LargeTextCheckBox->isChecked());
  } catch (...) {
    LogCurrentException(kUnit, 2142);
  }
}

void TMainForm::Timer2Timer() { CompGrid->Data.Timer2Timer(); }

void TMainForm::RefreshNextGridRow() { CompGrid->Data.RefreshNextGridRow(); }

// The leading :: picks the free function; without it the method would call itself without end.
int32_t TMainForm::StartOfBlock() { return ::StartOfBlock(); }
int32_t TMainForm::EndOfBlock() { return ::EndOfBlock(); }

void TMainForm::CompGridClickCell(int32_t ACol, int32_t ARow) {
  try {
    if (ARow != 0) return;
    // A sort while the move form shows would shift the competitors the
    // move is about to take.
    if (MoveFormShowing()) return;
    // The sort is chosen by the heading's text, not the column number, and covers only the block's
    // rows. A false result leaves the grid unwritten.
    if (!CompGridHeadingSort(CompGrid->Data.Cell(ACol, 0), StartOfBlock(), EndOfBlock())) return;
    // The sorted rows show at once rather than over the next pass.
    CompGrid->Data.WriteAllRows();
  } catch (...) {
    LogCurrentException(kUnit, 2143);
  }
}

void TMainForm::CompGridMouseMove(int32_t headingCol) {
  try {
    const int32_t top = CompGrid->SelectionTop();
    const int32_t bottom = CompGrid->SelectionBottom();
    // A block needs at least two rows and must not include heading row 0. Rows 3 to 7 count as 5
    // competitors; row 3 alone, or rows 0 to 4, are no block.
    const bool block = bottom > top && top >= 1;
    if (auto* edit = findChild<QAbstractButton*>(QStringLiteral("EditComp")))
      edit->setText(block ? QStringLiteral("Block &Edit") : QStringLiteral("&Edit Comp"));
    StatusBar->SetPanelText(0, block ? QStringLiteral("     ") + QString::number(bottom - top + 1) +
                                           QStringLiteral(" competitors selected")
                                     : QStringLiteral("Hold the mouse down across multiple rows to select and work "
                                                      "with a 'block' of competitors"));
    // A negative column means there is no heading to give a hint for. The hint depends on whether
    // a block is selected, so it is worked out again on each move; an empty one leaves the earlier
    // hint in place.
    if (headingCol >= 0) {
      const QString hint = HeadingSortHint(CompGrid->Data.Cell(headingCol, 0), block);
      if (!hint.isEmpty()) CompGrid->Model()->SetHeadingHint(headingCol, hint);
    }
  } catch (...) {
    LogCurrentException(kUnit, 2144);
  }
}

// A click on a row matters here only while the move form shows: the row is then the target of the
// move, and all rows are rewritten to show the new order at once.
void TMainForm::CompGridClick(int32_t row) {
  try {
    if (!MoveFormShowing()) return;
    MoveForm->MoveTo(row);
    CompGrid->Data.WriteAllRows();
  } catch (...) {
    LogCurrentException(kUnit, 2146);
  }
}

void TMainForm::PageControl1Change() {
  try {
    // A move takes its target from a click in the grid, so it is not left pending across a page
    // change.
    if (MoveFormShowing()) MoveForm->close();
    // The grid takes the focus so that its Insert and Delete keys work straight away. On other
    // pages the selection text in the first status panel would have no meaning and is cleared.
    if (PageControl1->currentWidget() == CompetitorsPage)
      CompGrid->setFocus();
    else
      StatusBar->SetPanelText(0, QString());
  } catch (...) {
    LogCurrentException(kUnit, 2145);
  }
}
