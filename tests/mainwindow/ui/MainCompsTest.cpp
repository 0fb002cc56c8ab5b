// The competitors page's commands as the operator meets them: the buttons,
// the grid's pop-up menu, the "&Other..." menu and the sort menu, with the
// questions answered by the dialog script and the editor by the test.

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "mainwindow/CompCommands.h"
#include "mainwindow/HeaderLayout.h"
#include "mainwindow/ui/CompGrid.h"
#include "core/ui/Bibbo.h"
#include "mainwindow/ui/AssignBibs.h"
#include "mainwindow/ui/AssignedStart.h"
#include "mainwindow/ui/BlockEdit.h"
#include "mainwindow/ui/EditComp.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/Move.h"
#include "mainwindow/ui/TimeEntry.h"
#include "support/KeyClick.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include "support/DialogScript.h"
#include "core/TimingScreens.h"
#include "reports/ui/IntermediateSort.h"
#include "timing/DualCourse.h"
#include "timing/DualDragCourse.h"
#include "timing/SingleCourse.h"
#include "timing/ui/TODFix.h"

namespace {
// The next modal dialog must be a D; act answers it. Anything else is
// cancelled, so no test can hang on a window.
template <class D>
void Answer(std::function<void(D*)> act) {
  // The timer fires in the next event loop to run, which is the modal dialog's own. Answer must
  // therefore be called before the action that opens the dialog. act is captured by copy because
  // Answer has returned by then.
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* d = qobject_cast<D*>(modal);
    if (d == nullptr) {
      ADD_FAILURE() << "unexpected dialog " << (modal ? modal->objectName().toStdString() : "none");
      if (auto* other = qobject_cast<QDialog*>(modal)) other->done(mrCancel);
      return;
    }
    act(d);
  });
}

// Holds a whole main window over cleared globals. Tests change Race and RaceOptions directly and
// then press the window's own buttons and menu items, so the list order and the grid can be
// checked after each command.
class MainCompsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;

  void SetUp() override {
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    FileBusy = SaveHold = false;
    InitDefaults(Defaults);
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    // The hooks are cleared before the window is made, because the window brings its own. Clearing
    // them afterwards would take away its split sort dialog.
    CompCommandHooks = CompCommandHooksType{};
    // Exposing hidden competitors has a pause, which the tests do not wait for. TearDown puts it
    // back to 500.
    TMainForm::ExposePauseMs = 0;
    form = std::make_unique<TMainForm>();
    // MainForm is a plain pointer to the window that the unique_ptr owns, so it has to be set
    // again whenever the window is replaced.
    MainForm = form.get();
    form->resize(1000, 600);
    // Lays out the menus and fields for the current RaceOptions. Tests that change the race type
    // or the fields in use call it again for the change to show.
    form->SetStuffBasedOnHeader();
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so that nothing finds a half-destroyed window
    // through it.
    MainForm = nullptr;
    form.reset();
    CompCommandHooks = CompCommandHooksType{};
    TMainForm::ExposePauseMs = 500;
    // A test that stops early could leave this flag on, and deletes in the tests after it would
    // then be refused.
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
  }

  TCompGrid& Grid() { return *form->CompGrid; }
  // Bibs 1..n named "F<n> L<n>", shown in the grid.
  void Field(int n) {
    for (int i = 1; i <= n; ++i) {
      int32_t slot = 0;
      AddCompetitor(QString::number(i), slot);
      Race.Comps[slot].FirstName = QStringLiteral("F%1").arg(i);
      Race.Comps[slot].LastName = QStringLiteral("L%1").arg(i);
      // The ids let the delete test see which competitors were recorded as removed.
      Race.Comps[slot].SKID = QStringLiteral("ID%1").arg(i);
    }
    RefreshPass();
  }
  // The grid is filled in portions of kRowsPerGridTick rows by Timer2. This calls the timer's
  // handler often enough for the whole list with ticks to spare: if the division gives 2, the loop
  // makes five calls.
  void RefreshPass() {
    for (int k = 0; k <= Race.NumComps / kRowsPerGridTick + 2; ++k) form->Timer2Timer();
  }
  // The bibs in list order. Slots count from 1 to NumComps, so the loop includes the last one.
  static QStringList Bibs() {
    QStringList b;
    for (int32_t k = 1; k <= Race.NumComps; ++k) b << Race.Comps[k].Bib;
    return b;
  }
  static QStringList Numbers(std::initializer_list<int> n) {
    QStringList b;
    for (int i : n) b << QString::number(i);
    return b;
  }
  // Finds an action by its object name, which is not the text on the menu. The result is null when
  // there is no such name, and callers use it without asking.
  QAction* Action(const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(MainCompsTest, DeleteAsksWithTheListAndRecordsTheIds) {
  Field(20);
  // One row, answered No: nothing goes.
  Grid().SetCurrentRow(4);
  DialogScript::ExpectMessage(QStringLiteral("Bib 4, F4 L4\r\rDelete?"), mrNo);
  form->DeleteButton->click();
  EXPECT_EQ(20, Race.NumComps);

  // The whole list as a block: 15 named, then the total.
  Grid().SelectRows(1, 20);
  // The expected text comes from the same function the command uses, so the line with the total is
  // checked separately below.
  DialogScript::ExpectMessage(DeleteBlockQuestion(1, 20), mrNo);
  form->DeleteButton->click();
  EXPECT_TRUE(DialogScript::ShownMessages().last().text.contains(QStringLiteral("A total of 20 Competitors")));

  // SelectRows takes both ends, so two competitors go and 20 becomes 18.
  Grid().SelectRows(2, 3);
  DialogScript::ExpectMessage(DeleteBlockQuestion(2, 3), mrYes);
  form->DeleteButton->click();
  EXPECT_EQ(18, Race.NumComps);
  // Each removed id is added with a bar in front of it.
  EXPECT_EQ(QStringLiteral("|ID2|ID3"), Race.SKDeletions);
  // The list closes up after a delete: bib 4 was in slot 4 and has moved to slot 2.
  EXPECT_EQ(QStringLiteral("4"), Race.Comps[2].Bib);
  // The selection does not stay over the competitors that moved up.
  EXPECT_EQ(Grid().SelectionTop(), Grid().SelectionBottom());

  // The Del key of the grid, over the whole list.
  Grid().SelectRows(1, 18);
  DialogScript::ExpectMessage(DeleteBlockQuestion(1, 18), mrYes);
  Grid().setFocus();
  // sendEvent delivers the key straight to the grid and returns when it has been handled, so the
  // event can live on the stack and the result can be checked on the next line.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&Grid(), &del);
  EXPECT_EQ(0, Race.NumComps);
  // Deleting everyone leaves a single marker in place of the ids recorded earlier.
  EXPECT_EQ(QStringLiteral("|AllDeleted"), Race.SKDeletions);

  DialogScript::ExpectMessage(QStringLiteral("Delete\r\rNo competitors in race yet!"));
  form->DeleteButton->click();
}

TEST_F(MainCompsTest, DeleteAndClearTimesAreRefusedWhileTiming) {
  Field(3);
  AppendTimeRecord(Race.Comps[2]);
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // Two refusals are queued, one for the delete button and one for clearing times.
  for (int k = 0; k < 2; ++k)
    DialogScript::ExpectMessagePrefix(QStringLiteral("Sorry, the following options cannot be used while timing:"));
  Grid().SetCurrentRow(2);
  form->DeleteButton->click();
  Action("ClearTimes1")->trigger();
  EXPECT_EQ(3, Race.NumComps);
  EXPECT_EQ(1u, Race.Comps[2].Results.size());
  // The same command is tried again with the flag off, which shows that the timing screen alone
  // was holding it back.
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);

  DialogScript::ExpectMessage(QStringLiteral("Bib 2, F2 L2\r\rRemove all results for this competitor?"), mrYes);
  Action("ClearTimes1")->trigger();
  EXPECT_TRUE(Race.Comps[2].Results.empty());
}

TEST_F(MainCompsTest, InsertRepeatsOnNewCompAndEditPagesOn) {
  Field(2);
  // "&New Comp" adds and opens the editor again; Cancel ends.
  Answer<TEditCompForm>([](TEditCompForm* e) {
    // The inner Answer is queued while the first editor is still handling the click. Its timer
    // fires in the event loop of the second editor, which opens after the first has closed.
    e->BibEdit->setText(QStringLiteral("30"));
    e->LastNameEdit->setText(QStringLiteral("Nyberg"));
    e->NewCompButton->click();
    Answer<TEditCompForm>([](TEditCompForm* e2) {
      // The second editor starts blank and does not carry over bib 30.
      EXPECT_TRUE(e2->BibEdit->text().isEmpty());
      e2->CancelButton->click();
    });
  });
  form->NewCompButton->click();
  EXPECT_EQ(Numbers({1, 2, 30}), Bibs());
  EXPECT_EQ(QStringLiteral("Nyberg"), Race.Comps[3].LastName);

  // Edit row 1, ask for the next competitor, edit it and end with OK.
  Grid().SetCurrentRow(1);
  Answer<TEditCompForm>([](TEditCompForm* e) {
    EXPECT_EQ(QStringLiteral("1"), e->BibEdit->text());
    e->LastNameEdit->setText(QStringLiteral("Ahl"));
    // Paging on keeps the changes made so far: "Ahl" is found in slot 1 below, although OK was
    // pressed only for the second competitor.
    e->PageDownButton->click();
    Answer<TEditCompForm>([](TEditCompForm* e2) {
      EXPECT_EQ(QStringLiteral("2"), e2->BibEdit->text());
      e2->LastNameEdit->setText(QStringLiteral("Berg"));
      e2->OKButton->click();
    });
  });
  form->EditComp->click();
  EXPECT_EQ(QStringLiteral("Ahl"), Race.Comps[1].LastName);
  EXPECT_EQ(QStringLiteral("Berg"), Race.Comps[2].LastName);
  // The grid's current row follows the competitor being edited.
  EXPECT_EQ(2, Grid().CurrentRow());
}

TEST_F(MainCompsTest, InsertStopsAtTheLimit) {
  // Only the count is raised, not the competitors themselves, which leaves room for exactly one
  // more. Slots count from 1, so kMaxCompetitors is itself a valid slot.
  Race.NumComps = kMaxCompetitors - 1;
  Answer<TEditCompForm>([](TEditCompForm* e) {
    e->BibEdit->setText(QStringLiteral("9999"));
    e->NewCompButton->click();
  });
  // After the last free slot is used, "New Comp" brings this message instead of another editor, so
  // no second Answer is needed.
  DialogScript::ExpectMessage(QStringLiteral("Too many competitors!"));
  form->NewCompButtonClickNoSender();
  EXPECT_EQ(kMaxCompetitors, Race.NumComps);
  EXPECT_EQ(QStringLiteral("9999"), Race.Comps[kMaxCompetitors].Bib);
}

TEST_F(MainCompsTest, FindHideAndExpose) {
  Field(6);
  Race.Comps[5].LastName = QStringLiteral("Smith");
  // The text is trimmed and compared without regard to case, and a part of the name is enough: "
  // smi " finds "Smith" in row 5. The message further down shows the search text in capitals.
  DialogScript::ExpectInput(QStringLiteral("Give Bib or Last Name to Find"), QStringLiteral(" smi "));
  form->FindButton->click();
  EXPECT_EQ(5, Grid().CurrentRow());
  DialogScript::ExpectInput(QStringLiteral("Give Bib or Last Name to Find"), QStringLiteral("zz"));
  DialogScript::ExpectMessage(QStringLiteral("Bib or Name not found\r\rZZ"));
  form->FindButton->click();

  // A single row hides only that competitor.
  Grid().SetCurrentRow(2);
  form->HideButton->click();
  EXPECT_EQ(Numbers({1, 3, 4, 5, 6}), Bibs());
  // Rows are counted in the list as it stands. With bib 2 hidden, rows 3 and 4 hold bibs 4 and 5.
  Grid().SelectRows(3, 4);
  form->HideButton->click();
  EXPECT_EQ(Numbers({1, 3, 6}), Bibs());
  EXPECT_EQ(3, Race.NumHiddenComps);

  // popup() returns at once, unlike exec(), so the test can look at the items while the menu is
  // open and then hide it.
  form->OtherMenu->popup(QPoint(0, 0));
  EXPECT_TRUE(Action("DeleteAllHiddenCompetitors1")->isEnabled());
  form->OtherMenu->hide();

  DialogScript::ExpectMessage(QStringLiteral("All Hidden Competitors have been\radded to the bottom of the Competitor List"));
  form->ExposeButtonClick();
  // Work that the expose command leaves to the event loop gets its turn here before the counts are
  // checked.
  QApplication::processEvents();
  EXPECT_EQ(6, Race.NumComps);
  EXPECT_EQ(0, Race.NumHiddenComps);

  Grid().SetCurrentRow(1);
  form->HideButton->click();
  DialogScript::ExpectMessage(QStringLiteral("Delete All (1) Hidden Competitors?\r\rNOTE: This cannot be undone"), mrYes);
  Action("DeleteAllHiddenCompetitors1")->trigger();
  EXPECT_EQ(0, Race.NumHiddenComps);
  form->OtherMenu->popup(QPoint(0, 0));
  EXPECT_FALSE(Action("DeleteAllHiddenCompetitors1")->isEnabled());
  form->OtherMenu->hide();

  DialogScript::ExpectMessagePrefix(QStringLiteral("Hide and Expose\r\rThe Hide option"));
  form->HideHelpButton->click();
}

TEST_F(MainCompsTest, TODFixWaitsForItsWindow) {
  // The fixture does not reset these hooks, and the test after this one needs the original. The
  // replacement also refers to a local variable, so it must not outlive this test.
  const TODFixHooksType saved = TODFixHooks;
  TODFixHooks.TODFixButtonClick = nullptr;
  // A second window is made so that it is built without a handler. The assignment destroys the one
  // from SetUp, so MainForm has to be pointed at the new one.
  form = std::make_unique<TMainForm>();
  MainForm = form.get();
  Field(2);
  AppendTimeRecord(Race.Comps[2]);
  EXPECT_FALSE(form->TODFixButton->isEnabled());
  EXPECT_FALSE(Action("TODFix1")->isEnabled());
  int32_t fixed = 0;
  TODFixHooks.TODFixButtonClick = [&](int32_t slot) { fixed = slot; };
  // Opening the pop-up menu checks the hook again and enables both the menu item and the button.
  form->CompPopUpMenu->popup(QPoint(0, 0));
  EXPECT_TRUE(Action("TODFix1")->isEnabled());
  form->CompPopUpMenu->hide();
  EXPECT_TRUE(form->TODFixButton->isEnabled());

  // Competitor 1 has no results, so the message appears and the handler is not needed. Competitor
  // 2 has a record, and its slot is what the handler receives.
  Grid().SetCurrentRow(1);
  DialogScript::ExpectMessage(QStringLiteral("This competitor doesn't have any results to 'fix'!"));
  form->TODFixButton->click();
  Grid().SetCurrentRow(2);
  Action("TODFix1")->trigger();
  EXPECT_EQ(2, fixed);
  TODFixHooks = saved;
}

// The fix window of the timing screens opens from the competitors page.
TEST_F(MainCompsTest, TODFixOpensTheFixWindow) {
  ASSERT_TRUE(TODFixHooks.TODFixButtonClick);
  EXPECT_TRUE(form->TODFixButton->isEnabled());
  Field(2);
  AppendTimeRecord(Race.Comps[2]);
  Grid().SetCurrentRow(2);
  int32_t who = 0;
  // The dialog is closed whatever it is, so the click below returns. who stays 0 unless it was the
  // fix window, and then holds the slot that window was opened for.
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (TODFixForm && d == TODFixForm) who = TODFixForm->Who;
      d->done(mrCancel);
    }
  });
  form->TODFixButton->click();
  EXPECT_EQ(2, who);
}

TEST_F(MainCompsTest, CopyCompetitorsFromAnotherRace) {
  Field(2);
  AppendTimeRecord(Race.Comps[1]);
  const QString other = dir.filePath(QStringLiteral("Other.xml"));
  ASSERT_TRUE(SaveRace(QString(), other));
  ClearRace(Race);
  Field(1);
  // Bib 50 keeps the one competitor here apart from bibs 1 and 2 in the other file, so both can be
  // added.
  Race.Comps[1].Bib = QStringLiteral("50");

  DialogScript::ExpectMessagePrefix(QStringLiteral("This will let you choose an existing race file."), mrOk);
  DialogScript::ExpectFile(FileDialogRequest::Open, other);
  Action("CopyCompetitorsfromAnotherRace1")->trigger();
  // The copied competitors go to the end of the list, so slot 2 now holds bib 1 of the other race.
  EXPECT_EQ(QStringList({"50", "1", "2"}), Bibs());
  EXPECT_TRUE(Race.Comps[2].Results.empty());  // no times come along
  // The id does not come along with the copy: in the other race this competitor had "ID1".
  EXPECT_NE(QStringLiteral("ID1"), Race.Comps[2].SKID);

  // Cancelling the first question ends the command. No file dialog is queued because none should
  // open.
  DialogScript::ExpectMessagePrefix(QStringLiteral("This will let you choose an existing race file."), mrCancel);
  Action("CopyCompetitorsfromAnotherRace1")->trigger();
  EXPECT_EQ(3, Race.NumComps);
}

TEST_F(MainCompsTest, CopyPublishedStartsOfTheBlock) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  form->SetStuffBasedOnHeader();
  EXPECT_TRUE(Action("PublishedStartTimes1")->isVisible());
  Field(4);
  for (int32_t i = 1; i <= 4; ++i) {
    AppendTimeRecord(Race.Comps[i]);
    // Each competitor gets a different time, 1000 to 4000, so a time copied to the wrong row would
    // show.
    Race.Comps[i].Results[0].AssignedStart = 1000 * i;
  }
  Grid().SelectRows(2, 3);
  DialogScript::ExpectMessage(
      QStringLiteral("Copy the Published Start time to the Actual Start time\rfor the 2 selected competitors"), mrOk);
  Action("CopyPublishedtoActualStartTime1")->trigger();
  // Slot 1 is outside the block, so its actual start stays 0 although it has a published one.
  EXPECT_EQ(0, Race.Comps[1].Results[0].Start);
  EXPECT_EQ(2000, Race.Comps[2].Results[0].Start);
  EXPECT_EQ(3000, Race.Comps[3].Results[0].Start);

  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  form->SetStuffBasedOnHeader();
  EXPECT_FALSE(Action("PublishedStartTimes1")->isVisible());
}

TEST_F(MainCompsTest, BlockEditOfTheSelectedRows) {
  Field(5);
  for (int32_t i = 1; i <= 5; ++i) Race.Comps[i].Class = QStringLiteral("J1");
  Grid().SelectRows(2, 4);
  Answer<TBlockEditForm>([](TBlockEditForm* b) {
    EXPECT_EQ(QStringLiteral("Block Edit - 3 competitors"), b->windowTitle());
    EXPECT_EQ(QStringLiteral("Changes apply to all 3 competitors in the block"), b->BlockLabel->text());
    EXPECT_FALSE(b->TimeHintLabel->isVisible());
    // A star empties the field for everyone in the block, other text replaces the field, and a
    // blank leaves it as it is.
    b->ClassCombo->setEditText(QStringLiteral("*"));
    b->TeamCombo->setEditText(QStringLiteral("Vik"));
    b->OKButton->click();
  });
  // The same button opens the block editor when several rows are selected and the single editor
  // when one is.
  form->EditComp->click();
  EXPECT_EQ(QStringLiteral("J1"), Race.Comps[1].Class);
  for (int32_t i : {2, 3, 4}) {
    EXPECT_TRUE(Race.Comps[i].Class.isEmpty());
    EXPECT_EQ(QStringLiteral("Vik"), Race.Comps[i].Team);
  }
  EXPECT_EQ(QStringLiteral("J1"), Race.Comps[5].Class);

  // The texts stay for the next block; a time that does not read keeps it open.
  Grid().SelectRows(1, 2);
  Answer<TBlockEditForm>([](TBlockEditForm* b) {
    EXPECT_EQ(QStringLiteral("Vik"), b->TeamCombo->currentText());
    b->ClassCombo->setEditText(QString());
    b->StartTODEdit->setText(QStringLiteral("1:2:3:4"));
    DialogScript::ExpectMessagePrefix(QStringLiteral("Invalid format for time '1:2:3:4'"));
    // The handler returns false and leaves the form open when a text does not read, so the user
    // can correct it.
    EXPECT_FALSE(b->OKButtonClick());
    EXPECT_TRUE(b->isVisible());
    // Digits alone are enough: "10300000" is read as 10:30:00 and rewritten with separators when
    // the field is left.
    b->StartTODEdit->setText(QStringLiteral("10300000"));
    EXPECT_TRUE(b->TimeEditExit(b->StartTODEdit));
    EXPECT_EQ(QStringLiteral("10:30:00.000"), b->StartTODEdit->text());
    b->CancelButton->click();
  });
  form->EditComp->click();
  EXPECT_EQ(QStringLiteral("J1"), Race.Comps[1].Class);
  // The start time was typed but the form was cancelled, so no result record was created for it.
  EXPECT_TRUE(Race.Comps[1].Results.empty());
}

TEST_F(MainCompsTest, BlockEditNamesTheLettersTheRaceFileCannotKeepBeforeChangingTheBlock) {
  Field(3);
  RaceOptions.CityUsed = true;
  form->SetStuffBasedOnHeader();
  Grid().SelectRows(1, 2);
  // Only the letters that would be lost are listed, under their field. The city has four letters
  // and two of them are named; the accented o is kept. City comes before Team although the test
  // fills Team first.
  const QString warning = QStringLiteral(
      "These characters cannot be kept in the race file\rand will be saved as \"?\":\r"
      "\rCity: \u0141 \u017a\rTeam: \u0150\r\rChange the competitors anyway?");
  // Cancel goes first, because it is checked against fields that are still empty. OK then makes
  // the change.
  for (const int answer : {mrCancel, mrOk}) {
    Answer<TBlockEditForm>([&](TBlockEditForm* b) {
      b->ClassCombo->setEditText(QString());
      b->TeamCombo->setEditText(QStringLiteral("\u0150rs\u00e9g"));
      b->CityEdit->setText(QStringLiteral("\u0141\u00f3d\u017a"));
      DialogScript::ExpectMessage(warning, answer);
      b->OKButton->click();
      // After OK the form closes itself. After Cancel it is still open and has to be closed here,
      // or the click that opened it would not return.
      if (answer == mrOk) return;
      EXPECT_TRUE(b->isVisible());  // back to the texts
      b->CancelButton->click();
    });
    form->EditComp->click();
    EXPECT_EQ(answer == mrOk ? QStringLiteral("\u0150rs\u00e9g") : QString(), Race.Comps[1].Team);
    EXPECT_EQ(answer == mrOk ? QStringLiteral("\u0141\u00f3d\u017a") : QString(), Race.Comps[2].Address.City);
    EXPECT_TRUE(Race.Comps[3].Team.isEmpty());
  }
}

TEST_F(MainCompsTest, MoveModeTakesTheNextClickedRow) {
  Field(10);
  Grid().SelectRows(3, 4);
  form->MoveButton->click();
  ASSERT_NE(nullptr, MoveForm);
  EXPECT_TRUE(MoveForm->isVisible());
  for (QPushButton* b : {form->NewCompButton, form->EditComp, form->DeleteButton, form->SortButton, form->FindButton,
                         form->OtherButton, form->MoveButton})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  RefreshPass();
  // The grid has a heading row, so ten competitors normally take 11 rows. In move mode there are
  // 12, and the extra row lets a block go to the very end.
  EXPECT_EQ(Race.NumComps + 2, Grid().Data.RowCount());  // a free row to move to

  // A heading click does not sort while the move waits for its target.
  form->CompGridClickCell(0, 0);
  // The bibs are already in ascending order, so one ascending sort would change nothing to see.
  // Two clicks make the check stronger.
  form->CompGridClickCell(0, 0);
  EXPECT_EQ(Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Bibs());

  // The model does not count the heading, so its row 7 is grid row 8. The block goes in front of
  // the clicked row: bibs 3 and 4 end up just before bib 8.
  emit Grid().clicked(Grid().Model()->index(7, 0));  // row 8
  EXPECT_EQ(Numbers({1, 2, 5, 6, 7, 3, 4, 8, 9, 10}), Bibs());
  EXPECT_FALSE(MoveForm->isVisible());
  EXPECT_TRUE(form->MoveButton->isEnabled());
  EXPECT_EQ(QStringLiteral("3"), Grid().Data.Cell(0, 6));
  RefreshPass();
  EXPECT_EQ(Race.NumComps + 1, Grid().Data.RowCount());

  // Backwards; then a click inside the block and Cancel move nothing.
  Grid().SelectRows(6, 7);
  // Rows 6 and 7 now hold bibs 3 and 4. A click on row 2 puts them in front of bib 2.
  form->MoveButton->click();
  form->CompGridClick(2);
  EXPECT_EQ(Numbers({1, 3, 4, 2, 5, 6, 7, 8, 9, 10}), Bibs());
  Grid().SelectRows(2, 3);
  form->MoveButton->click();
  // Row 3 lies inside the block of rows 2 and 3. The click ends move mode and leaves the order
  // alone.
  form->CompGridClick(3);
  EXPECT_FALSE(MoveForm->isVisible());
  form->MoveButton->click();
  MoveForm->CancelButton->click();
  // Another page ends move mode too.
  form->PageControl1->setCurrentWidget(form->CompetitorsPage);
  form->MoveButton->click();
  form->PageControl1->setCurrentWidget(form->HeaderPage);
  EXPECT_FALSE(MoveForm->isVisible());
  EXPECT_TRUE(form->MoveButton->isEnabled());
  form->PageControl1->setCurrentWidget(form->CompetitorsPage);
  EXPECT_EQ(Numbers({1, 3, 4, 2, 5, 6, 7, 8, 9, 10}), Bibs());
  // Without the move form a heading click sorts again.
  Grid().SetCurrentRow(1);
  form->CompGridClickCell(0, 0);
  EXPECT_EQ(Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Bibs());
}

TEST_F(MainCompsTest, OpeningAnotherRaceEndsMoveMode) {
  Field(5);
  const QString other = dir.filePath(QStringLiteral("Norrvik Other.xml"));
  ASSERT_TRUE(SaveRace(QString(), other));
  ClearRace(Race);
  Field(10);
  ASSERT_TRUE(SaveRace(QString(), dir.filePath(QStringLiteral("Norrvik Ten.xml"))));
  Grid().SelectRows(3, 4);
  form->MoveButton->click();
  ASSERT_TRUE(MoveForm->isVisible());
  DialogScript::ExpectFile(FileDialogRequest::Open, other);
  form->Open1Click(form->Open1);
  ASSERT_EQ(other, RaceOptions.FileNameLabel);
  // The rows picked in the race before are not moved in this one.
  EXPECT_FALSE(MoveForm->isVisible());
  EXPECT_TRUE(form->MoveButton->isEnabled());
  // Rows 3 and 4 exist in this race too. A move left waiting from the race before would give 3, 4,
  // 1, 2, 5 here.
  form->CompGridClick(1);
  EXPECT_EQ(Numbers({1, 2, 3, 4, 5}), Bibs());
}

TEST_F(MainCompsTest, DeletingOrHidingRowsEndsMoveMode) {
  Field(10);
  // The grid's pop-up Delete: the rows below move up under the waiting move.
  Grid().SelectRows(3, 4);
  form->MoveButton->click();
  ASSERT_TRUE(MoveForm->isVisible());
  DialogScript::ExpectMessagePrefix(QStringLiteral("bib  3"), mrYes);
  Action("Delete1")->trigger();
  EXPECT_FALSE(MoveForm->isVisible());
  // After the delete, rows 3 and 4 hold bibs 5 and 6. A move still waiting would bring those two
  // to the top.
  form->CompGridClick(1);
  EXPECT_EQ(Numbers({1, 2, 5, 6, 7, 8, 9, 10}), Bibs());

  Grid().SelectRows(2, 3);
  form->MoveButton->click();
  ASSERT_TRUE(MoveForm->isVisible());
  // Rows 2 and 3 hold bibs 2 and 5 by now, so those are the ones hidden and 1, 6, 7, 8, 9, 10
  // remain.
  form->HideButton->click();
  EXPECT_FALSE(MoveForm->isVisible());
  form->CompGridClick(1);
  EXPECT_EQ(Numbers({1, 6, 7, 8, 9, 10}), Bibs());
  EXPECT_TRUE(form->MoveButton->isEnabled());
}

TEST_F(MainCompsTest, ManualTimeEntryInADualRace) {
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.Course1Edit = QStringLiteral("Red");
  RaceOptions.Course2Edit = QStringLiteral("Blue");
  form->SetStuffBasedOnHeader();
  Field(2);
  Action("ManualTimeEntry1")->trigger();
  TTimeEntryForm* t = TimeEntryForm;
  ASSERT_NE(nullptr, t);
  EXPECT_TRUE(t->isVisible());
  // The form is not modal, so the test goes on beside it and calls its handlers directly instead
  // of using Answer.
  EXPECT_FALSE(t->isModal());
  EXPECT_TRUE(t->CourseEdit->isVisible());
  EXPECT_EQ(QStringLiteral("1=Red/2=Blue"), t->CourseNamesLabel->text());

  t->BibEditEnter();
  TypeKeys(t->BibEdit, QStringLiteral("1x2Y3"));
  EXPECT_EQ(QStringLiteral("123"), t->BibEdit->text());  // letters are dropped
  // Entering the result field looks up the bib. There is no 123 in the race, so a competitor is
  // added for it, and the grid moves to the new row.
  EXPECT_TRUE(t->ResultEditEnter());
  EXPECT_EQ(3, Race.NumComps);  // a new competitor at the end of the list
  EXPECT_EQ(3, Grid().CurrentRow());
  // The course field takes only the number of a course and shows its name at once; a 7 leaves it
  // empty.
  KeyClick(t->CourseEdit, '7');
  EXPECT_TRUE(t->CourseEdit->text().isEmpty());
  KeyClick(t->CourseEdit, '2');
  EXPECT_EQ(QStringLiteral("Blue"), t->CourseEdit->text());
  TypeKeys(t->ResultEdit, QStringLiteral("45.1"));
  t->ResultEditExit();
  ASSERT_EQ(1u, Race.Comps[3].Results.size());
  EXPECT_EQ(StatusTime, Race.Comps[3].Results[0].Status);
  // Times are kept in milliseconds, so 45.1 seconds is 45,100. The course is kept counting from 0,
  // so Blue, typed as 2, is stored as 1.
  EXPECT_EQ(45'100, Race.Comps[3].Results[0].Finish);
  EXPECT_EQ(1, Race.Comps[3].Results[0].Course);

  // Going back to the bib field starts the next entry, with the result of the last one cleared.
  t->BibEditEnter();
  EXPECT_TRUE(t->ResultEdit->text().isEmpty());
  TypeKeys(t->BibEdit, QStringLiteral("2"));
  KeyClick(t->CourseEdit, '1');
  // One letter is enough for a status: f is completed to DNF, and the record gets that status
  // instead of a time.
  KeyClick(t->ResultEdit, 'f');
  EXPECT_EQ(QStringLiteral("DNF"), t->ResultEdit->text());
  t->ResultEditExit();
  EXPECT_EQ(StatusDNF, Race.Comps[2].Results.back().Status);
  EXPECT_EQ(0, Race.Comps[2].Results.back().Course);

  // With no bib nothing is looked up.
  t->BibEditEnter();
  // The false result tells the caller that there is no competitor to enter a result for.
  EXPECT_FALSE(t->ResultEditEnter());
  t->close();
}

TEST_F(MainCompsTest, AssignBibsAroundOneWornOutside) {
  Field(10);
  // Bib 103 is worn in slot 2, outside the block of slots 5 to 9, so it cannot be given out again.
  Race.Comps[2].Bib = QStringLiteral("103");
  Grid().SelectRows(5, 9);
  Answer<TAssignBibsForm>([](TAssignBibsForm* b) {
    EXPECT_EQ(5, b->Start);
    EXPECT_EQ(9, b->Fini);
    b->FirstBibEdit->setText(QStringLiteral("101"));
    // The block needs five bibs. Starting from 101 with 103 taken, the list has to run to 106,
    // which makes six entries with one of them unchecked.
    ASSERT_EQ(6, b->AvailableBibs->count());
    EXPECT_EQ(QStringLiteral("103 *"), b->AvailableBibs->item(2)->text());
    EXPECT_EQ(Qt::Unchecked, b->AvailableBibs->item(2)->checkState());
    EXPECT_TRUE(b->NoteLabel->isVisible());
    EXPECT_EQ(QStringLiteral("Last Bib   106"), b->LastBibLabel->text());
    // Unchecking 102 adds 107.
    b->AvailableBibs->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(QStringLiteral("Last Bib   107"), b->LastBibLabel->text());
    b->AvailableBibs->item(1)->setCheckState(Qt::Checked);
    DialogScript::ExpectMessage(QStringLiteral("Invalid numeric value, must be 1 or higher"));
    // A first bib below 1 is reported and replaced with 1. The test then types 101 again, so that
    // OK works with the list checked above.
    b->FirstBibEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(b->FirstBibEditExit());
    EXPECT_EQ(QStringLiteral("1"), b->FirstBibEdit->text());
    b->FirstBibEdit->setText(QStringLiteral("101"));
    b->OKButton->click();
  });
  Action("ReassignBibs1")->trigger();
  // Slots 5 to 9 take the checked bibs in order, passing over 103. The competitors outside the
  // block keep theirs.
  EXPECT_EQ(QStringList({"1", "103", "3", "4", "101", "102", "104", "105", "106", "10"}), Bibs());

  // Cancel changes nothing.
  Answer<TAssignBibsForm>([](TAssignBibsForm* b) { b->CancelButton->click(); });
  Action("ReassignBibs1")->trigger();
  EXPECT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);
}

TEST_F(MainCompsTest, AssignedStartsTwoPerThirtySeconds) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  form->SetStuffBasedOnHeader();
  Field(7);
  Answer<TAssignedStartForm>([](TAssignedStartForm* a) {
    // No block is selected, so the form covers all seven competitors.
    EXPECT_EQ(QStringLiteral("Set Assigned Start Times (7 Competitors)"), a->windowTitle());
    EXPECT_EQ(QStringLiteral("30 Seconds"), a->IntervalComboBox->currentText());
    DialogScript::ExpectMessage(QStringLiteral("Must enter a Start Time for the First Competitor"));
    a->OKButton->click();
    EXPECT_TRUE(a->isVisible());
    // Characters that do not belong in a time are dropped while typing, so the x is gone and the
    // colons stay.
    TypeKeys(a->FirstStartTimeEdit, QStringLiteral("10:x00:00"));
    EXPECT_EQ(QStringLiteral("10:00:00"), a->FirstStartTimeEdit->text());
    a->FirstStartTimeEditExit();
    a->NumPerInterval->setText(QString());
    DialogScript::ExpectMessage(QStringLiteral("Must be at least 1 person per start interval"));
    a->NumPerIntervalExit();
    EXPECT_EQ(QStringLiteral("1"), a->NumPerInterval->text());
    a->NumPerInterval->setText(QStringLiteral("2"));
    // Two start together every 30 seconds. The seventh competitor is alone in the fourth group,
    // three intervals after the first: 10:00:00 plus 90 seconds.
    DialogScript::ExpectMessage(QStringLiteral("Assigned Times will be set for 7 Competitors\rFirst competitor  "
                                               "10:00:00.000\rLast competitor  10:01:30.000"),
                                mrCancel);
    // Cancelling the question returns to the form with its entries kept, so the next OK asks
    // again.
    a->OKButton->click();
    EXPECT_TRUE(a->isVisible());
    DialogScript::ExpectMessagePrefix(QStringLiteral("Assigned Times will be set for 7 Competitors"), mrOk);
    a->OKButton->click();
  });
  Action("PublishedStartTimes1")->trigger();
  // Ten hours in milliseconds: 10 x 3600 x 1000.
  const int32_t ten = 36'000'000;
  const std::vector<int32_t> expected{ten, ten, ten + 30'000, ten + 30'000, ten + 60'000, ten + 60'000, ten + 90'000};
  for (int32_t i = 1; i <= 7; ++i) {
    // The competitors had no results before, so setting the times also creates one record for
    // each. The actual start in it stays 0.
    ASSERT_EQ(1u, Race.Comps[i].Results.size());
    EXPECT_EQ(expected[size_t(i - 1)], Race.Comps[i].Results[0].AssignedStart) << i;
    EXPECT_EQ(0, Race.Comps[i].Results[0].Start);
  }
}

// Every control of the new forms lies inside its form, also with every
// optional field shown; with NORRVIK_SCREENSHOT_DIR set the forms are kept
// as images.
TEST_F(MainCompsTest, FormsKeepTheirControlsInside) {
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  RaceOptions.CityUsed = RaceOptions.StateUsed = RaceOptions.ZipUsed = RaceOptions.CountryUsed = true;
  RaceOptions.GenderUsed = RaceOptions.DistanceUsed = RaceOptions.AgeUsed = true;
  for (int n = 1; n <= 6; ++n) RaceOptions.CustomUsed(n) = true;
  Field(3);
  // These forms are locals with the main window as their parent. They are destroyed at the end of
  // the test, before the window, and Qt then takes them off its list of children.
  TBlockEditForm block(form.get());
  TTimeEntryForm entry(form.get());
  TMoveForm move(form.get());
  TAssignBibsForm bibs(form.get());
  bibs.Start = 1;
  bibs.Fini = 3;
  TAssignedStartForm starts(form.get());
  starts.NumComps = 3;
  const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  const std::vector<std::pair<QDialog*, const char*>> forms = {
      {&block, "block-edit"}, {&entry, "time-entry"}, {&move, "move"}, {&bibs, "assign-bibs"}, {&starts, "assigned-starts"}};
  for (auto [d, name] : forms) {
    d->show();
    // Gives the layout its turn, so that the positions read below are final.
    QApplication::processEvents();
    for (QWidget* w : d->findChildren<QWidget*>()) {
      // geometry() is measured in the parent's coordinates, so only direct children can be
      // compared with the form's own rectangle. Separate windows and hidden controls are left out.
      if (w->parentWidget() != d || w->isWindow() || !w->isVisible()) continue;
      EXPECT_TRUE(d->rect().contains(w->geometry())) << name << " " << w->objectName().toStdString();
    }
    if (!dir.isEmpty()) d->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    d->hide();
  }
  // The forms are hidden again by now. isVisibleTo asks whether the control would show if its form
  // did, which isVisible could not tell.
  EXPECT_TRUE(block.CustomEdit[6]->isVisibleTo(&block));
  EXPECT_TRUE(block.AssignedStartEdit->isVisibleTo(&block));
}

TEST_F(MainCompsTest, SortMenuSortsTheBlockWithItsItemsLaidOutForTheRace) {
  DialogScript::ExpectMessage(QStringLiteral("Sort\r\rNo competitors in race yet!"));
  form->SortButton->click();
  EXPECT_FALSE(form->SortMenu->isVisible());

  Field(20);
  // Rows 10..20 only.
  Grid().SelectRows(10, 20);
  // Rows 1 to 9 keep their order, and the selected rows 10 to 20 are turned round to 20, 19 and so
  // on down to 10.
  Action("Descending1")->trigger();
  QStringList expected = Numbers({1, 2, 3, 4, 5, 6, 7, 8, 9});
  for (int b = 20; b >= 10; --b) expected << QString::number(b);
  EXPECT_EQ(expected, Bibs());
  EXPECT_EQ(QStringLiteral("20"), Grid().Data.Cell(0, 10));  // shown at once
  // One row: the whole list.
  Grid().SetCurrentRow(3);
  Action("Ascending1")->trigger();
  EXPECT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);
  // The bibs are compared as numbers. Compared as text, 9 would come last.
  EXPECT_EQ(QStringLiteral("20"), Race.Comps[20].Bib);

  // Cancelling Bibbo leaves the order.
  Answer<TBibboForm>([](TBibboForm* b) { b->CancelButton->click(); });
  Action("BibboonFirst1")->trigger();
  EXPECT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);

  // The split sort opens the reports' dialog; Cancel leaves the order.
  form->SortMenuPopup();
  EXPECT_TRUE(Action("Intermediate1")->isEnabled());
  Answer<TIntermediateSortForm>([](TIntermediateSortForm* d) { d->reject(); });
  Action("Intermediate1")->trigger();
  EXPECT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);
  // Without a dialog the item waits.
  CompCommandHooks.IntermediateSort = nullptr;
  // The menu is prepared again after each change of the hook, and the item is enabled only while a
  // handler is there.
  form->SortMenuPopup();
  EXPECT_FALSE(Action("Intermediate1")->isEnabled());
  QString asked;
  // The handler fills in a sort code and then returns false. The order has to stay, so the return
  // value decides and not the code.
  CompCommandHooks.IntermediateSort = [&](QString& code) {
    code = QStringLiteral("1SFD");
    asked = code;
    return false;  // cancelled
  };
  form->SortMenuPopup();
  EXPECT_TRUE(Action("Intermediate1")->isEnabled());
  Action("Intermediate1")->trigger();
  EXPECT_EQ(QStringLiteral("1SFD"), asked);
  EXPECT_EQ(QStringLiteral("1"), Race.Comps[1].Bib);

  // Speed traps: the item shows only when the race has one.
  Race.Intermediates.NumST = 0;
  form->SortMenuPopup();
  EXPECT_FALSE(Action("SpeedTrap1SortOption")->isVisible());
  Race.Intermediates.NumST = 1;
  form->SortMenuPopup();
  EXPECT_TRUE(Action("SpeedTrap1SortOption")->isVisible());

  // Field items follow the options; run items the course names.
  RaceOptions.ClassUsed = false;
  RaceOptions.CustomUsed(2) = true;
  RaceOptions.CustomEdit(2) = QStringLiteral("Seed");
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.Course1Edit = QStringLiteral("Red");
  // The items keep the old layout until this call. It hides the class item, shows the custom one
  // under the race's own name for it, and labels the run items after the courses.
  form->SetStuffBasedOnHeader();
  EXPECT_FALSE(Action("SortByClassOption")->isVisible());
  EXPECT_TRUE(Action("SortByCustom2Option")->isVisible());
  EXPECT_EQ(QStringLiteral("Seed"), Action("SortByCustom2Option")->text());
  EXPECT_EQ(QStringLiteral("Red Course"), Action("SortByRun1Option")->text());
  EXPECT_FALSE(Action("StartRun11")->isEnabled());
  RaceOptions.ClassUsed = true;
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  form->SetStuffBasedOnHeader();
  EXPECT_TRUE(Action("SortByClassOption")->isVisible());
  EXPECT_EQ(QStringLiteral("Run &1"), Action("SortByRun1Option")->text());
  EXPECT_TRUE(Action("StartRun11")->isEnabled());
  EXPECT_TRUE(Action("AssignedStartRun11")->isVisible());

  // Every item of the table is in the menu, under its handler's name.
  const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    for (auto [menu, name] : {std::pair{form->SortMenu, "sort-menu"}, std::pair{form->OtherMenu, "other-menu"},
                              std::pair{form->CompPopUpMenu, "grid-pop-up"}}) {
      menu->popup(QPoint(10, 10));
      QApplication::processEvents();
      menu->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
      menu->hide();
    }
  }
  QStringList items;
  // The menu's items are collected by object name, so a table entry whose action is absent from
  // the menu or named differently fails here with its name shown.
  for (QAction* a : TMainForm::MenuItems(form->SortMenu)) items << a->objectName();
  for (const SortMenuEntry& e : SortMenuTable()) EXPECT_TRUE(items.contains(QString::fromLatin1(e.Action))) << e.Action;
}
}  // namespace

TEST_F(MainCompsTest, TheTimingScreensEditThroughTheMainWindowsEditor) {
  Field(3);
  // The racer pop-up's Edit: the editor on that competitor, read back on OK.
  ASSERT_TRUE(bool(SingleCourseHooks.EditCompetitor));
  // EditCompetitor does not return until the editor closes, so each answer is queued before the
  // call.
  Answer<TEditCompForm>([](TEditCompForm* e) {
    EXPECT_EQ(QStringLiteral("2"), e->BibEdit->text());
    e->LastNameEdit->setText(QStringLiteral("Lind"));
    e->OKButton->click();
  });
  EXPECT_EQ(mrOk, SingleCourseHooks.EditCompetitor(2));
  EXPECT_EQ(QStringLiteral("Lind"), Race.Comps[2].LastName);
  // Cancel leaves the competitor; a slot outside the list opens nothing.
  Answer<TEditCompForm>([](TEditCompForm* e) {
    e->LastNameEdit->setText(QStringLiteral("Nope"));
    e->CancelButton->click();
  });
  EXPECT_NE(mrOk, SingleCourseHooks.EditCompetitor(2));
  EXPECT_EQ(QStringLiteral("Lind"), Race.Comps[2].LastName);
  // The race has three competitors. No answer is queued for slot 4, because the call must return
  // mrCancel without opening an editor.
  EXPECT_EQ(mrCancel, SingleCourseHooks.EditCompetitor(4));
  // The two-lane screens' pop-ups reach the same editor.
  for (DualCourseHooksType* dual : {static_cast<DualCourseHooksType*>(&DualCourseHooks),
                                    static_cast<DualCourseHooksType*>(&DualDragCourseHooks)}) {
    // Both sets of hooks are reached through the same pointer type, so one loop body checks the
    // two screens.
    ASSERT_TRUE(bool(dual->EditCompetitor));
    ASSERT_TRUE(bool(dual->NewCompButtonClick));
    Answer<TEditCompForm>([](TEditCompForm* e) {
      EXPECT_EQ(QStringLiteral("3"), e->BibEdit->text());
      e->FirstNameEdit->setText(QStringLiteral("Eva"));
      e->OKButton->click();
    });
    EXPECT_EQ(mrOk, dual->EditCompetitor(3));
    EXPECT_EQ(QStringLiteral("Eva"), Race.Comps[3].FirstName);
    // Cleared so that the second pass cannot pass on the name written by the first.
    Race.Comps[3].FirstName.clear();
  }
  // Lookup / Edit selects the competitor in the grid and edits it there.
  Answer<TEditCompForm>([](TEditCompForm* e) {
    EXPECT_EQ(QStringLiteral("3"), e->BibEdit->text());
    e->CancelButton->click();
  });
  // This way in also moves the grid to the competitor, and the row stays selected although the
  // editor was cancelled.
  SingleCourseHooks.EditCompInMainGrid(3);
  EXPECT_EQ(3, Grid().CurrentRow());
  // The window's going leaves the screens nothing to call.
  form.reset();
  // TearDown resets the form again after this, which does nothing on an empty pointer.
  MainForm = nullptr;
  // The hooks call into the window, so they have to be emptied when it is destroyed. A timing
  // screen can then see that there is no editor to open.
  EXPECT_FALSE(bool(SingleCourseHooks.EditCompetitor));
  EXPECT_FALSE(bool(DualCourseHooks.EditCompetitor));
  EXPECT_FALSE(bool(DualDragCourseHooks.NewCompButtonClick));
  EXPECT_FALSE(bool(CompCommandHooks.IntermediateSort));
}
