// The competitors page's commands: the buttons under the grid, the grid's
// pop-up menu, the "&Other..." menu and the sort menu.

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceFile.h"
#include "core/SetDataPath.h"
#include "core/Sort.h"
#include "core/ui/Bibbo.h"
#include "mainwindow/CompCommands.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/AssignBibs.h"
#include "mainwindow/ui/AssignedStart.h"
#include "mainwindow/ui/BlockEdit.h"
#include "mainwindow/ui/EditComp.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/Move.h"
#include "mainwindow/ui/TimeEntry.h"
#include "platform/Dialogs.h"
#include "timing/ui/TODFix.h"
#include "ui_Main.h"

// Puts the competitor list's commands behind the buttons and menus of the competitors page:
// adding, editing, deleting, hiding, finding, moving, clearing times and sorting. A handler
// typically checks that the race and the selection allow the command, asks the operator, changes
// the shared Race and then has the grid rewrite its rows from it. Grid rows and slots of
// Race.Comps share one numbering from 1, so a selected row is used directly as a competitor index,
// and a selection is cut off at Race.NumComps because the grid can show a free row below the last
// competitor. CreateCompetitorCommands must run first, since it fills the widget pointers and
// makes the connections. Commands whose dialogs live elsewhere are reached through hooks and stay
// disabled while their hook is empty.
int TMainForm::ExposePauseMs = 500;

namespace {
// Goes to RunLogged with a number that differs for each handler here, so a new handler needs a
// number of its own.
const QString kUnit = QStringLiteral("Main");

// \r breaks the lines of a message. The text is read with fromLatin1, so it must stay within
// Latin-1.
const char* const kHideHelpText =
    "Hide and Expose\r\rThe Hide option removes a competitor or a block of competitors,\rwith the ability to bring "
    "them back using the Expose option.\rOnce a competitor is hidden, they don't exist as far as the\rrest of the "
    "software is concerned.\rThe Expose option will add all hidden competitors to end the\rof the competitor list.";

const char* const kCopyFromRaceQuestion =
    "This will let you choose an existing race file.\rIt will then add ALL competitors, including hidden "
    "competitors,\rfrom that race and add them to this race - but not include any\rtime information.\rCaution - it "
    "may result in duplicate bib numbers.";

// The program block makes these windows at start-up; a main window made
// without it (a test) makes its own. Each makes itself the global.
TEditCompForm* editor(QWidget* owner) {
  // Later calls get the same form back with whatever its last use left in it, which is why callers
  // clear it before showing it.
  if (EditCompForm == nullptr) new TEditCompForm(owner);
  return EditCompForm;
}
TBlockEditForm* blockEditor(QWidget* owner) {
  if (BlockEditForm == nullptr) new TBlockEditForm(owner);
  return BlockEditForm;
}
TTimeEntryForm* timeEntry(QWidget* owner) {
  if (TimeEntryForm == nullptr) new TTimeEntryForm(owner);
  return TimeEntryForm;
}
TMoveForm* moveForm(QWidget* owner) {
  if (MoveForm == nullptr) new TMoveForm(owner);
  return MoveForm;
}

// The pop-up's Delete and the Hide button still work in move mode; the
// rows the move waits to take then move up under it, so the move ends.
void endMoveMode() {
  // Callers run this after the operator has confirmed and before the list changes, so an answer of
  // No leaves the move mode as it was.
  if (MoveForm != nullptr && MoveForm->isVisible()) MoveForm->close();
}
}  // namespace

// Needs the ui built and CompGrid, PageControl1 and ExposeButton already set, as it uses these
// three without assigning them. Call it once: a second call would connect the signals again, and
// one click would then run its command twice.
void TMainForm::CreateCompetitorCommands() {
  NewCompButton = ui->NewCompButton;
  EditComp = ui->EditComp;
  DeleteButton = ui->DeleteButton;
  FindButton = ui->FindButton;
  MoveButton = ui->MoveButton;
  SortButton = ui->SortButton;
  OtherButton = ui->OtherButton;
  TODFixButton = ui->TODFixButton;
  HideButton = ui->HideButton;
  HideHelpButton = ui->HideHelpButton;
  AssignBibsWaitPanel = ui->AssignBibsWaitPanel;
  CompPopUpMenu = ui->CompPopUpMenu;
  OtherMenu = ui->OtherMenu;
  SortMenu = ui->SortMenu;
  AssignBibsWaitPanel->setVisible(false);

  connect(NewCompButton, &QPushButton::clicked, this, [this] { NewCompButtonClick(NewCompButton); });
  connect(EditComp, &QPushButton::clicked, this, [this] { EditCompClick(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
  connect(MoveButton, &QPushButton::clicked, this, [this] { MoveButtonClick(); });
  connect(SortButton, &QPushButton::clicked, this, [this] { SortButtonClick(); });
  connect(OtherButton, &QPushButton::clicked, this, [this] { OtherButtonClick(); });
  connect(TODFixButton, &QPushButton::clicked, this, [this] { TODFixButtonClick(); });
  connect(HideButton, &QPushButton::clicked, this, [this] { HideButtonClick(); });
  connect(HideHelpButton, &QPushButton::clicked, this, [this] { HideHelpButtonClick(); });
  connect(ExposeButton, &QPushButton::clicked, this, [this] { ExposeButtonClick(); });

  connect(ui->Edit2, &QAction::triggered, this, [this] { EditCompClick(); });
  connect(ui->TODFix1, &QAction::triggered, this, [this] { TODFixButtonClick(); });
  connect(ui->Insert1, &QAction::triggered, this, [this] { NewCompButtonClick(ui->Insert1); });
  connect(ui->Delete1, &QAction::triggered, this, [this] { DeleteButtonClick(); });
  // The hooks may be installed after this window is made, so availability is read again when a
  // menu opens or the page changes, not just once here.
  connect(CompPopUpMenu, &QMenu::aboutToShow, this, [this] { UpdateCompCommandAvailability(); });

  connect(ui->ReassignBibs1, &QAction::triggered, this, [this] { ReassignBibs1Click(); });
  connect(ui->ManualTimeEntry1, &QAction::triggered, this, [this] { ManualTimeEntry1Click(); });
  connect(ui->ClearTimes1, &QAction::triggered, this, [this] { ClearTimes1Click(); });
  connect(ui->DeleteAllHiddenCompetitors1, &QAction::triggered, this, [this] { DeleteAllHiddenCompetitors1Click(); });
  connect(ui->PublishedStartTimes1, &QAction::triggered, this, [this] { PublishedStartTimes1Click(); });
  connect(ui->CopyPublishedtoActualStartTime1, &QAction::triggered, this,
          [this] { CopyPublishedtoActualStartTime1Click(); });
  connect(ui->CopyCompetitorsfromAnotherRace1, &QAction::triggered, this,
          [this] { CopyCompetitorsfromAnotherRace1Click(); });
  // With no hidden competitors the item is greyed out, so its question is not asked about 0
  // competitors.
  connect(OtherMenu, &QMenu::aboutToShow, this,
          [this] { ui->DeleteAllHiddenCompetitors1->setEnabled(Race.NumHiddenComps > 0); });

  // The layout routine shows, hides and captions the sort menu's sub-menus
  // by name: the names go to the items that stand for them in the menu.
  for (QMenu* sub : SortMenu->findChildren<QMenu*>()) {
    // The name is read before it is replaced: a sub-menu named X becomes XMenu and its item in the
    // parent menu becomes X. Running this twice would give XMenuMenu and hand XMenu to the item,
    // and the lookup by name would fail.
    const QString name = sub->objectName();
    sub->setObjectName(name + QStringLiteral("Menu"));
    sub->menuAction()->setObjectName(name);
  }
  // Each item of the menu that the sort table names runs its sort.
  QSet<QString> sorts;
  // Collected into a set so that the loop below can test each menu item's name against the whole
  // table at once.
  for (const SortMenuEntry& e : SortMenuTable()) sorts.insert(QString::fromLatin1(e.Action));
  for (QAction* a : MenuItems(SortMenu)) {
    const QString name = a->objectName();
    // The name is captured by value because the lambda outlives the loop. Items the table does not
    // name, such as separators and sub-menu headings, stay unconnected here.
    if (sorts.contains(name)) connect(a, &QAction::triggered, this, [this, name] { SortMenuItemClick(name); });
  }
  // These two ask something in a dialog before they sort, so they have handlers of their own
  // instead of going through SortMenuItemClick.
  connect(ui->Intermediate1, &QAction::triggered, this, [this] { Intermediate1Click(); });
  connect(ui->BibboonFirst1, &QAction::triggered, this, [this] { BibboonFirst1Click(); });
  connect(SortMenu, &QMenu::aboutToShow, this, [this] { SortMenuPopup(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { UpdateCompCommandAvailability(); });

  // The pop-up acts on the row it was opened over.
  CompGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(CompGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    RunLogged(kUnit, 2619, [&] {
      // A block of several rows is left alone, so the pop-up's commands can act on all of it. Only
      // a single-row selection follows the mouse.
      if (CompGrid->SelectionTop() == CompGrid->SelectionBottom()) {
        const int row = CompGrid->rowAt(pos.y());
        // rowAt counts from 0 and gives -1 below the last row, while SetCurrentRow counts from 1:
        // the topmost row is 0 here and becomes 1.
        if (row >= 0) CompGrid->SetCurrentRow(row + 1);
      }
      CompPopUpMenu->popup(CompGrid->viewport()->mapToGlobal(pos));
    });
  });
  // While the move form shows the grid keeps a free row to move to.
  CompGrid->Data.Hooks.MoveFormShowing = [this] { return MoveFormShowing(); };
  // Sets the first state, before any menu has been opened or page changed.
  UpdateCompCommandAvailability();
}

// Walks depth first: an item that opens a sub-menu comes first, followed by the sub-menu's items,
// then the next item of the outer menu. Separators are included, as they are actions too.
QList<QAction*> TMainForm::MenuItems(QMenu* menu) {
  QList<QAction*> items;
  for (QAction* a : menu->actions()) {
    items << a;
    if (a->menu()) items << MenuItems(a->menu());
  }
  return items;
}

// An empty hook converts to false, so a command without its window is disabled instead of doing
// nothing when clicked.
void TMainForm::UpdateCompCommandAvailability() {
  const bool todFix = bool(TODFixHooks.TODFixButtonClick);
  TODFixButton->setEnabled(todFix);
  ui->TODFix1->setEnabled(todFix);
  ui->Intermediate1->setEnabled(bool(CompCommandHooks.IntermediateSort));
}

bool TMainForm::MoveFormShowing() const { return MoveForm != nullptr && MoveForm->isVisible(); }

// ---------------------------------------------------------------- adding and editing

void TMainForm::NewCompButtonClickNoSender() { NewCompButtonClick(nullptr); }

// Adds competitors at the end of the list, wherever the selection is. The editor's mrAll result
// means save and open a blank form for another one; mrOk saves one and stops, and other results
// save nothing. EditCompClick also comes here to carry on past the last competitor.
void TMainForm::NewCompButtonClick(QObject* Sender) {
  (void)Sender;
  RunLogged(kUnit, 2610, [&] {
    TEditCompForm* form = editor(this);
    for (;;) {
      // Tested on each pass, so a run of additions stops with the message as soon as the list is
      // full.
      if (Race.NumComps >= kMaxCompetitors) {
        MessageDlg(QStringLiteral("Too many competitors!"), TMsgDlgType::mtError, mbOK);
        return;
      }
      form->Clear();
      const int result = form->exec();
      // The count is read again after the dialog, so the increment below cannot take it past
      // kMaxCompetitors.
      if ((result == mrOk || result == mrAll) && Race.NumComps < kMaxCompetitors) {
        // The count goes up first because slots start at 1: with 4 competitors it becomes 5, and
        // the new one fills Comps[5].
        Race.NumComps += 1;
        CompType& c = Race.Comps[Race.NumComps];
        // Clearing comes before the form's values are copied in, so that fields the form does not
        // fill start from the cleared state.
        ClearCompetitor(c);
        form->CompFromEditForm(c);
        StampCompetitor(c);
      }
      if (result != mrAll) return;
    }
  });
}

// Edits the selected block in the block editor, or a single competitor in the editor, where Next
// and Previous step through the list without leaving this loop. An empty race leads to an offer to
// add competitors instead.
void TMainForm::EditCompClick() {
  RunLogged(kUnit, 2611, [&] {
    int32_t row = CompGrid->CurrentRow();
    if (row < 1) {
      MessageDlg(QStringLiteral("A competitor must be selected"), TMsgDlgType::mtInformation, mbOK);
      return;
    }
    if (Race.NumComps == 0) {
      if (MessageDlg(QStringLiteral("No competitors yet!\r\rAdd competitors now?"), TMsgDlgType::mtConfirmation,
                     mbYesNo) == mrYes)
        NewCompButtonClick(nullptr);
      return;
    }
    // The free row below the last competitor holds nobody.
    if (row > Race.NumComps) return;
    if (CompGrid->SelectionBottom() > CompGrid->SelectionTop()) {
      // The block editor makes its changes itself; after a cancel there is nothing to show again.
      if (blockEditor(this)->exec() == QDialog::Accepted) CompGrid->Data.WriteAllRows();
      return;
    }
    TEditCompForm* form = editor(this);
    for (;;) {
      form->Clear();
      form->CompToEditForm(Race.Comps[row]);
      const int result = form->exec();
      // Next and Previous are read from the form's own flags, separately from the dialog result,
      // and before the next pass clears the form.
      const bool next = form->WantNext, previous = form->WantPrevious;
      // Moving to a neighbour also saves the current competitor. Only an outcome that is none of
      // these four, such as Cancel, leaves it unchanged.
      if (result == mrOk || result == mrAll || next || previous) {
        form->CompFromEditForm(Race.Comps[row]);
        StampCompetitor(Race.Comps[row]);
        CompGrid->Data.WriteRow(row);
      }
      if (result == mrAll) {
        NewCompButtonClick(nullptr);
        return;
      }
      if (next) {
        // Next on the last competitor turns into adding: with 12 competitors, Next on row 12 opens
        // a blank form for number 13.
        if (row >= Race.NumComps) {
          NewCompButtonClick(nullptr);
          return;
        }
        row += 1;
        // The row count includes the heading, so showing row 8 takes a count of at least 9.
        if (CompGrid->Data.RowCount() <= row) CompGrid->Data.SetRowCount(row + 1);
        CompGrid->SetCurrentRow(row);
        continue;
      }
      // Previous on row 1 has nowhere to go: the competitor is already saved and the editor simply
      // closes.
      if (previous && row > 1) {
        row -= 1;
        CompGrid->SetCurrentRow(row);
        continue;
      }
      return;
    }
  });
}

// ---------------------------------------------------------------- deleting, hiding

void TMainForm::DeleteComp(int32_t Index) { ::DeleteComp(Index); }

// Deletes the selected competitor or block after a question. It refuses while a timing screen
// shows, because the competitors below move up into other slots.
void TMainForm::DeleteButtonClick() {
  RunLogged(kUnit, 2612, [&] {
    if (CheckIfTiming()) return;
    if (Race.NumComps == 0) {
      MessageDlg(QStringLiteral("Delete\r\rNo competitors in race yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    const int32_t top = CompGrid->SelectionTop();
    // The free row may be part of the selection: with 10 competitors, rows 8 to 11 are cut to 8 to
    // 10.
    const int32_t bottom = std::min(CompGrid->SelectionBottom(), Race.NumComps);
    if (top < 1 || top > Race.NumComps) return;
    if (bottom <= top) {
      if (MessageDlg(SingleCompetitorQuestion(top, QStringLiteral("Delete?")), TMsgDlgType::mtConfirmation,
                     mbYesNo) != mrYes)
        return;
      endMoveMode();
      ::DeleteComp(top);
    } else {
      if (MessageDlg(DeleteBlockQuestion(top, bottom), TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
      endMoveMode();
      // DeleteComps takes a count where HideComps takes the last row: rows 3 to 5 are passed as 3
      // and 3 here, but as 3 and 5 there.
      DeleteComps(top, bottom - top + 1);
    }
    // A block left selected over the competitors that moved up would make
    // the next Del ask about them.
    CompGrid->Data.WriteAllRows();
    // The selection stays where the block was, within the list: deleting rows 9 and 10 of 10
    // selects row 8. When nobody is left the minimum is 0, and the outer limit makes it row 1.
    CompGrid->SetCurrentRow(std::max(1, std::min(top, Race.NumComps)));
  });
}

void TMainForm::HideButtonClick() {
  RunLogged(kUnit, 2613, [&] {
    if (Race.NumComps == 0) return;
    const int32_t top = CompGrid->SelectionTop();
    const int32_t bottom = std::min(CompGrid->SelectionBottom(), Race.NumComps);
    // A selection wholly on the free row ends up with top above the cut-off bottom, for example 11
    // and 10, and is ignored.
    if (top < 1 || top > bottom) return;
    endMoveMode();
    HideComps(top, bottom);
    CompGrid->Data.WriteAllRows();
    CompGrid->SetCurrentRow(std::max(1, std::min(top, Race.NumComps)));
  });
}

void TMainForm::HideHelpButtonClick() {
  MessageDlg(QString::fromLatin1(kHideHelpText), TMsgDlgType::mtInformation, mbOK);
}

void TMainForm::ExposeButtonClick() {
  RunLogged(kUnit, 2614, [&] {
    // No question is asked, as no competitor is lost by this.
    ExposeAllCompetitors(Race);
    // The rows come first, then the message over them.
    QTimer::singleShot(ExposePauseMs, this, [] {
      MessageDlg(QStringLiteral("All Hidden Competitors have been\radded to the bottom of the Competitor List"),
                 TMsgDlgType::mtInformation, mbOK);
    });
  });
}

void TMainForm::DeleteAllHiddenCompetitors1Click() {
  RunLogged(kUnit, 2615, [&] {
    if (MessageDlg(QStringLiteral("Delete All (") + QString::number(Race.NumHiddenComps) +
                       QStringLiteral(") Hidden Competitors?") + QStringLiteral("\r\r") +
                       QStringLiteral("NOTE: This cannot be undone"),
                   TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
      DeleteAllHidden();
  });
}

// ---------------------------------------------------------------- find, move

void TMainForm::FindButtonClick() {
  RunLogged(kUnit, 2616, [&] {
    if (Race.NumComps == 0) {
      MessageDlg(QStringLiteral("Find\r\rNo competitors in race yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    QString text;
    if (!InputQuery(QStringLiteral("Find"), QStringLiteral("Give Bib or Last Name to Find"), text)) return;
    // The search text is put in capitals before the lookup, and the not-found message shows it in
    // that form.
    text = text.trimmed().toUpper();
    if (text.isEmpty()) return;
    const int32_t slot = FindCompetitorSlot(text);
    // Slots start at 1, which leaves 0 free to mean not found.
    if (slot == 0) {
      MessageDlg(QStringLiteral("Bib or Name not found") + QStringLiteral("\r\r") + text, TMsgDlgType::mtInformation,
                 mbOK);
      return;
    }
    // The grid may not have grown to the competitor's row yet. With a count of 40, the last row is
    // 39, so slot 40 needs a count of 41 and its row written before it can be selected.
    if (CompGrid->Data.RowCount() <= slot) {
      CompGrid->Data.SetRowCount(slot + 1);
      CompGrid->Data.WriteRow(slot);
    }
    CompGrid->SetCurrentRow(slot);
  });
}

// Hands the selected rows to the move form and leaves it open beside the grid; nothing is moved
// here. The range is fixed at this point, so commands that would shift the rows are switched off
// or end the move.
void TMainForm::MoveButtonClick() {
  RunLogged(kUnit, 2628, [&] {
    const int32_t top = CompGrid->SelectionTop();
    const int32_t bottom = std::min(CompGrid->SelectionBottom(), Race.NumComps);
    if (top < 1 || top > bottom) return;
    TMoveForm* form = moveForm(this);
    form->FirstComp = top;
    form->LastComp = bottom;
    // Called with true when the move mode starts and false when it ends, so the same loop disables
    // the buttons and enables them again.
    form->MoveModeChanged = [this](bool moving) {
      // PrintButton belongs to the print menu; it is left out until it exists.
      for (const char* name : {"NewCompButton", "EditComp", "DeleteButton", "SortButton", "FindButton", "OtherButton",
                               "PrintButton", "MoveButton"})
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setEnabled(!moving);
      // The free row to move to comes and goes with the next pass.
      CompGrid->Data.CompDisplayed = 0;
    };
    form->show();
  });
}

// ---------------------------------------------------------------- times

void TMainForm::ClearTimes1Click() {
  RunLogged(kUnit, 2617, [&] {
    if (CheckIfTiming()) return;
    if (Race.NumComps == 0) {
      MessageDlg(QStringLiteral("Clear Times\r\rNo competitors in race yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    const int32_t top = CompGrid->SelectionTop();
    const int32_t bottom = std::min(CompGrid->SelectionBottom(), Race.NumComps);
    if (top < 1 || top > Race.NumComps) return;
    // A bottom equal to top is a single competitor, who is asked about singly; a real block gets
    // the block question.
    if (bottom <= top) {
      if (MessageDlg(SingleCompetitorQuestion(top, QStringLiteral("Remove all results for this competitor?")),
                     TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
        ClearCompResults(Race.Comps[top]);
    } else if (MessageDlg(ClearTimesBlockQuestion(top, bottom), TMsgDlgType::mtConfirmation, mbYesNo) == mrYes) {
      ClearCompsResults(top, bottom);
    }
    // Also reached after a No, where it merely writes the same values again.
    CompGrid->Data.WriteAllRows();
  });
}

void TMainForm::ReassignBibs1Click() {
  RunLogged(kUnit, 2629, [&] {
    if (CheckIfTiming()) return;
    if (Race.NumComps == 0) {
      MessageDlg(QStringLiteral("No competitors yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    // The dialog only gathers the choices. The bibs are assigned after it is accepted, while the
    // form object still exists to hold them.
    TAssignBibsForm form(this);
    form.Start = StartOfBlock();
    form.Fini = EndOfBlock();
    form.WaitPanel = [this](bool shown) {
      AssignBibsWaitPanel->setVisible(shown);
      // repaint draws the panel at once; a normal update would wait for the event loop, which may
      // not come round until the work is over.
      if (shown) AssignBibsWaitPanel->repaint();
    };
    if (form.exec() != QDialog::Accepted) return;
    form.AssignBibs();
    CompGrid->Data.WriteAllRows();
  });
}

void TMainForm::ManualTimeEntry1Click() {
  RunLogged(kUnit, 2630, [&] {
    TTimeEntryForm* form = timeEntry(this);
    // Lets the entry window bring a competitor into view in this grid, adding the row if it is not
    // there yet. It is set on each opening because the window is kept between uses.
    form->ShowSlot = [this](int32_t slot) {
      if (CompGrid->Data.RowCount() <= slot) CompGrid->Data.SetRowCount(slot + 1);
      CompGrid->Data.WriteRow(slot);
      CompGrid->SetCurrentRow(slot);
    };
    // Puts the window's right edge 12 pixels inside the grid's width: with this window at x 100, a
    // grid 900 wide and a form 300 wide, it goes to x 688.
    form->move(x() + CompGrid->width() - form->width() - 12, y() + 125);
    form->show();
    // The window is not modal and may already be open behind this one, where show alone would not
    // bring it forward.
    form->raise();
  });
}

void TMainForm::PublishedStartTimes1Click() {
  RunLogged(kUnit, 2631, [&] {
    TAssignedStartForm form(this);
    form.FirstComp = StartOfBlock();
    form.LastComp = EndOfBlock();
    // Both ends count: rows 3 to 7 are 5 competitors.
    form.NumComps = form.LastComp - form.FirstComp + 1;
    if (form.exec() == QDialog::Accepted) CompGrid->Data.WriteAllRows();
  });
}

void TMainForm::CopyPublishedtoActualStartTime1Click() {
  RunLogged(kUnit, 2618, [&] {
    const int32_t first = StartOfBlock(), last = EndOfBlock();
    // The last argument is the number of grid rows without the heading, given next to the block's
    // two ends.
    if (MessageDlg(CopyPublishedQuestion(first, last, CompGrid->Data.RowCount() - 1), TMsgDlgType::mtConfirmation,
                   mbOKCancel) != mrOk)
      return;
    CopyPublishedToActual(first, last);
    CompGrid->Data.WriteAllRows();
  });
}

void TMainForm::CopyCompetitorsfromAnotherRace1Click() {
  RunLogged(kUnit, 2620, [&] {
    if (CheckIfTiming()) return;
    if (MessageDlg(QString::fromLatin1(kCopyFromRaceQuestion), TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk)
      return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.defaultExt = QStringLiteral("xml");
    request.initialDir = CurrentDataFolder;
    request.filter = QStringLiteral("Norrvik Race File|*.xml");
    request.title = QStringLiteral("Copy Competitors from Norrvik File (Race)");
    if (!ExecuteFileDialog(request) || request.fileName.isEmpty()) return;
    // The chosen file's competitors are added to the current race, as the question before it says,
    // so the operator must have agreed by this point.
    OpenRace(request.fileName, 0);
    // The rows are not written here; resetting the grid data's own CompDisplayed, not this
    // window's member of that name, leaves them to the grid's next pass.
    CompGrid->Data.CompDisplayed = 0;
  });
}

// Checks from the general to the particular, so the operator hears the first thing that is
// missing: competitors, then a selection, then results.
void TMainForm::TODFixButtonClick() {
  RunLogged(kUnit, 2621, [&] {
    if (Race.NumComps == 0) {
      MessageDlg(QStringLiteral("TOD Fix\r\rNo competitors in race yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    const int32_t slot = CompGrid->CurrentRow();
    if (slot < 1 || slot > Race.NumComps) {
      MessageDlg(QStringLiteral("A competitor must be selected"), TMsgDlgType::mtInformation, mbOK);
      return;
    }
    if (Race.Comps[slot].Results.empty()) {
      MessageDlg(QStringLiteral("This competitor doesn't have any results to 'fix'!"), TMsgDlgType::mtError, mbOK);
      return;
    }
    // The hook is tested again here because the button's state is only brought up to date at
    // certain moments.
    if (TODFixHooks.TODFixButtonClick) TODFixHooks.TODFixButtonClick(slot);
  });
}

// ---------------------------------------------------------------- menus

void TMainForm::OtherButtonClick() {
  // Opens the menu just below the button, 8 pixels in from its left edge. popup returns at once,
  // and the chosen item arrives later through its own signal.
  RunLogged(kUnit, 2622, [&] { OtherMenu->popup(OtherButton->mapToGlobal(QPoint(8, OtherButton->height()))); });
}

void TMainForm::SortButtonClick() {
  RunLogged(kUnit, 2623, [&] {
    if (Race.NumComps == 0) {
      MessageDlg(QStringLiteral("Sort\r\rNo competitors in race yet!"), TMsgDlgType::mtWarning, mbOK);
      return;
    }
    SortMenu->popup(SortButton->mapToGlobal(QPoint(8, SortButton->height())));
  });
}

void TMainForm::SortMenuPopup() {
  RunLogged(kUnit, 2624, [&] {
    // The speed trap sort is offered only when the race has at least one speed trap; the item is
    // looked up by name and skipped if the menu lacks it.
    if (auto* trap = SortMenu->findChild<QAction*>(QStringLiteral("SpeedTrap1SortOption")))
      trap->setVisible(Race.Intermediates.NumST >= 1);
    UpdateCompCommandAvailability();
  });
}

void TMainForm::SortMenuItemClick(const QString& action) {
  RunLogged(kUnit, 2625, [&] {
    // A false result means there is nothing new to show, so the grid is left alone.
    if (RunSortMenuItem(action, StartOfBlock(), EndOfBlock())) CompGrid->Data.WriteAllRows();
  });
}

void TMainForm::Intermediate1Click() {
  RunLogged(kUnit, 2626, [&] {
    if (!CompCommandHooks.IntermediateSort) return;
    QString code;
    // The hook asks the operator and fills in the code of the split to sort by; false ends the
    // command with the order unchanged.
    if (!CompCommandHooks.IntermediateSort(code)) return;
    SortBySplit(StartOfBlock(), EndOfBlock(), code);
    CompGrid->Data.WriteAllRows();
  });
}

void TMainForm::BibboonFirst1Click() {
  RunLogged(kUnit, 2627, [&] {
    TBibboForm form(this);
    if (form.exec() != QDialog::Accepted) return;
    // Runs only after the dialog is accepted, and on the selected block rather than on a range
    // from the dialog.
    BibboOnFirst(StartOfBlock(), EndOfBlock());
    CompGrid->Data.WriteAllRows();
  });
}
