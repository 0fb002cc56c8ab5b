/*
 * Checks layout facts of three dialogs that their own behaviour tests leave out: Tab order, window
 * kind, fonts and scroll bars. TabWalk presses Tab from a given control and collects object names
 * until the walk closes its circle. The table test builds each form through a factory and compares
 * the walk with a list of names, so renaming a control breaks it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "core/ui/Bibbo.h"
#include "core/ui/Notes.h"
#include "core/ui/Options.h"

namespace {
// The names of the controls that Tab visits, from the first one given on,
// until it comes back to where it began.
QStringList TabWalk(QWidget* form, QWidget* first) {
  form->show();
  form->activateWindow();
  QApplication::processEvents();
  first->setFocus(Qt::TabFocusReason);
  QStringList visited;
  // The limit ends the walk even if Tab never leads back to the first control.
  for (int i = 0; i < 20; ++i) {
    // The form's own focus widget is known even when the window system has not made the window
    // active.
    QWidget* focus = form->focusWidget();
    if (focus == nullptr) break;
    // An editable list's text box stands for its list, a tab bar for its
    // page control.
    while (focus->parentWidget() != nullptr &&
           (focus->objectName().isEmpty() || focus->objectName().startsWith(QLatin1String("qt_"))))
      focus = focus->parentWidget();
    // Compared after the climb to a named parent, so coming back to an inner part of the first
    // control also closes the circle.
    if (!visited.isEmpty() && focus->objectName() == visited.first()) break;
    visited << focus->objectName();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    // The key goes to the widget that really has the focus, not to the named parent found above.
    QApplication::sendEvent(form->focusWidget(), &tab);
  }
  return visited;
}

TEST(DialogForms, TabVisitsTheControlsInOrder) {
  struct Case {
    const char* form;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* first;
    const char* walk;
  };
  const Case cases[] = {
      {"Bibbo", [] { return std::make_unique<TBibboForm>(); }, "ComboBox1",
       "ComboBox1 ExpandCheckBox OKButton CancelButton"},
      {"Options, save page",
       [] {
         auto form = std::make_unique<TOptionsForm>();
         // It must come before the page is chosen. The show() in TabWalk then finds the form
         // visible already and leaves page 1 in place.
         form->show();  // showing opens the first page
         form->PageControl1->setCurrentIndex(1);
         return form;
       },
       "SecondsPerSaveEdit", "SecondsPerSaveEdit ComboBox2 ComboBox3 SpeedButton1 OKButton CancelButton PageControl1"},
      {"Options, folder page", [] { return std::make_unique<TOptionsForm>(); }, "PageControl1",
       "PageControl1 ChangeButton OKButton CancelButton"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<QWidget> form = c.make();
    // Looked up by object name; a wrong name gives null and stops the test before the walk.
    auto* first = form->findChild<QWidget*>(QString::fromLatin1(c.first));
    ASSERT_NE(nullptr, first) << c.form;
    EXPECT_EQ(c.walk, TabWalk(form.get(), first).join(QLatin1Char(' ')).toStdString()) << c.form;
  }
}

TEST(DialogForms, OptionsIsAModalToolWindowWithTheFolderInBold) {
  TOptionsForm form;
  EXPECT_EQ(Qt::Tool, form.windowType());
  EXPECT_TRUE(form.isModal());
  EXPECT_TRUE(form.Label2->font().bold());
  EXPECT_FALSE(form.Label1->font().bold());
  EXPECT_TRUE(form.OKButton->isDefault());
}

TEST(DialogForms, EveryNotesPageKeepsItsScrollBar) {
  TNotesForm form;
  for (int n = 1; n <= 5; ++n) {
    ASSERT_NE(nullptr, form.Memo(n)) << n;
    EXPECT_EQ(form.TabSheet[n], form.Memo(n)->parentWidget()) << n;
    EXPECT_EQ(Qt::ScrollBarAlwaysOn, form.Memo(n)->verticalScrollBarPolicy()) << n;
  }
  EXPECT_EQ(form.TabSheet[6], form.FAQMemo->parentWidget());
  // TabSheet counts from 1 and the tab positions from 0, so sheet 6 sits at 5.
  EXPECT_EQ(form.PageControl1->indexOf(form.TabSheet[6]), 5);
}
}  // namespace
