// The competitor editor and its run dialogs as windows on the offscreen
// platform: the field checks and their messages, the result grid's clicks
// through the real dialogs, the live-results ID lookup against a local TLS
// server, and a single-course screen that keeps timing while the lookup
// waits. With NORRVIK_SCREENSHOT_DIR set the windows are kept as images.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSslConfiguration>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "core/ErrorLog.h"
#include "mainwindow/ui/EditComp.h"
#include "core/Results.h"
#include "mainwindow/ui/EditTOD.h"
#include "mainwindow/ui/EditTODIntermediates.h"
#include "mainwindow/ui/EditTime.h"
#include "mainwindow/ui/TimeOptions.h"
#include "online/KestruneHTTPS.h"
#include "platform/SettingsStore.h"
#include "reports/USCSALib.h"
#include "support/KeyClick.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"
#include "timing/SingleCourseFixture.h"
#include "timing/ui/SingleCourse.h"

namespace {

// The next modal dialog must be a D; act answers it. Anything else is
// cancelled, so no test can hang on a window.
template <class D>
void Answer(std::function<void(D*)> act) {
  // The zero timer fires only once an event loop runs, which is the one inside the dialog's exec.
  // Answer must therefore be called before the click that opens the dialog, and act is captured by
  // copy because Answer has returned by then.
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* d = qobject_cast<D*>(modal);
    // A null modal gives a null d as well, so a dialog that did not open is reported as "none" and
    // one of the wrong class by its object name.
    if (d == nullptr) {
      ADD_FAILURE() << "unexpected dialog " << (modal ? modal->objectName().toStdString() : "none");
      if (auto* other = qobject_cast<QDialog*>(modal)) other->done(mrCancel);
      return;
    }
    act(d);
  });
}

// Does nothing unless the environment variable is set, so normal runs write no images. The folder
// is made on demand, and name becomes the base name of the PNG.
void Grab(QWidget* w, const QString& name) {
  const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Adds K9 Berg to the race of the base fixture and keeps one editor for all the openings of a
// test. The usual round is Open, change fields, OK, then CompFromEditForm to write the fields back
// into the race. Handlers are often called directly, so the window need not be shown.
class EditCompFormTest : public SingleCourseFixture {
 protected:
  void SetUp() override {
    SingleCourseFixture::SetUp();
    active = &SingleCourse;
    int32_t slot = 0;
    AddCompetitor(QStringLiteral("K9"), slot);
    Race.Comps[slot].LastName = QStringLiteral("Berg");
    editor = std::make_unique<TEditCompForm>();
  }
  void TearDown() override {
    // The editor goes first, while the race and the single-course screen it was used with still
    // exist.
    editor.reset();
    // Covers the test that creates the timing screen with new and leaves it to be deleted here.
    if (SingleCourseForm != nullptr) {
      SingleCourse.OnCourseGrid.ClearRows(0);
      SingleCourseForm->close();
      delete SingleCourseForm;
    }
    // The setting, the timeouts and the TLS default outlive the test object, so they are put back
    // for the next test: 10 s to connect and 15 s for a reply.
    RemoveSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting));
    HttpsConnectTimeoutMs = 10000;
    HttpsResponseTimeoutMs = 15000;
    // If Service did not get as far as changing the default, saved is just a default-constructed
    // configuration and must not be installed.
    if (trusted) QSslConfiguration::setDefaultConfiguration(saved);
    SingleCourseFixture::TearDown();
  }
  // FormShow is called by hand in place of a real show. The tests hence ask isHidden, which tells
  // whether a field itself was hidden; isVisible would be false for every child of an unshown
  // window. Race options have to be set before Open, which applies them to the fields.
  void Open(const QString& bib) {
    editor->Clear();
    editor->CompToEditForm(Comp(bib));
    editor->FormShow();
  }
  // A TLS server that the program trusts, named as the live-results service.
  bool Service() {
    if (!dir.isValid()) return false;
    const TestCertificate tc = MakeTestCertificate(dir.path());
    if (tc.cert.isNull() || !server.listenTls(tc.cert, tc.key)) return false;
    // The old default is kept before the change, and trusted is set so that TearDown puts it back.
    // The test certificate is added to the known authorities and does not replace them.
    saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(tc.cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
    trusted = true;
    // The lookup appends its script name and query to this base, so a request arrives as
    // /live/SKIDLookup.php?SKID= and the ID.
    return WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
                        server.url(QStringLiteral("/live/")));
  }
  // Searches the typed ID and waits for the lookup to end.
  bool Search(const QString& id) {
    editor->SKIDEdit->setText(id);
    QEventLoop wait;
    // Both ways out of the wait are connected before the click: the lookup's own end and the guard
    // timer.
    QObject::connect(editor.get(), &TEditCompForm::LookupDone, &wait, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &wait, &QEventLoop::quit);
    editor->SKIDButtonClick();
    // A click that starts no lookup, such as one with an empty ID, would otherwise be waited for
    // until the guard fires.
    if (!editor->LookupPending()) return false;
    guard.start(20000);
    wait.exec();
    // If the guard ends the loop after 20 s the lookup is still pending, so the caller's assertion
    // fails instead of the test hanging.
    return !editor->LookupPending();
  }

  std::unique_ptr<TEditCompForm> editor;
  QTemporaryDir dir;
  LocalHttpServer server;
  QSslConfiguration saved;
  // True while saved holds the earlier TLS default that TearDown has to restore.
  bool trusted = false;
};

// Leaving the field and pressing OK both look for the bib among the other competitors, with
// different outcomes: leaving puts the old bib back, while OK keeps the dialog open.
TEST_F(EditCompFormTest, BibChecksOnLeavingAndOnOk) {
  Open(QStringLiteral("1"));
  EXPECT_EQ(QStringLiteral("Edit Competitor"), editor->windowTitle());
  editor->BibEdit->clear();
  // TypeKeys sends key presses, so the field's key handling, such as upper-casing, takes part.
  // setText, used further on, bypasses it.
  TypeKeys(editor->BibEdit, QStringLiteral("2"));
  // Only the difference is compared, as beeps may have been counted earlier.
  const int beeps = DialogScript::BeepCount();
  // Messages are scripted before the call that raises them, because that call returns only after
  // the answer.
  DialogScript::ExpectMessage(QStringLiteral("2\r\rThis Bib already exists"));
  editor->BibEditExit();
  EXPECT_EQ(QStringLiteral("1"), editor->BibEdit->text());
  EXPECT_EQ(beeps + 1, DialogScript::BeepCount());

  // The competitor's own bib typed in lower case is taken, upper-cased.
  Open(QStringLiteral("K9"));
  editor->BibEdit->clear();
  TypeKeys(editor->BibEdit, QStringLiteral("k9"));
  EXPECT_EQ(QStringLiteral("K9"), editor->BibEdit->text());
  editor->BibEditExit();
  editor->OKButton->click();
  EXPECT_EQ(mrOk, editor->result());

  // On OK the close is refused while the bib is another's.
  Open(QStringLiteral("K9"));
  // The same dialog object still holds mrOk from the OK above. A refused close leaves the result
  // alone, so a 0 afterwards proves the refusal.
  editor->setResult(0);
  // Blanks around the bib are trimmed before the comparison, so " 3 " meets bib 3.
  editor->BibEdit->setText(QStringLiteral(" 3 "));
  DialogScript::ExpectMessage(QStringLiteral("3\r\rThis Bib already exists"));
  editor->OKButton->click();
  EXPECT_EQ(0, editor->result());
  // An empty bib does not count as a duplicate, and the New button reports mrAll so that the
  // caller can tell it from OK.
  editor->BibEdit->setText(QString());
  editor->NewCompButton->click();
  EXPECT_EQ(mrAll, editor->result());

  // Paging saves too: checked like OK, then closed with Cancel.
  Open(QStringLiteral("K9"));
  // Paging and a plain Cancel end with the same result code, so the caller has to read WantNext
  // and WantPrevious to know that a move is wanted.
  KeyClick(editor->LastNameEdit, Qt::Key_PageDown);
  EXPECT_TRUE(editor->WantNext);
  EXPECT_FALSE(editor->WantPrevious);
  EXPECT_EQ(mrCancel, editor->result());
}

TEST_F(EditCompFormTest, OkNamesTheTypedLettersTheRaceFileCannotKeep) {
  Open(QStringLiteral("K9"));
  editor->setResult(0);
  editor->LastNameEdit->setText(QStringLiteral("Ko\u0142odziej"));
  editor->FirstNameEdit->setText(QStringLiteral("\u0141ukasz \U0001F3BF"));
  // Each line lists only the characters of that field that would be lost. The symbol after the
  // first name takes two UTF-16 units in a QString but has to appear as one character.
  const QString warning = QStringLiteral(
      "These characters cannot be kept in the race file\rand will be saved as \"?\":\r"
      "\rLast Name: \u0142\rFirst Name: \u0141 \U0001F3BF\r\rSave the competitor anyway?");
  // Cancel goes back to the editor with the text as typed.
  DialogScript::ExpectMessage(warning, mrCancel);
  editor->OKButton->click();
  EXPECT_EQ(0, editor->result());
  EXPECT_EQ(QStringLiteral("Ko\u0142odziej"), editor->LastNameEdit->text());
  DialogScript::ExpectMessage(warning, mrOk);
  editor->OKButton->click();
  EXPECT_EQ(mrOk, editor->result());
  // The race in memory keeps the letter as typed; the "?" of the warning concerns the race file
  // only.
  editor->CompFromEditForm(Comp(QStringLiteral("K9")));
  EXPECT_EQ(QStringLiteral("Ko\u0142odziej"), Comp(QStringLiteral("K9")).LastName);

  // A name already in the race is not asked about again when other fields
  // change; letters of the code page are never asked about.
  Open(QStringLiteral("K9"));
  editor->setResult(0);
  // The last name still holds a letter the file cannot keep, but it equals what the race already
  // has. No message is scripted, so this OK must pass without a question.
  editor->FirstNameEdit->setText(QStringLiteral("J\u00f6rg"));
  editor->OKButton->click();
  EXPECT_EQ(mrOk, editor->result());
  EXPECT_EQ(0, DialogScript::PendingCount());
}

TEST_F(EditCompFormTest, FieldRules) {
  RaceOptions.StateUsed = RaceOptions.CountryUsed = RaceOptions.EMailUsed = true;
  Open(QStringLiteral("1"));
  // A chosen province or state sets the country too: Ontario gives Canada, and VT, completed to
  // its list entry, gives USA. Emptying the state leaves the country as it was.
  editor->StateCombo->setCurrentIndex(editor->StateCombo->findText(QStringLiteral("ON (Ontario)")));
  EXPECT_EQ(QStringLiteral("Canada"), editor->CountryCombo->currentText());
  editor->StateCombo->setEditText(QStringLiteral("VT"));
  EXPECT_EQ(QStringLiteral("VT (Vermont)"), editor->StateCombo->currentText());
  EXPECT_EQ(QStringLiteral("USA"), editor->CountryCombo->currentText());
  editor->StateCombo->setEditText(QString());
  EXPECT_EQ(QStringLiteral("USA"), editor->CountryCombo->currentText());

  editor->LastNameEdit->clear();
  // Typing drops the leading blank and capitalises each word, so " van berg" becomes "Van Berg".
  TypeKeys(editor->LastNameEdit, QStringLiteral(" van berg"));
  EXPECT_EQ(QStringLiteral("Van Berg"), editor->LastNameEdit->text());
  // The x is swallowed and the f is taken as F, so only the last key leaves a mark.
  TypeKeys(editor->GenderCombo, QStringLiteral("xf"));
  EXPECT_EQ(QStringLiteral("F"), editor->GenderCombo->currentText());

  // Limits hold for typing; a longer name the race holds stays whole.
  TypeKeys(editor->LastNameEdit, QStringLiteral("sson and more letters"));
  // "Van Berg" has 8 characters and 21 more are typed; the 29 stop at 20.
  EXPECT_EQ(20, editor->LastNameEdit->text().size());
  // This name has 24 characters. A maximum length set on the line edit would cut it on loading as
  // well, and OK would then write the shortened name back, so the limit has to act on typed keys
  // only.
  Comp(QStringLiteral("2")).LastName = QStringLiteral("Abcdefghij Klmnopqrstuvw");
  Open(QStringLiteral("2"));
  EXPECT_EQ(QStringLiteral("Abcdefghij Klmnopqrstuvw"), editor->LastNameEdit->text());
  editor->OKButton->click();
  editor->CompFromEditForm(Comp(QStringLiteral("2")));
  EXPECT_EQ(QStringLiteral("Abcdefghij Klmnopqrstuvw"), Comp(QStringLiteral("2")).LastName);
  Open(QStringLiteral("1"));

  // Unlike a duplicate bib, an address without an @ is reported but left in the field for
  // correction.
  editor->EMailEdit->setText(QStringLiteral("ann.example"));
  DialogScript::ExpectMessage(QStringLiteral("ann.example\r\rInvalid EMail address"));
  editor->EMailEditExit();
  EXPECT_EQ(QStringLiteral("ann.example"), editor->EMailEdit->text());

  // Enter moves on to the next visible field; hidden ones are passed over.
  editor->show();
  editor->activateWindow();
  editor->FirstNameEdit->setFocus();
  KeyClick(editor->FirstNameEdit, Qt::Key_Return);
  EXPECT_EQ(editor->InitialEdit, editor->focusWidget());
  KeyClick(editor->InitialEdit, Qt::Key_Return);
  EXPECT_EQ(editor->StateCombo, editor->focusWidget()) << "address and city are not used";
  editor->StateCombo->setEditText(QString());
  // Two typed lower-case letters are enough to complete the state to its full list entry.
  TypeKeys(editor->StateCombo, QStringLiteral("ny"));
  EXPECT_EQ(QStringLiteral("NY (New York)"), editor->StateCombo->currentText());
  Grab(editor.get(), QStringLiteral("EditComp"));

  // The question is asked both times; Cancel must leave the fields alone and OK must empty them.
  DialogScript::ExpectMessage(QStringLiteral("This will clear all the data for this competitor\r\rClear ?"), mrCancel);
  editor->ClearButtonClick();
  EXPECT_FALSE(editor->LastNameEdit->text().isEmpty());
  DialogScript::ExpectMessage(QStringLiteral("This will clear all the data for this competitor\r\rClear ?"), mrOk);
  editor->ClearButtonClick();
  EXPECT_TRUE(editor->LastNameEdit->text().isEmpty());
  // The original bib outlives the clearing, so the editor still knows whose record it is editing.
  EXPECT_EQ(QStringLiteral("1"), editor->OriginalBib);
  editor->hide();
}

TEST_F(EditCompFormTest, UscsaRules) {
  RaceOptions.USCSACheckBox = true;
  RaceOptions.MemberUsed = true;
  // An empty class in the race shows as "Unscored/Guest", which the checks below treat as the
  // racer without a number.
  Comp(QStringLiteral("1")).Class.clear();
  Open(QStringLiteral("1"));
  EXPECT_EQ(QStringLiteral("USCSA Number"), editor->MemberLabel->text());
  EXPECT_EQ(QStringLiteral("Unscored/Guest"), editor->ClassCombo->currentText());
  // While no competitor list is loaded a number cannot be checked, so it is refused and the field
  // emptied.
  editor->MemberEdit->setText(QStringLiteral("123"));
  DialogScript::ExpectMessage(QString::fromUtf8(kUSCSAListMissingMessage));
  editor->MemberEditExit();
  EXPECT_TRUE(editor->MemberEdit->text().isEmpty());

  // Class A needs a USCSA number. The number was just emptied, so the change handler puts the
  // class back to "Unscored/Guest".
  editor->ClassCombo->setCurrentIndex(editor->ClassCombo->findText(QStringLiteral("A")));
  DialogScript::ExpectMessage(QString::fromUtf8(kUSCSANeedsNumberMessage));
  editor->ClassComboChange();
  EXPECT_EQ(QStringLiteral("Unscored/Guest"), editor->ClassCombo->currentText());
  // A team does not go with an unscored racer, so leaving the field empties it after the message.
  editor->TeamCombo->setEditText(QStringLiteral("UVM"));
  DialogScript::ExpectMessage(QString::fromUtf8(kUSCSATeamBlankMessage));
  editor->ClassOrTeamExit();
  EXPECT_TRUE(editor->TeamCombo->currentText().isEmpty());

  // With a list: matches by last name, a click fills the fields; a number
  // not in the list is refused.
  AddUSCSAEntry({QStringLiteral("501"), QStringLiteral("Berg"), QStringLiteral("Ann"), QStringLiteral("UVM")});
  AddUSCSAEntry({QStringLiteral("502"), QStringLiteral("Bergman"), QStringLiteral("Bo"), QStringLiteral("MIT")});
  editor->LastNameEdit->clear();
  TypeKeys(editor->LastNameEdit, QStringLiteral("ber"));
  EXPECT_FALSE(editor->USCSAMatchBox->isHidden());
  EXPECT_EQ(QStringLiteral("USCSA Competitors (2 matches, click to select)"), editor->USCSAMatchBox->title());
  // The model's rows start below the heading while MatchGridClick counts the heading as row 0.
  // Model row 1 and click row 2 are therefore the same match, Bo Bergman.
  EXPECT_EQ(QStringLiteral("Bo"), editor->MatchGrid->model()->index(1, 1).data().toString());
  editor->MatchGridClick(2);
  EXPECT_EQ(QStringLiteral("502"), editor->MemberEdit->text());
  EXPECT_EQ(QStringLiteral("Bergman"), editor->LastNameEdit->text());
  EXPECT_EQ(QStringLiteral("MIT"), editor->TeamCombo->currentText());
  EXPECT_TRUE(editor->USCSAMatchBox->isHidden());
  editor->MemberEdit->setText(QStringLiteral("999"));
  DialogScript::ExpectMessage(
      QStringLiteral("999\r\rThis is not a valid USCSA number in the current USCSA Competitor List!"));
  editor->MemberEditExit();
  EXPECT_TRUE(editor->MemberEdit->text().isEmpty());
  // The list is shared by the whole program; the refusals at the start of this test depend on
  // finding none loaded.
  ClearUSCSAList();
}

TEST_F(EditCompFormTest, ResultGridClicksRunTheDialogs) {
  // The run starts at 9:00:00 and lasts 61.234 s. With the 2 s penalty it comes to 63.234 s, which
  // the time edit below shows as 1:03.23.
  Comp(QStringLiteral("1")).Results = {RaceFixtureRun(61'234)};
  Comp(QStringLiteral("1")).Results[0].Penalty = 2000;
  Open(QStringLiteral("1"));
  QTableView* grid = editor->ResultGrid;
  // Three rows: the heading, run 1 and the "add" row. Mouse rows count the heading, so a click on
  // row n means run n, and the row after the last run is "add".
  EXPECT_EQ(3, editor->ResultData->RowCount());
  EXPECT_EQ(45, grid->columnWidth(0));
  EXPECT_EQ(220, grid->columnWidth(1));
  EXPECT_EQ(QStringLiteral("add"), grid->model()->index(1, 0).data().toString());

  // "add", left: the time edit with an empty text adds nothing.
  Answer<TEditTimeForm>([](TEditTimeForm* d) {
    EXPECT_EQ(QStringLiteral("Edit Time for Bib 1, Result # 2"), d->windowTitle());
    EXPECT_TRUE(d->ElapsedEdit->text().isEmpty());
    EXPECT_TRUE(d->CourseRadio->isHidden());
    d->OKButton->click();
  });
  // The call runs the dialog to its end before it returns, so the count can be checked at once.
  editor->ResultGridMouseDown(Qt::LeftButton, 2, QPoint(5, 5));
  EXPECT_EQ(1, editor->TimeData.Count());

  // "add", left, a time typed: a run with that finish and no start.
  Answer<TEditTimeForm>([](TEditTimeForm* d) {
    d->ElapsedEdit->setText(QStringLiteral("1:23.45"));
    d->OKButton->click();
  });
  editor->ResultGridMouseDown(Qt::LeftButton, 2, QPoint(5, 5));
  ASSERT_EQ(2, editor->TimeData.Count());
  EXPECT_EQ(StatusTime, editor->TimeData.Run(2).Status);
  EXPECT_EQ(0, editor->TimeData.Run(2).Start);
  // 1:23.45 is 83.45 s or 83'450 ms. With a start of 0 the finish is the elapsed time itself.
  EXPECT_EQ(83'450, editor->TimeData.Run(2).Finish);

  // Run 1: the time edit, then "TOD Edit", OK without an edit: unchanged,
  // the thousandths and the penalty included.
  const TimeType before = editor->TimeData.Run(1);
  // The dialogs nest: the inner answer is queued from within the outer one, just before the button
  // that opens the time-of-day edit is clicked.
  Answer<TEditTimeForm>([](TEditTimeForm* d) {
    EXPECT_EQ(QStringLiteral("1:03.23"), d->ElapsedEdit->text());
    Answer<TEditTODForm>([](TEditTODForm* t) {
      EXPECT_EQ(QStringLiteral("9:00:00.000"), t->StartEdit->text());
      EXPECT_EQ(QStringLiteral("9:01:01.234"), t->FinishEdit->text());
      EXPECT_TRUE(t->StatusItem[1]->isChecked());
      EXPECT_TRUE(t->PenaltyEdit->isHidden());
      t->OKButton->click();
    });
    d->TODEditButton->click();
  });
  editor->ResultGridMouseDown(Qt::LeftButton, 1, QPoint(5, 5));
  // The time edit shows hundredths with the penalty added in. Reading its text back would store
  // 63.230 s in place of 61.234 s and a separate penalty, so an unedited OK has to return the
  // record itself.
  EXPECT_TRUE(SameTimeRecord(before, editor->TimeData.Run(1)));

  // The menu: DNF on the "add" row, Delete on the "add" row.
  Answer<TTimeOptionsForm>([](TTimeOptionsForm* m) {
    EXPECT_EQ(QStringLiteral("Time Options"), m->windowTitle());
    m->Entry[3]->click();
  });
  // With two runs the "add" row is row 3, and choosing DNF there appends a third run that has a
  // status but no typed time.
  editor->ResultGridMouseDown(Qt::RightButton, 3, QPoint(5, 5));
  ASSERT_EQ(3, editor->TimeData.Count());
  EXPECT_EQ(StatusDNF, editor->TimeData.Run(3).Status);
  EXPECT_EQ(QStringLiteral("        DNF"), editor->ResultData->Cell(1, 3));
  // Delete on the "add" row, now row 4, has no run to remove, so the count stays at 3.
  Answer<TTimeOptionsForm>([](TTimeOptionsForm* m) { m->Entry[6]->click(); });
  editor->ResultGridMouseDown(Qt::RightButton, 4, QPoint(5, 5));
  EXPECT_EQ(3, editor->TimeData.Count());
  // "delete" in the time edit removes the run.
  Answer<TEditTimeForm>([](TEditTimeForm* d) { d->DeleteButton->click(); });
  editor->ResultGridMouseDown(Qt::LeftButton, 3, QPoint(5, 5));
  EXPECT_EQ(2, editor->TimeData.Count());
}

TEST_F(EditCompFormTest, TimeOfDayDialogs) {
  TEditTODForm& tod = *editor->EditTODForm;
  // An empty record has no status, so no radio button is checked, which StatusRadioIndex reports
  // as -1.
  tod.T = TimeType{};
  tod.FormShow();
  EXPECT_EQ(-1, tod.StatusRadioIndex());
  tod.ElapsedEdit->setText(QStringLiteral("1:00.00"));
  ASSERT_TRUE(tod.FieldExit(tod.ElapsedEdit));
  // A start of 0 stands for no start, so an elapsed time entered alone gets a start of 1 ms. The
  // finish follows as 1 + 60'000 = 60'001 ms.
  EXPECT_EQ(QStringLiteral("0.001"), tod.StartEdit->text());
  EXPECT_EQ(QStringLiteral("1:00.001"), tod.FinishEdit->text());
  // Filling in times does not choose a status; OK stores StatusNone as long as the user has picked
  // none.
  EXPECT_EQ(-1, tod.StatusRadioIndex());
  tod.OKButtonClick();
  EXPECT_EQ(1, tod.T.Start);
  EXPECT_EQ(60'001, tod.T.Finish);
  EXPECT_EQ(StatusNone, tod.T.Status);

  // The penalty shows in a canoe-slalom race; a negative one is refused.
  RaceOptions.CanoeSlalomCheckBox = true;
  tod.FormShow();
  EXPECT_FALSE(tod.PenaltyEdit->isHidden());
  // A negative penalty is cleared without a message, whereas bad characters in a time raise one
  // and make FieldExit return false.
  tod.PenaltyEdit->setText(QStringLiteral("-3"));
  tod.FieldExit(tod.PenaltyEdit);
  EXPECT_TRUE(tod.PenaltyEdit->text().isEmpty());
  tod.StartEdit->setText(QStringLiteral("9:0x"));
  DialogScript::ExpectMessagePrefix(QStringLiteral("Invalid characters in Time"));
  EXPECT_FALSE(tod.FieldExit(tod.StartEdit));

  // Cross-country with 2 intermediates: lap labels, only two rows shown.
  RaceOptions.CanoeSlalomCheckBox = false;
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  TEditTODIntermediatesForm& ints = *editor->EditTODIntermediatesForm;
  ints.EditorNumIntermediates = 2;
  // The run lasts 18:30 with intermediates at 5:00 and 11:00. The laps are 5:00, then 11:00 - 5:00
  // = 6:00, then 18:30 - 11:00 = 7:30 to the finish, which fills the label after the last
  // intermediate.
  ints.T = RaceFixtureRun(18 * 60'000 + 30'000);
  ints.T.Int1 = ints.T.Start + 5 * 60'000;
  ints.T.Int2 = ints.T.Start + 11 * 60'000;
  ints.FormShow();
  EXPECT_FALSE(ints.AssignedStartEdit->isHidden());
  EXPECT_EQ(QStringLiteral("Lap Time"), ints.SplitHeadingLabel->text());
  EXPECT_FALSE(ints.IntEdit[2]->isHidden());
  EXPECT_TRUE(ints.IntEdit[3]->isHidden());
  EXPECT_TRUE(ints.STStartEdit[1]->isHidden());
  EXPECT_EQ(QStringLiteral("5:00.000"), ints.SplitLabel[1]->text());
  EXPECT_EQ(QStringLiteral("6:00.000"), ints.SplitLabel[2]->text());
  EXPECT_EQ(QStringLiteral("7:30.000"), ints.SplitLabel[3]->text());
  EXPECT_TRUE(ints.SplitLabel[4]->text().isEmpty());
  // Hidden rows keep their place.
  const QRect int2 = ints.IntEdit[2]->geometry();
  ints.EditorNumIntermediates = 10;
  ints.FormShow();
  EXPECT_EQ(int2, ints.IntEdit[2]->geometry());
  ints.show();
  Grab(&ints, QStringLiteral("EditTODIntermediates"));
  ints.hide();
  tod.show();
  Grab(&tod, QStringLiteral("EditTOD"));
  tod.hide();
  editor->EditTimeForm->show();
  Grab(editor->EditTimeForm, QStringLiteral("EditTime"));
  editor->EditTimeForm->hide();
  editor->TimeOptionsForm->show();
  Grab(editor->TimeOptionsForm, QStringLiteral("TimeOptions"));
  editor->TimeOptionsForm->hide();
}

// A run at 10:00 and one started 20 s before midnight whose finish the
// screens stored after its start: the time-of-day edit shows the finish as
// its time of day, and the shown time typed again is that same finish.
TEST_F(EditCompFormTest, TimeOfDayEditAcrossMidnight) {
  const struct {
    int32_t start, finish;
    const char* finishText;
    const char* typed;
  } cases[] = {
      {36'000'000, 36'055'000, "10:00:55.000", "10:00:55"},
      {86'380'000, 86'435'000, "35.000", "00:00:35"},
  };
  TEditTODForm& tod = *editor->EditTODForm;
  TEditTODIntermediatesForm& ints = *editor->EditTODIntermediatesForm;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TimeType run;
    run.Status = StatusTime;
    run.Start = c.start;
    run.Finish = c.finish;
    tod.T = run;
    tod.FormShow();
    EXPECT_EQ(QString::fromLatin1(c.finishText), tod.FinishEdit->text());
    EXPECT_EQ(QStringLiteral("55.00"), tod.ElapsedEdit->text());
    // In the second case the typed 00:00:35 is earlier than the start, so it has to be taken as
    // the next day and stored as 86'435'000, not 35'000. The run stays 55 s long.
    tod.FinishEdit->setText(QString::fromLatin1(c.typed));
    ASSERT_TRUE(tod.FieldExit(tod.FinishEdit));
    EXPECT_EQ(QStringLiteral("55.00"), tod.ElapsedEdit->text());
    tod.OKButtonClick();
    EXPECT_EQ(c.finish, tod.T.Finish);
    EXPECT_EQ(55'000, RunTime(tod.T));

    // The dialog with intermediates gets the same record and must show the same two texts.
    ints.EditorNumIntermediates = 0;
    ints.T = run;
    ints.FormShow();
    EXPECT_EQ(QString::fromLatin1(c.finishText), ints.FinishEdit->text());
    EXPECT_EQ(QStringLiteral("55.00"), ints.ElapsedEdit->text());
  }
  tod.show();
  Grab(&tod, QStringLiteral("EditTODMidnight"));
  tod.hide();
}

TEST_F(EditCompFormTest, ADragRunsStartLineCrossingAfterMidnight) {
  // A rolling drag race with one 66-foot trap: 0.985157 s across it is 45.67 mph.
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.RollingDragRaceCheckBox = true;
  Race.Intermediates.NumST = 1;
  // Trap lengths are held in hundredths of a foot, so 6600 is 66 feet.
  Race.Intermediates.STLength(1) = 6600;
  const struct {
    int32_t start;
    const char* crossingText;
  } cases[] = {
      {36'000'000, "10:00:00.985157"},
      {86'399'500, "0.485157"},
  };
  TEditTODIntermediatesForm& ints = *editor->EditTODIntermediatesForm;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crossingText);
    TimeType run;
    run.Status = StatusTime;
    run.Start = c.start;
    run.Finish = c.start + 5'980;
    run.StartOfSpeed(1) = c.start;
    // The product needs 64 bits: 36'000'000 ms is 36'000'000'000 µs, beyond an int32_t.
    run.MicroStartOfSpeed(1) = int64_t(c.start) * 1000;
    run.MicroEndOfSpeed(1) = int64_t(c.start) * 1000 + 985'157;
    // The millisecond field is the microsecond value cut down, so the trap seems to take 985 ms
    // there; the missing 157 µs exist only in the micro field.
    run.EndOfSpeed(1) = int32_t(run.MicroEndOfSpeed(1) / 1000);
    ints.EditorNumIntermediates = 0;
    ints.T = run;
    ints.FormShow();
    EXPECT_EQ(QString::fromLatin1(c.crossingText), ints.STEndEdit[1]->text());
    EXPECT_EQ(QStringLiteral(" 45.67 mph"), ints.STSpeedLabel[1]->text());
    // Typing the shown text again must give the same crossing, day change included, as the
    // comparison after OK checks.
    ints.STEndEdit[1]->setText(QString::fromLatin1(c.crossingText));
    ASSERT_TRUE(ints.FieldExit(ints.STEndEdit[1]));
    EXPECT_EQ(QStringLiteral(" 45.67 mph"), ints.STSpeedLabel[1]->text());
    ints.OKButtonClick();
    EXPECT_EQ(run.MicroEndOfSpeed(1), ints.T.MicroEndOfSpeed(1));
    // 66 feet in 0.985157 s is 45.678 mph, shown cut to 45.67. From whole milliseconds it would be
    // 45.685, so the tolerance of 0.0005 proves that the microseconds were used.
    EXPECT_NEAR(45.678, CalcSpeed(ints.T, 1), 0.0005);
  }
  ints.FormShow();
  ints.show();
  Grab(&ints, QStringLiteral("EditTODIntermediatesDragMidnight"));
  ints.hide();
}

TEST_F(EditCompFormTest, TheIdLookupFillsTheEditorFromTheService) {
  NORRVIK_REQUIRE_TOOL("openssl");
  ASSERT_TRUE(Service());
  RaceOptions.GenderUsed = RaceOptions.CityUsed = RaceOptions.BirthdateUsed = RaceOptions.AgeUsed = true;
  RaceOptions.RaceDatePicker = QDate(2027, 1, 10);
  Open(QStringLiteral("K9"));

  DialogScript::ExpectMessage(QStringLiteral("Must enter an ID to search for!!"));
  // An ID of blanks counts as empty, so the message comes and no request reaches the server.
  editor->SKIDEdit->setText(QStringLiteral("  "));
  editor->SKIDButtonClick();
  EXPECT_TRUE(server.requests.isEmpty());
  // K9 already has a last name, so the lookup asks before it overwrites; No stops it before it
  // starts.
  DialogScript::ExpectMessage(QStringLiteral("There is already data for this competitor, are you sure?"), mrNo);
  editor->SKIDEdit->setText(QStringLiteral("x"));
  editor->SKIDButtonClick();
  EXPECT_FALSE(editor->LookupPending());

  // A reply is 14 fields, each closed by a "|". The names come back capitalised, "lee" is cut to
  // the initial L, and the date is turned into month/day/year.
  server.replyBody = "88|SK&1|ann|lee|berg|F|stowe|Vermont|USA|2000-01-09|UVM|a|b|c|";
  DialogScript::ExpectMessage(QStringLiteral("There is already data for this competitor, are you sure?"), mrYes);
  ASSERT_TRUE(Search(QStringLiteral(" SK&1 ")));
  ASSERT_EQ(1, server.requests.size());
  // The blanks around the ID are trimmed and the & is sent as %26, as a bare & would end the
  // parameter after "SK".
  EXPECT_EQ("/live/SKIDLookup.php?SKID=SK%261", server.requests[0].path.toStdString());
  EXPECT_EQ(QStringLiteral("Ann"), editor->FirstNameEdit->text());
  EXPECT_EQ(QStringLiteral("Berg"), editor->LastNameEdit->text());
  EXPECT_EQ(QStringLiteral("L"), editor->InitialEdit->text());
  EXPECT_EQ(QStringLiteral("stowe"), editor->CityEdit->text());
  EXPECT_EQ(QStringLiteral("01/09/2000"), editor->BirthdateEdit->text());
  // Born on 9 January 2000, the racer turned 27 the day before the race date set above.
  EXPECT_EQ(QStringLiteral("27"), editor->AgeEdit->text());
  EXPECT_EQ(88, editor->SKLoginIDSave);
  EXPECT_TRUE(editor->EditPanel->isEnabled());

  // Replies that fill nothing, and failures that only the error log hears of.
  editor->FirstNameEdit->clear();
  editor->LastNameEdit->clear();
  // One field short, 13 in place of 14, so nothing is filled in. Text without separators is shown
  // to the user as the service's own message.
  server.replyBody = "1|2|3|4|5|6|7|8|9|10|11|12|13|";
  DialogScript::ExpectMessage(QStringLiteral("Incorrect data from Skarvo!"));
  ASSERT_TRUE(Search(QStringLiteral("7")));
  server.replyBody = "No such competitor";
  DialogScript::ExpectMessage(QStringLiteral("No such competitor"));
  ASSERT_TRUE(Search(QStringLiteral("7")));
  EXPECT_TRUE(editor->LastNameEdit->text().isEmpty());
  for (int status : {302, 404}) {
    ErrorLogText.clear();
    server.status = status;
    server.extraHeaders = "Location: " + server.url(QStringLiteral("/other")).toLatin1() + "\r\n";
    // This reply has all 14 fields, so only the status can be the reason for rejecting it. A 302
    // is logged as a failure and its Location is not followed.
    server.replyBody = "1|2|3|4|5|6|7|8|9|10|11|12|13|14|";
    ASSERT_TRUE(Search(QStringLiteral("7")));
    EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("HTTPS request failed (HTTP %1)").arg(status))) << ErrorLogText.toStdString();
    EXPECT_TRUE(editor->LastNameEdit->text().isEmpty());
  }
}

TEST_F(EditCompFormTest, TimingGoesOnDuringALookupAndItsFinishSurvivesOk) {
  NORRVIK_REQUIRE_TOOL("openssl");
  ASSERT_TRUE(Service());
  SingleCourseForm = new TSingleCourseForm();
  SingleCourseForm->show();
  ASSERT_TRUE(SingleCourseForm->SingleCourseTimer->isActive());
  // Puts bib 1 in the start grid and sends a start at 10:00, which moves it on course before the
  // editor opens.
  SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("1"));
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, k10h, k10h);
  ASSERT_TRUE(SingleCourse.BibOnCourse(QStringLiteral("1")));

  // Without names the lookup does not ask about existing data, so the search can start at once.
  Comp(QStringLiteral("1")).FirstName.clear();
  Comp(QStringLiteral("1")).LastName.clear();
  Open(QStringLiteral("1"));
  EXPECT_EQ(QString::fromUtf8(kOnCourseText), editor->TimesLabel->text());
  EXPECT_FALSE(editor->BibEdit->isEnabled());
  EXPECT_FALSE(editor->NoTimesLabel->isHidden());
  EXPECT_EQ(QStringLiteral("On Course"), editor->ResultData->Cell(1, 1));
  // No clicks on the run under way nor on "add".
  editor->ResultGridMouseDown(Qt::LeftButton, 1, QPoint(5, 5));
  editor->ResultGridMouseDown(Qt::LeftButton, 2, QPoint(5, 5));
  editor->CustomEdit[1]->setText(QStringLiteral("seed 4"));

  server.neverAnswer = true;
  // The reply never comes, so the lookup ends by this timeout. 1.5 s leaves room for the finish
  // queued after 100 ms and for the tick that takes it.
  HttpsResponseTimeoutMs = 1500;
  bool disabledWhileWaiting = false;
  // The finish comes in while the editor waits for the service.
  QTimer::singleShot(100, [&] {
    disabledWhileWaiting = editor->LookupPending() && !editor->EditPanel->isEnabled() && !editor->OKButton->isEnabled();
    TimingHub.TimeQueueAdd(2, k10h + 61'000, QString(), 0);
  });
  ErrorLogText.clear();
  ASSERT_TRUE(Search(QStringLiteral("42")));
  EXPECT_TRUE(disabledWhileWaiting);
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("timed out"))) << ErrorLogText.toStdString();
  // The finish went straight into the race record while the editor was still showing the
  // competitor as on course.
  ASSERT_EQ(1u, Comp(QStringLiteral("1")).Results.size());
  EXPECT_EQ(k10h + 61'000, Comp(QStringLiteral("1")).Results[0].Finish) << "the tick took the finish meanwhile";
  EXPECT_FALSE(SingleCourse.BibOnCourse(QStringLiteral("1")));

  editor->OKButton->click();
  ASSERT_EQ(mrOk, editor->result());
  // Writing the editor back must not replace the new result with the state loaded at opening. The
  // typed custom field is saved and the finish stays, still as one result.
  editor->CompFromEditForm(Comp(QStringLiteral("1")));
  ASSERT_EQ(1u, Comp(QStringLiteral("1")).Results.size());
  EXPECT_EQ(StatusTime, Comp(QStringLiteral("1")).Results[0].Status);
  EXPECT_EQ(k10h + 61'000, Comp(QStringLiteral("1")).Results[0].Finish);
  EXPECT_EQ(QStringLiteral("seed 4"), Comp(QStringLiteral("1")).Custom1);
}

TEST_F(EditCompFormTest, OptionalFieldsHideInPlaceAndGridsFollowTheRaceType) {
  RaceOptions.CityUsed = true;
  Open(QStringLiteral("1"));
  // Taken while zip and email are hidden, so the comparison below shows that hidden fields already
  // have their final place.
  const QRect zip = editor->ZipEdit->geometry();
  const QRect email = editor->EMailEdit->geometry();
  EXPECT_FALSE(editor->CityEdit->isHidden());
  EXPECT_TRUE(editor->ZipEdit->isHidden());
  EXPECT_TRUE(editor->IntermediatesComboBox->isHidden());
  RaceOptions.CityUsed = false;
  RaceOptions.ZipUsed = RaceOptions.EMailUsed = true;
  RaceOptions.RaceTypeRadio = kRaceTypeDual;
  RaceOptions.Custom2Used = true;
  RaceOptions.Custom2Edit = QStringLiteral("Club");
  Comp(QStringLiteral("1")).Results = {RaceFixtureRun(30'000)};
  Comp(QStringLiteral("1")).Results[0].Course = 1;
  Open(QStringLiteral("1"));
  EXPECT_TRUE(editor->CityEdit->isHidden());
  EXPECT_EQ(zip, editor->ZipEdit->geometry());
  EXPECT_EQ(email, editor->EMailEdit->geometry());
  EXPECT_EQ(QStringLiteral("Club"), editor->CustomLabel[2]->text());
  // A dual race puts a course column before the result. Cell takes column then row, with row 0 the
  // heading.
  EXPECT_EQ((QStringList{"Result#", "Course", "Result"}),
            (QStringList{editor->ResultData->Cell(0, 0), editor->ResultData->Cell(1, 0), editor->ResultData->Cell(2, 0)}));
  EXPECT_EQ(QStringLiteral("Blue"), editor->ResultData->Cell(1, 1));
  EXPECT_EQ(40, editor->ResultGrid->columnWidth(1));
  RaceOptions.RaceTypeRadio = kRaceTypeXC;
  Open(QStringLiteral("1"));
  EXPECT_FALSE(editor->IntermediatesComboBox->isHidden());
  // In cross-country this cell ends with the run's start time of day; only the last 10 characters
  // are compared, so what stands before it is left open.
  EXPECT_EQ(QStringLiteral(" 9:00:00.0"), editor->ResultData->Cell(2, 1).right(10));

  // Every field in use: nothing overlaps another.
  RaceOptions.USCSACheckBox = true;
  for (bool* used : {&RaceOptions.AddressUsed, &RaceOptions.CityUsed, &RaceOptions.StateUsed, &RaceOptions.ZipUsed,
                     &RaceOptions.CountryUsed, &RaceOptions.EMailUsed, &RaceOptions.AgeUsed, &RaceOptions.GenderUsed,
                     &RaceOptions.DistanceUsed, &RaceOptions.BirthdateUsed, &RaceOptions.MemberUsed})
    *used = true;
  for (int n = 1; n <= 6; ++n) RaceOptions.CustomUsed(n) = true;
  Open(QStringLiteral("1"));
  editor->show();
  QList<QWidget*> shown;
  // Only direct children are taken, because geometry is relative to the parent and widgets nested
  // deeper would be measured from another origin.
  for (QWidget* w : editor->EditPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden()) shown << w;
  // Starting j after i compares each pair once and never a widget with itself.
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->objectName().toStdString() << " " << shown[j]->objectName().toStdString();
  Grab(editor.get(), QStringLiteral("EditCompAll"));
  editor->hide();
}
}  // namespace
