// The File menu's import and export commands and their dialogs, on the
// offscreen platform with real files on disk.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/GeneralLib.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "mainwindow/ui/Export.h"
#include "mainwindow/ui/Import.h"
#include "mainwindow/ui/Main.h"
#include "support/DialogScript.h"

namespace {
// The forms under test read and write the globals Race, RaceOptions, ExportSettings and
// ImportSettings. Both SetUp and TearDown clear them, so each test starts from the same state
// whatever ran before it.
class ImportExportFormTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  void SetUp() override {
    // QTemporaryDir::path() ends without a separator, so one is added. The folder belongs to the
    // fixture object and is deleted with it, so files written in one test are gone for the next.
    DataFolder = CurrentDataFolder = dir.path() + QLatin1Char('/');
    InitDefaults(Defaults);
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    RaceOptions.RaceTypeRadio = 0;
    ExportSettings = ExportType{};
    ImportSettings = ImportType{};
  }
  void TearDown() override {
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    ExportSettings = ExportType{};
    ImportSettings = ImportType{};
  }
  // Gives the full path of a name in the temporary folder. The file need not exist, so this also
  // serves for save targets and for checks that nothing was written.
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // Adds bibs 1 to n to the race. AddCompetitor hands back the slot it used, and the names go
  // there. The last name holds a comma so that the export tests can tell quoted text from unquoted
  // text.
  static void Field(int n) {
    for (int i = 1; i <= n; ++i) {
      int32_t slot = 0;
      AddCompetitor(QString::number(i), slot);
      Race.Comps[slot].FirstName = QStringLiteral("Al%1").arg(i);
      Race.Comps[slot].LastName = QStringLiteral("Smith, Jr");
    }
  }
  // Saves a picture only when NORRVIK_SHOTS names a folder; otherwise it does nothing. The result
  // of save() is not checked, so a picture never decides whether a test passes.
  static void Shot(QWidget& w, const char* name) {
    const QByteArray folder = qgetenv("NORRVIK_SHOTS");
    if (!folder.isEmpty()) w.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }
  // The QFile closes when this returns, so the bytes are on disk before a form opens the file. A
  // failed ASSERT leaves only this helper, and the calling test goes on with the failure recorded.
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
};

TEST_F(ImportExportFormTest, FileMenuPutsImportAndExportAheadOfTheRecentRaces) {
  TMainForm form;
  // Entry 1 is the race in use; the menu lists the ones before it.
  Defaults.RecentRace[2] = Path("Norrvik One.xml");
  Defaults.RecentRace[3] = Path("Norrvik Two.xml");
  form.RebuildRecentRaceMenu();
  QStringList texts;
  // Separators are written as "-" so that their places are compared along with the texts.
  for (QAction* a : form.File1->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  const QStringList own{"&New",   "-",      "&Open...",        "&Save", "Save &As",       "&Copy Race",
                        "-",      "&Import", "&Export",         "Email Race File", "-", "&Print",
                        "P&rinter Setup", "-", "E&xit"};
  // The recent races come after "P&rinter Setup", after a separator of
  // their own, before the separator ahead of "E&xit".
  QStringList expected = own.mid(0, 13);
  // The number in the menu is one less than the index in RecentRace: entry 2 shows as "&1" and
  // entry 3 as "&2", each followed by two spaces and the path.
  expected << QStringLiteral("-") << QStringLiteral("&1  ") + Path("Norrvik One.xml")
           << QStringLiteral("&2  ") + Path("Norrvik Two.xml") << QStringLiteral("-") << QStringLiteral("E&xit");
  EXPECT_EQ(expected, texts) << texts.join(QLatin1Char('|')).toStdString();
  // The stored size counts only the menu's own 15 entries, although 18 are showing now: two races
  // and one extra separator came on top.
  EXPECT_EQ(own.size(), form.FileMenuOriginalSize);
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+I")), form.Import1->shortcut());
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+E")), form.Export1->shortcut());

  // The expected message is queued first because the dialog appears inside trigger(). A pending
  // count of 0 afterwards proves that it was really shown.
  DialogScript::ExpectMessage(QStringLiteral("Export\r\rNo competitors in race yet!"));
  form.Export1->trigger();
  EXPECT_EQ(0, DialogScript::PendingCount());
}

TEST_F(ImportExportFormTest, ExportDialogPreviewsAndWritesTheBlock) {
  Field(8);
  ExportSettings.IncludeHeaderLine = true;
  ExportSettings.ExportColumn = QStringList{"Bib", "Last"};
  TExportForm form;
  // Start and Fini are an inclusive block of slots and are set before show(), since the title and
  // the label give their count: 8 - 1 + 1 = 8.
  form.Start = 1;
  form.Fini = 8;
  form.show();
  EXPECT_EQ(QStringLiteral("Export 8 Competitors"), form.windowTitle());
  EXPECT_EQ(QStringLiteral("8 Competitors to Export"), form.NumberLabel->text());
  EXPECT_EQ(2, form.ToExport->count());
  // A column already picked for export is taken out of the list of available ones.
  EXPECT_TRUE(form.Available->findItems(QStringLiteral("Bib"), Qt::MatchExactly).isEmpty());
  QStringList preview = form.PreviewMemo->toPlainText().split(QLatin1Char('\n'));
  // The preview is shorter than the export: the header and five competitors make six lines,
  // although eight competitors will be written.
  ASSERT_EQ(6, preview.size());
  EXPECT_EQ(QStringLiteral("Bib,Last"), preview[0]);
  // Without quoting, the comma in the last name looks just like a separator, and this row would
  // read back as three fields.
  EXPECT_EQ(QStringLiteral("1,Smith, Jr"), preview[1]);
  // Quoting redraws the preview at once. Only the text field gets quotes; the bib stays a bare 1.
  form.TextQuoted->click();
  EXPECT_EQ(QStringLiteral("1,\"Smith, Jr\""), form.PreviewMemo->toPlainText().split(QLatin1Char('\n'))[1]);
  // This click turns the header off. The preview still has six lines, so the limit counts lines
  // and a sixth competitor takes the header's place.
  form.HeaderLine->click();
  EXPECT_EQ(6, form.PreviewMemo->toPlainText().split(QLatin1Char('\n')).size());

  Shot(form, "Export.png");
  // Row 1 is "Last". Moving it up swaps it with "Bib", and the selection goes with the moved
  // column so that it can be moved again.
  form.ToExport->setCurrentRow(1);
  form.UpButtonClick();
  EXPECT_EQ(QStringLiteral("Last"), form.ToExport->item(0)->text());
  EXPECT_EQ(0, form.ToExport->currentRow());

  DialogScript::ExpectFile(FileDialogRequest::Save, Path("out.csv"));
  DialogScript::ExpectMessage(QStringLiteral("8 competitors written to:\r\r") + Path("out.csv"));
  form.OKButtonClick();
  QFile f(Path("out.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // This start checks four things together: no header line, the new column order, quotes around
  // the text only, and CR LF line ends.
  EXPECT_TRUE(f.readAll().startsWith("\"Smith, Jr\",1\r\n"));
  // OK stores the dialog's choices in the global settings, including the order changed with the Up
  // button.
  EXPECT_EQ((QStringList{"Last", "Bib"}), ExportSettings.ExportColumn);
  EXPECT_TRUE(ExportSettings.QuotedTextFields);
}

TEST_F(ImportExportFormTest, ImportDialogScansPicksAndImports) {
  Write(Path("list.csv"), QByteArray("Bib,Name,Team\r\n1,Ann Lee,Ridge\r\n2,Bo Ek,Pine\r\n"));
  // Skips the heading line of the file. Columns are matched by position with ColumnUse, not by the
  // names in that line, which is why "Name" can be read as "First Last".
  ImportSettings.LinesToIgnore = 1;
  ImportSettings.ColumnUse = QStringList{"Bib", "First Last"};
  TImportForm form;
  // FormShow asks for the file itself, so the answer has to be queued before the call.
  DialogScript::ExpectFile(FileDialogRequest::Open, Path("list.csv"));
  form.FormShow();
  ASSERT_EQ(3, form.NumColumns);
  EXPECT_TRUE(form.OKButton->isEnabled());
  // The settings name two uses but the file has three columns, so the missing one is filled up
  // with "--", meaning not imported.
  EXPECT_EQ((QStringList{"Bib", "First Last", "--"}), form.ColumnUses);
  // Row 0 of the preview numbers the columns, row 1 shows their use, and the data starts in row 2.
  EXPECT_EQ(QStringLiteral("  Column 3"), form.Preview->item(0, 2)->text());
  EXPECT_EQ(QStringLiteral("   --"), form.Preview->item(1, 2)->text());
  EXPECT_EQ(QStringLiteral("Ann Lee"), form.Preview->item(2, 1)->text());
  // FieldDefine has one row for each file column, counted from 0, so row 2 is the third column.
  // Its combo box sits in cell 1.
  auto* combo = qobject_cast<QComboBox*>(form.FieldDefine->cellWidget(2, 1));
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(30, combo->maxVisibleItems());
  ASSERT_GE(combo->findText(QStringLiteral("Team")), 0);
  // setCurrentText does not emit textActivated, which Qt sends only for a choice by the user. The
  // test emits it so that the form's handler runs.
  combo->setCurrentText(QStringLiteral("Team"));
  emit combo->textActivated(QStringLiteral("Team"));
  EXPECT_EQ(QStringLiteral("   Team"), form.Preview->item(1, 2)->text());

  form.show();
  Shot(form, "Import.png");
  DialogScript::ExpectMessage(QStringLiteral("2 competitors imported\r0 duplicates not imported"));
  form.OKButtonClick();
  ASSERT_EQ(2, Race.NumComps);
  // Slots count from 1, so Comps[2] is the second data line. "Bo Ek" was read as "First Last" and
  // split into its two names.
  EXPECT_EQ(QStringLiteral("Ek"), Race.Comps[2].LastName);
  EXPECT_EQ(QStringLiteral("Pine"), Race.Comps[2].Team);
  EXPECT_EQ((QStringList{"Bib", "First Last", "Team"}), ImportSettings.ColumnUse);

  // Tab separation finds one column and keeps the first pick.
  form.findChild<QRadioButton*>(QStringLiteral("SeparatorRadioGroupItem1"))->click();
  // With tabs the commas no longer divide a line, so three columns become one and the list of uses
  // is cut to match.
  EXPECT_EQ(1, form.NumColumns);
  EXPECT_EQ(QStringList{"Bib"}, form.ColumnUses);
}

TEST_F(ImportExportFormTest, ImportDialogReadsQuotedFieldsAndPassesOverEmptyRows) {
  // The lines cover a separator inside quotes, a doubled quote standing for one quote, a quote
  // that never closes, and two rows of separators only. The last row has seven fields, yet the
  // form still counts four columns.
  Write(Path("entries.csv"), QByteArray("Bib,Last,First,Team\r\n"
                                        "2,\"Smith, Jr\",Jose,\"Club, B\"\r\n"
                                        "3,\"O\"\"Neil\",Ann,Pine\r\n"
                                        "4,\"Open, Al,Bo\r\n"
                                        ",,,\r\n"
                                        ",,,,,,\r\n"));
  ImportSettings.LinesToIgnore = 1;
  ImportSettings.ColumnUse = QStringList{"Bib", "Last", "First", "Team"};
  RaceOptions.TeamUsed = true;
  TImportForm form;
  DialogScript::ExpectFile(FileDialogRequest::Open, Path("entries.csv"));
  form.FormShow();
  ASSERT_EQ(4, form.NumColumns);
  struct Cell {
    int row, column;
    const char* text;
  } cells[] = {
      {2, 1, "Smith, Jr"}, {2, 2, "Jose"}, {2, 3, "Club, B"}, {3, 1, "O\"Neil"},
      // The quote that never closes splits as it always did, and shows so.
      {4, 1, "Open"}, {4, 2, " Al"}, {4, 3, "Bo"}, {5, 0, ""}, {6, 0, ""},
  };
  for (const Cell& c : cells) {
    // An empty cell may have no item at all. That reads as a null QString, which compares equal to
    // "", so both cases pass.
    const QTableWidgetItem* item = form.Preview->item(c.row, c.column);
    EXPECT_EQ(QString::fromLatin1(c.text), item ? item->text() : QString()) << c.row << "," << c.column;
  }
  form.show();
  Shot(form, "ImportQuoted.png");
  // The file has five data lines. The two empty ones are passed over without becoming competitors
  // or counting as duplicates.
  DialogScript::ExpectMessage(QStringLiteral("3 competitors imported\r0 duplicates not imported"));
  form.OKButtonClick();
  ASSERT_EQ(3, Race.NumComps);
  EXPECT_EQ(QStringLiteral("Smith, Jr"), Race.Comps[1].LastName);
  EXPECT_EQ(QStringLiteral("Jose"), Race.Comps[1].FirstName);
  EXPECT_EQ(QStringLiteral("Club, B"), Race.Comps[1].Team);
  EXPECT_EQ(QStringLiteral("O\"Neil"), Race.Comps[2].LastName);
  EXPECT_EQ(QStringLiteral("Open"), Race.Comps[3].LastName);
  EXPECT_EQ(0, DialogScript::PendingCount());
}

// What the export dialog writes with quoting on, the import dialog reads
// back into an empty race field for field.
TEST_F(ImportExportFormTest, QuotedExportThroughTheDialogsComesBackWhole) {
  RaceOptions.TeamUsed = true;
  // First name, last name and team for each competitor. The values put separators and quotes
  // inside a field, at its end and as its whole text, where a mistake in quoting would shift or
  // cut the fields.
  const char* const names[][3] = {{"Jose", "Smith, Jr", "Club, \"B\""}, {"Ann", "O\"Neil", "Pine"}, {"Bo", "\"", ","}};
  for (int i = 0; i < 3; ++i) {
    int32_t slot = 0;
    AddCompetitor(QString::number(i + 1), slot);
    Race.Comps[slot].FirstName = QString::fromLatin1(names[i][0]);
    Race.Comps[slot].LastName = QString::fromLatin1(names[i][1]);
    Race.Comps[slot].Team = QString::fromLatin1(names[i][2]);
  }
  ExportSettings.QuotedTextFields = true;
  ExportSettings.IncludeHeaderLine = true;
  ExportSettings.ExportColumn = QStringList{"Bib", "First", "Last", "Team"};
  {
    TExportForm form;
    form.Start = 1;
    form.Fini = 3;
    form.show();
    DialogScript::ExpectFile(FileDialogRequest::Save, Path("round.csv"));
    DialogScript::ExpectMessage(QStringLiteral("3 competitors written to:\r\r") + Path("round.csv"));
    form.OKButtonClick();
  }
  // The race is emptied so that the bibs are not duplicates and the values compared below can come
  // only from the file.
  ClearRace(Race);
  // One line is skipped because the export wrote a header. The column list has the same order as
  // the export, since columns are matched by position.
  ImportSettings.LinesToIgnore = 1;
  ImportSettings.ColumnUse = QStringList{"Bib", "First", "Last", "Team"};
  TImportForm form;
  DialogScript::ExpectFile(FileDialogRequest::Open, Path("round.csv"));
  form.FormShow();
  EXPECT_EQ(4, form.NumColumns);
  DialogScript::ExpectMessage(QStringLiteral("3 competitors imported\r0 duplicates not imported"));
  form.OKButtonClick();
  ASSERT_EQ(3, Race.NumComps);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(QString::number(i + 1), Race.Comps[i + 1].Bib);
    EXPECT_EQ(QString::fromLatin1(names[i][0]), Race.Comps[i + 1].FirstName);
    EXPECT_EQ(QString::fromLatin1(names[i][1]), Race.Comps[i + 1].LastName);
    EXPECT_EQ(QString::fromLatin1(names[i][2]), Race.Comps[i + 1].Team);
  }
  EXPECT_EQ(0, DialogScript::PendingCount());
}

TEST_F(ImportExportFormTest, AUtf8ListShowsAndImportsItsLettersAndNamesThoseTheRaceFileCannotKeep) {
  // The first name and team of bib 1 fit the race file's character set. Those of bib 2 hold
  // letters that do not, which leads to the warning below.
  const QString list = QStringLiteral("1,Fr\u00e4nzi,SSV-S\u00fcd\r\n2,\u0141ukasz,Ko\u0142o\r\n");
  Write(Path("utf8.csv"), list.toUtf8());
  // The literal is split before the d because a hex escape takes every hex digit that follows:
  // "\xFCd" would be read as one number too large for a char.
  Write(Path("cp1252.csv"), QByteArray("1,Fr\xE4nzi,SSV-S\xFC" "d\r\n"));
  RaceOptions.TeamUsed = true;
  ImportSettings.ColumnUse = QStringList{"Bib", "First", "Team"};
  for (const char* name : {"cp1252.csv", "utf8.csv"}) {
    // Both files use bib 1, so without clearing the race the second pass would meet a duplicate.
    ClearRace(Race);
    TImportForm form;
    DialogScript::ExpectFile(FileDialogRequest::Open, Path(name));
    form.FormShow();
    EXPECT_EQ(QStringLiteral("Fr\u00e4nzi"), form.Preview->item(2, 1)->text()) << name;
    EXPECT_EQ(QStringLiteral("SSV-S\u00fcd"), form.Preview->item(2, 2)->text()) << name;
    const bool utf8 = QByteArray(name) == "utf8.csv";
    if (utf8) {
      form.show();
      Shot(form, "Import-utf8.png");
    }
    // The warning counts competitors, not fields: both the first name and the team of bib 2 have
    // such letters, yet it is counted and named once.
    DialogScript::ExpectMessage(
        utf8 ? QStringLiteral("2 competitors imported\r0 duplicates not imported\r\r1 competitor has characters the "
                              "race file cannot keep (saved as \"?\"): \u0141ukasz")
             : QStringLiteral("1 competitor imported\r0 duplicates not imported"));
    form.OKButtonClick();
    EXPECT_EQ(QStringLiteral("Fr\u00e4nzi"), Race.Comps[1].FirstName) << name;
    EXPECT_EQ(QStringLiteral("SSV-S\u00fcd"), Race.Comps[1].Team) << name;
    EXPECT_EQ(0, DialogScript::PendingCount()) << name;
  }
}

TEST_F(ImportExportFormTest, ImportClosesOnACancelledFileChoice) {
  TImportForm form;
  // An empty optional stands for the user cancelling the file dialog.
  DialogScript::ExpectFile(FileDialogRequest::Open, std::nullopt);
  form.FormShow();
  // FormShow does not close the form itself. It sets CloseWanted and starts Timer1, whose handler
  // stops the timer and rejects the dialog. The test calls that handler instead of waiting.
  EXPECT_TRUE(form.CloseWanted);
  EXPECT_TRUE(form.Timer1->isActive());
  form.Timer1Timer();
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_EQ(QDialog::Rejected, form.result());
}
}  // namespace

namespace {
TEST_F(ImportExportFormTest, ExportSettingsSaveAndLoadThroughTheDialog) {
  Field(2);
  ExportSettings.TimesFormat = 1;
  ExportSettings.ExportColumn = QStringList{"Bib", "Crs 1"};
  TExportForm form;
  form.Start = 1;
  form.Fini = 2;
  form.show();
  // The test does not create the "Export Settings" folder. Saving has to make it, and a sample
  // settings file appears beside the chosen one.
  const QString file = Path("Export Settings/Mine.NorrvikExport");
  DialogScript::ExpectFile(FileDialogRequest::Save, file);
  form.SaveButtonClick();
  EXPECT_TRUE(QFile::exists(Path("Export Settings/Sample.NorrvikExport")));
  ASSERT_TRUE(QFile::exists(file));

  // The list is emptied and the settings are reset, so whatever shows up after loading must have
  // come from the file.
  form.LeftAllButtonClick();
  EXPECT_EQ(0, form.ToExport->count());
  ExportSettings = ExportType{};
  DialogScript::ExpectFile(FileDialogRequest::Open, file);
  form.LoadButtonClick();
  EXPECT_EQ(1, ExportSettings.TimesFormat);
  ASSERT_EQ(2, form.ToExport->count());
  // The settings keep the code "Crs 1", while the list shows the text that belongs to it.
  EXPECT_EQ(QStringLiteral("Run 1 Result"), form.ToExport->item(1)->text());

  // A block outside the race fails with the range message and keeps the settings.
  form.Fini = 3;
  // The race has two competitors, so slot 3 is outside it. The file is still asked for first, and
  // the failure leaves no file behind.
  DialogScript::ExpectFile(FileDialogRequest::Save, Path("bad.csv"));
  DialogScript::ExpectMessage(QStringLiteral("Export failed.\r\rSelect a valid competitor range before exporting."));
  form.OKButtonClick();
  EXPECT_FALSE(QFile::exists(Path("bad.csv")));
  EXPECT_EQ(0, DialogScript::PendingCount());
}

TEST_F(ImportExportFormTest, ImportOfAFileWithNoDataLeavesOKDisabled) {
  Write(Path("short.csv"), QByteArray("a,b\r\n"));
  // Five lines are to be skipped but the file has one, so no data remains.
  ImportSettings.LinesToIgnore = 5;
  TImportForm form;
  DialogScript::ExpectFile(FileDialogRequest::Open, Path("short.csv"));
  DialogScript::ExpectMessage(QStringLiteral("File is empty or doesn't contain any data"));
  form.FormShow();
  EXPECT_FALSE(form.OKButton->isEnabled());
  // The handler is called directly, past the disabled button, to show that it imports nothing even
  // then.
  form.OKButtonClick();
  EXPECT_EQ(0, Race.NumComps);
  EXPECT_EQ(0, DialogScript::PendingCount());
}
}  // namespace
