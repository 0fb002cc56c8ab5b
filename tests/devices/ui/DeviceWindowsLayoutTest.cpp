// The hub and the device windows as the operator sees them: every caption
// fits its control, nothing moves when a control hides or shows, and the
// hub's own hidden buttons belong to the window. Under Xvfb
// (QT_QPA_PLATFORM=xcb) with NORRVIK_SCREENSHOT_DIR set, each window is
// kept there as an image for a look by eye.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/ui/Dak.h"
#include "devices/ui/DeviceOptionForms.h"
#include "devices/ui/InputMapping.h"
#include "devices/ui/USBTimy.h"
#include "devices/ui/MicrographText.h"
#include "devices/ui/RTNMDefine.h"
#include "devices/ui/TextScoreboardFormat.h"
#include "devices/ui/HubStart.h"
#include "devices/ui/TimingTest.h"
#include "platform/SerialPortDirectory.h"
#include "support/DialogScript.h"

namespace {

// A caption that needs more room than its control has is cut on screen.
std::vector<std::string> CutCaptions(QWidget* form) {
  // Each entry names the control, its caption, the size it has and the size it needs. An empty
  // result means that nothing is cut, so the tests compare with an empty vector and a failure
  // prints the culprits.
  std::vector<std::string> cut;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    // Controls on a tab page that is not current do not count as visible to the form, so a caller
    // has to select each page and ask again.
    if (!w->isVisibleTo(form)) continue;
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      // A wrapped label may be narrower than its size hint without losing text.
      if (l->wordWrap()) continue;
      text = l->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      text = b->text();
    } else {
      continue;
    }
    if (text.isEmpty()) continue;
    // A push button's hint has a minimum width of its own; its text needs
    // only the text and the frame.
    int needs = w->sizeHint().width();
    // The ampersand marks the shortcut and is not drawn, so "&Options" is measured as "Options". A
    // caption 40 pixels wide then needs 46 with the allowance for the frame.
    if (qobject_cast<QPushButton*>(w))
      needs = w->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 6;
    // The width is held against the need worked out above, the height against the control's
    // minimum hint.
    if (w->width() < needs || w->height() < w->minimumSizeHint().height())
      cut.push_back((w->objectName() + QStringLiteral(" \"") + text + QStringLiteral("\" ") +
                     QString::number(w->width()) + QLatin1Char('x') + QString::number(w->height()) +
                     QStringLiteral(" needs ") + QString::number(needs) + QLatin1Char('x') +
                     QString::number(w->minimumSizeHint().height()))
                        .toStdString());
  }
  return cut;
}

// Two visible controls of the same parent that cover each other.
std::vector<std::string> Overlaps(QWidget* form) {
  // Collects the pairs as "first / second". Only direct children of one parent are compared,
  // because their geometry is given in that parent's coordinates.
  std::vector<std::string> found;
  for (QWidget* parent : form->findChildren<QWidget*>()) {
    const QList<QWidget*> kids = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < kids.size(); ++i)
      for (int j = i + 1; j < kids.size(); ++j) {
        QWidget* a = kids[i];
        QWidget* b = kids[j];
        // A child that is a window of its own has its position on the screen, not in the parent,
        // so comparing it would mean nothing.
        if (!a->isVisibleTo(form) || !b->isVisibleTo(form) || a->isWindow() || b->isWindow()) continue;
        // A tab page's own frame parts and scroll areas' insides are Qt's business.
        if (a->objectName().startsWith(QLatin1String("qt_")) || b->objectName().startsWith(QLatin1String("qt_")))
          continue;
        // A pair can only be reported by its names, so children without one are left out.
        if (a->objectName().isEmpty() || b->objectName().isEmpty()) continue;
        // Controls that merely touch are accepted: one that starts at x 0 with width 100 does not
        // intersect one that starts at x 100.
        if (a->geometry().intersects(b->geometry()))
          found.push_back((a->objectName() + QStringLiteral(" / ") + b->objectName()).toStdString());
      }
  }
  return found;
}

// Does nothing unless the screenshot folder is set. The result of save is not looked at, so a
// picture that cannot be written does not fail a test.
void Keep(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Showing a window posts layout and paint events, and handling these can post more. Several passes
// let the geometry come to rest before it is measured.
void Settle(QWidget* w) {
  w->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Gives the hub a port folder and a data folder that are both temporary and separate, so files
// written as data cannot turn up among the ports.
class DeviceWindowsLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ports.isValid());
    ASSERT_TRUE(data.isValid());
    qputenv(kSerialPortFolderEnv, ports.path().toLocal8Bit());
    InitDefaults(Defaults);
    SettingsControls = SettingsControlsType{};
    CurrentDataFolder = data.path() + QLatin1Char('/');
    ErrorLogEnabled = false;
  }
  void TearDown() override {
    CurrentDataFolder.clear();
    qunsetenv(kSerialPortFolderEnv);
  }
  // The caller owns the form. As a local of the test it is gone before TearDown clears the data
  // folder and the port setting.
  std::unique_ptr<TTimingTestForm> StartHub() { return StartTestHub(); }
  QTemporaryDir ports;
  QTemporaryDir data;
};

TEST_F(DeviceWindowsLayoutTest, HubPagesShowEveryCaptionWholeAndNothingOverlaps) {
  auto form = StartHub();
  Settle(form.get());
  const char* pages[] = {"TimingHubTimer", "TimingHubScoreboard", "TimingHubCustomScoreboard"};
  for (int page = 0; page < 3; ++page) {
    // The names in the array above follow the order of the tabs, since the same number selects the
    // page and its name.
    form->PageControl->setCurrentIndex(page);
    QApplication::processEvents();
    Keep(form.get(), QString::fromLatin1(pages[page]));
    EXPECT_EQ(CutCaptions(form.get()), std::vector<std::string>{}) << pages[page];
    EXPECT_EQ(Overlaps(form.get()), std::vector<std::string>{}) << pages[page];
  }
  // The times grid: no horizontal scroll bar while its columns fit.
  form->PageControl->setCurrentIndex(0);
  QApplication::processEvents();
  int columns = 0;
  for (int c = 0; c < form->TimesGrid->model()->columnCount(); ++c) columns += form->TimesGrid->columnWidth(c);
  // With columns wider than the view a scroll bar is legitimate, so the check applies only when
  // their sum fits.
  if (columns <= form->TimesGrid->viewport()->width()) {
    EXPECT_FALSE(form->TimesGrid->horizontalScrollBar()->isVisible());
  }
  EXPECT_EQ(form->TimesGrid->verticalHeader()->defaultSectionSize(), 16);
}

// What the rules show only for some timers and boards must fit as well:
// everything that can show at once is shown (the panels, grids and buttons
// that take turns in one place are shown one of each).
TEST_F(DeviceWindowsLayoutTest, HubOptionalControlsFitWhenShown) {
  auto form = StartHub();
  Settle(form.get());
  // show() on a control whose page is not current only lifts its own hidden state; it appears when
  // the loop below selects the page.
  for (QWidget* w : std::initializer_list<QWidget*>{
           form->RaceTime2CheckBox, form->TIMY3GuideButton, form->WaitPanel, form->ShowSpeedTrapDataCheckbox,
           form->TimerPrinterLabel, form->TimerPrinterButton, form->TimerPrinterCheckBox, form->SBNotePanel,
           form->ALGEradio, form->TAG980Button, form->DefineRTNMButton, form->TextOutputHelpButton,
           form->MicrographButton, form->MicrotabPanel, form->SBTestPanel})
    w->show();
  // Long sample results, so that the labels are measured with text in them and not empty.
  form->SBTestLabels[0]->setText(QStringLiteral("Bib 888   88:88.88"));
  form->SBTestLabels[1]->setText(QStringLiteral("Bib 999   99:99.99"));
  const char* names[] = {"TimingHubTimerShown", "TimingHubScoreboardShown"};
  for (int page = 0; page < 2; ++page) {
    form->PageControl->setCurrentIndex(page);
    QApplication::processEvents();
    Keep(form.get(), QString::fromLatin1(names[page]));
    EXPECT_EQ(CutCaptions(form.get()), std::vector<std::string>{}) << names[page];
    EXPECT_EQ(Overlaps(form.get()), std::vector<std::string>{}) << names[page];
  }
  // The LAN connection moves the printer controls below its own rows.
  form->TimerLANRadio->setChecked(true);
  // Setting the radio button from code emits no clicked signal, so the handler is called by hand.
  // The same handler serves the LAN and USB buttons, whatever its name says.
  form->TimerSerialRadioClick();
  form->ArrangeTimerPrinterControls();
  form->PageControl->setCurrentIndex(0);
  QApplication::processEvents();
  // Shown after the switch so that the checks include it regardless of the timer type in the
  // settings.
  form->LANInfoButton->show();
  QApplication::processEvents();
  Keep(form.get(), QStringLiteral("TimingHubTimerLAN"));
  EXPECT_EQ(CutCaptions(form.get()), std::vector<std::string>{});
  EXPECT_EQ(Overlaps(form.get()), std::vector<std::string>{});
  // The USB connection with the Timy's own controls.
  form->TimerUSBRadio->setChecked(true);
  form->TimerSerialRadioClick();
  // The status label and control button are shown by hand, so this layout is checked without any
  // Timy attached.
  form->USBTimyStatusLabel->show();
  form->USBTimyControlButton->show();
  QApplication::processEvents();
  Keep(form.get(), QStringLiteral("TimingHubTimerUSB"));
  EXPECT_EQ(CutCaptions(form.get()), std::vector<std::string>{});
  EXPECT_EQ(Overlaps(form.get()), std::vector<std::string>{});
}

TEST_F(DeviceWindowsLayoutTest, HubButtonsWithoutAUseHereBelongToTheWindow) {
  auto form = StartHub();
  for (QPushButton* b : {form->DeviceManagerButton, form->SerialMissingButton}) {
    // A button without a parent would open as a window of its own when shown, and the form would
    // not delete it.
    EXPECT_TRUE(form->isAncestorOf(b)) << b->objectName().toStdString();
    EXPECT_TRUE(b->isHidden());
  }
}

// Each rule's control hides and shows; the controls around it stay put.
TEST_F(DeviceWindowsLayoutTest, ControlsThatHideOrShowLeaveTheOthersInPlace) {
  auto form = StartHub();
  Settle(form.get());
  // One control to toggle, the tab page it lies on, and the controls nearby that must keep their
  // place.
  struct Case {
    const char* name;
    int page;
    QWidget* toggled;
    std::vector<QWidget*> neighbours;
  };
  const std::vector<Case> cases = {
      {"RaceTime2CheckBox", 0, form->RaceTime2CheckBox, {form->MappingButton, form->StartDelay}},
      {"TIMY3GuideButton", 0, form->TIMY3GuideButton, {form->MappingButton, form->StartDelay}},
      {"WaitPanel", 0, form->WaitPanel, {form->CommonStartCheckBox, form->TimerPrinterArea}},
      {"ShowSpeedTrapDataCheckbox", 0, form->ShowSpeedTrapDataCheckbox, {form->RawData, form->TimesGrid}},
      {"SBNotePanel", 1, form->SBNotePanel, {form->SBDelayEdit, form->TestSB}},
      {"ALGEradio", 1, form->ALGEradio, {form->TestSB}},
      {"DefineRTNMButton", 1, form->DefineRTNMButton, {form->TextOutputHelpButton, form->TestSB}},
      {"MicrotabPanel", 1, form->MicrotabPanel, {form->TestSB}},
      {"TestSB", 1, form->TestSB, {form->StopTestButton, form->SBTestPanel}},
      {"SBTestPanel", 1, form->SBTestPanel, {form->TestSB}},
  };
  for (const Case& c : cases) {
    form->PageControl->setCurrentIndex(c.page);
    // Read after the page is selected: on a page that is not current this would be false whatever
    // the control's own state is.
    const bool was = c.toggled->isVisibleTo(form.get());
    QApplication::processEvents();
    std::vector<QRect> before;
    for (QWidget* w : c.neighbours) before.push_back(w->geometry());
    // Works in both directions: a hidden control is shown and a shown one is hidden, so a case
    // need not know the starting state.
    c.toggled->setVisible(!was);
    QApplication::processEvents();
    // The whole rectangle is compared, so a neighbour that only changes its size is reported as
    // well.
    for (size_t i = 0; i < c.neighbours.size(); ++i)
      EXPECT_EQ(c.neighbours[i]->geometry(), before[i]) << c.name << " moved " << c.neighbours[i]->objectName().toStdString();
    // Puts the control back for the next case. TestSB, for example, is toggled in one case and a
    // neighbour in several others.
    c.toggled->setVisible(was);
  }
  // Stop appears where Test was: under the operator's mouse.
  form->PageControl->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(form->StopTestButton->pos(), form->TestSB->pos());
}

TEST_F(DeviceWindowsLayoutTest, DeviceFormsShowEveryCaptionWhole) {
  struct Case {
    const char* name;
    // A factory instead of a finished form, so each window is built when its turn comes and
    // deleted before the next one.
    std::function<QWidget*()> make;
  };
  const std::vector<Case> cases = {
      {"DakControl", [] { return new TDakForm; }},
      {"DefineRTNMScreens", [] { return new TRTNMDefineForm; }},
      {"SendTextToMicrograph", [] { return new TMicrographTextForm; }},
      {"ScoreboardTextFormats", [] { return new TTextScoreboardFormatForm; }},
  };
  for (const Case& c : cases) {
    // Takes ownership of the new form; deleting it through QWidget works because the destructor is
    // virtual.
    std::unique_ptr<QWidget> form(c.make());
    Settle(form.get());
    Keep(form.get(), QString::fromLatin1(c.name));
    EXPECT_EQ(CutCaptions(form.get()), std::vector<std::string>{}) << c.name;
    EXPECT_EQ(Overlaps(form.get()), std::vector<std::string>{}) << c.name;
  }
}

TEST_F(DeviceWindowsLayoutTest, GridsHaveTheDesignColumnsWithoutSideScrolling) {
  TRTNMDefineForm rtnm;
  Settle(&rtnm);
  // The two widths are fixed by the design, and together they must leave the grid without a
  // horizontal scroll bar.
  EXPECT_EQ(rtnm.StringGrid1->columnWidth(0), 47);
  EXPECT_EQ(rtnm.StringGrid1->columnWidth(1), 220);
  EXPECT_FALSE(rtnm.StringGrid1->horizontalScrollBar()->isVisible());
  EXPECT_EQ(rtnm.StringGrid1->rowCount(), 30);
  TDakForm dak;
  Settle(&dak);
  EXPECT_EQ(dak.SeriesGrid->columnWidth(0), 40);
  // The leading blanks are part of the header's text and are compared too.
  EXPECT_EQ(dak.SeriesGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("      Page Text"));
}

}  // namespace

namespace {
// The option forms of the hub: every page as the operator sees it.
TEST_F(DeviceWindowsLayoutTest, DeviceOptionFormsShowEveryCaptionWholeAndNothingOverlaps) {
  // Not used by name below. It keeps the global TimingTestForm pointing at a living hub while the
  // option forms are open.
  auto hub = StartHub();
  const auto check = [](QWidget* w, const QString& name) {
    Settle(w);
    Keep(w, name);
    EXPECT_EQ(CutCaptions(w), std::vector<std::string>{}) << name.toStdString();
    EXPECT_EQ(Overlaps(w), std::vector<std::string>{}) << name.toStdString();
  };
  {
    TInputMappingForm mapping;
    // A copy, so that the chosen timer type does not change the settings themselves.
    TimingDataType data = Defaults.TimingData;
    data.Index = 1;  // 16 inputs: both columns
    mapping.CopyFrom(data);
    mapping.setWindowTitle(QStringLiteral("Input Mapping for TAG Heuer CP 520/705"));
    auto* pages = mapping.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    Settle(&mapping);
    for (int page = 0; page < pages->count(); ++page) {
      // CutCaptions and Overlaps see only the current page, so each page is selected and checked
      // in turn.
      pages->setCurrentIndex(page);
      check(&mapping, QStringLiteral("InputMapping%1").arg(page + 1));
    }
  }
  {
    TPTBOptionsForm f;
    check(&f, QStringLiteral("PTBOptions"));
  }
  {
    TSummitSRT1000Form f;
    check(&f, QStringLiteral("SummitSRT1000"));
  }
  {
    TSRT1000OptionsForm f;
    check(&f, QStringLiteral("SRT1000Options"));
  }
  {
    TTAG980Form f;
    check(&f, QStringLiteral("TAG980"));
  }
  {
    TUSBTimyForm f;
    // Shown explicitly so that its place among the other controls is checked too.
    f.ProgressBar1->show();
    check(&f, QStringLiteral("USBTimy"));
  }
  {
    TTIMY3GuideForm f;
    auto* pages = f.findChild<QTabWidget*>(QStringLiteral("PageControl"));
    Settle(&f);
    // Takes every fourth page as a sample. The pictures carry the tab's index, so they are named
    // TIMY3Guide0, TIMY3Guide4 and so on.
    for (int page = 0; page < pages->count(); page += 4) {
      pages->setCurrentIndex(page);
      check(&f, QStringLiteral("TIMY3Guide%1").arg(page));
    }
  }
}
}  // namespace
