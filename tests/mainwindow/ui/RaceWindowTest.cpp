// The main window's race pages, competitor grid and File menu race
// commands, on the offscreen platform with real race files on disk.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "core/ui/Notes.h"
#include "mainwindow/HeaderLayout.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/PanelStatusBar.h"
#include "support/DialogScript.h"
#include <QDialog>
#include <QTimer>
#include "core/TimingScreens.h"

namespace {
// Drives a real but never shown main window through its controls, menu actions and handlers, then
// checks the shared race state, the grid model and the files on disk. A click on a header control
// changes RaceOptions and lays out the grid and menus anew, while competitors in Race reach the
// grid through ticks of Timer2Timer. Race, RaceOptions and Defaults are global, so they are reset
// before the window is built. Answers to dialogs are scripted before the command that opens them,
// in the order they will be asked.
class RaceWindowTest : public ::testing::Test {
 protected:
  // The File menu's recent-race items, in menu order.
  QList<QAction*> RecentItems() const {
    QList<QAction*> items;
    // The items share one object name, so the whole menu is walked; a search by name for a single
    // child would give just one of them.
    for (QAction* a : form->File1->actions())
      if (a->objectName() == QLatin1String("Reopen1")) items << a;
    return items;
  }
  // Declared before the window so that the folder is removed after it. The fixture is made anew
  // for each test, so no race file carries over.
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;

  // The globals come first because the window lays itself out from them while it is built.
  // Clearing the hooks also drops a dialog hook that an earlier test installed. With the default
  // options the window starts as a dual course race.
  void SetUp() override {
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    FileBusy = SaveHold = false;
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    HeaderLayoutHooks = HeaderLayoutHooksType{};
    form = std::make_unique<TMainForm>();
    form->resize(800, 600);
    form->SetStuffBasedOnHeader();
  }
  // The window goes before the race it displays is cleared. The timing flag is global, and left on
  // it would make the next test's race commands refuse.
  void TearDown() override {
    form.reset();
    SetTimingScreenShowing(TimingScreen::SingleCourse, false);
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
  }

  THeaderControls& H() { return *form->HeaderControls; }
  TCompGrid& Grid() { return *form->CompGrid; }

  QStringList Headings() {
    QStringList h;
    for (int k = 0; k < Grid().Model()->columnCount(); ++k)
      h << Grid().Model()->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString();
    return h;
  }
  std::vector<int> Widths() {
    std::vector<int> w;
    for (int k = 0; k < Grid().Model()->columnCount(); ++k) w.push_back(Grid().columnWidth(k));
    return w;
  }
  // Takes the row as the grid counts it, with the headings as row 0. The model has no heading row,
  // so grid row 1 is model row 0, which also matches competitor slot 1.
  QString CellText(int gridRow, int col) {
    return Grid().Model()->data(Grid().Model()->index(gridRow - 1, col), Qt::DisplayRole).toString();
  }
  // Reads the race and not the grid, so it shows the order of the competitors themselves. Slots
  // count from 1.
  QStringList Bibs() {
    QStringList b;
    for (int32_t k = 1; k <= Race.NumComps; ++k) b << Race.Comps[k].Bib;
    return b;
  }
  // The first name is made from the bib, so bib 8 becomes F8 and a row can be recognised by its
  // name. The last name stays empty.
  static void AddComps(std::initializer_list<const char*> bibs) {
    for (const char* bib : bibs) {
      int32_t slot = 0;
      AddCompetitor(QString::fromLatin1(bib), slot);
      Race.Comps[slot].FirstName = QStringLiteral("F") + QString::fromLatin1(bib);
    }
  }
  // One whole pass of the refresher, as the grid timer makes it.
  void RefreshPass() {
    // The bound is inclusive, so the loop makes two ticks more than the quotient: one for the rows
    // the division drops and one to spare. An empty race still gets two ticks.
    for (int k = 0; k <= Race.NumComps / kRowsPerGridTick + 1; ++k) form->Timer2Timer();
  }
  // Clicks the button as the operator would, so the window's own reaction to the change runs as
  // well.
  static void Pick(TRadioGroup* g, int index) { g->Item(index)->click(); }
  // Puts an item in the Timing menu under the object name the window looks for. The menu owns the
  // action.
  QAction* AddAction(const char* name, const QString& caption) {
    auto* a = form->Timing1->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  }
  // Saves the race in memory under the given name and makes that file the current race.
  // Competitors already in Race go into the file, so callers clear Race first when they want none.
  // The header controls are not touched and keep showing the earlier options. The check is an
  // EXPECT because an ASSERT cannot be used in a function that returns a value.
  QString WriteRace(const QString& name, int raceType, const QString& header) {
    RaceOptions.RaceTypeRadio = raceType;
    RaceOptions.HeaderLine1 = header;
    const QString path = dir.filePath(name);
    EXPECT_TRUE(SaveRace(QString(), path));
    return path;
  }
};

TEST_F(RaceWindowTest, EachRaceTypeLaysOutTheGridWithItsHeadingsAndWidths) {
  Pick(H().RaceTypeRadio, 0);
  EXPECT_EQ(kRaceTypeSingle, RaceOptions.RaceTypeRadio);
  EXPECT_EQ(13, Grid().Model()->columnCount());
  EXPECT_EQ(QStringLiteral(" 1st Result"), Headings()[7]);
  // These are the widths at the fixture's 800 pixels, where no extra width is dealt out yet.
  EXPECT_EQ(std::vector<int>({30, 50, 50, 20, 120, 70, 30, 65, 65, 65, 70, 40, 60}), Widths());
  EXPECT_EQ(QStringLiteral("Sort by 2ndt Result"),
            Grid().Model()->headerData(8, Qt::Horizontal, Qt::ToolTipRole).toString());

  Pick(H().RaceTypeRadio, 2);
  EXPECT_EQ(QStringLiteral("   Elapsed"), Headings()[9]);
  EXPECT_EQ(std::vector<int>({30, 50, 40, 40, 20, 110, 70, 70, 70, 70, 70, 40, 60}), Widths());

  Pick(H().RaceTypeRadio, 1);
  EXPECT_EQ(QStringLiteral(" First on Red"), Headings()[7]);
  EXPECT_EQ(QStringLiteral(" First on Blue"), Headings()[8]);
  Pick(H().DualCourseOptionsRadio, 2);
  EXPECT_EQ(QStringLiteral(" Best on Red"), Headings()[7]);

  // The rolling drag race is a variant of dual course with a layout of its own: 8 columns in place
  // of 13.
  H().RollingDragRaceCheckBox->click();
  EXPECT_EQ(QStringList({"Number", " Driver", " Class", " Team", " Runs", " Entry Speed", " Time", " Exit Speed"}),
            Headings());
  EXPECT_EQ(std::vector<int>({50, 150, 70, 70, 30, 70, 50, 70}), Widths());

  // A wider form deals the extra pixels out column by column.
  form->resize(811, 600);
  // Qt holds back the resize event of a widget that is not shown, so the handler is called by
  // hand. The 11 extra pixels over 8 columns give one to each and a second to the first three: 50
  // becomes 52, while the fourth column goes from 70 to 71.
  form->FormResize();
  EXPECT_EQ(std::vector<int>({52, 152, 72, 71, 31, 71, 51, 71}), Widths());
  EXPECT_FALSE(form->LargeTextCheckBox->isEnabled());
  form->resize(1300, 700);
  form->FormResize();
  // Large text is offered in the bigger window only. Both width and height grew here, so the test
  // does not tell which of them decides.
  EXPECT_TRUE(form->LargeTextCheckBox->isEnabled());
  form->LargeTextCheckBox->setChecked(true);
  EXPECT_EQ(DesignPixelSize(10), Grid().font().pixelSize());
  EXPECT_EQ(22, Grid().verticalHeader()->defaultSectionSize());
}

TEST_F(RaceWindowTest, TheOptionGroupsOfTheDesignerFileHoldTheItemsTheRaceFileCounts) {
  // The race file stores an item's index, so each group's buttons must be
  // the race options' items in their order.
  struct Case {
    TRadioGroup* group;
    const QStringList& items;
  };
  for (const Case& c : {Case{H().RaceTypeRadio, RaceTypeRadioItems()},
                        Case{H().SingleCourseOptionsRadio, SingleCourseOptionsRadioItems()},
                        Case{H().DualCourseOptionsRadio, DualCourseOptionsRadioItems()},
                        Case{H().XCCourseOptionsRadio, XCCourseOptionsRadioItems()},
                        Case{H().RanksByRunRadio, RanksByRunRadioItems()},
                        Case{H().RankByClassRadio, RankByClassRadioItems()},
                        Case{H().NameFormatRadio, NameFormatRadioItems()}}) {
    // A wrong count ends the test here, before the loop asks the group for a button it does not
    // have.
    ASSERT_EQ(c.items.size(), c.group->ItemCount()) << c.group->objectName().toStdString();
    for (int k = 0; k < c.items.size(); ++k)
      EXPECT_EQ(c.items[k], c.group->Item(k)->text()) << c.group->objectName().toStdString() << " item " << k;
  }
  // For the combo box only the number of items is compared, not their texts.
  EXPECT_EQ(IntermediatesComboBoxItems().size(), H().IntermediatesComboBox->count());
}

TEST_F(RaceWindowTest, ANewWindowIsLaidOutForTheOptionsItStartsWith) {
  // Built without the resize and layout calls of SetUp, so what is checked below is the
  // constructor's own work.
  TMainForm fresh;
  THeaderControls& h = *fresh.HeaderControls;
  EXPECT_EQ(1, h.RaceTypeRadio->ItemIndex());
  // isHidden tells whether the widget itself was hidden. isVisible would be false for all of them,
  // because the window is never shown.
  EXPECT_TRUE(h.SingleCourseOptionsRadio->isHidden());
  EXPECT_FALSE(h.DualCourseOptionsRadio->isHidden());
  EXPECT_TRUE(h.XCCourseOptionsRadio->isHidden());
  EXPECT_TRUE(h.IntermediatesComboBox->isHidden());
  EXPECT_EQ(QStringLiteral(" First on Red"),
            fresh.CompGrid->Model()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString());
  // An empty race still has two rows, the headings and one blank row. Five competitors give six
  // rows, so the blank one is not added on top of them.
  EXPECT_EQ(2, fresh.CompGrid->Data.RowCount());
}

TEST_F(RaceWindowTest, RaceTypeChangeRelaysMenusSortCaptionsAndCourses) {
  // These items join the menu after the window was built, so the window has to find them by name
  // when the race type changes.
  QAction* run1 = AddAction("SortByRun1Option", QStringLiteral("Run &1"));
  QAction* run2 = AddAction("SortByRun2Option", QStringLiteral("Run &2"));
  QAction* single = AddAction("SingleCourseTiming1", QStringLiteral("&Single Course Timing"));
  QAction* dual = AddAction("DualCourseTiming1", QStringLiteral("&Dual Course Timing"));
  QAction* xc = AddAction("XCTiming1", QStringLiteral("XC/MTB/Running Timing"));
  QAction* drag = AddAction("DualrollingDragRaceTiming1", QStringLiteral("Dual \"rolling\" Drag Race Timing"));

  Pick(H().RaceTypeRadio, 1);
  EXPECT_EQ(QStringLiteral("Red Course"), run1->text());
  EXPECT_EQ(QStringLiteral("Blue Course"), run2->text());
  // The label names the side of the hill and the edit holds the colour, so the sort captions
  // follow the edit and not the label.
  EXPECT_EQ(QStringLiteral("Left Course"), H().Course1Label->text());
  EXPECT_FALSE(H().Course1Edit->isHidden());
  EXPECT_FALSE(H().CourseDescriptionsBox->isHidden());
  EXPECT_FALSE(H().DualCourseOptionsRadio->isHidden());
  EXPECT_TRUE(H().SingleCourseOptionsRadio->isHidden());
  EXPECT_FALSE(H().RollingDragRaceCheckBox->isHidden());
  EXPECT_TRUE(dual->isEnabled());
  EXPECT_FALSE(single->isEnabled());
  EXPECT_FALSE(drag->isVisible());

  // Swapping the colours renames the courses everywhere.
  H().SwapCourseColorsButton->click();
  // Course 1 starts as Red. After the swap it is Blue, and the menu caption, the grid heading and
  // Course2Name have to agree on that.
  EXPECT_EQ(QStringLiteral("Blue"), RaceOptions.Course1Edit);
  EXPECT_EQ(QStringLiteral("Blue Course"), run1->text());
  EXPECT_EQ(QStringLiteral(" First on Blue"), Headings()[7]);
  QString name;
  form->Course2Name(name);
  EXPECT_EQ(QStringLiteral("Red"), name);

  // Ticking the box trades one menu item for another: the normal dual timing is disabled and the
  // drag race item appears.
  H().RollingDragRaceCheckBox->click();
  EXPECT_FALSE(dual->isEnabled());
  EXPECT_TRUE(drag->isVisible());
  EXPECT_EQ(8, Grid().Model()->columnCount());

  // The rolling box was left ticked, yet its menu item has to go, since it counts for dual course
  // alone. The run captions must return to their first texts, ampersands included.
  Pick(H().RaceTypeRadio, 0);
  EXPECT_EQ(QStringLiteral("Run &1"), run1->text());
  EXPECT_EQ(QStringLiteral("Run &2"), run2->text());
  EXPECT_EQ(QStringLiteral("Run 1"), H().Course1Label->text());
  EXPECT_TRUE(single->isEnabled());
  EXPECT_FALSE(drag->isVisible());
  EXPECT_TRUE(H().CourseDescriptionsBox->isHidden());
  EXPECT_TRUE(H().RollingDragRaceCheckBox->isHidden());
  // Some single course options combine runs, and then both the course label and the result heading
  // name the combination instead of one run.
  Pick(H().SingleCourseOptionsRadio, 10);
  EXPECT_EQ(QStringLiteral("Best 1/2"), H().Course1Label->text());
  EXPECT_EQ(QStringLiteral(" Best of runs 1&2"), Headings()[7]);

  Pick(H().RaceTypeRadio, 2);
  EXPECT_TRUE(xc->isEnabled());
  EXPECT_FALSE(H().IntermediatesComboBox->isHidden());
  EXPECT_TRUE(H().RanksByRunRadio->isHidden());
}

TEST_F(RaceWindowTest, OptionalFieldsReachTheEditorsByName) {
  // A stand-in for the competitor editor, as that window will be named.
  QWidget editor;
  // The window reaches the editor through object names alone, so a plain widget with the right
  // names is enough. A renamed editor or field would no longer follow the options.
  editor.setObjectName(QStringLiteral("EditCompForm"));
  auto* cityEdit = new QLineEdit(&editor);
  cityEdit->setObjectName(QStringLiteral("CityEdit"));
  auto* customLabel = new QLabel(QStringLiteral("Custom 1"), &editor);
  customLabel->setObjectName(QStringLiteral("Custom1Label"));
  // setChecked signals only a change, so this line may do nothing when the box is already ticked.
  // The step from ticked to clear below is the one that has to hide the edit.
  H().CityUsed->setChecked(true);
  EXPECT_FALSE(cityEdit->isHidden());
  H().CityUsed->setChecked(false);
  EXPECT_FALSE(RaceOptions.CityUsed);
  EXPECT_TRUE(cityEdit->isHidden());
  // The grid keeps its hometown column.
  EXPECT_EQ(QStringLiteral("  Hometown"), Headings()[5]);
  H().CustomUsed[1]->setChecked(true);
  // One text goes to three places: the race options, the editor's label and the grid heading. The
  // custom fields count from 1.
  H().CustomEdit[1]->setText(QStringLiteral("Club"));
  EXPECT_EQ(QStringLiteral("Club"), RaceOptions.Custom1Edit);
  EXPECT_EQ(QStringLiteral("Club"), customLabel->text());
  EXPECT_EQ(QStringLiteral("Club"), Headings()[10]);
}

TEST_F(RaceWindowTest, HeadingClickSortsAscendingThenDescending) {
  AddComps({"3", "1", "2"});
  RefreshPass();
  // The first click on a heading sorts upwards and the next click on it downwards. The cell is
  // right without another refresh pass, so sorting updates the grid by itself.
  emit Grid().horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(QStringList({"1", "2", "3"}), Bibs());
  EXPECT_EQ(QStringLiteral("1"), CellText(1, 0));
  emit Grid().horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(QStringList({"3", "2", "1"}), Bibs());
  EXPECT_EQ(QStringLiteral("3"), CellText(1, 0));
  // Only the block sorts when several rows are selected.
  Grid().SelectRows(2, 3);
  // Rows 2 and 3 hold bibs 2 and 1 at this point. This click sorts upwards again and turns them
  // into 1 and 2, while bib 3 stays in row 1 outside the block.
  emit Grid().horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(QStringList({"3", "1", "2"}), Bibs());
  // A heading that is not sortable does nothing.
  emit Grid().horizontalHeader()->sectionClicked(12);
  EXPECT_EQ(QStringList({"3", "1", "2"}), Bibs());
}

TEST_F(RaceWindowTest, BlockIsTheSelectedRowsOrTheWholeList) {
  AddComps({"1", "2", "3", "4", "5"});
  RefreshPass();
  EXPECT_EQ(6, Grid().Data.RowCount());
  // A current row alone is not a block, so the commands still work on the whole list from 1 to 5.
  Grid().SetCurrentRow(3);
  EXPECT_EQ(1, form->StartOfBlock());
  EXPECT_EQ(5, form->EndOfBlock());
  Grid().SelectRows(2, 4);
  EXPECT_EQ(2, form->StartOfBlock());
  EXPECT_EQ(4, form->EndOfBlock());
  // The argument is the heading column under the mouse, and -1 means none. Rows 2 to 4 count as 4
  // - 2 + 1 = 3 competitors.
  form->CompGridMouseMove(-1);
  EXPECT_EQ(QStringLiteral("     3 competitors selected"), form->StatusBar->PanelText(0));
  form->CompGridMouseMove(0);
  EXPECT_EQ(QStringLiteral("Click to sort the current block by Bib"),
            Grid().Model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString());
  // A selection of one row is treated like no selection: the block is the whole list again and the
  // hint returns to the status bar.
  Grid().SelectRows(4, 4);
  EXPECT_EQ(1, form->StartOfBlock());
  EXPECT_EQ(5, form->EndOfBlock());
  form->CompGridMouseMove(-1);
  EXPECT_EQ(QStringLiteral("Hold the mouse down across multiple rows to select and work with a 'block' of "
                           "competitors"),
            form->StatusBar->PanelText(0));
}

TEST_F(RaceWindowTest, RefresherFillsTheModelAndShowsTheSuspensionPanel) {
  AddComps({"7", "8"});
  int changes = 0;
  QObject::connect(Grid().Model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  // One tick is enough for two rows. The name cell starts with F8 and a space because the last
  // name is empty.
  form->Timer2Timer();
  EXPECT_EQ(2, Grid().Model()->rowCount());
  EXPECT_EQ(QStringLiteral("F8 "), CellText(2, 4).left(3));
  changes = 0;
  RefreshPass();
  // A pass over unchanged data must not signal the model, otherwise the view would repaint on each
  // tick for nothing.
  EXPECT_EQ(0, changes);
  // While a timing screen shows, the refresher holds the grid as it is, so bib 77 still reads 7.
  // Ticking DoUpdatesCheckBox lets the change through although timing goes on, and the panel
  // leaves once the timing screen is gone.
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  RefreshPass();
  EXPECT_FALSE(form->TimingSuspendedPanel->isHidden());
  Race.Comps[1].Bib = QStringLiteral("77");
  RefreshPass();
  EXPECT_EQ(QStringLiteral("7"), CellText(1, 0));
  form->DoUpdatesCheckBox->setChecked(true);
  RefreshPass();
  EXPECT_EQ(QStringLiteral("77"), CellText(1, 0));
  SetTimingScreenShowing(TimingScreen::SingleCourse, false);
  RefreshPass();
  EXPECT_TRUE(form->TimingSuspendedPanel->isHidden());
}

TEST_F(RaceWindowTest, TrapLengthTextIsStoredInHundredths) {
  H().STLengthEdit[1]->setText(QStringLiteral("12.5"));
  // setText does not emit editingFinished, so the signal is sent by hand. 12.5 is then stored as
  // 1250.
  emit H().STLengthEdit[1]->editingFinished();
  EXPECT_EQ(1250, Race.Intermediates.STLength1);
  H().STLengthEdit[2]->setText(QStringLiteral("12.345"));
  H().STDescriptionEdit[2]->setText(QStringLiteral("Top trap"));
  H().NumSTCombo->setCurrentIndex(2);
  // The second trap's edits sent no signal of their own; choosing the number of traps stores them
  // along with it. setCurrentIndex does not emit activated either. 12.345 becomes 1234: the part
  // below a hundredth is cut off, not rounded.
  emit H().NumSTCombo->activated(2);
  EXPECT_EQ(1234, Race.Intermediates.STLength2);
  EXPECT_EQ(QStringLiteral("Top trap"), Race.Intermediates.STDescription2);
  EXPECT_EQ(2, Race.Intermediates.NumST);
  // A set-up from outside shows in the controls.
  IntermediatesDataType d;
  d.NumIntermediates = 3;
  d.STLength3 = 4050;
  IntermediatesToControls(d);
  EXPECT_EQ(3, H().NumIntermediatesCombo->currentIndex());
  // The way back writes two decimals, so 4050 shows as 40.50 and not 40.5.
  EXPECT_EQ(QStringLiteral("40.50"), H().STLengthEdit[3]->text());
}

TEST_F(RaceWindowTest, OpeningARaceShowsItsOptionsInTheControls) {
  RaceOptions.Custom2Used = true;
  RaceOptions.Custom2Edit = QStringLiteral("Club");
  const QString path = WriteRace(QStringLiteral("Norrvik Cup.xml"), kRaceTypeSingle, QStringLiteral("Winter Cup"));
  ClearRace(Race);
  // Writing the file changed the options but not the controls, which still show dual course and an
  // empty header. The values checked after OpenRace therefore come from the opening.
  EXPECT_EQ(1, H().RaceTypeRadio->ItemIndex());
  EXPECT_TRUE(H().HeaderLine1->text().isEmpty());
  ASSERT_TRUE(OpenRace(path, 1));
  EXPECT_EQ(0, H().RaceTypeRadio->ItemIndex());
  EXPECT_EQ(QStringLiteral("Winter Cup"), H().HeaderLine1->text());
  EXPECT_TRUE(H().CustomUsed[2]->isChecked());
  EXPECT_EQ(QStringLiteral("Club"), H().CustomEdit[2]->text());
  EXPECT_EQ(QStringLiteral(" 1st Result"), Headings()[7]);
}

// ------------------------------------------------------------ race commands

TEST_F(RaceWindowTest, NewPutsTheProductWordInFrontAndAddsTheExtension) {
  DialogScript::ExpectFile(FileDialogRequest::Save, dir.filePath(QStringLiteral("Test")));
  form->New1Click();
  const QString made = dir.filePath(QStringLiteral("Norrvik Test.xml"));
  EXPECT_EQ(made, RaceOptions.FileNameLabel);
  EXPECT_TRUE(QFile::exists(made));
  // Entry 1 of the recent list is the current race. The menu leaves it out and starts with entry
  // 2, which it numbers 1.
  EXPECT_EQ(made, Defaults.RecentRace[1]);
  EXPECT_EQ(form->HeaderPage, form->PageControl1->currentWidget());

  // A name that begins with the product word in any case keeps its name;
  // an existing name is refused and asked again.
  DialogScript::ExpectFile(FileDialogRequest::Save, made);
  DialogScript::ExpectMessage(QStringLiteral("File '") + made +
                                  QStringLiteral("' already exists\r\rYou need to give a unique name for the race"),
                              mrOk);
  DialogScript::ExpectFile(FileDialogRequest::Save, dir.filePath(QStringLiteral("NORRVIK second.xml")));
  form->New1Click();
  EXPECT_EQ(dir.filePath(QStringLiteral("NORRVIK second.xml")), RaceOptions.FileNameLabel);
  // The first race was saved before the switch and is now in the recent list.
  EXPECT_EQ(made, Defaults.RecentRace[2]);
  ASSERT_EQ(1, int(RecentItems().size()));
  EXPECT_EQ(QStringLiteral("&1  ") + made, RecentItems().last()->text());

  // "Norrvik " + the name already exists.
  DialogScript::ExpectFile(FileDialogRequest::Save, dir.filePath(QStringLiteral("Test.xml")));
  DialogScript::ExpectMessage(QStringLiteral("That race filename already exists."), mrOk);
  DialogScript::ExpectFile(FileDialogRequest::Save, std::nullopt);
  form->New1Click();
  EXPECT_EQ(dir.filePath(QStringLiteral("NORRVIK second.xml")), RaceOptions.FileNameLabel);
}

TEST_F(RaceWindowTest, NewWhileTimingRefusesAndChangesNothing) {
  const QString path = WriteRace(QStringLiteral("Norrvik Kept.xml"), kRaceTypeDual, QStringLiteral("Kept"));
  SetTimingScreenShowing(TimingScreen::SingleCourse, true);
  // No file dialog is scripted, since the refusal has to come before a name is asked for.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Sorry, the following options cannot be used while timing:"));
  form->New1Click();
  EXPECT_EQ(path, RaceOptions.FileNameLabel);
}

TEST_F(RaceWindowTest, OpenAndReopenOfAMissingFileSayFileNotFound) {
  const QString current = WriteRace(QStringLiteral("Norrvik Here.xml"), kRaceTypeDual, QStringLiteral("Here"));
  const QString missing = dir.filePath(QStringLiteral("Norrvik Gone.xml"));
  DialogScript::ExpectFile(FileDialogRequest::Open, missing);
  DialogScript::ExpectMessage(QStringLiteral("File not found!\r\r") + missing);
  form->Open1Click(form->Open1);
  EXPECT_EQ(current, RaceOptions.FileNameLabel);

  // Entry 2 is set by hand, and the menu shows it only after a rebuild. The item then has to give
  // the same message as the Open dialog and keep the current race.
  Defaults.RecentRace[2] = missing;
  form->RebuildRecentRaceMenu();
  QAction* item = RecentItems().last();
  EXPECT_EQ(QStringLiteral("&1  ") + missing, item->text());
  DialogScript::ExpectMessage(QStringLiteral("File not found!\r\r") + missing);
  item->trigger();
  EXPECT_EQ(current, RaceOptions.FileNameLabel);
}

TEST_F(RaceWindowTest, OpenSavesTheCurrentRaceAndOpensTheChosenOne) {
  const QString other = WriteRace(QStringLiteral("Norrvik Other.xml"), kRaceTypeXC, QStringLiteral("Other"));
  ClearRace(Race);
  const QString current = WriteRace(QStringLiteral("Norrvik Current.xml"), kRaceTypeSingle, QStringLiteral("Cur"));
  // Bib 5 exists in memory only. It can be there after the way back only if Open saved the current
  // race before loading the other.
  AddComps({"5"});
  DialogScript::ExpectFile(FileDialogRequest::Open, other);
  form->Open1Click(form->Open1);
  EXPECT_EQ(other, RaceOptions.FileNameLabel);
  EXPECT_EQ(2, H().RaceTypeRadio->ItemIndex());
  EXPECT_EQ(other, Defaults.RecentRace[1]);
  EXPECT_EQ(current, Defaults.RecentRace[2]);
  // The competitor added before the switch was saved with its race.
  QAction* back = RecentItems().last();
  back->trigger();
  EXPECT_EQ(current, RaceOptions.FileNameLabel);
  EXPECT_EQ(1, Race.NumComps);
  EXPECT_EQ(QStringLiteral("Cur"), H().HeaderLine1->text());
}

TEST_F(RaceWindowTest, SaveTellsWhereTheRaceWent) {
  const QString path = WriteRace(QStringLiteral("Norrvik Saved.xml"), kRaceTypeDual, QString());
  DialogScript::ExpectMessage(QStringLiteral("Race Saved as : ") + path +
                              QStringLiteral("\r\rNote: To reduce the risk of losing data the current\rRace is "
                                             "automatically saved every minute and when \rexiting the software"));
  form->Save2Click();
}

TEST_F(RaceWindowTest, SaveAsOfARegisteredRaceAnsweredNoClearsTheRegistration) {
  WriteRace(QStringLiteral("Norrvik Reg.xml"), kRaceTypeDual, QString());
  // A race with these values set counts as registered, which brings up the question before the
  // file dialog. The answer No must empty both in the new race.
  Race.RTRaceID = 4711;
  Race.SKRaceKey = QStringLiteral("0123456789abcdef0123456789abcdef");
  const QString target = dir.filePath(QStringLiteral("Norrvik Copy.xml"));
  DialogScript::ExpectMessage(
      QStringLiteral("Should the New Race keep the Skarvo Registration?\r\rIn other words if you are using 'save as' "
                     "to move the race to a different\rcomputer choose 'Yes', and if you are using 'save as' to make "
                     "a\rdifferent race, choose 'No'"),
      mrNo);
  DialogScript::ExpectFile(FileDialogRequest::Save, target);
  form->SaveAs1Click();
  EXPECT_EQ(target, RaceOptions.FileNameLabel);
  EXPECT_EQ(0, Race.RTRaceID);
  EXPECT_TRUE(Race.SKRaceKey.isEmpty());
  EXPECT_TRUE(QFile::exists(target));
}

TEST_F(RaceWindowTest, SaveAsAsksBeforeReplacingAndAnUnregisteredRaceAsksNothingElse) {
  const QString first = WriteRace(QStringLiteral("Norrvik One.xml"), kRaceTypeDual, QString());
  const QString existing = WriteRace(QStringLiteral("Norrvik Two.xml"), kRaceTypeDual, QString());
  // Writing the second file made it the current race, so the first is named current again. The
  // second then stands for a foreign file in the way.
  RaceOptions.FileNameLabel = first;
  const QString fresh = dir.filePath(QStringLiteral("Norrvik Three.xml"));
  DialogScript::ExpectFile(FileDialogRequest::Save, existing);
  DialogScript::ExpectMessage(QStringLiteral("File '") + existing +
                                  QStringLiteral("' already exists\r\rDo you want to replace it ?"),
                              mrNo);
  // Answering No to the replacement does not end the command: the file dialog comes back for
  // another name. The race is not registered, so no question about registration is scripted.
  DialogScript::ExpectFile(FileDialogRequest::Save, fresh);
  form->SaveAs1Click();
  EXPECT_EQ(fresh, RaceOptions.FileNameLabel);
  EXPECT_EQ(QDir(dir.path()).absolutePath() + QLatin1Char('/'), CurrentDataFolder);
}

TEST_F(RaceWindowTest, CopyToAFolderLeavesTheCurrentRaceWhereItIs) {
  QTemporaryDir other;
  const QString path = WriteRace(QStringLiteral("Norrvik Home.xml"), kRaceTypeDual, QStringLiteral("Home"));
  AddComps({"1", "2"});
  const QString folderBefore = CurrentDataFolder;
  // Only the folder of the chosen path counts. The copy keeps the race's own file name, whatever
  // name was typed.
  DialogScript::ExpectFile(FileDialogRequest::Save, other.filePath(QStringLiteral("ignored name.xml")));
  form->Tospecify1Click();
  const QString copy = other.filePath(QStringLiteral("Norrvik Home.xml"));
  EXPECT_TRUE(QFile::exists(copy));
  EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("ignored name.xml"))));
  EXPECT_EQ(path, RaceOptions.FileNameLabel);
  EXPECT_EQ(folderBefore, CurrentDataFolder);
  EXPECT_EQ(2, Race.NumComps);
  // Later saves still go to the race's own file.
  AddComps({"3"});
  // Empty arguments save to the current race's file. The third competitor must therefore end up in
  // the home file, while the copy keeps the two it was made with, which were in memory but not yet
  // saved when the copy began.
  ASSERT_TRUE(SaveRace(QString(), QString()));
  EXPECT_EQ(path, RaceOptions.FileNameLabel);
  ClearRace(Race);
  ASSERT_TRUE(OpenRace(copy, 1));
  EXPECT_EQ(2, Race.NumComps);
  ASSERT_TRUE(OpenRace(path, 1));
  EXPECT_EQ(3, Race.NumComps);
}

TEST_F(RaceWindowTest, ARecentRaceItemOpensTheRaceItNamesAfterACopyToAFolder) {
  QTemporaryDir other;
  const QString away = WriteRace(QStringLiteral("Norrvik Away.xml"), kRaceTypeXC, QStringLiteral("Away"));
  ClearRace(Race);
  const QString home = WriteRace(QStringLiteral("Norrvik Home.xml"), kRaceTypeDual, QStringLiteral("Home"));
  // Saving through WriteRace does not go through the menu commands, so the menu is rebuilt by hand
  // to list the first race.
  form->RebuildRecentRaceMenu();
  ASSERT_EQ(1, RecentItems().size());
  QAction* item = RecentItems().last();
  ASSERT_EQ(QStringLiteral("&1  ") + away, item->text());
  DialogScript::ExpectFile(FileDialogRequest::Save, other.filePath(QStringLiteral("x.xml")));
  form->Tospecify1Click();
  ASSERT_TRUE(QFile::exists(other.filePath(QStringLiteral("Norrvik Home.xml"))));
  // Whatever the copy did to the list, the item shown opens the race it shows.
  for (QAction* a : RecentItems())
    if (a->text() == QStringLiteral("&1  ") + away) item = a;
  // The item was looked up again by its text, because a rebuild of the menu during the copy would
  // replace the actions. Opening it moves the home race to entry 2, and not its copy.
  item->trigger();
  EXPECT_EQ(away, RaceOptions.FileNameLabel);
  EXPECT_EQ(QStringLiteral("Away"), H().HeaderLine1->text());
  EXPECT_EQ(home, Defaults.RecentRace[2]);
}

TEST_F(RaceWindowTest, MappingButtonNeedsItsDialog) {
  EXPECT_FALSE(H().MappingButton->isEnabled());
  bool shown = false;
  // The window has no mapping dialog of its own and enables the button only when this hook is set.
  // The hook is looked at during layout, so SetStuffBasedOnHeader has to run again before the
  // button reacts.
  HeaderLayoutHooks.RunInputMapping = [&](const QString&, TimingDataType&) {
    shown = true;
    return false;
  };
  form->SetStuffBasedOnHeader();
  EXPECT_TRUE(H().MappingButton->isEnabled());
  H().MappingButton->click();
  EXPECT_TRUE(shown);
}
}  // namespace

namespace {
TEST_F(RaceWindowTest, GridKeysAndDoubleClickReachTheCompetitorButtons) {
  int inserts = 0, deletes = 0, edits = 0;
  QObject::connect(form->NewCompButton, &QPushButton::clicked, [&] { ++inserts; });
  QObject::connect(form->DeleteButton, &QPushButton::clicked, [&] { ++deletes; });
  QObject::connect(form->EditComp, &QPushButton::clicked, [&] { ++edits; });
  // The editor the buttons open is closed again at once.
  auto cancelEditor = [] {
    // The editor runs its own event loop and blocks the call that opened it. A zero timer set
    // beforehand fires inside that loop and cancels the dialog, so this must be called before the
    // key or double click is sent. With no dialog open it does nothing.
    QTimer::singleShot(0, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(mrCancel);
    });
  };
  AddComps({"1"});
  RefreshPass();
  Grid().SetCurrentRow(1);
  cancelEditor();
  QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  QApplication::sendEvent(&Grid(), &ins);
  // The space after F1 belongs to the text, as the last name is empty. Answering No keeps the
  // competitor.
  DialogScript::ExpectMessage(QStringLiteral("Bib 1, F1 \r\rDelete?"), mrNo);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&Grid(), &del);
  cancelEditor();
  emit Grid().doubleClicked(Grid().Model()->index(0, 0));
  EXPECT_EQ(1, inserts);
  EXPECT_EQ(1, deletes);
  EXPECT_EQ(1, edits);
  // Insert and edit were cancelled and the deletion refused, so the list must still hold its one
  // competitor.
  EXPECT_EQ(1, Race.NumComps);
}

TEST_F(RaceWindowTest, NotesItemShowsTheRaceNotes) {
  TNotesForm notes;
  // The menu item shows the form this global points to. It points to a local here, so it is
  // cleared before the test returns.
  NotesForm = &notes;
  form->Notes1->trigger();
  EXPECT_TRUE(notes.isVisible());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+N")), form->Notes1->shortcut());
  notes.close();
  NotesForm = nullptr;
}
}  // namespace
