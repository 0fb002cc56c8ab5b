// "Send to Dak": the frame choice behind the main window's "To Dak".
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>

#include "timing/SingleCourseFixture.h"
#include "timing/ui/DakCompSelect.h"

namespace {

// Checks what each item of the "Send to Dak" dialog sends, and the help texts behind its buttons.
// ToDak queues an answer, then runs the main window's hook, which opens the dialog; the outcome is
// read from the recorded calls and pages. SetUp replaces the hooks for the first two items with
// recorders, while items 2 and 3 show up as the series calls they lead to.
class DakCompSelectTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
    DakCompSelectHooks.CompToDakSelected = [this] { calls << QStringLiteral("Comp"); };
    DakCompSelectHooks.DakStartList = [this] { calls << QStringLiteral("StartList"); };
  }
  void TearDown() override {
    // The recorders capture this fixture, so they must be gone before it is destroyed.
    DakCompSelectHooks.CompToDakSelected = nullptr;
    DakCompSelectHooks.DakStartList = nullptr;
    SingleCourseFixture::TearDown();
  }
  // Presses "To Dak" and answers the dialog: item -1 none; ok or cancel.
  void ToDak(int item, bool ok) {
    // Queued before the dialog opens, because the hook does not return until the dialog is
    // answered; the zero timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [item, ok] {
      auto* d = qobject_cast<TDakCompSelectForm*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->ItemIndex(), -1) << "no item is selected when it opens";
      d->SetItemIndex(item);
      (ok ? d->BitBtn1 : d->BitBtn2)->click();
    });
    ASSERT_TRUE(DakCompSelectHooks.ToDakButtonClick);
    DakCompSelectHooks.ToDakButtonClick();
  }
};

TEST_F(DakCompSelectTest, EachItemSendsItsFrameAndNoChoiceOrCancelSendsNothing) {
  // Two ways to send nothing: OK with no item chosen, then a chosen item with Cancel.
  ToDak(-1, true);
  ToDak(0, false);
  EXPECT_TRUE(calls.isEmpty());
  ToDak(0, true);
  ToDak(1, true);
  EXPECT_EQ(calls, QStringList({QStringLiteral("Comp"), QStringLiteral("StartList")}));
  calls.clear();
  Race.Comps[1].Results.push_back(RaceFixtureRun(50'000));
  ToDak(2, true);
  EXPECT_EQ(calls, QStringList({QStringLiteral("ClearSeries"), QStringLiteral("StartSeries 5")}));
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].startsWith(QStringLiteral("1   J1    Ann Racer1")));
  calls.clear();
  ToDak(3, true);
  EXPECT_EQ(calls.last(), QStringLiteral("StartSeries 6"));
}

TEST_F(DakCompSelectTest, TheDialogHasItsItemsAndExplainsEachFrame) {
  TDakCompSelectForm d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Send to Dak"));
  EXPECT_EQ(d.size(), QSize(232, 158));
  EXPECT_EQ(d.RadioGroup1->title(), QStringLiteral("Select Option (frame)"));
  // The expected text is given before the click that shows it. Its positions step by 30 characters
  // per person, as in 11, 41, 71, 101 and 131 for the bib.
  DialogScript::ExpectMessage(QStringLiteral(
      "This sends 5 competitors at a time with 30 characters per person:\r\rField,  Length, Start Pos1, 2, 3, 4, 5\r\r"
      "Bib, 4, 11, 41, 71, 101, 131\rClass, 6, 14, 44, 74, 104, 134\rFull Name, 20, 21, 51, 81, 111, 141"));
  d.StartListHelpButton->click();
  DialogScript::ExpectMessagePrefix(QStringLiteral("This sends the following:\r\rField,  Length, Position\r\rBib, 4, 11\r"));
  d.CompetitorHelpButton->click();
  DialogScript::ExpectMessagePrefix(QStringLiteral("This sends 5 competitors at a time with 40 characters per person:"));
  d.Run1HelpButton->click();
  DialogScript::ExpectMessagePrefix(QStringLiteral("This sends 5 competitors at a time with 40 characters per person:"));
  d.SpeedButton1->click();
  // The prefix checks alone would not notice a difference further on, so the third and fourth
  // messages, from the last two clicks, are compared in full.
  EXPECT_EQ(DialogScript::ShownMessages()[2].text, DialogScript::ShownMessages()[3].text);
}

}  // namespace
