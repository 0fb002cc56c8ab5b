// Opens the program's windows over a sample race and writes one picture of
// each into a folder, so the windows can be looked at as a crew sees them.
// It runs under a display server of its own (scripts/screenshots) with a
// fresh home folder; message boxes are answered cautiously and logged.
//
//   norrvik_screenshots <folder>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/XMLFiles.h"
#include "timing/ui/DisplayWindows.h"
#include "devices/DSTimingQueue.h"
#include "core/Results.h"
#include "devices/ui/CustomScoreboardInstructions.h"
#include "reports/ui/CustomReportExplanation.h"
#include "reports/ui/EditCustomReport.h"
#include "reports/ui/IntermediateSort.h"
#include "reports/ui/PrintClassSelection.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintOptions.h"
#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/RaceFile.h"
#include "core/RaceOptions.h"
#include "core/SetDataPath.h"
#include "core/ui/Notes.h"
#include "core/ui/SoftwareUpdates.h"
#include "devices/TimingHub.h"
#include "devices/ui/LogSerialOutput.h"
#include "devices/ui/TimingLogForm.h"
#include "devices/ui/TimingTest.h"
#include "mainwindow/ui/CompGrid.h"
#include "mainwindow/ui/Main.h"
#include "mainwindow/ui/ProgramWindows.h"
#include "online/ui/About.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/ui/NorrvikApplication.h"
#include "timing/SingleCourse.h"
#include "timing/ui/SingleCourse.h"
#include "timing/DualDragCourse.h"
#include "core/TimingScreens.h"
#include "timing/XCTiming.h"
#include "timing/ui/DualDragCourse.h"
#include "timing/ui/XCTiming.h"
#include "core/ui/Bibbo.h"
#include "core/ui/Options.h"
#include "timing/ui/DSLogoExplanation.h"
#include "timing/ui/DSLogos.h"
#include "timing/ui/DSPostingBoard.h"
#include "timing/ui/DSTOD.h"
#include "timing/ui/DSTODEdit.h"
#include "timing/ui/DSTiming.h"
#include "devices/ui/Dak.h"
#include "devices/ui/DeviceOptionForms.h"
#include "timing/ui/DualDSTiming.h"
#include "devices/ui/InputMapping.h"
#include "devices/ui/MicrographText.h"
#include "devices/ui/RTNMDefine.h"
#include "devices/ui/TextScoreboardFormat.h"
#include "devices/ui/USBTimy.h"
#include "mainwindow/ui/AssignBibs.h"
#include "mainwindow/ui/AssignedStart.h"
#include "mainwindow/ui/BlockEdit.h"
#include "mainwindow/ui/EMailRaceFile.h"
#include "mainwindow/ui/EditComp.h"
#include "mainwindow/ui/EditTOD.h"
#include "mainwindow/ui/EditTODIntermediates.h"
#include "mainwindow/ui/EditTime.h"
#include "mainwindow/ui/Export.h"
#include "mainwindow/ui/Import.h"
#include "mainwindow/ui/Move.h"
#include "mainwindow/ui/TODHelp.h"
#include "mainwindow/ui/TimeEntry.h"
#include "mainwindow/ui/TimeOptions.h"
#include "online/ui/CaptureDiagnostics.h"
#include "online/ui/PDFSaveName.h"
#include "online/ui/RTMessage.h"
#include "reports/ui/ConnectToUSCSA.h"
#include "reports/ui/GraphicsReportProgress.h"
#include "reports/ui/LogoHelp.h"
#include "reports/ui/MITeamSelection.h"
#include "reports/ui/PACRATPoints.h"
#include "reports/ui/PTBReport.h"
#include "reports/ui/PointsSystem.h"
#include "reports/ui/Print.h"
#include "reports/ui/PrintGraphicsNew.h"
#include "reports/ui/PrintOptions.h"
#include "reports/ui/RTManageAttachments.h"
#include "reports/StartListOptions.h"
#include "reports/ui/StartListOptions.h"
#include "reports/TeamReports.h"
#include "reports/ui/TeamScoring.h"
#include "timing/DualCourse.h"
#include "timing/DifferentialShort.h"
#include "timing/ui/DakCompSelect.h"
#include "timing/ui/DifferentialHelp.h"
#include "timing/ui/DifferentialShort.h"
#include "timing/ui/DualCourse.h"
#include "timing/ui/DualCourseAnnouncer.h"
#include "timing/ui/EditIntervalMinTimes.h"
#include "timing/ui/IntervalPopUp.h"
#include "timing/ui/SetMinimumTime.h"
#include "timing/ui/SingleCourseAnnouncer.h"
#include "timing/ui/TODFix.h"
#include "timing/ui/TimingPopUp.h"

namespace {
// The sample people come from these four lists, indexed by remainders of the competitor's number.
// The divisors are written out in WriteSampleRace (10, 10, 5 and 4), so a list may not become
// shorter than its divisor, and entries added past it are not used.
const char* kFirst[] = {"Anna", "Bjorn", "Cecilia", "David", "Elin", "Fredrik", "Greta", "Hugo", "Ingrid", "Johan"};
const char* kLast[] = {"Lindqvist", "Bergstrom", "Holmgren", "Dahlberg", "Ek", "Strand", "Nordin", "Sundberg",
                       "Wikstrom", "Falk"};
const char* kClass[] = {"U14", "U16", "U19", "Open", "Master"};
const char* kTeam[] = {"Ridge", "Valley", "Summit", "Pine"};
// Competitor i gets bib 100 + i, so the bibs run from 101 to 130. The timing scenes in main name
// bibs such as 125 to 130 literally and count on this number, as does the rule that leaves the
// last six without a run.
constexpr int kCompetitors = 30;

// Progress and failures both go to stderr, one line each, converted to the local 8-bit encoding so
// that names with accents print as the terminal expects.
void say(const QString& line) {
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// A single-course race: most have two runs, a few one, the last six none
// yet (they are the ones the timing screen starts).
bool WriteSampleRace(const QString& path) {
  // NewRace has to succeed before anything is set, because the options and competitors below are
  // written into the global Race and RaceOptions and not into an object of this function.
  if (!NewRace(path)) return false;
  RaceOptions.RaceTypeRadio = kRaceTypeSingle;
  RaceOptions.SingleCourseOptionsRadio = 1;
  RaceOptions.HeaderLine1 = QStringLiteral("Winter Cup Giant Slalom");
  RaceOptions.HeaderLine2 = QStringLiteral("Norrvik Hill, Course A");
  RaceOptions.ClassUsed = RaceOptions.TeamUsed = RaceOptions.GenderUsed = true;
  for (int i = 1; i <= kCompetitors; ++i) {
    // AddCompetitor reports through slot where it put the new bib. The reference to that slot is
    // taken afresh in each round, after the add, and is not kept across rounds.
    int32_t slot = 0;
    AddCompetitor(QString::number(100 + i), slot);
    CompType& c = Race.Comps[slot];
    c.FirstName = QString::fromLatin1(kFirst[i % 10]);
    // The factor 7 shares no divisor with 10, so the last names come in another order than the
    // first names yet all ten are used. Both depend on i modulo 10, so names repeat every ten:
    // bibs 101, 111 and 121 are all Bjorn Sundberg and differ by bib, and some by class.
    c.LastName = QString::fromLatin1(kLast[(i * 7) % 10]);
    c.Class = QString::fromLatin1(kClass[i % 5]);
    c.Team = QString::fromLatin1(kTeam[i % 4]);
    c.Gender = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
    c.Address.City = QStringLiteral("Ore");
    c.Address.State = QStringLiteral("VT");
    // The test for the last six comes first and wins. Bibs 107, 114 and 121 get one run, but 128,
    // also a multiple of seven, gets none because 28 is above 24. The remaining 21 get two.
    const int runs = i > kCompetitors - 6 ? 0 : i % 7 == 0 ? 1 : 2;
    for (int r = 0; r < runs; ++r) {
      TimeType t;
      // Times are milliseconds of the day. 36'000'000 is 10:00:00, each competitor starts a minute
      // after the one before, and the second run is an hour later: bib 103 starts at 10:03:00 and
      // 11:03:00.
      t.Start = 36'000'000 + i * 60'000 + r * 3'600'000;
      // Only bib 113 ends up with a DNF, in its second run. Number 26 would match too, but it is
      // one of the six without runs.
      t.Status = (i % 13 == 0 && r == 1) ? StatusDNF : StatusTime;
      // The remainder keeps each run between 58.000 and 71.999 seconds and spreads the ranking.
      // For bib 103 the first run is 58'000 + 2'193 = 60.193 s and the second 58'000 + 3'170 =
      // 61.170 s. A DNF keeps a finish of 0.
      t.Finish = t.Status == StatusTime ? t.Start + 58'000 + (i * 731 + r * 977) % 14'000 : 0;
      c.Results.push_back(t);
    }
    StampCompetitor(c);
  }
  return SaveRace(QString(), QString());
}

// Takes the pictures and remembers whether anything went wrong. failed is only ever set, never
// cleared, and callers set it too when a window is missing; main turns it into the exit code, so
// one bad picture does not stop the others.
class Shooter {
 public:
  explicit Shooter(const QString& folder) : dir_(folder) {}
  bool failed = false;
  void Shot(QWidget* w, const QString& name) { save(w, name, false); }
  // With the window manager's frame and title bar, where the caption is
  // what the crew reads.
  void ShotFramed(QWidget* w, const QString& name) { save(w, name, true); }

 private:
  // Both kinds of picture pass through here. The plain kind has the widget draw itself, so windows
  // lying over it do not matter. The framed kind copies a rectangle of the screen, so whatever
  // covers the window would be in the picture; without a screen it falls back to the plain kind.
  void save(QWidget* w, const QString& name, bool framed) {
    settle();
    // Read after settle(), because the window manager adds its frame only once the window is
    // mapped, and the rectangle would otherwise miss the title bar.
    const QRect frame = w->frameGeometry();
    const QImage image = framed && w->screen()
                             ? w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage()
                             : w->grab().toImage();
    const QString file = dir_.filePath(name + QStringLiteral(".png"));
    // An empty grab and a failed write are treated alike: logged, marked in failed, and the run
    // goes on with the next window.
    if (image.isNull() || !image.save(file)) {
      say(QStringLiteral("could not write ") + file);
      failed = true;
      return;
    }
    say(QStringLiteral("wrote ") + file + QStringLiteral(" (%1 x %2)").arg(image.width()).arg(image.height()));
  }
  QDir dir_;
  // Lets the window system map, lay out and paint what was just shown.
  static void settle() {
    // Ten rounds with a 20 ms sleep give at least 200 ms for the exchange with the display server,
    // which takes several trips. Timers fire in here as well, so the windows' own tick handlers
    // and the modal watch in main can run in the middle of a shot.
    for (int i = 0; i < 10; ++i) {
      QApplication::processEvents();
      QThread::msleep(20);
    }
  }
};

// Makes a caption fit for a file name: mnemonic marks go, letters become lower case, and anything
// that is not a letter or digit becomes a single dash. "&Start List (All)" turns into
// "start-list--all-", then "start-list-all-", then "start-list-all". Letters with accents stay,
// and a caption without letters or digits gives an empty string.
QString slug(QString caption) {
  caption.remove(QLatin1Char('&'));
  QString out;
  for (QChar c : caption.toLower()) out += c.isLetterOrNumber() ? c : QLatin1Char('-');
  while (out.contains(QStringLiteral("--"))) out.replace(QStringLiteral("--"), QStringLiteral("-"));
  // Taking all sections while skipping empty ones drops a dash left at either end, for instance by
  // a closing bracket.
  return out.section(QLatin1Char('-'), 0, -1, QString::SectionSkipEmpty);
}

// Each page of a window's tabs, one picture each.
void ShootPages(Shooter& shooter, QWidget* window, QTabWidget* pages, const QString& prefix) {
  // A window without tabs still gets its picture, under the bare prefix and with no page name.
  if (!pages) {
    shooter.Shot(window, prefix);
    return;
  }
  for (int k = 0; k < pages->count(); ++k) {
    // Hidden pages are passed over, since a crew could not reach them. The names come from the tab
    // texts, so two tabs with the same text would write to the same file.
    if (!pages->isTabVisible(k)) continue;
    pages->setCurrentIndex(k);
    shooter.Shot(window, prefix + QLatin1Char('-') + slug(pages->tabText(k)));
  }
  // The first page is left in front, so a caller that wants another page for a later picture has
  // to select it again.
  pages->setCurrentIndex(0);
}


// A dialog that its menu makes on demand, over the sample race.
template <class Form>
void ShootDialog(Shooter& shooter, const QString& name, const std::function<void(Form&)>& prepare = {}) {
  // The form lives on the stack with MainForm as its parent and is destroyed on return, so
  // MainForm must be set by then. prepare runs before show(), which suits forms that read their
  // fields as they open, such as the run a time dialog edits; ShootFilled is for content that has
  // to come after.
  Form form(MainForm);
  if (prepare) prepare(form);
  form.show();
  shooter.Shot(&form, name);
  form.hide();
}

// A window the program keeps: shown for its picture, then as it was.
void ShootWindow(Shooter& shooter, QWidget* w, const QString& name) {
  // A missing window counts as a failure but does not end the run. The callers can therefore pass
  // the program's global form pointers without testing them.
  if (w == nullptr) {
    say(QStringLiteral("no window for ") + name);
    shooter.failed = true;
    return;
  }
  // The earlier visibility is remembered so that a window already open, such as one belonging to a
  // running screen, stays open after its picture.
  const bool shown = w->isVisible();
  w->show();
  shooter.Shot(w, name);
  if (!shown) w->hide();
}

// A window the program keeps, with sample content entered once it shows
// (showing resets what a crew would have typed).
void ShootWindowWith(Shooter& shooter, QWidget* w, const QString& name, const std::function<void()>& fill) {
  // This test also protects fill: the functions passed in use the same global form pointer without
  // looking at it, and they run only when it is set.
  if (w == nullptr) {
    say(QStringLiteral("no window for ") + name);
    shooter.failed = true;
    return;
  }
  const bool shown = w->isVisible();
  w->show();
  fill();
  shooter.Shot(w, name);
  if (!shown) w->hide();
}

// A dialog made on demand, with sample content entered once it shows.
template <class Form>
void ShootFilled(Shooter& shooter, const QString& name, const std::function<void(Form&)>& fill) {
  // The counterpart of ShootDialog for content that showing would overwrite: show() comes first,
  // then fill, then the picture. fill is called without a test, so it must not be empty.
  Form form(MainForm);
  form.show();
  fill(form);
  shooter.Shot(&form, name);
  form.hide();
}

// An entry list as a club sends it, in UTF-8 as spreadsheets save it.
QString WriteSampleEntryList(const QString& folder) {
  // The bibs 201 to 206 lie outside the race's 101 to 130. Names with umlauts and rings are there
  // on purpose, to show whether the import reads UTF-8. The file closes as the function returns,
  // so its content is on disk when the caller uses the path; if it cannot be opened the path is
  // empty.
  const QString file = JoinPath(folder, QStringLiteral("Club entries.csv"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  out.write(QStringLiteral("Bib,First,Last,Class,Team,Gender\r\n"
                           "201,Fränzi,Müller,U16,SSV-Süd,F\r\n"
                           "202,Åsa,Öberg,U16,IFK Norrvik,F\r\n"
                           "203,Jörn,Lindahl,U19,Sälen SLK,M\r\n"
                           "204,Maja,Nyström,Open,Ridge,F\r\n"
                           "205,Oskar,Hedlund,Master,Valley,M\r\n"
                           "206,Linnea,Sjöberg,U14,Pine,F\r\n")
                .toUtf8());
  return file;
}

// Sponsor slides for the logo slideshow, drawn here so no image file is
// needed.
void WriteSampleLogos() {
  // The slides go into the folder the program itself names, so this has to run before the logo
  // window is shown.
  const QString folder = DSLogosFolder();
  QDir().mkpath(folder);
  const struct {
    const char* file;
    const char* text;
    QColor colour;
  } slides[] = {{"1 Winter Cup.png", "Winter Cup 2027", QColor(0, 70, 140)},
                {"2 Norrvik Hill.png", "Norrvik Hill Ski Club", QColor(20, 110, 60)}};
  for (const auto& slide : slides) {
    QImage image(1904, 1041, QImage::Format_RGB32);
    image.fill(slide.colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(150);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromLatin1(slide.text));
    // The painter has to let go of the image before it is saved; ending it here finishes the
    // drawing.
    p.end();
    image.save(JoinPath(folder, QString::fromLatin1(slide.file)));
  }
}

// A fresh handler each time, so a caller can replace one of its answers, as the import and the
// team results do, without touching the one in force.
DialogHandler Cautious() {
  return CautiousDialogHandler([](const QString& text) {
    // A carriage return would send the terminal back to the start of the line and overprint the
    // message, so it becomes a space.
    say(QStringLiteral("message: ") + QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')));
  });
}

int32_t msOfDay(const QTime& t) { return t.msecsSinceStartOfDay(); }

// Puts one racer on the single course the way a crew and a timer would: the bib is typed into the
// start grid, leaving the cell takes it over, and then the impulse arrives. The bib must be in
// place before the impulse that belongs to it.
void StartRacer(const QString& bib, int32_t ms) {
  SingleCourse.StartGrid.SetCell(0, 1, bib);
  SingleCourse.StartGridExit();
  SingleCourse.StartReceived(-1, ms, ms);
}
}  // namespace

// Runs in one straight line: prepare a data folder and a sample race, start the program's windows
// over it, then visit the windows one group after another. The groups share the global Race,
// RaceOptions and Defaults, so each one that changes options for its scene puts them back, and
// their order matters where results are changed for good. The exit code is 2 for wrong arguments,
// 1 for a failed set-up or a missing picture, and 0 otherwise.
int main(int argc, char* argv[]) {
  TNorrvikApplication app(argc, argv);
  if (argc != 2) {
    say(QStringLiteral("usage: norrvik_screenshots <folder>"));
    return 2;
  }
  // Made absolute at once, so a relative folder is taken from the directory the tool was started
  // in, and the logged file names are complete.
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  if (!QDir().mkpath(out)) {
    say(QStringLiteral("cannot make ") + out);
    return 1;
  }
  // Nobody sits at this screen: each box is logged and answered cautiously.
  SetDialogHandler(Cautious());
  InitErrorLog();
  QApplication::setApplicationName(QStringLiteral("Norrvik Velbrand!"));
  QApplication::setOrganizationName(QStringLiteral("Kestrune"));

  // The home folder is a fresh one (the script makes it): the race goes
  // into a data folder there, and start-up opens it as the last race.
  const QString data = QDir::home().filePath(QStringLiteral("Norrvik Data"));
  QDir().mkpath(data);
  WriteSetting(SettingsScope::Product, QString::fromLatin1(kDataFolderSetting), data);
  // These two carry a closing slash, unlike data itself, which goes to JoinPath and into the
  // setting without one.
  DataFolder = CurrentDataFolder = data + QLatin1Char('/');
  const QString raceFile = JoinPath(data, QStringLiteral("Norrvik Winter Cup.xml"));
  InitDefaults(Defaults);
  if (!WriteSampleRace(raceFile)) {
    say(QStringLiteral("could not write the sample race"));
    return 1;
  }
  SaveDefaultsFile();
  // The race just written is emptied from memory, so what the windows show later has come from the
  // file at start-up and not from what is left over here. The log line with the competitor count
  // makes that visible.
  ClearRace(Race);
  RaceOptions = RaceOptionsType{};

  // The splash as the display server holds it just before it goes: what
  // the crew saw during its wait.
  TMainForm::SplashMs = 300;
  auto mainForm = std::make_unique<TMainForm>();
  // The global pointer does not own the form; mainForm does. It has to be set before the other
  // windows are created and before any of the dialog helpers, which all use MainForm as parent.
  MainForm = mainForm.get();
  CreateProgramWindows(MainForm);
  struct SplashGrab : QObject {
    QString file;
    // Watches for the moment the splash closes. The window is still on the screen then, so its
    // picture is copied from the display by window id and not drawn anew.
    bool eventFilter(QObject* watched, QEvent* e) override {
      auto* box = qobject_cast<QWidget*>(watched);
      if (e->type() == QEvent::Close && box && file.size() && box->screen()) {
        const QPixmap shown = box->screen()->grabWindow(box->winId());
        say(shown.save(file) ? QStringLiteral("wrote ") + file : QStringLiteral("could not write ") + file);
        // Clearing the name makes this happen once, whether or not the save worked; a failure here
        // is logged and does not change the exit code.
        file.clear();
      }
      // Returning false lets the close go ahead as usual.
      return false;
    }
  } splashGrab;
  splashGrab.file = QDir(out).filePath(QStringLiteral("splash.png"));
  // The filter has to be in place before the main window is shown, because the splash comes and
  // goes within that call. It is taken off right after, so the later picture of the same box is
  // not affected.
  AboutBox->installEventFilter(&splashGrab);
  MainForm->resize(1400, 900);
  MainForm->move(0, 0);
  MainForm->show();
  AboutBox->removeEventFilter(&splashGrab);
  say(QStringLiteral("race: %1 competitors from %2").arg(Race.NumComps).arg(RaceOptions.FileNameLabel));

  Shooter shooter(out);
  // A dialog that opens a modal one of its own as it shows would wait for
  // a crew: the modal one is pictured and closed instead.
  QTimer modalWatch;
  // Runs from the event loop, which includes the nested loop of a modal dialog, and that is what
  // frees a show() or click stuck behind one. The file is named after the dialog's title, so two
  // dialogs with the same title share one picture, the later one.
  QObject::connect(&modalWatch, &QTimer::timeout, [&shooter] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shooter.Shot(modal, QStringLiteral("modal-") + slug(modal->windowTitle()));
      modal->close();
    }
  });
  // The interval is much longer than the 200 ms or so that a shot spends settling, which gives a
  // modal dialog time to paint and keeps the watch from firing again during its own picture.
  modalWatch.start(1500);
  // The competitor rows fill a few per tick; all of them first.
  for (int k = 0; k <= kCompetitors / 5 + 2; ++k) MainForm->Timer2Timer();
  ShootPages(shooter, MainForm, MainForm->PageControl1, QStringLiteral("main"));
  MainForm->PageControl1->setCurrentWidget(MainForm->CompetitorsPage);
  MainForm->LargeTextCheckBox->setChecked(true);
  shooter.Shot(MainForm, QStringLiteral("main-competitors-larger-text"));
  // The larger text is switched off again so the pictures that follow show the normal size.
  MainForm->LargeTextCheckBox->setChecked(false);
  MainForm->PageControl1->setCurrentWidget(MainForm->HeaderPage);
  // popup() returns at once, where exec() would wait for a choice that nobody is there to make.
  MainForm->Timing1->popup(MainForm->mapToGlobal(QPoint(100, 20)));
  shooter.Shot(MainForm->Timing1, QStringLiteral("main-timing-menu"));
  MainForm->Timing1->hide();

  AboutBox->show();
  shooter.Shot(AboutBox, QStringLiteral("about"));
  AboutBox->hide();

  TimingTestForm->show();
  ShootPages(shooter, TimingTestForm, TimingTestForm->PageControl, QStringLiteral("timing-hub"));
  TimingTestForm->hide();

  // The custom report editor with the sample results definition and its preview.
  {
    LoadCustomReportFile(JoinPath(data, QStringLiteral("Sample - Results By Class.NorrvikReport")));
    TEditCustomReportForm editor(MainForm);
    editor.ReportNameEdit->setText(QStringLiteral("Sample - Results By Class"));
    // The order counts: the definition is loaded first, the controls are filled from it, the class
    // option is chosen, and only then is the preview asked for, so that it reflects all of this.
    editor.CopyToScreen();
    editor.ClassTeamRadioItems[0]->setChecked(true);
    editor.PreviewButtonClick();
    editor.show();
    ShootPages(shooter, &editor, editor.PageControl1, QStringLiteral("custom-report"));
    // These forms stay open together until the block ends. That does no harm to the pictures,
    // because each widget is drawn by itself and not copied from the screen.
    TCustomReportExplanationForm explanation(MainForm);
    explanation.show();
    shooter.Shot(&explanation, QStringLiteral("custom-report-explanation"));
    TPrintClassSelectionForm classes(MainForm);
    classes.show();
    shooter.Shot(&classes, QStringLiteral("classes-to-print"));
    TIntermediateSortForm split(MainForm);
    split.show();
    shooter.Shot(&split, QStringLiteral("intermediate-sort"));
    TCustomScoreboardInstructionsForm instructions(MainForm);
    instructions.show();
    shooter.Shot(&instructions, QStringLiteral("custom-scoreboard-instructions"));
  }

  // The print options of a results report, and the results it prints with
  // every competitor included: the DNF and those without a run too.
  {
    TPrintOptionsForm options(MainForm);
    options.show();
    shooter.Shot(&options, QStringLiteral("print-options"));
    TPrintForm preview(MainForm);
    // PrintReport is global and keeps the settings of the last report, so it is replaced by a
    // fresh one before the options for this report are set. The report has to be built before the
    // preview is shown.
    PrintReport = TPrintReport{};
    PrintReport.PrintIncludeRadio = kIncludeAll;
    PrintReport.RaceResults(1, Race.NumComps, false);
    preview.resize(760, 700);
    preview.show();
    shooter.Shot(&preview, QStringLiteral("print-preview-results"));
    preview.hide();
  }

  // The single-course screen with three racers out, one finished and the
  // next bib at the gate.
  SingleCourseTiming1Click(MainForm);
  if (SingleCourseForm) {
    SingleCourseForm->resize(1400, 900);
    SingleCourseForm->move(0, 0);
    // Taken once, so all impulses of the scene keep fixed distances to each other however long the
    // calls take.
    const int32_t now = msOfDay(QTime::currentTime());
    StartRacer(QStringLiteral("125"), now - 95'000);
    StartRacer(QStringLiteral("126"), now - 65'000);
    // This comes before 127 is started, although its time is later than 127's start, so that only
    // 125 and 126 are on course when it arrives. Counted from 125's start it gives 95'000 - 30'000
    // + 917 = 65.917 s, within the range of the sample runs.
    SingleCourse.FinishReceived(-1, now - 30'000 + 917);
    StartRacer(QStringLiteral("127"), now - 35'000);
    StartRacer(QStringLiteral("128"), now - 5'000);
    // A bib typed in without an impulse stays at the gate, which is why StartRacer is not used
    // here.
    SingleCourse.StartGrid.SetCell(0, 1, QStringLiteral("129"));
    SingleCourse.StartGridExit();
    // The tick is called directly so the running times are current in the picture without waiting
    // for the timer. The other screens below do the same.
    SingleCourseForm->SingleCourseTimerTimer();
    shooter.Shot(SingleCourseForm, QStringLiteral("single-course"));
    ToggleSingleCourseAnnouncer();
    if (SingleCourseAnnouncerForm) {
      SingleCourseAnnouncerForm->Timer1Timer();
      ShootWindow(shooter, SingleCourseAnnouncerForm, QStringLiteral("single-course-announcer"));
      SingleCourseAnnouncerForm->hide();
    }
    // The public boards over this race: a finisher of the Valley team in
    // the Master class with the leaders, and the posting board's first page.
    ShootWindowWith(shooter, DSTimingForm, QStringLiteral("digital-scoreboard"), [] {
      // Bib 109 is number 9, hence Master (9 % 5 = 4) and Valley (9 % 4 = 1), and it has two runs.
      // It must be queued before the tick that takes it to the board.
      DSTimingQueue.AddToQueue(QStringLiteral("109"));
      DSTimingForm->Timer1Timer();
      DSTimingForm->LeadersTimerTimer();
    });
    ShootWindowWith(shooter, DSPostingBoardForm, QStringLiteral("posting-board"),
                    [] { DSPostingBoardForm->LeadersTimerTimer(); });
  } else {
    say(QStringLiteral("the single-course screen did not open"));
    shooter.failed = true;
  }

  if (TimingLogForm) {
    TimingLogForm->show();
    TimingLogForm->move(0, 0);
    shooter.Shot(TimingLogForm, QStringLiteral("timing-log"));
    TimingLogForm->hide();
  }

  // Nobody is on course afterwards, so the screen may close and the race
  // is saved as the program would at its end.
  if (SingleCourseForm) {
    SingleCourse.OnCourseGrid.ClearRows(0);
    SingleCourseForm->close();
  }

  // The cross-country screen of a canoe-slalom race: racers waiting at both
  // lines, a time waiting at the start, the lists and the leaders filled.
  {
    // The options are copied whole and put back at the end of the block, after the screen has
    // closed and also when it did not open. The later screens follow the same pattern; only what
    // is copied like this is restored.
    const RaceOptionsType keep = RaceOptions;
    RaceOptions.RaceTypeRadio = kRaceTypeXC;
    RaceOptions.CanoeSlalomCheckBox = true;
    RaceOptions.IntermediatesComboBox = QStringLiteral("1 Intermediate");
    XCTiming1Click(MainForm);
    if (XCTimingForm) {
      XCTimingForm->move(0, 0);
      TXCTiming& xc = XCTiming;
      const int32_t now = msOfDay(QTime::currentTime());
      for (const char* bib : {"125", "126", "127", "128"}) xc.StartBibEditExit(QString::fromLatin1(bib));
      // Four bibs wait at the start and five start impulses are sent in all, two here and three
      // after the finish, so one time is left without a bib to go with it.
      xc.XcStartReceived(1, now - 95'000, QString());
      xc.XcStartReceived(1, now - 65'000, QString());
      for (const char* bib : {"125", "126"}) xc.FinishBibEditExit(QString::fromLatin1(bib));
      // With 125 first in both lines, this finish is 95'000 - 40'000 = 55 seconds after the first
      // start. 126 has been entered at the finish but gets no time, so it is still waiting there.
      xc.XcFinishReceived(1, now - 40'000);
      xc.AdjustXcPenalty(2);
      xc.XcStartReceived(1, now - 3'000, QString());
      xc.XcStartReceived(1, now - 1'000, QString());
      xc.XcStartReceived(1, now - 500, QString());
      XCTimingForm->Timer1Timer();
      XCTimingCountsTextHook(TMainForm::CompetitorCountsText());
      shooter.Shot(XCTimingForm, QStringLiteral("xc-timing"));
      xc.InitXcGrids();
      XCTimingForm->close();
    } else {
      say(QStringLiteral("the cross-country screen did not open"));
      shooter.failed = true;
    }
    RaceOptions = keep;
  }
  // The drag-race screen of a rolling drag race: a pairing finished with
  // its speeds and E.T., the next pair rolling, one past the start line.
  {
    const RaceOptionsType keep = RaceOptions;
    // This scene changes the speed traps as well as the options, and the traps belong to Race, so
    // they need a copy of their own.
    const IntermediatesDataType traps = Race.Intermediates;
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    RaceOptions.RollingDragRaceCheckBox = true;
    Race.Intermediates.NumST = 2;
    Race.Intermediates.STLength(1) = Race.Intermediates.STLength(2) = 6600;
    OpenTimingScreen(TimingScreen::DualDragCourse);
    if (DualDragCourseForm) {
      DualDragCourseForm->move(0, 0);
      TDualDragCourse& d = DualDragCourse;
      // The drag race is timed in microseconds. A whole day is 86'400'000'000 of them, far beyond
      // 32 bits, so the product is formed in 64 bits.
      const int64_t now = int64_t(msOfDay(QTime::currentTime())) * 1000;
      auto start = [&](int32_t lane, const char* bib, int64_t at) {
        d.StartGrid(lane).SetCell(0, 1, QString::fromLatin1(bib));
        d.StartGridExit(lane);
        // The same instant is handed over in milliseconds, which fit in 32 bits, and in full
        // microseconds. Dividing before the narrowing is what keeps the value in range.
        d.DragStartReceived(lane, -1, int32_t(at / 1000), int32_t(at / 1000), at);
      };
      start(1, "125", now - 40'000'000);
      start(2, "126", now - 40'000'000 + 21'000);
      for (int32_t lane = 1; lane <= 2; ++lane) {
        // Each lane is measured from its own start; the right one left 21 ms after the left.
        const int64_t s = now - 40'000'000 + (lane == 2 ? 21'000 : 0);
        d.SpeedTrapEndReceived(lane, 1, s + 985'157 + lane * 9'000);
        d.SpeedTrapStartReceived(lane, 2, s + 6'400'000 + lane * 30'000);
        // For lane 1 the first trap ends after 0.994157 s, the second begins after 6.430 s and the
        // finish comes after 7.431 s. Lane 2 gets 1.003157, 6.460 and 7.472 s. The lane number in
        // each offset keeps the two from showing equal figures.
        d.DragFinishReceived(lane, -1, int32_t((s + 7'390'000 + lane * 41'000) / 1000), s + 7'390'000 + lane * 41'000);
      }
      start(1, "127", now - 4'000'000);
      // The trap ends 0.99 s after 127's start and 10 ms before 128 starts in the other lane, so
      // the picture catches the two at different stages. 129 and 130 are only typed in and stay at
      // the gate.
      d.SpeedTrapEndReceived(1, 1, now - 3'010'000);
      start(2, "128", now - 3'000'000);
      d.LeftStartGrid.SetCell(0, 1, QStringLiteral("129"));
      d.LeftStartGridExit();
      d.RightStartGrid.SetCell(0, 1, QStringLiteral("130"));
      d.RightStartGridExit();
      DualDragCourseForm->DualCourseTimerTimer();
      d.RefreshFinishedRows();
      shooter.Shot(DualDragCourseForm, QStringLiteral("dual-drag"));
      d.LeftOnCourseGrid.ClearRows(0);
      d.RightOnCourseGrid.ClearRows(0);
      DualDragCourseForm->close();
    } else {
      say(QStringLiteral("the drag-race screen did not open"));
      shooter.failed = true;
    }
    Race.Intermediates = traps;
    RaceOptions = keep;
  }

  // The dual-course screen of a dual race: two racers on each course, the
  // finishers with their runs and ranks, at the design size and maximised
  // with the larger text; and the racer pop-up as a click opens it.
  {
    const RaceOptionsType keep = RaceOptions;
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    RaceOptions.RollingDragRaceCheckBox = false;
    for (int i = 1; i <= 12; ++i) {
      // Counts on position i of the race holding bib 100 + i, with positions starting at 1. The
      // results replaced here are not put back, so the time dialogs further down work on these
      // runs and not on those written with the sample race.
      CompType& c = Race.Comps[size_t(i)];
      c.Results.clear();
      for (int32_t course : {0, 1}) {
        TimeType t;
        t.Course = course;
        t.Status = StatusTime;
        t.Start = 36'000'000 + i * 60'000 + course * 3'600'000;
        // The runs lie between 54.000 and 65.999 s. The remainder can wrap and mix the ranks: bib
        // 112 takes 65.724 s on the first course, and 54.035 s on the second, where 12'035 wraps
        // to 35.
        t.Finish = t.Start + 54'000 + (i * 977 + course * 311) % 12'000;
        c.Results.push_back(t);
      }
    }
    // Bibs 121 to 128 are cleared because the racers put on course and at the gates below come
    // from this range and should have no runs yet.
    for (int i = 21; i <= 28; ++i) Race.Comps[size_t(i)].Results.clear();
    // Longer team names with letters outside ASCII, on bibs 107 and 108, which are among the
    // second course's finishers below.
    Race.Comps[7].Team = QStringLiteral("Sälen SLK");
    Race.Comps[8].Team = QStringLiteral("IFK Norrvik");
    OpenTimingScreen(TimingScreen::DualCourse);
    if (DualCourseForm) {
      DualCourseForm->move(0, 0);
      TDualCourse& d = DualCourse;
      const int32_t now = msOfDay(QTime::currentTime());
      for (int32_t c = 1; c <= 2; ++c) {
        // Course 1 gets the finishers 101 to 106 and course 2 gets 107 to 112, all of which were
        // given runs on both courses above.
        for (int i = 1; i <= 6; ++i) d.AddToFinished(c, QString::number(100 + i + (c - 1) * 6), 1);
        for (const int32_t ago : {41'000, 12'000}) {
          // The racer who left 41 seconds ago takes the even place and the one 12 seconds ago the
          // next: 122 and 123 on course 1, 124 and 125 on course 2. The loop then leaves 127 and
          // 128 at the two gates.
          d.StartGrid(c).SetCell(0, 1, QString::number(120 + c * 2 + (ago < 20'000 ? 1 : 0)));
          c == 1 ? d.LeftStartGridExit() : d.RightStartGridExit();
          d.StartImpulse(c, -1, now - ago, now - ago, 0);
        }
        d.StartGrid(c).SetCell(0, 1, QString::number(126 + c));
        c == 1 ? d.LeftStartGridExit() : d.RightStartGridExit();
      }
      DualCourseForm->DualCourseTimerTimer();
      d.RefreshFinishedRows();
      DualCourseForm->resize(1008, 682);
      shooter.Shot(DualCourseForm, QStringLiteral("dual-course"));
      DualCourseForm->resize(1400, 900);
      DualCourseForm->LargeTextCheckBox->setChecked(true);
      shooter.Shot(DualCourseForm, QStringLiteral("dual-course-larger-text"));
      // A toggle, so it is called a second time after the picture to close the board, and only if
      // the board did open.
      ToggleDualDigitalScoreboard();
      if (DualDigitalScoreboardShowing()) {
        DualDSTimingQueue.LeftAddToQueue(QStringLiteral("103"));
        DualDSTimingQueue.RightAddToQueue(QStringLiteral("109"));
        DualDSTimingForm->Timer1Timer();
        DualDSTimingForm->LeadersTimerTimer();
        shooter.Shot(DualDSTimingForm, QStringLiteral("dual-digital-scoreboard"));
        ToggleDualDigitalScoreboard();
      }
      ToggleDualCourseAnnouncer();
      if (DualCourseAnnouncerForm) {
        DualCourseAnnouncerForm->Timer1Timer();
        ShootWindow(shooter, DualCourseAnnouncerForm, QStringLiteral("dual-course-announcer"));
        DualCourseAnnouncerForm->hide();
      }
      DualCourseForm->resize(1008, 682);
      TimingPopUpSettings popUp;
      popUp.Caption = QStringLiteral("Bib - 4");
      popUp.PassedBibEnabled = popUp.PassedByEnabled = popUp.DSQEnabled = popUp.TODFixEnabled = true;
      popUp.Left = 390;
      popUp.Top = 50;
      TTimingPopUpForm menu(DualCourseForm);
      // The settings, with the caption and the entries to enable, have to be handed over before
      // the pop-up is shown. Its picture is the framed kind, copied from the screen, so it must be
      // the topmost window at that moment.
      menu.Prepare(popUp, DualCourseForm);
      menu.show();
      shooter.ShotFramed(&menu, QStringLiteral("racer-pop-up"));
      menu.hide();
      // The racers are taken off both courses before the screen closes, as after the single-course
      // scene; the same goes for the drag race.
      d.LeftOnCourseGrid.ClearRows(0);
      d.RightOnCourseGrid.ClearRows(0);
      DualCourseForm->close();
    } else {
      say(QStringLiteral("the dual-course screen did not open"));
      shooter.failed = true;
    }
    RaceOptions = keep;
  }

  // The differential screen of a two-lane race.
  {
    const RaceOptionsType keep = RaceOptions;
    RaceOptions.RaceTypeRadio = kRaceTypeDual;
    OpenTimingScreen(TimingScreen::DifferentialShort);
    if (DifferentialShortForm) {
      DifferentialShortForm->move(0, 0);
      // Two pairings finished, the newest on top, and the next pair keyed
      // in at the gate.
      TDifferentialShort& d = DifferentialShort;
      const int32_t now = msOfDay(QTime::currentTime());
      const char* pairs[][2] = {{"101", "102"}, {"103", "104"}};
      // The first pair finishes two minutes ago and the second one minute ago. In both, lane 2
      // comes first and lane 1 follows 347 ms later, so each pairing shows a difference of 0.347
      // s.
      int32_t at = now - 120'000;
      for (const auto& pair : pairs) {
        d.BibEdit[1][0] = QString::fromLatin1(pair[0]);
        d.BibEdit[2][0] = QString::fromLatin1(pair[1]);
        // Both bibs are written and then confirmed as if the crew had left the fields, before any
        // finish arrives, so that the finish has a pair to belong to.
        d.BibEditExit(1, 0);
        d.BibEditExit(2, 0);
        d.HandleLaneFinish(2, at, at);
        d.HandleLaneFinish(1, at + 347, at + 347);
        at += 60'000;
      }
      // After the display time the lanes take the next pair.
      d.BibEdit[1][0] = QStringLiteral("105");
      d.BibEdit[2][0] = QStringLiteral("106");
      d.ClearPairDisplay();
      // The bibs were set in the timing object and not in the form's fields, so the form has to be
      // brought in line before the picture.
      DifferentialShortForm->SyncControls();
      shooter.Shot(DifferentialShortForm, QStringLiteral("differential"));
      DifferentialShortForm->close();
    } else {
      say(QStringLiteral("the differential screen did not open"));
    }
    RaceOptions = keep;
  }

  // The competitor editor over a racer with two runs, and its time dialogs.
  if (EditCompForm) {
    EditCompForm->Clear();
    EditCompForm->CompToEditForm(Race.Comps[3]);
    ShootWindow(shooter, EditCompForm, QStringLiteral("competitor-editor"));
    EditCompForm->hide();
  }
  // Uses the first run of bib 103 as the dual-course scene left it: 54'000 + 2'931 = 56.931 s. A
  // change to that scene has to leave this racer at least one run.
  ShootDialog<TEditTimeForm>(shooter, QStringLiteral("edit-run-time"), [](TEditTimeForm& f) { f.T = Race.Comps[3].Results[0]; });
  ShootDialog<TEditTODForm>(shooter, QStringLiteral("edit-run-times-of-day"),
                            [](TEditTODForm& f) { f.T = Race.Comps[3].Results[0]; });
  // A run with two intermediates on a course that times two.
  {
    const IntermediatesDataType keep = Race.Intermediates;
    Race.Intermediates.NumIntermediates = 2;
    ShootDialog<TEditTODIntermediatesForm>(shooter, QStringLiteral("edit-intermediates"),
                                           [](TEditTODIntermediatesForm& f) {
                                             f.T = Race.Comps[3].Results[0];
                                             f.EditorNumIntermediates = 2;
                                             // The two intermediates lie 19.310 and 38.870 s after
                                             // the start, in order and before the finish at 56.931
                                             // s. Both the race and the form are told that there
                                             // are two.
                                             f.T.Int(1) = f.T.Start + 19'310;
                                             f.T.Int(2) = f.T.Start + 38'870;
                                           });
    Race.Intermediates = keep;
  }
  ShootDialog<TTimeOptionsForm>(shooter, QStringLiteral("time-options"));
  ShootDialog<TTODHelpForm>(shooter, QStringLiteral("time-of-day-help"));
  // A block of eight chosen in the list, moved to another class and team.
  BlockSelectionFirst = 5;
  BlockSelectionLast = 12;
  ShootWindowWith(shooter, BlockEditForm, QStringLiteral("block-edit"), [] {
    BlockEditForm->ClassCombo->setEditText(QStringLiteral("U19"));
    BlockEditForm->TeamCombo->setEditText(QStringLiteral("Summit"));
    BlockEditForm->AgeEdit->setText(QStringLiteral("*"));
  });
  // The selection is global, so it is reset once the block editor has been pictured and the
  // windows that follow do not find eight competitors chosen.
  BlockSelectionFirst = BlockSelectionLast = 0;
  ShootWindowWith(shooter, TimeEntryForm, QStringLiteral("time-entry"), [] {
    TimeEntryForm->BibEdit->setText(QStringLiteral("104"));
    TimeEntryForm->ResultEdit->setText(QStringLiteral("1:02.35"));
  });
  // Tested here because the range is set before the window is shown; if the window is missing,
  // ShootWindow still reports it.
  if (MoveForm) {
    MoveForm->FirstComp = 3;
    MoveForm->LastComp = 5;
  }
  ShootWindow(shooter, MoveForm, QStringLiteral("move"));
  ShootFilled<TAssignBibsForm>(shooter, QStringLiteral("assign-bibs"), [](TAssignBibsForm& f) {
    f.Start = 1;
    f.Fini = 12;
    f.FirstBibEdit->setText(QStringLiteral("201"));
    f.FirstBibEditChange();
  });
  ShootFilled<TAssignedStartForm>(shooter, QStringLiteral("assigned-starts"), [](TAssignedStartForm& f) {
    f.FirstComp = 1;
    f.LastComp = 12;
    f.NumComps = 12;
    f.FirstStartTimeEdit->setText(QStringLiteral("10:00:00"));
    f.FirstStartTimeEditExit();
    // Chooses the third interval, or the last one if the list is shorter. An empty list gives -1,
    // which Qt takes as no choice.
    f.IntervalComboBox->setCurrentIndex(std::min(2, f.IntervalComboBox->count() - 1));
    f.IntervalComboBoxChange();
    f.NumPerInterval->setText(QStringLiteral("2"));
  });
  // The import over a club's entry list: its columns named and previewed.
  {
    const QString list = WriteSampleEntryList(data);
    DialogHandler pick = Cautious();
    // Only the answer to file questions is replaced: it names the entry list and accepts. Other
    // boxes are still answered cautiously.
    pick.file = [list](FileDialogRequest& r) {
      r.fileName = list;
      return true;
    };
    // SetDialogHandler returns the handler it replaces, which is kept to be put back once the form
    // has its file.
    const DialogHandler cautious = SetDialogHandler(pick);
    // The columns as a crew named them for this club's list the last time.
    const ImportType keep = ImportSettings;
    // One line is ignored because the list begins with its column names, and the uses below stand
    // in the same order as the six columns of that file. ImportSettings is global and is restored
    // after the picture.
    ImportSettings.LinesToIgnore = 1;
    ImportSettings.ColumnUse = QStringList{QStringLiteral("Bib"),   QStringLiteral("First"), QStringLiteral("Last"),
                                           QStringLiteral("Class"), QStringLiteral("Team"),  QStringLiteral("Gender")};
    TImportForm form(MainForm);
    form.show();
    // The form asks for its file once it is on screen.
    QApplication::processEvents();
    shooter.Shot(&form, QStringLiteral("import"));
    form.hide();
    ImportSettings = keep;
    SetDialogHandler(cautious);
  }
  ShootFilled<TExportForm>(shooter, QStringLiteral("export"), [](TExportForm& f) {
    f.Start = 1;
    f.Fini = Race.NumComps;
    // Called again by hand, since fill runs after show() and the form had not been given its range
    // when it first appeared.
    f.FormShow();
    // Takes the top field up to six times, and stops early if the list runs out, so there is
    // always a row to select.
    for (int k = 0; k < 6 && f.Available->count() > 0; ++k) {
      f.Available->setCurrentRow(0);
      f.Right1ButtonClick();
    }
    f.HeaderLine->setChecked(true);
    f.RefreshExportPreview();
  });
  ShootFilled<TEmailRaceFileForm>(shooter, QStringLiteral("e-mail-race-file"), [](TEmailRaceFileForm& f) {
    f.ToEdit->setText(QStringLiteral("results@norrvikhill.example"));
    f.FromEdit->setText(QStringLiteral("timing@norrvikhill.example"));
    f.FromNameEdit->setText(QStringLiteral("Norrvik Hill timing crew"));
    f.SubjectEdit->setText(QStringLiteral("Winter Cup Giant Slalom - race file"));
    f.Memo1->setPlainText(QStringLiteral("The race file after the second run, with all 30 competitors."));
  });
  ShootWindow(shooter, NotesForm, QStringLiteral("notes"));
  {
    TOptionsForm options(MainForm);
    options.show();
    ShootPages(shooter, &options, options.PageControl1, QStringLiteral("options"));
    options.hide();
  }
  ShootDialog<TBibboForm>(shooter, QStringLiteral("bib-order"));
  ShootWindow(shooter, SoftwareUpdatesForm, QStringLiteral("software-updates"));

  // The timing screens' smaller dialogs.
  ShootDialog<TSetMinimumTimeForm>(shooter, QStringLiteral("minimum-time"));
  ShootDialog<TEditIntervalMinTimesForm>(shooter, QStringLiteral("interval-minimum-times"));
  ShootDialog<TIntervalPopUpForm>(shooter, QStringLiteral("interval-pop-up"));
  ShootDialog<TDakCompSelectForm>(shooter, QStringLiteral("daktronics-frame"));
  ShootDialog<TDifferentialHelpForm>(shooter, QStringLiteral("differential-help"));
  ShootDialog<TTODFixForm>(shooter, QStringLiteral("tod-fix"), [](TTODFixForm& f) { f.Who = 25; });
  ShootDialog<TTODFixSelectRunForm>(shooter, QStringLiteral("tod-fix-select-run"), [](TTODFixSelectRunForm& f) { f.Who = 3; });

  // Display windows and boards.
  Defaults.DSTODText[1] = QStringLiteral("Winter Cup");
  Defaults.DSTODText[2] = QStringLiteral("Second run at 1 pm");
  Defaults.DSTODText[3] = QStringLiteral("Awards at the lodge, 3:30");
  ShootWindowWith(shooter, DSTODForm, QStringLiteral("time-of-day"), [] { DSTODForm->Timer1Timer(); });
  ShootWindowWith(shooter, DSTODEditForm, QStringLiteral("time-of-day-text"), [] {
    DSTODEditForm->Edit1->setText(Defaults.DSTODText[1]);
    DSTODEditForm->Edit2->setText(Defaults.DSTODText[2]);
    DSTODEditForm->Edit3->setText(Defaults.DSTODText[3]);
    DSTODEditForm->Timer1Timer();
  });
  WriteSampleLogos();
  ShootWindow(shooter, DSLogosForm, QStringLiteral("logos"));
  ShootDialog<TDSLogoExplanationForm>(shooter, QStringLiteral("logo-explanation"));
  ShootDialog<TDSDisplayImageForm>(shooter, QStringLiteral("display-image"));
  ShootDialog<TDualDSDisplayImageForm>(shooter, QStringLiteral("dual-display-image"));
  ShootDialog<TDakForm>(shooter, QStringLiteral("daktronics"));

  // Device option forms.
  // The mapping of a serial timer's inputs (the first timer of the list).
  ShootDialog<TInputMappingForm>(shooter, QStringLiteral("input-mapping"), [](TInputMappingForm& f) { f.Index = 1; });
  ShootWindow(shooter, LogSerialOutputForm, QStringLiteral("timing-log-serial-output"));
  ShootDialog<TMicrographTextForm>(shooter, QStringLiteral("micrograph-text"));
  ShootDialog<TRTNMDefineForm>(shooter, QStringLiteral("rtnm-define"));
  ShootDialog<TTextScoreboardFormatForm>(shooter, QStringLiteral("text-scoreboard-format"));
  ShootWindow(shooter, USBTimyForm, QStringLiteral("usb-timy"));
  ShootDialog<TPTBOptionsForm>(shooter, QStringLiteral("ptb-options"));
  ShootDialog<TSRT1000OptionsForm>(shooter, QStringLiteral("srt1000-options"));
  ShootDialog<TSummitSRT1000Form>(shooter, QStringLiteral("summit-srt1000"));
  ShootDialog<TTAG980Form>(shooter, QStringLiteral("tag-hl980"));
  ShootDialog<TTIMY3GuideForm>(shooter, QStringLiteral("timy3-guide"));

  // Reports, scoring and USCSA.
  // The print window over the start list, and over the team results.
  {
    // The list of columns is built first, then Class and Team are ticked, then the widths are
    // worked out, since those depend on what is ticked. Checked runs parallel to Items, hence the
    // shared index.
    PrintReport = TPrintReport{};
    BuildStartListItems(StartListOptions);
    for (int i = 0; i < StartListOptions.Items.size(); ++i)
      if (StartListOptions.Items[i] == QLatin1String("Class") || StartListOptions.Items[i] == QLatin1String("Team"))
        StartListOptions.Checked[size_t(i)] = true;
    UpdateStartListWidths(StartListOptions);
    PrintReport.StartList(1, Race.NumComps, 1);
    TPrintForm list(MainForm);
    list.resize(760, 700);
    list.show();
    shooter.Shot(&list, QStringLiteral("print"));
    list.hide();
    // Team results as the menu makes them: the crew agrees to the sort,
    // and the teams are scored first.
    PrintReport = TPrintReport{};
    const bool scoring = RaceOptions.TeamScoringCheckBox;
    RaceOptions.TeamScoringCheckBox = true;
    DialogHandler agree = Cautious();
    // The cautious answer would turn down the sort, so boxes that offer OK get it here and the
    // rest get Cancel. This handler must be in force before TeamResultsCommand runs and is
    // replaced straight after.
    agree.message = [](const MessageRequest& m) {
      say(QStringLiteral("message: ") + m.text);
      return (m.buttons & mbOK) ? mrOk : mrCancel;
    };
    const DialogHandler cautious = SetDialogHandler(agree);
    TeamResultsCommandHooksType hooks;
    // The command is given its steps as hooks: each scoring pass calls the timer's handler
    // directly instead of waiting for a tick, and the preview is shown, pictured and hidden
    // without waiting for a crew to close it.
    hooks.RunPass = [] { MainForm->TeamTimerTimer(); };
    hooks.ShowPreview = [&shooter] {
      TPrintForm teams(MainForm);
      teams.resize(760, 700);
      teams.show();
      shooter.Shot(&teams, QStringLiteral("print-preview-team-results"));
      teams.hide();
    };
    TeamResultsCommand(hooks);
    SetDialogHandler(cautious);
    // The scoring option goes back to what the race had, and the report is emptied so the team
    // results do not carry over into the dialogs below.
    RaceOptions.TeamScoringCheckBox = scoring;
    PrintReport = TPrintReport{};
  }
  ShootDialog<TPrintOptionsForm>(shooter, QStringLiteral("print-options"));
  ShootFilled<TPrintGraphicsNewForm>(shooter, QStringLiteral("graphics-reports"), [](TPrintGraphicsNewForm& f) {
    f.SKNameEdit->setText(QStringLiteral("GS Results"));
    f.SKNameEditChange();
  });
  ShootDialog<TGraphicsReportProgressForm>(shooter, QStringLiteral("graphics-report-progress"));
  ShootDialog<TStartListOptionsForm>(shooter, QStringLiteral("start-list-options"));
  ShootDialog<TTeamScoringForm>(shooter, QStringLiteral("team-scoring"));
  ShootDialog<TMITeamSelectionForm>(shooter, QStringLiteral("team-selection"));
  ShootDialog<TPointsSystemForm>(shooter, QStringLiteral("points-table"));
  ShootDialog<TPACRATPointsForm>(shooter, QStringLiteral("pacrat-points"));
  ShootDialog<TPTBReportForm>(shooter, QStringLiteral("ptb-report"));
  ShootDialog<TLogoHelpForm>(shooter, QStringLiteral("logo-help"));
  ShootDialog<TRTManageAttachmentsForm>(shooter, QStringLiteral("attached-reports"));
  ShootFilled<TConnectToUSCSAForm>(shooter, QStringLiteral("uscsa"), [](TConnectToUSCSAForm& f) {
    f.Edit1->setText(QStringLiteral("VT-2027-014"));
    f.Edit1Change();
    // The list is chosen from only if it has a second entry, so the form is pictured with whatever
    // it offers otherwise.
    if (f.ComboBox1->count() > 1) f.ComboBox1->setCurrentIndex(1);
    f.Edit2->setText(QStringLiteral("Karin Holm"));
    f.Edit3->setText(QStringLiteral("timing@norrvikhill.example"));
    f.Edit4->setText(QStringLiteral("802-555-0147"));
  });

  // Live results and diagnostics.
  ShootFilled<TRTMessageForm>(shooter, QStringLiteral("live-results-message"), [](TRTMessageForm& f) {
    f.MessageCombo->setEditText(QStringLiteral("Second run starts at 1 pm"));
    f.RadioButton3->setChecked(true);
    if (f.MinutesCombo->count() > 2) f.MinutesCombo->setCurrentIndex(2);
  });
  ShootDialog<TPDFSaveNameForm>(shooter, QStringLiteral("pdf-save-name"));
  ShootFilled<TCaptureDiagnosticsForm>(shooter, QStringLiteral("diagnostics"),
                                        [](TCaptureDiagnosticsForm& f) { f.CaptureCheckBox->setChecked(true); });
  ShootFilled<TCaptureDiagnosticsSendForm>(shooter, QStringLiteral("diagnostics-send"),
                                            [](TCaptureDiagnosticsSendForm& f) {
                                              f.NameEdit->setText(QStringLiteral("Karin Holm"));
                                              f.EmailEdit->setText(QStringLiteral("timing@norrvikhill.example"));
                                              f.CommentsEdit->setText(
                                                  QStringLiteral("The finish eye gave two impulses for bib 117."));
                                            });

  // The main window is closed while the global pointer is still good, then the program's windows
  // are forgotten, then the pointer is cleared, and only then is the form destroyed, so nothing
  // finds MainForm pointing at a form that is gone.
  MainForm->close();
  ForgetProgramWindows();
  MainForm = nullptr;
  mainForm.reset();
  return shooter.failed ? 1 : 0;
}
