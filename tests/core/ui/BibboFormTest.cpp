/*
 * Drives the dialog that asks how many of the first run to reverse, then applies the choice to a
 * small race. The global BibboOptions links the two: a form loads it when it opens, OK writes it
 * back, Cancel leaves it alone, and BibboOnFirst works from it. The order inside the last test
 * therefore matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "../RaceFixture.h"
#include "core/Sort.h"
#include "core/ui/Bibbo.h"

namespace {

class BibboFormTest : public RaceFixture {
 public:
  void SetUp() override {
    RaceFixture::SetUp();
    // The options are global and would otherwise carry one test's choice into the next.
    BibboOptions = BibboOptionsType{};
  }
  // sendEvent delivers both halves of the keystroke at once, so the result can be checked right
  // after the call.
  static void Type(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
  }
};

TEST_F(BibboFormTest, ShowsItsItemsAndDefaults) {
  TBibboForm form;
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(QStringLiteral("Bibbo on First"), form.windowTitle());
  EXPECT_EQ(QStringLiteral("Number to reverse from first run:"), form.Label1->text());
  EXPECT_EQ(QStringLiteral("Expand number for ties"), form.ExpandCheckBox->text());
  EXPECT_EQ(QStringLiteral("OK"), form.OKButton->text());
  EXPECT_EQ(QStringLiteral("Cancel"), form.CancelButton->text());
  // Two usual values, a blank and the numbers 1 to 50 make 53 entries; number n stands at index n
  // + 2, so 50 is at 52.
  ASSERT_EQ(53, form.ComboBox1->count());
  EXPECT_EQ(QStringLiteral("15"), form.ComboBox1->itemText(0));
  EXPECT_EQ(QStringLiteral("30"), form.ComboBox1->itemText(1));
  EXPECT_EQ(QString(), form.ComboBox1->itemText(2));
  EXPECT_EQ(QStringLiteral("1"), form.ComboBox1->itemText(3));
  EXPECT_EQ(QStringLiteral("50"), form.ComboBox1->itemText(52));
  EXPECT_EQ(QStringLiteral("15"), form.ComboBox1->currentText());
  EXPECT_TRUE(form.ExpandCheckBox->isChecked());
  EXPECT_FALSE(form.ComboBox1->isEditable());
}

TEST_F(BibboFormTest, TypedKeysAreIgnoredAndTheListChooses) {
  TBibboForm form;
  form.show();
  QApplication::processEvents();
  form.ComboBox1->setFocus();
  // By default a Qt combo box jumps to an entry starting with the typed character, here "30"; the
  // form must swallow that key yet let Down through.
  Type(form.ComboBox1, Qt::Key_3, QStringLiteral("3"));
  EXPECT_EQ(QStringLiteral("15"), form.ComboBox1->currentText());
  Type(form.ComboBox1, Qt::Key_Down, QString());
  EXPECT_EQ(QStringLiteral("30"), form.ComboBox1->currentText());
}

TEST_F(BibboFormTest, OKKeepsTheChoiceAndCancelDropsIt) {
  {
    TBibboForm form;
    form.show();
    // findText matches whole entries by default, so "3" gives index 5 and not the "30" at index 1.
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("3")));
    form.ExpandCheckBox->setChecked(false);
    form.OKButton->click();
    EXPECT_EQ(QDialog::Accepted, form.result());
  }
  EXPECT_EQ(QStringLiteral("3"), BibboOptions.ComboBox1);
  EXPECT_FALSE(BibboOptions.ExpandCheckBox);
  {
    TBibboForm form;
    form.show();
    EXPECT_EQ(QStringLiteral("3"), form.ComboBox1->currentText()) << "the last choice is shown again";
    EXPECT_FALSE(form.ExpandCheckBox->isChecked());
    form.ComboBox1->setCurrentIndex(1);
    form.ExpandCheckBox->setChecked(true);
    form.CancelButton->click();
    EXPECT_EQ(QDialog::Rejected, form.result());
  }
  EXPECT_EQ(QStringLiteral("3"), BibboOptions.ComboBox1);
  EXPECT_FALSE(BibboOptions.ExpandCheckBox);

  // What the sort menu's command then does with the block.
  for (int i = 1; i <= 6; ++i) SetRuns(Add(QString::number(i)), {T(60'000 + i * 1'000)});
  // Uses the 3 that OK stored and Cancel kept. The six first-run times rise with the bib, so the
  // first three turn round to 3,2,1 and 4,5,6 stay.
  BibboOnFirst(StartOfBlock(), EndOfBlock());
  QStringList bibs;
  for (int32_t i = 1; i <= Race.NumComps; ++i) bibs << Race.Comps[i].Bib;
  EXPECT_EQ("3,2,1,4,5,6", bibs.join(QLatin1Char(',')).toStdString());
}
}  // namespace
