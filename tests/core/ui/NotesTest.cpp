/*
 * Checks the notes window against the global Race, which holds the page texts and the number of
 * the page last shown. Showing the window copies them in and closing it copies them back; while it
 * is visible, clearing, saving and opening a race reach it through RaceWindowHooks. Line breaks
 * are CR LF in the race and LF in the window. The last test covers the separate list of software
 * changes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>

#include "core/Defaults.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/ui/Notes.h"
#include "core/ui/SoftwareUpdates.h"

namespace {
class NotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearRace(Race);
    form = std::make_unique<TNotesForm>();
  }
  void TearDown() override {
    // The window goes first, and its hooks with it, so the ClearRace that follows has no window to
    // update.
    form.reset();
    ClearRace(Race);
    DataFolder.clear();
    CurrentDataFolder.clear();
    RaceOptions.FileNameLabel.clear();
    InitDefaults(Defaults);
  }
  // Joined into one text, so a single comparison shows both which tab has the long caption and
  // that the others have the short one.
  std::string captions() const {
    QStringList all;
    for (int i = 0; i < form->PageControl1->count(); ++i) all << form->PageControl1->tabText(i);
    return all.join('|').toStdString();
  }

  // Held by pointer so that a test can destroy the window early; the reset in TearDown then does
  // nothing.
  std::unique_ptr<TNotesForm> form;
};

TEST_F(NotesTest, IsAToolWindowAtTheTopLeftThatStaysOnTop) {
  EXPECT_EQ("Notes", form->windowTitle().toStdString());
  EXPECT_EQ(QPoint(1, 1), form->pos());
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(Qt::Tool, form->windowType());
  EXPECT_FALSE(form->isModal());
  EXPECT_EQ(0, form->PageControl1->currentIndex());
  EXPECT_EQ(6, form->PageControl1->count());
  EXPECT_TRUE(form->FAQMemo->isReadOnly());
  EXPECT_TRUE(form->FAQMemo->toPlainText().contains(QStringLiteral("Ctrl+N")));
}

TEST_F(NotesTest, ShowingFillsThePagesAndCaptionsTheShownOne) {
  Race.Notes.Page1 = QStringLiteral("Jury: A. Berg\r\nCourse set by B.");
  Race.Notes.Page3 = QStringLiteral("Snow at 10:40");
  // The page number counts from 0, so 2 opens the tab captioned "Page 3".
  Race.Notes.CurrentPage = 2;
  form->show();
  QApplication::processEvents();
  EXPECT_EQ("   1|   2|Page 3|   4|   5|FAQ", captions());
  EXPECT_EQ(2, form->PageControl1->currentIndex());
  EXPECT_EQ("Jury: A. Berg\nCourse set by B.", form->Memo1->toPlainText().toStdString());
  EXPECT_EQ("Snow at 10:40", form->Memo3->toPlainText().toStdString());
  EXPECT_TRUE(form->Memo2->toPlainText().isEmpty());
  // With the cursor at the end, typing goes on after the existing text instead of in front of it.
  EXPECT_TRUE(form->Memo1->textCursor().atEnd());
  EXPECT_EQ(form->Memo3, QApplication::focusWidget());
}

TEST_F(NotesTest, ChangingTabsMovesTheCaption) {
  form->show();
  // These steps form a chain, each starting from the tab the one before left. The last one comes
  // back from the FAQ, where no numbered tab had the long caption.
  const struct {
    int index;
    const char* captions;
  } cases[] = {
      {0, "Page 1|   2|   3|   4|   5|FAQ"},
      {4, "   1|   2|   3|   4|Page 5|FAQ"},
      {5, "   1|   2|   3|   4|   5|FAQ"},  // the FAQ keeps its caption
      {1, "   1|Page 2|   3|   4|   5|FAQ"},
  };
  for (const auto& c : cases) {
    form->PageControl1->setCurrentIndex(c.index);
    EXPECT_EQ(c.captions, captions()) << c.index;
  }
}

TEST_F(NotesTest, ClosingPutsThePagesAndTheShownPageIntoTheRace) {
  form->show();
  // The typed text lives in the window alone until close() moves it into the race and turns the
  // line break into CR LF.
  form->Memo2->setPlainText(QStringLiteral("line one\nline two"));
  form->Memo5->setPlainText(QStringLiteral("five"));
  form->PageControl1->setCurrentIndex(4);
  form->close();
  EXPECT_EQ("line one\r\nline two", Race.Notes.Page2.toStdString());
  EXPECT_EQ("five", Race.Notes.Page5.toStdString());
  EXPECT_TRUE(Race.Notes.Page1.isEmpty());
  EXPECT_EQ(4, Race.Notes.CurrentPage);

  // Shown again, the window holds what the race holds.
  Race.Notes.Page5 = QStringLiteral("changed meanwhile");
  // Showing loads from the race again, so the "five" typed earlier does not come back.
  form->show();
  EXPECT_EQ("changed meanwhile", form->Memo5->toPlainText().toStdString());
  EXPECT_EQ("   1|   2|   3|   4|Page 5|FAQ", captions());
}

TEST_F(NotesTest, TheRaceRoutinesReachTheWindowOnlyWhileItShows) {
  // The hook can be called as soon as the window exists, and answers false until it is shown.
  EXPECT_FALSE(RaceWindowHooks.NotesFormShowing());
  form->show();
  EXPECT_TRUE(RaceWindowHooks.NotesFormShowing());
  form->Memo1->setPlainText(QStringLiteral("old race"));
  ClearRace(Race);  // a new race empties the window that shows
  EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
  EXPECT_EQ("Page 1|   2|   3|   4|   5|FAQ", captions());

  form->Memo4->setPlainText(QStringLiteral("typed"));
  NotesType saved;
  // Takes the texts straight from the visible window, with no need to close it first.
  SaveNotesForm(saved);
  EXPECT_EQ("typed", saved.Page4.toStdString());

  form.reset();  // the hooks go with the window
  // Without the call brackets this asks whether a hook is set at all, not what it answers.
  EXPECT_FALSE(RaceWindowHooks.NotesFormShowing);
  // With no window there is nothing to copy, so the caller's notes keep their earlier text.
  SaveNotesForm(saved);
  EXPECT_EQ("typed", saved.Page4.toStdString());
}

TEST_F(NotesTest, AShownPageOutOfRangeShowsTheFirstPage) {
  // The six tabs are numbered 0 to 5, so 9 fits none of them and the window falls back to 0.
  Race.Notes.CurrentPage = 9;
  form->show();
  EXPECT_EQ(0, form->PageControl1->currentIndex());
  EXPECT_EQ("Page 1|   2|   3|   4|   5|FAQ", captions());
}

TEST_F(NotesTest, PagesGoThroughTheRaceFileWithTheirLineBreaks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  DataFolder = CurrentDataFolder = dir.path();
  const QString file = dir.filePath(QStringLiteral("Notes Race.xml"));
  int32_t slot = 0;
  AddCompetitor(QStringLiteral("1"), slot);

  form->show();
  form->Memo2->setPlainText(QStringLiteral("Start moved 20 m\nafter run 1"));
  // Chosen before closing, so that 1 is stored as the current page and "Page 2" carries the long
  // caption after reading.
  form->PageControl1->setCurrentIndex(1);
  form->close();
  ASSERT_TRUE(SaveRace(dir.path(), file));

  // Edited while the window shows: the save takes the window's text.
  form->show();
  form->Memo3->setPlainText(QStringLiteral("typed, not yet closed"));
  ASSERT_TRUE(SaveRace(dir.path(), file));

  // Emptying race and window first proves that what appears after OpenRace came from the file.
  ClearRace(Race);
  EXPECT_TRUE(form->Memo2->toPlainText().isEmpty());
  ASSERT_TRUE(OpenRace(file, 1));
  // The showing window follows the race that was read.
  EXPECT_EQ("Start moved 20 m\nafter run 1", form->Memo2->toPlainText().toStdString());
  EXPECT_EQ("typed, not yet closed", form->Memo3->toPlainText().toStdString());
  EXPECT_EQ("   1|Page 2|   3|   4|   5|FAQ", captions());
  // An XML parser turns a plain CR LF into LF, so the pair has to be preserved or restored on the
  // way through the file.
  EXPECT_EQ("Start moved 20 m\r\nafter run 1", Race.Notes.Page2.toStdString());
}

TEST(SoftwareUpdatesTest, ListsTheChangesNewestFirst) {
  TSoftwareUpdatesForm form;
  EXPECT_EQ("Software Changes", form.windowTitle().toStdString());
  EXPECT_EQ("This is a list of changes made to the software", form.Label1->text().toStdString());
  EXPECT_EQ("If you have suggestions or requests for future changes please send EMail to",
            form.Label2->text().toStdString());
  EXPECT_TRUE(form.Memo1->isReadOnly());
  const QStringList lines = form.Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ("11/2/2026  Version 27.01 rev 1", lines.first().toStdString());
  // The top line is the single version heading; a second one further down would fail here. Empty
  // lines were dropped by the split.
  for (qsizetype i = 1; i < lines.size(); ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral("- "))) << i;
  EXPECT_EQ("OK", form.OKButton->text().toStdString());
}
}  // namespace
