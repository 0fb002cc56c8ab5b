// The live-results page of the real main window against a local HTTPS
// service: registration box and removal, password rules, the state lists,
// the logo list, messages, the link and the PDF upload.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/DefaultsFile.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/ui/TimingTest.h"
#include "core/ui/SoftwareUpdates.h"
#include "mainwindow/EMailRaceFile.h"
#include "mainwindow/ui/EMailRaceFile.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "devices/TimingHub.h"
#include "online/CaptureDiagnostics.h"
#include "online/LogoPreview.h"
#include "online/SKMessages.h"
#include "online/SKPage.h"
#include "online/SKRaceAuth.h"
#include "online/ui/CaptureDiagnostics.h"
#include "online/ui/LogoPreview.h"
#include "online/ui/PDFSaveName.h"
#include "online/ui/RTMessage.h"
#include "platform/SettingsStore.h"
#include "support/DialogScript.h"
#include "support/KeyClick.h"
#include "support/TestEnvironment.h"
#include "support/TlsTestServer.h"

namespace {
// Register puts this key into the race, the registration test's responder hands it out, and the
// tests compare it with the "k" field of what was posted.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// Reads one value from a form-encoded request body, undoing the percent escapes. A name that is
// not in the body gives an empty string, so an empty result does not tell a missing field from a
// blank one.
QString field(const QByteArray& body, const char* name) {
  return QUrlQuery(QString::fromLatin1(body)).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// The next modal dialog must be a D; act answers it.
template <class D>
void Answer(std::function<void(D*)> act) {
  // The zero timer fires once an event loop runs, which here is the loop of the modal dialog
  // itself. So Answer has to be called before the code that opens the dialog, which then blocks
  // until act closes it. The lambda holds act by value because Answer has returned long before it
  // runs.
  QTimer::singleShot(0, [act] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d) {
      ADD_FAILURE() << "expected dialog not shown";
      // Another dialog standing in the way is closed, or its loop would keep the test waiting for
      // good.
      if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
      return;
    }
    act(d);
  });
}
}  // namespace

// The local service runs only where a test certificate could be made.
#define REQUIRE_SERVICE()               \
  do {                                  \
    if (!tls.listening) {               \
      NORRVIK_REQUIRE_TOOL("openssl");  \
      GTEST_SKIP();                     \
    }                                   \
  } while (0)

// Gives each test a fresh main window over a temporary folder, with the global race, options and
// password emptied and the live-results address pointing at the local server. Tests set the
// globals, call the form's handlers or click its controls, and then look at three places: the
// globals, the widgets and the requests the server recorded. Expected dialogs must be announced
// before the action that opens them, since that action does not return until they are answered.
class SkarvoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // The settings root moves into the temporary folder before any WriteSetting, so what a test
    // writes there goes away with the folder.
    SetSettingsStoreRoot(tmp.filePath(QStringLiteral("settings")));
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    InitDefaults(Defaults);
    SettingsControls.SKPassword.clear();
    FileBusy = SaveHold = false;
    DataFolder = CurrentDataFolder = tmp.path() + QLatin1Char('/');
    RaceOptions.FileNameLabel = tmp.filePath(QStringLiteral("Cup.xml"));
    // When the server cannot start the address is left unset and set-up goes on: tests that need
    // no service still run, the others skip through REQUIRE_SERVICE.
    if (tls.Start())
      WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
                   tls.server.url(QStringLiteral("/sk")));
    // The hub form is made and published before the main form is built, and TearDown goes the
    // other way round. The unique_ptrs own the forms; the global pointers only borrow them.
    hub = std::make_unique<TTimingTestForm>();
    TimingTestForm = hub.get();
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    // The tests do not go through the window's start-up, so the start-up flag is cleared by hand.
    // While it is set, a click on the send box does not reach RaceOptions.
    form->DoingMainFormShow = false;
  }
  // Logo loads are waited for while the form still exists, and the cache is emptied so that the
  // next test does not start with this one's pictures. Each global pointer is set to null before
  // its form is destroyed, so it never points at a dead form.
  void TearDown() override {
    WaitForLogoLoads();
    ClearLogoCache();
    MainForm = nullptr;
    form.reset();
    TimingTestForm = nullptr;
    hub.reset();
    ClearRace(Race);
    RaceOptions = RaceOptionsType{};
    SettingsControls.SKPassword.clear();
  }
  // The three registration criteria met: listing, race name, a competitor.
  static void CompleteListing() {
    // Country, state and ski area together make the first criterion; HeaderLine1 is the race name.
    RaceOptions.RTCountryCombo = QStringLiteral("USA");
    RaceOptions.RTStateCombo = QStringLiteral("Vermont");
    RaceOptions.SKResortEdit = QStringLiteral("Stowe");
    RaceOptions.HeaderLine1 = QStringLiteral("Cup");
    int32_t slot = 0;
    AddCompetitor(QStringLiteral("7"), slot);
  }
  // Puts the race into the registered state directly, without asking the service, so it works in
  // tests that run offline. It can be called again after a removal to start over.
  void Register() {
    Race.RTRaceID = 1234;
    Race.SKRaceKey = kKey;
    EnsureRaceIDtwo(Race);
    // A mark on one competitor, so that a test can see whether a removal cleared what had been
    // sent or left it alone.
    Race.Comps[1].SKSent = QStringLiteral("sent");
    RaceOptions.SKSendDataCheckbox = true;
    // The page does not watch the globals; this call brings the controls into line with the values
    // just set.
    form->HideAndShowSK(false);
  }

  // Members are destroyed from the bottom up, so the folder outlasts the server and both forms
  // that use it.
  QTemporaryDir tmp;
  TlsTestServer tls;
  std::unique_ptr<TTimingTestForm> hub;
  std::unique_ptr<TMainForm> form;
};

TEST_F(SkarvoPageTest, StateListFollowsTheCountryOnEntry) {
  QComboBox* country = form->HeaderControls->RTCountryCombo;
  QComboBox* state = form->HeaderControls->RTStateCombo;
  // The count includes the closing "other": 52 is 51 names and "other". For Norway the list has
  // one entry, so the first and the last item are the same "other". The second row shows that
  // dots, case and outer spaces in the country do not matter.
  const struct {
    const char* country;
    int count;
    const char* first;
  } cases[] = {{"us", 52, "Alabama"}, {" U.S.A. ", 52, "Alabama"}, {"Canada", 11, "Alberta"}, {"Norway", 1, "other"}};
  for (const auto& c : cases) {
    country->setCurrentText(QString::fromLatin1(c.country));
    // Set before the list is refilled, to show that refilling keeps the text. For Canada and
    // Norway "Vermont" is not among the items and must stay all the same.
    state->setCurrentText(QStringLiteral("Vermont"));
    form->RTStateComboEnter();
    EXPECT_EQ(state->count(), c.count) << c.country;
    EXPECT_EQ(state->itemText(0), QString::fromLatin1(c.first)) << c.country;
    EXPECT_EQ(state->itemText(state->count() - 1), QStringLiteral("other"));
    EXPECT_EQ(state->currentText(), QStringLiteral("Vermont"));  // the race's text stays
    EXPECT_EQ(RaceOptions.RTStateCombo, QStringLiteral("Vermont"));
  }
  country->setCurrentText(QStringLiteral("USA"));
  form->RTStateComboEnter();
  // Iowa stands ahead of Georgia, so the list is not strictly alphabetical. The check pins these
  // positions; sorting the list would fail it.
  EXPECT_EQ(state->itemText(14), QStringLiteral("Iowa"));
  EXPECT_EQ(state->itemText(15), QStringLiteral("Georgia"));
  // The ski area takes no angle brackets from the keyboard.
  TypeKeys(form->HeaderControls->SKResortEdit, QStringLiteral("<Big> Hill"));
  // Ten characters were typed and the two brackets dropped, which leaves eight. The race option
  // follows the typing without the field being left.
  EXPECT_EQ(RaceOptions.SKResortEdit, QStringLiteral("Big Hill"));
}

TEST_F(SkarvoPageTest, PasswordRules) {
  QLineEdit* edit = form->SKPasswordEdit;
  // Each key goes into the setting at once, even while the password is still too short. The length
  // is checked on leaving the field, where three characters fail the minimum of four and the field
  // is emptied.
  TypeKeys(edit, QStringLiteral("ab1"));
  EXPECT_EQ(SettingsControls.SKPassword, QStringLiteral("ab1"));
  DialogScript::ExpectMessage(QStringLiteral("Password must be at least 4 characters long!"));
  form->SKPasswordEditExit();
  EXPECT_EQ(edit->text(), QString());
  // The defaults file lands in the temporary folder because SetUp pointed DataFolder there.
  EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("Defaults.xml"))));

  // A wrong character is caught at the key, not on leaving. The dash in "ab-" empties the whole
  // field, so the next password is typed into a blank one.
  DialogScript::ExpectMessage(QStringLiteral("Password may only include characters and digits!"));
  TypeKeys(edit, QStringLiteral("ab-"));
  EXPECT_EQ(edit->text(), QString());
  TypeKeys(edit, QStringLiteral("Ski2026"));
  form->SKPasswordEditExit();
  EXPECT_EQ(SettingsControls.SKPassword, QStringLiteral("Ski2026"));
  QFile stored(tmp.filePath(QStringLiteral("Defaults.xml")));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  // The element has to be in the file while the plain password is not. Checking only for the
  // missing password would also pass if nothing had been stored.
  const QByteArray xml = stored.readAll();
  EXPECT_TRUE(xml.contains("<SKPassword>"));
  EXPECT_FALSE(xml.contains("Ski2026"));  // kept scrambled
}

TEST_F(SkarvoPageTest, LogoListIsSplitAsTheServiceSendsIt) {
  REQUIRE_SERVICE();
  // The space after the first comma is deliberate: the list is split at commas and not trimmed, so
  // the second item is " Town.jpg" with its space.
  tls.server.replyBody = "Club.gif, Town.jpg,Ski Area.jpg";
  // The race's own logo is one the service does not list. It has to stay as the current text after
  // the list is loaded, without becoming a fourth item.
  RaceOptions.SKLeftLogoCombo = QStringLiteral("Mine.png");
  RaceFileHooks.SKLeftLogoComboChange();
  form->SKLoadLogosButtonClick();
  ASSERT_EQ(tls.server.requests.size(), 1);
  EXPECT_TRUE(tls.server.requests[0].path.endsWith("/sk/rtlogos.php"));
  EXPECT_EQ(field(tls.server.requests[0].body, "k"), QString());  // the logo list goes without the key
  for (QComboBox* c : {form->SKLeftLogoCombo, form->SKRightLogoCombo}) {
    ASSERT_EQ(c->count(), 3);
    EXPECT_EQ(c->itemText(0), QStringLiteral("Club.gif"));
    EXPECT_EQ(c->itemText(1), QStringLiteral(" Town.jpg"));
    EXPECT_EQ(c->itemText(2), QStringLiteral("Ski Area.jpg"));
  }
  EXPECT_EQ(form->SKLeftLogoCombo->currentText(), QStringLiteral("Mine.png"));
  // A choice from the list is the race's and its preview is asked for.
  form->SKLeftLogoCombo->setCurrentIndex(2);
  WaitForLogoLoads();
  EXPECT_EQ(RaceOptions.SKLeftLogoCombo, QStringLiteral("Ski Area.jpg"));
  EXPECT_TRUE(tls.server.requests.last().path.endsWith("/sk/includes/logos/Ski%20Area.jpg"));
  // Typing into the left list is swallowed; the right one takes it.
  TypeKeys(form->SKLeftLogoCombo->lineEdit(), QStringLiteral("x"));
  EXPECT_EQ(form->SKLeftLogoCombo->currentText(), QStringLiteral("Ski Area.jpg"));

  tls.server.neverAnswer = true;
  tls.server.status = 500;
  tls.server.neverAnswer = false;
  DialogScript::ExpectMessage(QStringLiteral("Error connecting to site"));
  form->SKLoadLogosButtonClick();
  // A failed load leaves the three names from the earlier one in place instead of emptying the
  // list.
  EXPECT_EQ(form->SKLeftLogoCombo->count(), 3);
}

TEST_F(SkarvoPageTest, RemovingTheRaceFromTheService) {
  REQUIRE_SERVICE();
  // A reply without a leading star is shown to the operator word for word. With a star, "*deleted"
  // counts as removed and "*x" gives the general failure message.
  const struct {
    const char* reply;
    const char* message;
    bool removed;
  } cases[] = {
      {"oops", "oops", false},
      {"*x", "Unable to delete the race listing", false},
      {"*deleted", "This race has been removed from Skarvo", true},
  };
  for (const auto& c : cases) {
    // Each pass leaves the box unchecked, and the last one clears the registration too.
    // Registering again checks the box, so that the click below unchecks it and starts a removal.
    Register();
    ASSERT_TRUE(form->SKLinkLabel2->isVisible() || !form->isVisible());
    tls.server.replyBody = c.reply;
    // The two messages are queued in the order they appear: first the question, answered with OK,
    // then the outcome.
    DialogScript::ExpectMessage(
        QStringLiteral("This will remove the race from Skarvo.\r\rContinue?  (this may take a few seconds)"), mrOk);
    DialogScript::ExpectMessage(QString::fromLatin1(c.message));
    form->SKSendDataCheckbox->click();
    const RecordedRequest& r = tls.server.requests.last();
    EXPECT_TRUE(r.path.endsWith("/sk/rtdelete.php"));
    EXPECT_EQ(field(r.body, "R"), QStringLiteral("1234"));
    EXPECT_EQ(field(r.body, "k"), kKey);
    // Compares two truth values, so one line covers both results: the race number is 0 exactly
    // when the case expects a removal.
    EXPECT_EQ(Race.RTRaceID == 0, c.removed) << c.reply;
    EXPECT_EQ(Race.Comps[1].SKSent.isEmpty(), c.removed);
    // The box ends up unchecked whether or not the service agreed; whether the race is still
    // registered shows in its number and in the timer, not in the box.
    EXPECT_FALSE(form->SKSendDataCheckbox->isChecked());
    EXPECT_FALSE(RaceOptions.SKSendDataCheckbox);
    // Still registered: the sync goes on, with the box unchecked.
    EXPECT_EQ(form->SKTimer->isActive(), !c.removed) << c.reply;
  }
  // Nothing in this test saves the race itself, so the file at this path comes from the removal.
  EXPECT_TRUE(QFile::exists(RaceOptions.FileNameLabel));

  // The service cannot be reached: the race stays listed, and says so.
  Register();
  // The address is changed after Register, to a loopback port where no server is expected to
  // listen, so the connection fails at once and not by a time limit.
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsServiceSetting),
               QStringLiteral("https://127.0.0.1:1/sk"));
  DialogScript::ExpectMessage(
      QStringLiteral("This will remove the race from Skarvo.\r\rContinue?  (this may take a few seconds)"), mrOk);
  DialogScript::ExpectMessage(QStringLiteral("Error connecting to site"));
  form->SKSendDataCheckbox->click();
  EXPECT_EQ(Race.RTRaceID, 1234);
  EXPECT_TRUE(form->SKTimer->isActive());
}

TEST_F(SkarvoPageTest, CancelOrTheProgramSettingTheBoxRemovesNothing) {
  Register();
  // Counting before and comparing after lets this test run without the service too, where both
  // counts are 0.
  const int before = int(tls.server.requests.size());
  DialogScript::ExpectMessage(
      QStringLiteral("This will remove the race from Skarvo.\r\rContinue?  (this may take a few seconds)"), mrCancel);
  form->SKSendDataCheckbox->click();
  // The click had already unchecked the box; answering Cancel has to put the check back.
  EXPECT_TRUE(form->SKSendDataCheckbox->isChecked());
  EXPECT_TRUE(RaceOptions.SKSendDataCheckbox);
  EXPECT_EQ(Race.RTRaceID, 1234);
  EXPECT_TRUE(form->SKTimer3->isActive());
  // A race opened with sending off sets the box by program: no question.
  RaceOptions.SKSendDataCheckbox = false;
  // No message is announced here, so a question asked by this call would be an unexpected dialog.
  form->HideAndShowSK(false);
  EXPECT_FALSE(form->SKSendDataCheckbox->isChecked());
  EXPECT_EQ(Race.RTRaceID, 1234);
  EXPECT_EQ(int(tls.server.requests.size()), before);
  // Ignored while the window starts up.
  form->DoingMainFormShow = true;
  // The box is unchecked at this point, so outside start-up this click would turn the option on.
  form->SKSendDataCheckbox->click();
  EXPECT_FALSE(RaceOptions.SKSendDataCheckbox);
}

TEST_F(SkarvoPageTest, RegistrationShowsTheRaceControls) {
  RaceOptions.SKSendDataCheckbox = true;
  form->HideAndShowSK(false);
  // The checks ask isHidden, not isVisible: the window is not shown in this test, so isVisible
  // would be false for every control whatever the page had done.
  EXPECT_FALSE(form->SKPanel->isHidden());
  EXPECT_TRUE(form->SKCriteria1->isHidden());
  // Checking the box is not enough to start the sync. The listing, race name and competitor are
  // still missing, and the timer starts once CompleteListing has filled them in and the criteria
  // are looked at again.
  EXPECT_FALSE(form->SKTimer->isActive());
  EXPECT_FALSE(form->SKMessageButton->isEnabled());
  EXPECT_FALSE(form->SKManageReportsButton->isEnabled());
  EXPECT_TRUE(form->SKLinkLabel2->isHidden());
  CompleteListing();
  form->HideAndShowSKCriteria();
  EXPECT_TRUE(form->SKCriteriaMet());
  EXPECT_TRUE(form->SKTimer->isActive());
  Register();
  // Once registered, the panel gives way to the link and the controls that need a race number.
  EXPECT_TRUE(form->SKPanel->isHidden());
  EXPECT_FALSE(form->SKLinkLabel2->isHidden());
  EXPECT_FALSE(form->SKSuspendSending->isHidden());
  for (QPushButton* b :
       {form->SKMessageButton, form->SKManageReportsButton, form->SKUploadPDFButton, form->SKResendAllData})
    EXPECT_TRUE(b->isEnabled());
  // The link is built from the service address, which SetUp writes only when the server runs. The
  // rest of the test does not depend on it.
  if (tls.listening) {
    EXPECT_EQ(form->SKLinkLabel2->toolTip(), tls.server.url(QStringLiteral("/sk/race2.php?r=1234")));
    DialogScript::ExpectMessage(QStringLiteral("Link has been copied to clipboard"));
    form->SKLink2ClipboardClick();
    EXPECT_EQ(QApplication::clipboard()->text(), tls.server.url(QStringLiteral("/sk/race2.php?r=1234")));
    EXPECT_TRUE(form->DummyClipboardEdit->text().isEmpty());
  }
  form->SKSuspendSending->click();
  EXPECT_TRUE(RaceOptions.SKSuspendSending);
}

TEST_F(SkarvoPageTest, MessagesAreQueued) {
  // The queue is global and not reset by SetUp, so it is emptied here and again at the end.
  ResetRTQueue();
  // The message text is the same in all four cases; what is queued depends on the radio button.
  // The first sends an empty text, the third carries the minutes in RTWho (15), and the fourth
  // puts -1 there.
  const struct {
    int radio;
    const char* minutes;
    int32_t who;
    const char* sent;
  } cases[] = {{1, "5", 0, ""}, {2, "5", 0, "First run is complete"}, {3, "15", 15, "First run is complete"},
               {4, "5", -1, "First run is complete"}};
  for (const auto& c : cases) {
    TRTMessageForm m;
    m.MessageCombo->setCurrentText(QStringLiteral("First run is complete"));
    // The null at index 0 lets the case's radio number, 1 to 4, serve as the index.
    QRadioButton* radios[] = {nullptr, m.RadioButton1, m.RadioButton2, m.RadioButton3, m.RadioButton4};
    radios[c.radio]->click();
    m.MinutesCombo->setCurrentText(QString::fromLatin1(c.minutes));
    // If the key were taken, the third case would no longer queue 15.
    TypeKeys(m.MinutesCombo->lineEdit(), QStringLiteral("7"));  // only the list's values
    m.SendButton->click();
    // RTQueueNext is the slot after the newest entry. Looking one back works because the queue was
    // just reset and something has been sent.
    const RTQueueType& e = RTQueue[RTQueueNext - 1];
    EXPECT_EQ(e.RTTask, QLatin1Char('M'));
    EXPECT_EQ(e.RTWho, c.who) << c.radio;
    EXPECT_EQ(e.RTToSend, QString::fromLatin1(c.sent)) << c.radio;
  }
  EXPECT_EQ(RTQueueCount(), 4);
  ResetRTQueue();
}

TEST_F(SkarvoPageTest, UploadingAPdf) {
  REQUIRE_SERVICE();
  Register();
  // At 18 characters the name is under the limit of 20, so the dialog proposes it whole. The
  // 30-letter name below is cut to 20, and the folder and the ".pdf" go in either case.
  const QString pdf = tmp.filePath(QStringLiteral("Final Results 2026.pdf"));  // 18 + ".pdf"
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Five bytes, one of them not printable. They are expected in "greport" as two hex digits and a
  // dot each: % is 25, P is 50, D is 44, F is 46 and the last byte 01.
  f.write("%PDF\x01");
  // Closed before the upload, so that the bytes are on disk when the page reads the file.
  f.close();
  EXPECT_EQ(SKPdfNameFromFile(QStringLiteral("C:/x/") + QString(30, QLatin1Char('n')) + QStringLiteral(".pdf")),
            QString(20, QLatin1Char('n')));
  EXPECT_EQ(SKPdfNameFromFile(QStringLiteral("Fifteen_chars_x.pdf")), QStringLiteral("Fifteen_chars_x"));

  tls.server.replyBody = "OK";
  // The upload opens two dialogs in turn, the file choice and then the name, and both answers have
  // to be ready before the click.
  DialogScript::ExpectFile(FileDialogRequest::Open, pdf);
  Answer<TPDFSaveNameForm>([](TPDFSaveNameForm* d) {
    EXPECT_EQ(d->FNameLabel->text(), QStringLiteral("Final Results 2026.pdf"));
    EXPECT_EQ(d->FNameEdit->text(), QStringLiteral("Final Results 2026"));
    // The typed name has a colon and an ampersand in it; the check on "RName" asks that the
    // ampersand does not reach the service.
    d->FNameEdit->setText(QStringLiteral("Finals: A&B"));
    d->accept();
  });
  form->UploadUserPDFtoSkarvo1Click();
  ASSERT_FALSE(tls.server.requests.isEmpty());
  const RecordedRequest& r = tls.server.requests.last();
  EXPECT_TRUE(r.path.endsWith("/sk/graphicsFileUpload.php"));
  EXPECT_EQ(field(r.body, "RTID"), QStringLiteral("1234"));
  EXPECT_EQ(field(r.body, "greport"), QStringLiteral("25.50.44.46.01."));
  EXPECT_EQ(field(r.body, "k"), kKey);
  EXPECT_FALSE(field(r.body, "RName").contains(QLatin1Char('&')));

  // A refused upload is told, not taken for done.
  tls.server.replyBody = "Error: file too large";
  DialogScript::ExpectFile(FileDialogRequest::Open, pdf);
  Answer<TPDFSaveNameForm>([](TPDFSaveNameForm* d) { d->accept(); });
  DialogScript::ExpectMessage(QStringLiteral("The PDF was not uploaded to Skarvo:\r\rError: file too large"));
  form->UploadUserPDFtoSkarvo1Click();
  // Now the HTTP status refuses the upload, and the message starts differently from the one that
  // quotes the reply. Only its beginning is compared.
  tls.server.status = 403;
  DialogScript::ExpectFile(FileDialogRequest::Open, pdf);
  Answer<TPDFSaveNameForm>([](TPDFSaveNameForm* d) { d->accept(); });
  DialogScript::ExpectMessagePrefix(QStringLiteral("The PDF was not uploaded to Skarvo:\r\rSkarvo rejected"));
  form->UploadUserPDFtoSkarvo1Click();
  // Cancelled at either step: nothing goes.
  const auto sent = tls.server.requests.size();
  // No path stands for a cancelled file choice. The name dialog does not follow, so no Answer is
  // set up for it.
  DialogScript::ExpectFile(FileDialogRequest::Open, std::nullopt);
  form->UploadUserPDFtoSkarvo1Click();
  DialogScript::ExpectFile(FileDialogRequest::Open, pdf);
  Answer<TPDFSaveNameForm>([](TPDFSaveNameForm* d) { d->reject(); });
  form->UploadUserPDFtoSkarvo1Click();
  EXPECT_EQ(tls.server.requests.size(), sent);
}

TEST_F(SkarvoPageTest, HelpTexts) {
  DialogScript::ExpectMessagePrefix(QStringLiteral("On Skarvo by default the first columns of a \"Norrvik\" timed race"));
  // The help buttons are looked up by object name. Renaming one makes findChild return null and
  // this line crash, not merely fail.
  form->findChild<QPushButton*>(QStringLiteral("SKColumnUseButton"))->click();
  DialogScript::ExpectMessagePrefix(QStringLiteral("You don't have to enter a Password to register your race."));
  form->findChild<QPushButton*>(QStringLiteral("SKPasswordHelpButton"))->click();
}

// Diagnostics: switched on from the Help menu's dialog, offered at close.
using DiagnosticsWindowTest = SkarvoPageTest;

TEST_F(DiagnosticsWindowTest, CaptureSwitchedOnFromTheDialog) {
  // SetUp does not name the capture switch or the collected text, so the tests that use them set
  // both at the start and put them back at the end.
  SettingsControls.CaptureDiagnostics = false;
  Diagnostics.clear();
  // Set before capture is switched on, because switching it on writes the header line into the
  // opening text checked below.
  RaceOptions.HeaderLine1 = QStringLiteral("Spring Cup");
  Answer<TCaptureDiagnosticsForm>([](TCaptureDiagnosticsForm* d) {
    EXPECT_FALSE(d->CaptureCheckBox->isChecked());
    EXPECT_TRUE(d->ExplanationLabel->text().startsWith(QStringLiteral("If checked: When the software is closed")));
    d->CaptureCheckBox->click();
    d->accept();
  });
  // Through the Help menu's item, as the operator opens it.
  ASSERT_TRUE(CaptureDiagnosticsHooks.CaptureDiagnostics1Click);
  form->CaptureDiagnostics1->trigger();
  EXPECT_TRUE(SettingsControls.CaptureDiagnostics);
  EXPECT_TRUE(Diagnostics.startsWith(QStringLiteral("Ver 27.01  Rev 1  Sub Rev 2\rHeader 1: Spring Cup\r")));
  QFile stored(tmp.filePath(QStringLiteral("Defaults.xml")));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_TRUE(stored.readAll().contains("CaptureDiagnostics"));
  // The timing hub's lines come in while it is on.
  TimingHub.hooks.AddToDiagnostics(QStringLiteral("hub line"));
  // The line was passed without an ending; the closing \r is added when it is collected.
  EXPECT_TRUE(Diagnostics.endsWith(QStringLiteral("hub line\r")));
  SettingsControls.CaptureDiagnostics = false;
  Diagnostics.clear();
}

TEST_F(DiagnosticsWindowTest, CapturedLinesAreOfferedAtCloseAndEmptied) {
  REQUIRE_SERVICE();
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kDiagnosticsCaptureSetting),
               tls.server.url(QStringLiteral("/diag.php")));
  tls.server.replyBody = "Thank you, received";
  // Capture off: nothing is offered, whatever was kept.
  SettingsControls.CaptureDiagnostics = false;
  Diagnostics = QStringLiteral("old\r");
  // A guard for a dialog that should not come: it fails the test and closes the dialog, which
  // would otherwise block the call below.
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a dialog was offered";
      d->reject();
    }
  });
  form->SendDiagnosticsAtClose();
  // With no dialog the guard is still waiting. Left there, it would fire in the next dialog's
  // loop, ahead of the Answer set up for it, and fail the test wrongly.
  QApplication::processEvents();  // the guard has had its turn
  EXPECT_TRUE(tls.server.requests.isEmpty());

  SettingsControls.CaptureDiagnostics = true;
  Diagnostics = QStringLiteral("Ver 27.01\rline & more\r");
  Answer<TCaptureDiagnosticsSendForm>([](TCaptureDiagnosticsSendForm* d) {
    d->NameEdit->setText(QStringLiteral("Al, Bo"));
    d->EmailEdit->setText(QStringLiteral("al@club.org"));
    d->CommentsEdit->setText(QStringLiteral("it's slow, then stuck"));
    d->findChild<QPushButton*>(QStringLiteral("SendButton"))->click();
  });
  DialogScript::ExpectMessage(QStringLiteral("Thank you, received"));
  // Goes through the window's close handler this time, which shows that closing leads to the same
  // offer as calling SendDiagnosticsAtClose directly.
  form->FormClose();
  ASSERT_EQ(tls.server.requests.size(), 1);
  const QByteArray body = tls.server.requests[0].body;
  EXPECT_EQ(field(body, "software"), QStringLiteral("Norrvik"));
  // In the typed fields a comma becomes " -" and an apostrophe a backtick: "Al, Bo" arrives as "Al
  // - Bo". The collected lines in "data" arrive unchanged, with their ampersand and \r.
  EXPECT_EQ(field(body, "name"), QStringLiteral("Al - Bo"));
  EXPECT_EQ(field(body, "email"), QStringLiteral("al@club.org"));
  EXPECT_EQ(field(body, "comment"), QStringLiteral("it`s slow - then stuck"));
  EXPECT_EQ(field(body, "data"), QStringLiteral("Ver 27.01\rline & more\r"));
  EXPECT_TRUE(Diagnostics.isEmpty());

  // "Don't Send": nothing goes, and the lines are gone all the same.
  Diagnostics = QStringLiteral("x\r");
  Answer<TCaptureDiagnosticsSendForm>([](TCaptureDiagnosticsSendForm* d) {
    d->findChild<QPushButton*>(QStringLiteral("DontSendButton"))->click();
  });
  form->SendDiagnosticsAtClose();
  // Still the one request from the close above.
  EXPECT_EQ(tls.server.requests.size(), 1);
  EXPECT_TRUE(Diagnostics.isEmpty());

  // No answer from the page: said so, not an empty box.
  Diagnostics = QStringLiteral("x\r");
  tls.server.status = 500;
  Answer<TCaptureDiagnosticsSendForm>([](TCaptureDiagnosticsSendForm* d) { d->accept(); });
  DialogScript::ExpectMessage(QStringLiteral("The diagnostics could not be sent."));
  form->SendDiagnosticsAtClose();
  SettingsControls.CaptureDiagnostics = false;
}

// The race file by e-mail through a local relay.
using EmailRaceFileWindowTest = SkarvoPageTest;

namespace {
// The relay's decoding of one "#XX" encoded value.
QString relayDecode(const QByteArray& raw) {
  QString out;
  const QString s = QString::fromLatin1(raw);
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != QLatin1Char('#')) {
      out += s[i];
      continue;
    }
    // j stops at the first character that is not a hex digit, or two places after the "#". For
    // "#26" at i = 0 it ends at 3, and the digits are the j - i - 1 = 2 characters in between.
    qsizetype j = i + 1;
    while (j < s.size() && j < i + 3 && QStringLiteral("0123456789ABCDEF").contains(s[j])) ++j;
    out += QChar(char16_t(s.mid(i + 1, j - i - 1).toUInt(nullptr, 16)));
    // The loop's own ++i then lands on j, the first character not yet used.
    i = j - 1;
  }
  return out;
}
// Splits first and decodes afterwards. An ampersand inside a value travels as "#26", so the plain
// ones are separators. A piece without a name before "=" is dropped, and for a repeated name the
// last value stays.
QMap<QString, QString> relayFields(const QByteArray& body) {
  QMap<QString, QString> f;
  for (const QByteArray& pair : body.split('&')) {
    const auto eq = pair.indexOf('=');
    if (eq > 0) f.insert(QString::fromLatin1(pair.left(eq)), relayDecode(pair.mid(eq + 1)));
  }
  return f;
}
}  // namespace

TEST_F(EmailRaceFileWindowTest, FileMenuItemAndChecks) {
  EXPECT_EQ(form->RmailRaceFile1->text(), QStringLiteral("Email Race File"));
  const auto items = form->File1->actions();
  // The stored size counts the actions up to and including Exit, so an item added ahead of Exit
  // has to raise it.
  EXPECT_EQ(form->FileMenuOriginalSize, int32_t(items.indexOf(form->Exit1)) + 1);
  EXPECT_LT(items.indexOf(form->RmailRaceFile1), items.indexOf(form->Exit1));

  // Emptied so that the recipient is missing when the dialog fills its fields.
  Defaults.EmailTo.clear();
  TEmailRaceFileForm dlg;
  dlg.FormShow();
  EXPECT_EQ(dlg.SubjectEdit->text(), QStringLiteral("Kestrune Norrvik Race File: Cup.xml"));
  EXPECT_TRUE(dlg.RaceKeyLabel->isHidden());
  // Two spaces count as no subject. Both faults are gathered into one message, and the sender,
  // which is filled in, is not listed.
  dlg.SubjectEdit->setText(QStringLiteral("  "));
  dlg.FromEdit->setText(QStringLiteral("me@club.org"));
  DialogScript::ExpectMessage(
      QStringLiteral("The following error(s) will need to be corrected before the file can be sent:\r\rMissing 'To' "
                     "Email address\rMissing 'Subject'\r"));
  dlg.OKButton->click();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(tls.server.requests.isEmpty());
  EXPECT_EQ(Defaults.EmailFromEmail, QStringLiteral("me@club.org"));  // kept even so

  WriteSetting(SettingsScope::Product, QString::fromLatin1(kSupportEmailSetting), QStringLiteral("help@maker.example"));
  dlg.SpeedButton1->click();
  EXPECT_EQ(dlg.ToEdit->text(), QStringLiteral("help@maker.example"));
  // The label about the key appears only once the race is registered, and FormShow has to run
  // again to notice it.
  Register();
  dlg.FormShow();
  EXPECT_FALSE(dlg.RaceKeyLabel->isHidden());
}

TEST_F(EmailRaceFileWindowTest, TheRaceFileGoesToTheRelay) {
  REQUIRE_SERVICE();
  int32_t slot = 0;
  AddCompetitor(QStringLiteral("7"), slot);
  // The name has a letter outside ASCII, an ampersand and a "#", the encoding's own marker, so
  // each would come back changed if it were sent unencoded.
  Race.Comps[slot].LastName = QStringLiteral("Åsa & Bo #1");
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kEmailRelaySetting),
               tls.server.url(QStringLiteral("/EmailFromSoftware.php")));
  tls.server.replyBody = "Email sent";
  TEmailRaceFileForm dlg;
  dlg.FormShow();
  dlg.ToEdit->setText(QStringLiteral("a@b.com; c@d.org"));
  dlg.FromEdit->setText(QStringLiteral("me@club.org"));
  dlg.FromNameEdit->setText(QStringLiteral("Timing Crew"));
  dlg.SubjectEdit->setText(QStringLiteral("Cup & Race"));
  dlg.Memo1->setPlainText(QStringLiteral("Line 1\nLine 2"));
  DialogScript::ExpectMessage(QStringLiteral("Email sent"));
  dlg.OKButton->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  ASSERT_EQ(tls.server.requests.size(), 1);
  const QByteArray body = tls.server.requests[0].body;
  // Looks at the raw bytes, before any decoding: the space is #20 and the ampersand #26, while the
  // plain "&" on either side separates the fields.
  EXPECT_TRUE(body.contains("&Subject=Cup#20#26#20Race&")) << body.left(300).toStdString();
  const QMap<QString, QString> f = relayFields(body);
  EXPECT_EQ(f.value(QStringLiteral("to")), QStringLiteral("a@b.com; c@d.org"));
  EXPECT_EQ(f.value(QStringLiteral("sendTo")), QStringLiteral("a@b.com; c@d.org"));
  EXPECT_EQ(f.value(QStringLiteral("FromName")), QStringLiteral("Timing Crew"));
  EXPECT_EQ(f.value(QStringLiteral("Body")), QStringLiteral("Line 1\nLine 2"));
  EXPECT_EQ(f.value(QStringLiteral("fileName")), QStringLiteral("Cup.xml"));
  // The file is read back from disk and compared whole with what was sent, so encoding and
  // decoding have to give back every character.
  QString onDisk;
  ASSERT_TRUE(EmailReadWholeFile(RaceOptions.FileNameLabel, onDisk));
  EXPECT_EQ(f.value(QStringLiteral("file")), onDisk);
  EXPECT_TRUE(onDisk.contains(QStringLiteral("Åsa &amp; Bo #1")) || onDisk.contains(QStringLiteral("Åsa & Bo #1")));

  // The relay does not answer: the operator is told, nothing else happens.
  tls.server.status = 500;
  // A new dialog with no field set by hand. It still gets past the check for missing entries,
  // since the addresses were kept from the sending before.
  TEmailRaceFileForm again;
  again.FormShow();
  DialogScript::ExpectMessagePrefix(QStringLiteral("Error sending email\r\rProbably because not online"));
  again.OKButton->click();
  // The dialog closes as accepted although the sending failed; only the message tells the
  // operator.
  EXPECT_EQ(again.result(), QDialog::Accepted);
}

// The race file carries the race's key to the live-results service: a relay
// address that is not HTTPS gets nothing, and the operator is told.
TEST_F(EmailRaceFileWindowTest, APlainHttpRelayGetsNothing) {
  // This server speaks plain HTTP and needs no certificate, so the test does not depend on
  // REQUIRE_SERVICE.
  LocalHttpServer plain;
  ASSERT_TRUE(plain.listen());
  Register();
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kEmailRelaySetting),
               plain.url(QStringLiteral("/EmailFromSoftware.php")));
  plain.replyBody = "Email sent";
  TEmailRaceFileForm dlg;
  dlg.FormShow();
  dlg.ToEdit->setText(QStringLiteral("a@b.com"));
  dlg.FromEdit->setText(QStringLiteral("me@club.org"));
  // The operator sees the same message as for a relay that cannot be reached; the real reason goes
  // to the error log, which is why logging is switched on for the click.
  DialogScript::ExpectMessagePrefix(QStringLiteral("Error sending email\r\rProbably because not online"));
  ErrorLogText.clear();
  // The switch is global, so its value is kept and put back after the click.
  const bool logging = ErrorLogEnabled;
  ErrorLogEnabled = true;
  dlg.OKButton->click();
  // Gives a connection that was made after all the chance to be recorded before the list is found
  // empty.
  QApplication::processEvents();
  ErrorLogEnabled = logging;
  EXPECT_TRUE(plain.requests.isEmpty());
  EXPECT_TRUE(ErrorLogText.contains(QStringLiteral("relay address is not HTTPS"))) << ErrorLogText.toStdString();
}

// Pictures of the page and its dialogs for a look by eye, written only when
// NORRVIK_SCREENSHOT_DIR names a folder.
TEST_F(SkarvoPageTest, Pictures) {
  const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "NORRVIK_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  const auto grab = [&](QWidget* w, const char* name) {
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QString::fromLatin1(name))));
  };
  // Showing the window is the program's start-up: no race there to open.
  TMainForm::SplashMs = 0;
  DialogScript::ExpectMessagePrefix(QStringLiteral("Unable to open race"));
  form->show();
  QApplication::processEvents();
  TMainForm::SplashMs = 3000;
  form->resize(1100, 720);
  form->PageControl1->setCurrentWidget(form->SkarvoPage);
  RaceOptions.SKSendDataCheckbox = true;
  form->HideAndShowSK(false);
  grab(form.get(), "skarvo-unregistered.png");
  Register();
  // Filled in by hand, so the pictures do not need the service.
  form->SKLeftLogoCombo->addItems({QStringLiteral("Club.gif"), QStringLiteral("Town.jpg")});
  grab(form.get(), "skarvo-registered.png");
  TRTMessageForm m;
  grab(&m, "rt-message.png");
  TPDFSaveNameForm p;
  p.FNameLabel->setText(QStringLiteral("Final Results 2026.pdf"));
  p.FNameEdit->setText(QStringLiteral("Final Results 2026"));
  grab(&p, "pdf-name.png");
  TEmailRaceFileForm e;
  grab(&e, "email-race-file.png");
  TCaptureDiagnosticsForm c;
  grab(&c, "capture-diagnostics.png");
  TCaptureDiagnosticsSendForm s;
  grab(&s, "send-diagnostics.png");
}

TEST_F(SkarvoPageTest, ARemovalAnsweredAfterAnotherRaceOpenedTouchesNothing) {
  REQUIRE_SERVICE();
  Register();
  // The window goes on while the service answers; here a race is opened
  // meanwhile (the generation moves on, as an open does).
  tls.server.responder = [](const RecordedRequest&, int&, QByteArray& body) {
    NewRaceGeneration();
    body = "*deleted";
  };
  // Only the question is announced. The late reply must not bring up the message that the race has
  // been removed.
  DialogScript::ExpectMessage(
      QStringLiteral("This will remove the race from Skarvo.\r\rContinue?  (this may take a few seconds)"), mrOk);
  form->SKSendDataCheckbox->click();
  EXPECT_EQ(Race.RTRaceID, 1234);
  EXPECT_EQ(Race.SKRaceKey, kKey);
  EXPECT_EQ(Race.Comps[1].SKSent, QStringLiteral("sent"));
}

// The page follows the registration as the sync's tick sees it: the tick
// after the service's registration reply offers the registered-only
// controls, without the race being opened again; a removal takes them away.
TEST_F(SkarvoPageTest, ThePageFollowsTheRegistrationWithinOneTick) {
  REQUIRE_SERVICE();
  // Answers as the service does at registration: a check value worked out from the posted "r",
  // then the race number, and the key only when the post came with id 0, giving "check~1234~key".
  // Requests to other pages keep the reply they had.
  tls.server.responder = [](const RecordedRequest& req, int&, QByteArray& body) {
    if (!req.path.endsWith("/SoftwareNorrvik2020.php")) return;
    body = QByteArray::number(SKReplyCheckValue(field(req.body, "r").toInt())) + "~1234";
    if (field(req.body, "id") == QLatin1String("0")) body += "~" + kKey.toLatin1();
  };
  CompleteListing();
  RaceOptions.SKSendDataCheckbox = true;
  form->HideAndShowSK(false);
  ASSERT_TRUE(form->SKTimer->isActive());

  // The registered-only controls come in two kinds: some are hidden and others merely disabled.
  // The widget's name goes into the failure text, since one line checks several.
  const auto expectRegistered = [&](bool registered, const char* when) {
    for (QWidget* w : std::initializer_list<QWidget*>{form->SKLinkLabel, form->SKLinkLabel2, form->SKLink2Clipboard,
                                                      form->SKSuspendSending})
      EXPECT_EQ(!w->isHidden(), registered) << when << ": " << w->objectName().toStdString();
    for (QPushButton* b :
         {form->SKResendAllData, form->SKMessageButton, form->SKManageReportsButton, form->SKUploadPDFButton})
      EXPECT_EQ(b->isEnabled(), registered) << when << ": " << b->objectName().toStdString();
    EXPECT_EQ(form->SKLinkLabel2->toolTip().isEmpty(), !registered) << when;
  };
  // The reply arrives through the event loop, so the wait has to keep it turning, for ten seconds
  // at most. An ASSERT inside a lambda leaves only the lambda; the ASSERTs after the call are what
  // stop the test.
  const auto waitForReply = [] {
    QDeadlineTimer deadline(10000);
    while (IsSKRequestPending() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(IsSKRequestPending()) << "no reply in 10 s";
  };

  expectRegistered(false, "before");
  form->SKTimerTimer();  // posts the header with id 0
  waitForReply();
  ASSERT_EQ(Race.RTRaceID, 1234);
  ASSERT_EQ(Race.SKRaceKey, kKey);
  // The reply filled in the race; this second tick is the one that has to bring the page up to
  // date.
  form->SKTimerTimer();
  expectRegistered(true, "the tick after the registration reply");
  EXPECT_EQ(form->SKLinkLabel2->toolTip(), tls.server.url(QStringLiteral("/sk/race2.php?r=1234")));
  if (const QString dir = qEnvironmentVariable("NORRVIK_SCREENSHOT_DIR"); !dir.isEmpty()) {
    form->SkarvoPage->resize(1000, 620);
    EXPECT_TRUE(form->SkarvoPage->grab().save(QDir(dir).filePath(QStringLiteral("skarvo-after-registration-reply.png"))));
  }
  // The second tick may have posted again. That request is finished before the responder is taken
  // away, or it would get the removal's reply.
  waitForReply();

  // With a responder set the reply would come from it, so it is removed for replyBody to count.
  tls.server.responder = nullptr;
  tls.server.replyBody = "*deleted";
  DialogScript::ExpectMessage(
      QStringLiteral("This will remove the race from Skarvo.\r\rContinue?  (this may take a few seconds)"), mrOk);
  DialogScript::ExpectMessage(QStringLiteral("This race has been removed from Skarvo"));
  form->SKSendDataCheckbox->click();
  ASSERT_EQ(Race.RTRaceID, 0);
  // A removal changes the page at once, without waiting for a tick, and the tick that follows must
  // not bring the controls back.
  expectRegistered(false, "after the removal");
  form->SKTimerTimer();
  expectRegistered(false, "the tick after the removal");
}
