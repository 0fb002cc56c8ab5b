// The live-results page of the main window: registration and removal, the
// listing data, the password, logos with their previews, the race's link,
// messages and PDF uploads. The sync itself is online/SKSync; this page
// only follows it and tells it what the operator wants.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "core/DefaultsFile.h"
#include "platform/ui/DesignFont.h"
#include "core/Defaults.h"
#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "devices/TimingHub.h"
#include "mainwindow/ui/EMailRaceFile.h"
#include "mainwindow/ui/HeaderPage.h"
#include "mainwindow/ui/Main.h"
#include "reports/ui/LogoHelp.h"
#include "online/CaptureDiagnostics.h"
#include "online/LogoPreview.h"
#include "online/SKMessages.h"
#include "online/SKPage.h"
#include "online/SKRaceAuth.h"
#include "online/SKSync.h"
#include "online/ui/About.h"
#include "online/ui/CaptureDiagnostics.h"
#include "online/ui/LogoPreview.h"
#include "online/ui/PDFSaveName.h"
#include "online/ui/RTMessage.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "reports/GraphicsReport.h"
#include "reports/ui/GraphicsReportProgress.h"
#include "timing/SingleCourse.h"
#include "timing/ui/SingleCourse.h"

namespace {
// Each log call pairs this name with a number that marks the place. MainTeams.cpp logs under the
// same name, so the number alone tells the two apart: 6100 to 6121 here, 5140 and 5141 there.
const QString kUnit = QStringLiteral("Main");

// Runs a function for chosen events of a watched object; true swallows them.
class EventHook : public QObject {
 public:
  // The owner becomes the QObject parent, so a hook lives as long as the owner even if the object
  // it watches goes first.
  EventHook(QObject* owner, std::function<bool(QEvent*)> f) : QObject(owner), f_(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* event) override { return f_(event); }

 private:
  std::function<bool(QEvent*)> f_;
};

// A null target is skipped, which matters for QComboBox::lineEdit(): it returns null when the
// combo is not editable.
void watch(QObject* target, QObject* owner, std::function<bool(QEvent*)> f) {
  if (target) target->installEventFilter(new EventHook(owner, std::move(f)));
}

// The type test must come first, because the static_cast is valid only for an event that really is
// a key event.
bool typedKey(QEvent* e, std::function<bool(const QKeyEvent*)> match) {
  return e->type() == QEvent::KeyPress && match(static_cast<const QKeyEvent*>(e));
}

void setChecked(QCheckBox* box, bool on) {
  // Set by the program, never as a click: a click handler could remove the
  // race from the service.
  if (box->isChecked() == on) return;
  // QCheckBox::setChecked emits toggled; the blocker silences that as well for as long as it is in
  // scope.
  const QSignalBlocker block(box);
  box->setChecked(on);
}

// Changes the combo without a signal, so the currentTextChanged handlers do not run. A caller that
// needs their effect has to call it itself, as the two logo hooks in CreateSkarvoControls do. A
// text that is not in the list of a combo that cannot be edited leaves the choice as it was.
void setComboText(QComboBox* combo, const QString& text) {
  if (combo->currentText() == text) return;
  const QSignalBlocker block(combo);
  const int at = combo->findText(text);
  if (at >= 0)
    combo->setCurrentIndex(at);
  else if (combo->isEditable())
    combo->setCurrentText(text);
}

// The path is appended without a separator, so the base address has to end in a slash. An empty
// base gives an empty result instead of a bare relative path.
QString logoFolder() {
  const QString base = SKBaseAddress();
  return base.isEmpty() ? QString() : base + QStringLiteral("includes/logos/");
}
}  // namespace

// Meant to run once per window, since a second call would connect every handler twice. SkarvoPage
// must exist before it, and HeaderControls too if the two header fields are to be watched. An
// exception is logged and leaves the remaining connections and hooks unset.
void TMainForm::CreateSkarvoControls() {
  try {
    // Takes the widget class from the field's own pointer type, so both the object name and the
    // class must match the form. A mismatch stores null, and the code below uses many of these
    // pointers without testing them.
    auto find = [this](auto*& field, const char* name) {
      field = SkarvoPage->findChild<std::remove_reference_t<decltype(*field)>*>(QString::fromLatin1(name));
    };
    find(SKSendDataCheckbox, "SKSendDataCheckbox");
    find(SKPanel, "SKPanel");
    find(SKCriteria1, "SKCriteria1");
    find(SKCriteria2, "SKCriteria2");
    find(SKCriteria3, "SKCriteria3");
    find(SKPasswordEdit, "SKPasswordEdit");
    find(SKTeamColumnCombo, "SKTeamColumnCombo");
    find(SKClassColumnCombo, "SKClassColumnCombo");
    find(SKLeftLogoCombo, "SKLeftLogoCombo");
    find(SKRightLogoCombo, "SKRightLogoCombo");
    find(imgLeftLogo, "imgLeftLogo");
    find(imgRightLogo, "imgRightLogo");
    find(SKLoadLogosButton, "SKLoadLogosButton");
    find(SKLinkLabel, "SKLinkLabel");
    find(SKLinkLabel2, "SKLinkLabel2");
    find(SKLink2Clipboard, "SKLink2Clipboard");
    find(DummyClipboardEdit, "DummyClipboardEdit");
    find(SKResendAllData, "SKResendAllData");
    find(SKMessageButton, "SKMessageButton");
    find(SKUploadPDFButton, "SKUploadPDFButton");
    find(SKManageReportsButton, "SKManageReportsButton");
    find(RTLogoHelpButton, "RTLogoHelpButton");
    find(SKSuspendSending, "SKSuspendSending");
    SKPanel->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{SKPanel, SKCriteria1, SKCriteria2, SKCriteria3, SKLinkLabel,
                                                      SKLinkLabel2, SKLink2Clipboard, SKSuspendSending})
      KeepPlaceWhenHidden(w);
    // These defaults are set before the combos are connected, so they do not overwrite the column
    // names held in RaceOptions. They stay in place when the race has none of its own.
    SKTeamColumnCombo->setCurrentText(QStringLiteral("Team"));
    SKClassColumnCombo->setCurrentText(QStringLiteral("Class"));

    SKTimer3 = new QTimer(this);
    SKTimer3->setObjectName(QStringLiteral("SKTimer3"));
    SKTimer3->setInterval(1000);
    // Connected but not started here: the first HideAndShowSK starts the tick. From then on the
    // criteria, the controls and the two sync timers are brought up to date once a second.
    connect(SKTimer3, &QTimer::timeout, this, [this] { HideAndShowSKCriteria(); });

    // Check boxes act on the operator's click only.
    connect(SKSendDataCheckbox, &QCheckBox::clicked, this, [this] { SKSendDataCheckboxClick(); });
    connect(SKSuspendSending, &QCheckBox::clicked, this, [this] { SKSuspendSendingClick(); });
    // QLineEdit emits textEdited for the operator's edits only. The clear() and setText() calls in
    // this file therefore do not bring the handler in again.
    connect(SKPasswordEdit, &QLineEdit::textEdited, this, [this] { SKPasswordEditChange(); });
    connect(SKPasswordEdit, &QLineEdit::editingFinished, this, [this] { SKPasswordEditExit(); });
    connect(SkarvoPage->findChild<QPushButton*>(QStringLiteral("SKPasswordHelpButton")), &QPushButton::clicked, this,
            [this] { SKPasswordHelpButtonClick(); });
    connect(SkarvoPage->findChild<QPushButton*>(QStringLiteral("SKColumnUseButton")), &QPushButton::clicked, this,
            [this] { SKColumnUseButtonClick(); });
    connect(SKTeamColumnCombo, &QComboBox::currentTextChanged, this,
            [](const QString& t) { RaceOptions.SKTeamColumnCombo = t; });
    connect(SKClassColumnCombo, &QComboBox::currentTextChanged, this,
            [](const QString& t) { RaceOptions.SKClassColumnCombo = t; });
    // The option is written before the preview is asked for, so the one-second copy from
    // RaceOptions finds the new choice already stored.
    connect(SKLeftLogoCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
      RaceOptions.SKLeftLogoCombo = t;
      SKLeftLogoComboChange();
    });
    connect(SKRightLogoCombo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
      RaceOptions.SKRightLogoCombo = t;
      SKRightLogoComboChange();
    });
    // The left logo can only be chosen from the list.
    watch(SKLeftLogoCombo->lineEdit(), this, [](QEvent* e) {
      return typedKey(e, [](const QKeyEvent* k) {
        return !k->text().isEmpty() || k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace;
      });
    });
    connect(SKLoadLogosButton, &QPushButton::clicked, this, [this] { SKLoadLogosButtonClick(); });
    connect(SKLinkLabel2, &QLabel::linkActivated, this, [this] { SKLinkLabel2Click(); });
    connect(SKLink2Clipboard, &QPushButton::clicked, this, [this] { SKLink2ClipboardClick(); });
    connect(SkarvoPage->findChild<QLabel*>(QStringLiteral("SkarvoLinkLabel")), &QLabel::linkActivated, this,
            [this] { Label149Click(); });
    connect(SKResendAllData, &QPushButton::clicked, this, [this] { SKResendAllDataClick(); });
    connect(SKMessageButton, &QPushButton::clicked, this, [this] { SKMessageButtonClick(); });
    connect(SKUploadPDFButton, &QPushButton::clicked, this, [this] { SKUploadPDFButtonClick(); });
    connect(SKManageReportsButton, &QPushButton::clicked, this, [this] { SKManageReportsButtonClick(); });
    connect(RTLogoHelpButton, &QPushButton::clicked, this, [this] { RTLogoHelpButtonClick(); });

    // The listing fields of the header page.
    if (HeaderControls) {
      // The filter only notices the focus arriving and returns false, so the combo still receives
      // the event. The list is brought up to date at that moment because it depends on the country
      // chosen by then.
      watch(HeaderControls->RTStateCombo, this, [this](QEvent* e) {
        if (e->type() == QEvent::FocusIn) RTStateComboEnter();
        return false;
      });
      watch(HeaderControls->SKResortEdit, this, [](QEvent* e) {
        return typedKey(e, [](const QKeyEvent* k) {
          return k->text() == QLatin1String("<") || k->text() == QLatin1String(">");
        });
      });
    }

    RaceFileHooks.HideAndShowSK = [this](bool flag) { HideAndShowSK(flag); };
    // setComboText is silent, so the preview has to be started by hand. It comes second because
    // StartLogoPreview is given the combo and not the text.
    RaceFileHooks.SKLeftLogoComboChange = [this] {
      setComboText(SKLeftLogoCombo, RaceOptions.SKLeftLogoCombo);
      SKLeftLogoComboChange();
    };
    RaceFileHooks.SKRightLogoComboChange = [this] {
      setComboText(SKRightLogoCombo, RaceOptions.SKRightLogoCombo);
      SKRightLogoComboChange();
    };
    // A registration reply or a removal changes what the page offers; the
    // next tick shows it, not only the next opening of the race.
    SKSyncHooks.RefreshPage = [this] {
      HideAndShowSKCriteria();
      ShowSKRegistration();
    };
    SingleCourseWindowHooks.ShowRTMessageForm = [this] { SKMessageButtonClick(); };
    TimingHub.hooks.AddToDiagnostics = [](const QString& line) { AddToDiagnostics(line); };
    CaptureDiagnosticsHooks.CaptureDiagnostics1Click = [this] { CaptureDiagnostics1Click(); };
    connect(this, &QObject::destroyed, [] {
      RaceFileHooks.HideAndShowSK = nullptr;
      RaceFileHooks.SKLeftLogoComboChange = nullptr;
      RaceFileHooks.SKRightLogoComboChange = nullptr;
      SingleCourseWindowHooks.ShowRTMessageForm = nullptr;
      TimingHub.hooks.AddToDiagnostics = nullptr;
      CaptureDiagnosticsHooks.CaptureDiagnostics1Click = nullptr;
    });
    // The Help menu's item, placed with the other help commands.
    if (auto* item = findChild<QAction*>(QStringLiteral("CaptureDiagnostics1"))) {
      item->setEnabled(true);
      connect(item, &QAction::triggered, this, [this] { CaptureDiagnostics1Click(); });
    }
    RmailRaceFile1 = findChild<QAction*>(QStringLiteral("RmailRaceFile1"));
    if (RmailRaceFile1) connect(RmailRaceFile1, &QAction::triggered, this, [this] { RmailRaceFile1Click(); });
    SkarvoControlsFromOptions();
  } catch (...) {
    LogCurrentException(kUnit, 6100);
  }
}

// Copies one way, from the stored options to the controls, and runs on every SKTimer3 tick. A
// control whose change never reached the options is therefore set back within about a second, such
// as the send box clicked while skarvoBusy_ is set. Empty column names are passed over, which
// keeps the Team and Class defaults.
void TMainForm::SkarvoControlsFromOptions() {
  setChecked(SKSendDataCheckbox, RaceOptions.SKSendDataCheckbox);
  setChecked(SKSuspendSending, RaceOptions.SKSuspendSending);
  if (!RaceOptions.SKTeamColumnCombo.isEmpty()) setComboText(SKTeamColumnCombo, RaceOptions.SKTeamColumnCombo);
  if (!RaceOptions.SKClassColumnCombo.isEmpty()) setComboText(SKClassColumnCombo, RaceOptions.SKClassColumnCombo);
  // The focus test keeps the tick from replacing a password while the operator is typing it.
  if (SKPasswordEdit->text() != SettingsControls.SKPassword && !SKPasswordEdit->hasFocus()) {
    const QSignalBlocker block(SKPasswordEdit);
    SKPasswordEdit->setText(SettingsControls.SKPassword);
  }
}

// Decides what the operator still has to fill in and whether the sync timers run. With the box
// checked, no race ID, country, state, resort and first header line filled in and one competitor,
// all three marks show and the timers start. Once an ID arrives the panel hides, the criteria no
// longer count as met, and registration alone keeps the timers going.
void TMainForm::HideAndShowSKCriteria() {
  try {
    SkarvoControlsFromOptions();
    const bool registered = Race.RTRaceID != 0;
    // The panel lists what is missing for a registration, so it goes away as soon as the race has
    // an ID.
    SKPanel->setVisible(RaceOptions.SKSendDataCheckbox && !registered);
    const bool panel = !SKPanel->isHidden();
    const RaceOptionsType& o = RaceOptions;
    SKCriteria1->setVisible(panel && !o.RTCountryCombo.trimmed().isEmpty() && !o.RTStateCombo.trimmed().isEmpty() &&
                            !o.SKResortEdit.trimmed().isEmpty());
    SKCriteria2->setVisible(panel && !o.HeaderLine1.trimmed().isEmpty());
    SKCriteria3->setVisible(panel && Race.NumComps >= 1);
    // SKCriteriaMet reads the widgets set just above, so this has to follow them.
    const bool run = registered || (SKSendDataCheckbox->isChecked() && SKCriteriaMet());
    // The timers are touched only when the state changes. QTimer::start on a running timer begins
    // its interval again, and calls coming every second could put off a longer interval for ever.
    // Only SKTimer is tested, so SKTimer2 must always be started and stopped along with it.
    if (run != SKTimer->isActive()) {
      if (run) {
        SKTimer->start();
        SKTimer2->start();
      } else {
        SKTimer->stop();
        SKTimer2->stop();
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 6101);
  }
}

// isHidden() looks at each widget's own flag. isVisible() would also be false whenever another
// page is in front, and the sync timers would then stop as soon as the operator left this page.
bool TMainForm::SKCriteriaMet() {
  return !SKPanel->isHidden() && !SKCriteria1->isHidden() && !SKCriteria2->isHidden() && !SKCriteria3->isHidden();
}

// Full refresh, called by the race file code through its hook and after a click on the send box.
// The argument is ignored. The guard keeps repeated calls from starting the one-second interval
// over.
void TMainForm::HideAndShowSK(bool /*Flag*/) {
  try {
    HideAndShowSKCriteria();
    ShowSKRegistration();
    if (!SKTimer3->isActive()) SKTimer3->start();
  } catch (...) {
    LogCurrentException(kUnit, 6102);
  }
}

void TMainForm::ShowSKRegistration() {
  try {
    const bool registered = Race.RTRaceID != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{SKLinkLabel, SKLinkLabel2, SKLink2Clipboard, SKSuspendSending})
      w->setVisible(registered);
    for (QWidget* w : std::initializer_list<QWidget*>{SKMessageButton, SKManageReportsButton, SKUploadPDFButton, SKResendAllData})
      w->setEnabled(registered);
    // The state is stored whether or not the single-course window exists; the window's own button
    // is set only if it does.
    SingleCourse.SKMessageButtonEnabled = registered;
    if (SingleCourseForm) SingleCourseForm->SKMessageButton->setEnabled(registered);
    SKLinkLabel2->setToolTip(registered ? SKRacePageAddress(Race.RTRaceID) : QString());
  } catch (...) {
    LogCurrentException(kUnit, 6113);
  }
}

// Unchecking the box of a registered race asks the operator and then has the service delete the
// listing. Any other click just stores the box, and the tick takes it from there. While the main
// window is being shown or a request is under way the click is ignored, and the next copy from
// RaceOptions puts the box back.
void TMainForm::SKSendDataCheckboxClick() {
  if (DoingMainFormShow || skarvoBusy_) return;
  try {
    const bool checked = SKSendDataCheckbox->isChecked();
    if (Race.RTRaceID != 0 && !checked) {
      // The message box and the wait for the service both let events through, so ticks would go on
      // during them. SKTimer3 has to stop as well: the race still has its ID, so its handler would
      // start the other two again.
      SKTimer->stop();
      SKTimer2->stop();
      SKTimer3->stop();
      // Kept for two uses: Cancel puts both values back, and the request names the race by this
      // copy, whatever Race holds by then.
      const int32_t raceID = Race.RTRaceID;
      const QString raceIDtwo = Race.RTRaceIDtwo;
      RaceOptions.SKSendDataCheckbox = false;
      const int answer =
          MessageDlg(QStringLiteral("This will remove the race from Skarvo.\r\rContinue?  (this may take a few seconds)"),
                     TMsgDlgType::mtWarning, mbOKCancel);
      if (answer != mrOk) {
        // After Cancel, option, IDs and box all return to what they were, so the race goes on as
        // registered.
        RaceOptions.SKSendDataCheckbox = true;
        Race.RTRaceID = raceID;
        Race.RTRaceIDtwo = raceIDtwo;
        setChecked(SKSendDataCheckbox, true);
      } else {
        skarvoBusy_ = true;
        try {
          QString reply;
          // Must be read before the request. If it is 7 here and 8 when the answer arrives,
          // another race was opened during the wait and the reply is not applied to it.
          const int32_t generation = RaceGeneration.load();
          SKPostWaiting(SKBaseAddress() + QStringLiteral("rtdelete.php"), QStringLiteral("?R=") + QString::number(raceID),
                        Race.SKRaceKey, reply);
          // The window went on while the service answered; a race opened
          // meanwhile is not the one that was removed.
          const SKRemoveReply answer = generation != RaceGeneration.load() ? SKRemoveReply::RaceChanged
                                                                           : ClassifyRemoveReply(reply);
          switch (answer) {
            case SKRemoveReply::RaceChanged:
              // Only logged: resetting here would wipe the registration of the race that is open
              // now.
              WriteErrorLog(kUnit, 6112, QStringLiteral("Skarvo removal answered after another race was opened: ") + reply);
              break;
            case SKRemoveReply::Refused:
              // The service's own text is shown, since it holds the reason.
              MessageDlg(reply, TMsgDlgType::mtWarning, mbOK);
              break;
            case SKRemoveReply::NotDeleted:
              MessageDlg(QStringLiteral("Unable to delete the race listing"), TMsgDlgType::mtWarning, mbOK);
              break;
            case SKRemoveReply::Removed:
              // The reset and the clearing of the slots come before SaveRace, so the race is
              // written out in its unregistered state.
              ResetSKRaceState(Race);
              // Goes through every slot from 1 up, not just the first Race.NumComps, so no slot
              // keeps an old SKSent or SKRSent value.
              for (int32_t i = 1; i <= kNumCompSlots; ++i) {
                Race.Comps[i].SKSent.clear();
                Race.Comps[i].SKRSent.clear();
              }
              SaveDefaultsFile();
              SaveRace(QString(), QString());
              SKLinkLabel->setVisible(false);
              SKLinkLabel2->setVisible(false);
              MessageDlg(QStringLiteral("This race has been removed from Skarvo"), TMsgDlgType::mtInformation, mbOK);
              break;
          }
        } catch (...) {
          // The race stays registered; the operator must know it is still listed.
          LogCurrentException(kUnit, 6104);
          MessageDlg(QStringLiteral("Error connecting to site"), TMsgDlgType::mtError, mbOK);
        }
        // The flag is shared with the logo list and the PDF upload, so that one such request runs
        // at a time. Every path that sets it has to clear it, or these commands stay dead until
        // the program is restarted.
        skarvoBusy_ = false;
      }
    } else {
      RaceOptions.SKSendDataCheckbox = checked;
    }
  } catch (...) {
    skarvoBusy_ = false;
    LogCurrentException(kUnit, 6103);
  }
  // The removal branch stopped this timer, so it is started again whatever the outcome.
  // HideAndShowSK then refreshes the page at once instead of a second later, and restarts the sync
  // timers if the race is still registered.
  SKTimer3->start();
  HideAndShowSK(false);
}

// The sync's tick reads the box itself.
void TMainForm::SKSuspendSendingClick() { RaceOptions.SKSuspendSending = SKSuspendSending->isChecked(); }

// Runs at each edit. A refused text empties the whole field, not just the last key, and the empty
// text is then stored. The length is not checked here, since a password is short while it is being
// typed; SKPasswordEditExit does that.
void TMainForm::SKPasswordEditChange() {
  if (!SKPasswordCharactersOK(SKPasswordEdit->text())) {
    // Set before the message box opens, because the box takes the focus from the field and that
    // makes Qt emit editingFinished, which would run SKPasswordEditExit in the middle of this
    // warning.
    passwordWarning_ = true;
    SKPasswordEdit->clear();
    MessageDlg(QStringLiteral("Password may only include characters and digits!"), TMsgDlgType::mtWarning, mbOK);
    passwordWarning_ = false;
  }
  SettingsControls.SKPassword = SKPasswordEdit->text();
}

void TMainForm::SKPasswordEditExit() {
  // The warning's own window takes the focus; that is not a second exit.
  if (passwordWarning_) return;
  try {
    if (SKPasswordTooShort(SKPasswordEdit->text())) {
      passwordWarning_ = true;
      SKPasswordEdit->clear();
      MessageDlg(QStringLiteral("Password must be at least 4 characters long!"), TMsgDlgType::mtWarning, mbOK);
      passwordWarning_ = false;
    }
    // Stored after the check, so a password that was too short ends up as an empty one. The
    // defaults file is written here and not at each key.
    SettingsControls.SKPassword = SKPasswordEdit->text();
    SaveDefaultsFile();
  } catch (...) {
    passwordWarning_ = false;
    LogCurrentException(kUnit, 6105);
  }
}

void TMainForm::SKPasswordHelpButtonClick() {
  MessageDlg(QStringLiteral(
                 "You don't have to enter a Password to register your race.\rBut, if you do, it will allow you to "
                 "delete the race via\rSkarvo (via the Tools link on the page that lists\rall races).\r\rYour password "
                 "must be at least 4 characters long and be a\rcombination characters and digits. No other characters "
                 "are\rallowed. The password is not case sensitive.\r\rOnce set here it will be applied to all races "
                 "created or\ropened on this computer."),
             TMsgDlgType::mtInformation, mbOK);
}

void TMainForm::SKColumnUseButtonClick() {
  MessageDlg(QStringLiteral("On Skarvo by default the first columns of a \"Norrvik\" timed race\rare listed as \"Rank "
                            "Bib Name Team Class\".\r\rUsing this option you may control what data is in the last two "
                            "columns.\r"),
             TMsgDlgType::mtInformation, mbOK);
}

// Fills the state list for the country now chosen. If the same items are already there in the same
// order nothing is touched, so entering the field again costs nothing.
void TMainForm::RTStateComboEnter() {
  try {
    if (!HeaderControls) return;
    QComboBox* combo = HeaderControls->RTStateCombo;
    const QStringList items = RTStateItems(HeaderControls->RTCountryCombo->currentText());
    QStringList now;
    for (int i = 0; i < combo->count(); ++i) now << combo->itemText(i);
    if (now == items) return;
    // The text the race holds stays; only the choices change.
    const QString kept = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    // Adding items to an emptied combo makes Qt select the first one. Going back to -1 keeps that
    // state from standing in for a text that is not in the list.
    combo->setCurrentIndex(-1);
    combo->setCurrentText(kept);
  } catch (...) {
    LogCurrentException(kUnit, 6106);
  }
}

// Fetches the logo names and gives both combos the same list. The combos are touched only after
// the reply has come and been split, so a failed request leaves the old lists in place.
void TMainForm::SKLoadLogosButtonClick() {
  if (skarvoBusy_) return;
  skarvoBusy_ = true;
  try {
    QString reply;
    // The list belongs to no particular race, so neither a body nor a race key is sent. The last
    // argument limits the size of the reply.
    SKPostWaiting(SKBaseAddress() + QStringLiteral("rtlogos.php"), QString(), QString(), reply, kSKLogoListMaxBytes);
    const QStringList names = SplitLogoList(reply);
    for (QComboBox* combo : {SKLeftLogoCombo, SKRightLogoCombo}) {
      // The race's choice stays what it was; only the list is new.
      const QSignalBlocker block(combo);
      const QString kept = combo->currentText();
      combo->clear();
      combo->addItems(names);
      combo->setCurrentIndex(-1);
      combo->setCurrentText(kept);
    }
  } catch (...) {
    LogCurrentException(kUnit, 6107);
    MessageDlg(QStringLiteral("Error connecting to site"), TMsgDlgType::mtError, mbOK);
  }
  skarvoBusy_ = false;
}

void TMainForm::SKLeftLogoComboChange() { StartLogoPreview(SKLeftLogoCombo, imgLeftLogo, logoFolder()); }

void TMainForm::SKRightLogoComboChange() { StartLogoPreview(SKRightLogoCombo, imgRightLogo, logoFolder()); }

void TMainForm::SKLinkLabel2Click() {
  const QString address = SKRacePageAddress(Race.RTRaceID);
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}

void TMainForm::SKLink2ClipboardClick() {
  try {
    DummyClipboardEdit->setText(SKRacePageAddress(Race.RTRaceID));
    DummyClipboardEdit->selectAll();
    // The clipboard gets its own copy of the text, so clearing the helper field afterwards does
    // not affect it.
    QApplication::clipboard()->setText(DummyClipboardEdit->selectedText());
    DummyClipboardEdit->clear();
    MessageDlg(QStringLiteral("Link has been copied to clipboard"), TMsgDlgType::mtInformation, mbOK);
  } catch (...) {
    LogCurrentException(kUnit, 6108);
  }
}

// The address comes from the product settings; without one the click does nothing.
void TMainForm::Label149Click() {
  const QString site = ReadSetting(SettingsScope::Product, QString::fromLatin1(kLiveResultsWebSiteSetting)).toString();
  if (!site.isEmpty()) QDesktopServices::openUrl(QUrl(site));
}

void TMainForm::SKMessageButtonClick() {
  try {
    TRTMessageForm form(this);
    form.exec();
  } catch (...) {
    LogCurrentException(kUnit, 6109);
  }
}

void TMainForm::SKUploadPDFButtonClick() { UploadUserPDFtoSkarvo1Click(); }

void TMainForm::RTLogoHelpButtonClick() {
  TLogoHelpForm form(this);
  form.exec();
}

// Takes a PDF from the file dialog to the service: pick the file, confirm its name, send it,
// report the outcome. Cancelling either dialog ends it with nothing sent.
void TMainForm::UploadUserPDFtoSkarvo1Click() {
  if (skarvoBusy_) return;
  // Declared outside the try block so that the window is destroyed on every way out; the outer
  // handler does not close it itself.
  std::unique_ptr<TGraphicsReportProgressForm> progress;
  try {
    FileDialogRequest pick;
    pick.kind = FileDialogRequest::Open;
    pick.filter = QStringLiteral("PDF File (*.pdf)|*.pdf");
    pick.initialDir = SelectPDFDialogInitialDir.isEmpty() ? CurrentDataFolder : SelectPDFDialogInitialDir;
    if (!ExecuteFileDialog(pick) || pick.fileName.isEmpty()) return;
    const QString file = pick.fileName;
    QString name;
    {
      // The inner block destroys this window before the progress window opens; only the name
      // leaves it.
      TPDFSaveNameForm ask(this);
      ask.FNameLabel->setText(QFileInfo(file).fileName());
      ask.FNameEdit->setText(SKPdfNameFromFile(file));
      if (ask.exec() != QDialog::Accepted) return;
      name = ask.FNameEdit->text();
    }
    // Set only after both dialogs, so their early returns have nothing to clear.
    skarvoBusy_ = true;
    progress = std::make_unique<TGraphicsReportProgressForm>(this);
    progress->UploadingLabel->show();
    progress->show();
    progress->GeneratingReportDone->hide();
    progress->UploadingDone->hide();
    // Lets the progress window paint before the file is converted on this same thread.
    QCoreApplication::processEvents();
    QString reply;
    // Stays empty only if the upload went through. A standard exception fills it, and so does a
    // blank reply or one that begins with "Error" once trimmed: "  Error: full" gives "Error:
    // full".
    QString failure;
    try {
      const QString body = QStringLiteral("&RTID=") + QString::number(Race.RTRaceID) + QStringLiteral("&RName=") +
                           RTFix(name) + QStringLiteral("&greport=") + ConvertToHex(file);
      // The answer is not read; a wordy page of the service must not turn
      // an upload that went through into a failure.
      SKPostWaiting(SKBaseAddress() + QStringLiteral("graphicsFileUpload.php"), body, Race.SKRaceKey, reply,
                    kSKReportMaxBytes);
      // The service answers every page; an empty or "Error" answer is no upload.
      if (reply.trimmed().isEmpty() || reply.trimmed().startsWith(QLatin1String("Error")))
        failure = reply.trimmed().isEmpty() ? QStringLiteral("No answer from Skarvo") : reply.trimmed();
    } catch (const std::exception& e) {
      LogCurrentException(kUnit, 6111);
      // Turned into text instead of being passed on, so the progress window is closed in one place
      // before the operator sees the message.
      failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty()) {
      progress->UploadingDone->show();
      // msleep blocks this thread, so the done label has to be painted first; it then stays in
      // view for 750 ms.
      QCoreApplication::processEvents();
      QThread::msleep(750);
    }
    // The window goes and the flag is cleared before the error message, which waits for the
    // operator.
    progress->close();
    progress.reset();
    skarvoBusy_ = false;
    if (!failure.isEmpty())
      MessageDlg(QStringLiteral("The PDF was not uploaded to Skarvo:\r\r") + failure, TMsgDlgType::mtError, mbOK);
  } catch (...) {
    skarvoBusy_ = false;
    LogCurrentException(kUnit, 6110);
  }
}

namespace {
// One form serves both the menu command and SendDiagnosticsAtClose. It is made at first use and
// then kept, so sending at close works even if the operator never opened it.
TCaptureDiagnosticsForm* ensureCaptureDiagnosticsForm(QWidget* owner) {
  if (!CaptureDiagnosticsForm) CaptureDiagnosticsForm = new TCaptureDiagnosticsForm(owner);
  return CaptureDiagnosticsForm;
}
}  // namespace

void TMainForm::CaptureDiagnostics1Click() {
  try {
    ensureCaptureDiagnosticsForm(this)->exec();
    // Saved however the window was closed; its result is not looked at.
    SaveDefaultsFile();
    // Switched on just now: the first lines go in once, as at start-up.
    if (SettingsControls.CaptureDiagnostics) {
      if (AboutBox)
        AboutBox->SaveInitialDiagnostics();
      else
        SaveInitialDiagnostics(RaceOptions.HeaderLine1, RaceOptions.HeaderLine2, RaceOptions.HeaderLine3);
    }
  } catch (...) {
    LogCurrentException(kUnit, 6120);
  }
}

// Sends nothing if capturing is off or no lines were collected. The lines are cleared only after
// SendDiagnostics has returned, so an exception leaves them as they are.
void TMainForm::SendDiagnosticsAtClose() {
  try {
    if (!SettingsControls.CaptureDiagnostics || Diagnostics.isEmpty()) return;
    ensureCaptureDiagnosticsForm(this)->SendDiagnostics(QStringLiteral("Norrvik"));
    Diagnostics.clear();
  } catch (...) {
    // Closing goes on.
  }
}

void TMainForm::RmailRaceFile1Click() {
  try {
    TEmailRaceFileForm form(this);
    form.exec();
  } catch (...) {
    LogCurrentException(kUnit, 6121);
  }
}
