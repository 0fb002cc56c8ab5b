/*
 * Turns the race held in the global Race, RaceOptions, timing log and points table into lines of
 * tagged text and back, and runs open, new, save, save as and backup on top of that. A save builds
 * all the bytes in memory first and then writes them. An open loads the lines, validates them,
 * takes a snapshot and only then reads them into the globals, so the lenient readers work on a
 * file whose structure has been checked. A failed open or new race puts the snapshot back.
 * FileBusy keeps these operations from running inside one another.
 */
#include "core/RaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <functional>
#include <memory>
#include <vector>

#include "core/Defaults.h"
#include "core/DefaultsFile.h"
#include "core/ErrorLog.h"
#include "core/Parallel.h"
#include "core/FileToolsLibOxby.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/SetDataPath.h"
#include "core/XMLFiles.h"
#include "core/XmlLines.h"
#include "core/TimingLog.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "core/PointsSystem.h"

// Set through BusyScope for the length of one file operation. OpenRace, NewRace, SaveRace and
// SaveRaceAs return false at once while it is set, and BackupRaceIfChanged does nothing.
bool FileBusy = false;
// Set by a failed save and cleared by the next one that succeeds or by opening another race.
// BackupRaceIfChanged does nothing while it is set, so a save that keeps failing does not bring up
// its message again and again.
bool SaveHold = false;
// Set while the globals are being replaced: by OpenRace from the moment the snapshot exists, and
// by NewRace while it clears the race or puts it back.
bool ReadingRaceFile = false;
QDateTime RaceLoadedTime;
QDateTime TimeSaved;
int64_t TimeSavedTick = 0;
QDateTime BackupTime;
int64_t BackupTimeTick = 0;
RaceFileHooksType RaceFileHooks;

EReadError::EReadError(const QString& message) : std::runtime_error(message.toStdString()) {}
QString EReadError::Message() const { return QString::fromStdString(what()); }

namespace {
const QString kUnit = QStringLiteral("XMLFiles");
// Day 0 of the DateI element, which holds a count of days: 1 is 31 December 1899 and 45292 is 1
// January 2024. Writer and reader must use the same day.
const QDate kDayZero(1899, 12, 30);
constexpr int32_t kRaceFilePurpose = 2;

// Refuses a stored choice that its list does not have. The exception leaves the reader and makes
// OpenRace put the old race back.
int32_t indexOf(int64_t v, qsizetype count) {
  if (v < 0 || v >= count) throw ERangeError();
  return int32_t(v);
}

void markTimeSaved() {
  TimeSaved = ClockNow();
  TimeSavedTick = ClockMonotonicMs();
}

// ------------------------------------------------------------------ writer

// Numbered tag names ("Int1".."Int10" ...), made once: a full race writes
// tens of thousands of them.
class NumberedTags {
 public:
  // Slot 0 stays empty so that a tag is found by its own number. The tags are handed out as views
  // into names_, which is never changed after construction, so threads may read them side by side.
  NumberedTags(const char* stem, int count) : names_(size_t(count) + 1) {
    for (int n = 1; n <= count; ++n) names_[size_t(n)] = QByteArray(stem) + QByteArray::number(n);
  }
  QLatin1String operator[](int n) const { return QLatin1String(names_[size_t(n)]); }

 private:
  std::vector<QByteArray> names_;
};

const NumberedTags kIntTags("Int", 10);
const NumberedTags kStartOfSpeedTags("StartOfSpeed", 3);
const NumberedTags kEndOfSpeedTags("EndOfSpeed", 3);
const NumberedTags kMicroStartOfSpeedTags("MicroStartOfSpeed", 3);
const NumberedTags kMicroEndOfSpeedTags("MicroEndOfSpeed", 3);
const NumberedTags kCustomTags("Custom", 6);
const NumberedTags kPointTags("P", kPointsPlaces);

// Any line break a text box gives (CR LF, CR or LF) becomes the one
// substitute: a raw line break would split the element and the validator
// would then refuse the whole race.
QString notesToFile(const QString& page) {
  QString t = page;
  // The pair must go first: replaced singly, "a", CR LF, "b" would become "a||b" instead of "a|b"
  // and come back with an empty line between.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  t.replace(QLatin1Char('\r'), QLatin1Char('|'));
  t.replace(QLatin1Char('\n'), QLatin1Char('|'));
  return t;
}

// Every bar comes back as CR LF, whichever kind of line break it was written for.
QString notesFromFile(const QString& value) {
  QString t = value;
  t.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
  return t;
}

// The element names must match those in the tables and branches of readHeader; a name that it does
// not know is passed over there without an error. A new numeric element should also be known to
// isNumericElement, or its value goes unchecked.
void writeHeader(XmlLineWriter& w) {
  const RaceOptionsType& o = RaceOptions;
  w.open(0, "Header");
  w.el(2, "SoftwareVersion", QString::fromLatin1(kSoftwareVersion));
  // The day number is kept to what a reader accepts: a year typed wrong
  // must not give a file that can never be opened again.
  w.num(2, "DateI",
        std::clamp<int64_t>(kDayZero.daysTo(o.RaceDatePicker.isValid() ? o.RaceDatePicker : ClockToday()), 1,
                            2958465));
  w.num(2, "RaceType", o.RaceTypeRadio);
  w.yn(2, "CanoeSL", o.CanoeSlalomCheckBox);
  w.yn(2, "RollingDR", o.RollingDragRaceCheckBox);
  w.yn(2, "USCSA", o.USCSACheckBox);
  w.el(2, "Course1Name", o.Course1Edit);
  w.el(2, "Course2Name", o.Course2Edit);
  w.num(2, "SingleOption", o.SingleCourseOptionsRadio);
  w.num(2, "DualOption", o.DualCourseOptionsRadio);
  w.num(2, "XCOption", o.XCCourseOptionsRadio);
  w.num(2, "RankByClass", o.RankByClassRadio);
  w.el(2, "Header1", o.HeaderLine1);
  w.el(2, "Header2", o.HeaderLine2);
  w.el(2, "Header3", o.HeaderLine3);
  w.yn(2, "ClassUsed", o.ClassUsed);
  w.yn(2, "TeamUsed", o.TeamUsed);
  w.yn(2, "GenderUsed", o.GenderUsed);
  w.yn(2, "DistanceUsed", o.DistanceUsed);
  w.yn(2, "MemberUsed", o.MemberUsed);
  w.yn(2, "BirthdateUsed", o.BirthdateUsed);
  w.yn(2, "AddressUsed", o.AddressUsed);
  w.yn(2, "CityUsed", o.CityUsed);
  w.yn(2, "StateUsed", o.StateUsed);
  w.yn(2, "ZipUsed", o.ZipUsed);
  w.yn(2, "CountryUsed", o.CountryUsed);
  w.yn(2, "EMailUsed", o.EMailUsed);
  w.yn(2, "AgeUsed", o.AgeUsed);
  for (int n = 1; n <= 6; ++n) w.el(2, QStringLiteral("Custom%1Used").arg(n), BoolToYN(o.CustomUsed(n)));
  for (int n = 1; n <= 6; ++n) w.el(2, QStringLiteral("Custom%1").arg(n), o.CustomEdit(n));
  // A text that is not in the list gives -1. The validator takes that as a number and readHeader
  // ignores it, so the setting then keeps the value it had before the read.
  w.num(2, "XCNumIntermediates", IntermediatesComboBoxItems().indexOf(o.IntermediatesComboBox));
  w.num(2, "NameFormat", o.NameFormatRadio);
  w.num(2, "RanksByRun", o.RanksByRunRadio);
  w.yn(2, "TeamScoring", o.TeamScoringCheckBox);
  w.num(2, "TeamScoringMethod", o.TeamScoringMethodCombo);
  w.el(2, "TeamTotal", o.TeamScoreTotalAverageCombo);
  w.el(2, "TeamBest", o.TeamScoreNumCompsCombo);
  w.yn(2, "TeamInclude1", o.TeamScoreIncludeCheckBox);
  w.el(2, "TeamInclude1Num", o.TeamScoreAtLeastCompsCombo);
  w.el(2, "TeamInclude1Option", o.TeamScoreClassOptionCombo);
  w.el(2, "TeamInclude1Match", o.TeamScoreMatchEdit);
  w.yn(2, "TeamInclude2", o.TeamScoreInclude2CheckBox);
  w.el(2, "TeamInclude2Num", o.TeamScoreAtLeastComps2Combo);
  w.el(2, "TeamInclude2Option", o.TeamScoreClassOption2Combo);
  w.el(2, "TeamInclude2Match", o.TeamScoreMatch2Edit);
  w.nonEmpty(2, "USCSARaceCode", Race.USCSARaceCode);
  w.nonEmpty(2, "USCSARaceType", Race.USCSARaceType);
  w.yn(2, "RTSendRace", Race.RTSendRace);
  w.el(2, "SKRaceKey", Race.SKRaceKey);
  w.num(2, "RTRaceID", Race.RTRaceID);
  w.yn(2, "RTSuspendSending", o.SKSuspendSending);
  w.el(2, "RTRaceIDtwo", Race.RTRaceIDtwo);
  w.el(2, "SKRaceSent", Race.SKRaceSent);
  w.el(2, "RTCountry", o.RTCountryCombo);
  w.el(2, "RTState", o.RTStateCombo);
  w.el(2, "RTResort", o.SKResortEdit);
  const QTime t = o.StartTimePicker.isValid() ? o.StartTimePicker.time() : QTime(0, 0);
  // Whole seconds, rounded to the nearest. A time of 23:59:59.600 rounds up to 86400, and the
  // remainder turns that into 0, which keeps the value within the 0 to 86399 the validator allows.
  w.num(2, "RTTime", (t.msecsSinceStartOfDay() + 500) / 1000 % 86400);
  w.el(2, "RTLLogo", o.SKLeftLogoCombo);
  w.el(2, "RTRLogo", o.SKRightLogoCombo);
  w.el(2, "RTTeamColumn", o.SKTeamColumnCombo);
  w.el(2, "RTClassColumn", o.SKClassColumnCombo);
  w.open(2, "NorrvikPoints");
  for (int n = 1; n <= kPointsPlaces; ++n) w.el(4, kPointTags[n], TeamPointsGridTexts[n]);
  w.close(2, "NorrvikPoints");
  const IntermediatesDataType& im = Race.Intermediates;
  w.open(2, "Intermediates");
  w.positive(4, "NumIntermediates", im.NumIntermediates);
  for (int n = 1; n <= 10; ++n) w.nonZero(4, QStringLiteral("IntermediateMinTime%1").arg(n), im.IntermediateMinTime(n));
  w.positive(4, "NumST", im.NumST);
  w.positive(4, "STDistanceUnits", im.STDistanceUnits);
  w.positive(4, "STSpeedUnits", im.STSpeedUnits);
  for (int k = 1; k <= 3; ++k) {
    w.positive(4, QStringLiteral("STLength%1").arg(k), im.STLength(k));
    w.nonEmpty(4, QStringLiteral("STDescription%1").arg(k), im.STDescription(k));
    w.nonZero(4, QStringLiteral("STMinTime%1").arg(k), im.STMinTime(k));
    w.nonZero(4, QStringLiteral("STMinSpeed%1").arg(k), im.STMinSpeed(k));
    w.nonZero(4, QStringLiteral("STMaxSpeed%1").arg(k), im.STMaxSpeed(k));
  }
  w.close(2, "Intermediates");
  w.close(0, "Header");
}

// The numbered fields of a run read straight: a full race writes some
// 10,000 runs with 22 of them each.
constexpr int32_t TimeType::*kIntFields[] = {nullptr,         &TimeType::Int1, &TimeType::Int2, &TimeType::Int3,
                                             &TimeType::Int4, &TimeType::Int5, &TimeType::Int6, &TimeType::Int7,
                                             &TimeType::Int8, &TimeType::Int9, &TimeType::Int10};
// Slot 0 is empty here and in the tables below, so that an index is the number in the tag. The
// order must follow the numbered tags, since writeRun pairs the two by index.
constexpr int32_t TimeType::*kStartOfSpeedFields[] = {nullptr, &TimeType::StartOfSpeed1, &TimeType::StartOfSpeed2,
                                                      &TimeType::StartOfSpeed3};
constexpr int32_t TimeType::*kEndOfSpeedFields[] = {nullptr, &TimeType::EndOfSpeed1, &TimeType::EndOfSpeed2,
                                                    &TimeType::EndOfSpeed3};
constexpr int64_t TimeType::*kMicroStartOfSpeedFields[] = {nullptr, &TimeType::MicroStartOfSpeed1,
                                                           &TimeType::MicroStartOfSpeed2, &TimeType::MicroStartOfSpeed3};
constexpr int64_t TimeType::*kMicroEndOfSpeedFields[] = {nullptr, &TimeType::MicroEndOfSpeed1,
                                                         &TimeType::MicroEndOfSpeed2, &TimeType::MicroEndOfSpeed3};

void writeRun(XmlLineWriter& w, const TimeType& t) {
  w.open(2, "Time");
  w.num(4, "Course", t.Course);
  // readRun has no branch for this element: a race that is read again gets its results from the
  // times below, not from this text.
  w.el(4, "Result", TrimView(FormatRunResult(t)));
  w.num(4, "Status", t.Status);
  w.nonZero(4, "AssignedStart", t.AssignedStart);
  w.nonZero(4, "Start", t.Start);
  w.nonZero(4, "Finish", t.Finish);
  w.num(4, "SystemStart", t.SystemStart);
  for (int n = 1; n <= 10; ++n) w.nonZero(4, kIntTags[n], t.*kIntFields[n]);
  // The microsecond element has to follow its millisecond partner. On reading, StartOfSpeed1 also
  // sets the microsecond field to its value times 1000, and a MicroStartOfSpeed1 after it then
  // puts the exact value in place; the other way round the exact value would be lost.
  for (int k = 1; k <= 3; ++k) {
    w.nonZero(4, kStartOfSpeedTags[k], t.*kStartOfSpeedFields[k]);
    w.nonZero(4, kEndOfSpeedTags[k], t.*kEndOfSpeedFields[k]);
    w.nonZero(4, kMicroStartOfSpeedTags[k], t.*kMicroStartOfSpeedFields[k]);
    w.nonZero(4, kMicroEndOfSpeedTags[k], t.*kMicroEndOfSpeedFields[k]);
  }
  w.nonZero(4, "Penalty", t.Penalty);
  w.close(2, "Time");
}

void writeCompetitor(XmlLineWriter& w, const CompType& c, bool hidden) {
  w.open(0, "Comp");
  w.nonEmpty(2, "Bib", c.Bib);
  w.nonEmpty(2, "LastName", c.LastName);
  w.nonEmpty(2, "FirstName", c.FirstName);
  // A null character means that there is no initial, and then no element is written.
  if (!c.Initial.isNull()) w.el(2, "Initial", QString(c.Initial));
  w.nonEmpty(2, "Address", c.Address.Address);
  w.nonEmpty(2, "Zip", c.Address.Zip);
  w.nonEmpty(2, "City", c.Address.City);
  w.nonEmpty(2, "State", c.Address.State);
  w.nonEmpty(2, "Country", c.Address.Country);
  w.nonEmpty(2, "EMail", c.Address.EMail);
  w.nonZero(2, "Age", c.Age);
  w.nonEmpty(2, "Class", c.Class);
  w.nonEmpty(2, "Team", c.Team);
  w.nonEmpty(2, "Gender", c.Gender);
  w.nonEmpty(2, "Distance", c.Distance);
  w.nonEmpty(2, "Member", c.Member);
  w.nonEmpty(2, "Birthdate", c.Birthdate);
  for (int n = 1; n <= 6; ++n) w.nonEmpty(2, kCustomTags[n], c.Custom(n));
  w.nonZero(2, "NumIntermediates", c.NumIntermediates);
  w.el(2, "SKSent", c.SKSent);
  w.el(2, "SKRSent", c.SKRSent);
  w.el(2, "SKID", c.SKID);
  w.nonEmpty(2, "SKLoginName", c.SKLoginName);
  w.nonZero(2, "SKLoginID", c.SKLoginID);
  // Empty runs are left out. As readRun appends what it finds, the remaining runs close up when
  // the race is read again.
  for (const TimeType& t : c.Results)
    if (!IsTimeRecordEmpty(t)) writeRun(w, t);
  // The same sections hold visible and hidden competitors, and this element alone tells them
  // apart. Both the validator and the reader decide at the closing line, so its place within the
  // section does not matter.
  if (hidden) w.el(2, "Hidden", QStringLiteral("Y"));
  w.close(0, "Comp");
}

// The texts of a competitor live each in a block of their own on the
// heap, and waiting for each of them from memory is most of what writing
// a large race costs: they are asked for a few competitors ahead.
void prefetchCompetitor(const CompType& c) {
  // Asking for constData() reads the string object but not its text, so it does not wait for the
  // text itself. A prefetch is only a hint: a field missing from this list costs time and changes
  // nothing in the file.
  for (const QString* s : {&c.Bib, &c.LastName, &c.FirstName, &c.Address.Address, &c.Address.Zip, &c.Address.City,
                           &c.Address.State, &c.Address.Country, &c.Address.EMail, &c.Class, &c.Team, &c.Gender,
                           &c.Distance, &c.Member, &c.Birthdate, &c.Custom1, &c.Custom2, &c.Custom3, &c.Custom4,
                           &c.Custom5, &c.Custom6, &c.SKSent, &c.SKRSent, &c.SKID, &c.SKLoginName})
    __builtin_prefetch(s->constData());
  __builtin_prefetch(c.Results.data());
}

// Both ends are slot numbers and both are included, unlike the half-open ranges of PartOf and
// writeLogLines.
void writeCompetitors(XmlLineWriter& w, const CompType* comps, int32_t from, int32_t to, bool hidden) {
  constexpr int32_t kAhead = 3;
  for (int32_t i = from; i <= to; ++i) {
    // The bound matters because the prefetch reads the competitor's string objects: for slots 1 to
    // 400 the last one asked for is 400, while 397 is being written.
    if (i + kAhead <= to) prefetchCompetitor(comps[i + kAhead]);
    writeCompetitor(w, comps[i], hidden);
  }
}

// Takes the lines from `from` up to but not including `to`, counted from 0.
void writeLogLines(XmlLineWriter& w, int from, int to) {
  // Read only: a list shared with a snapshot is not copied on this thread.
  const QStringList& log = TimingLogLines;
  for (int i = from; i < to; ++i) {
    if (i + 8 < to) __builtin_prefetch(log[i + 8].constData());
    w.el(2, "L", TrimView(log[i]));
  }
}

// One stretch of the file that can be built apart from the rest, and about
// how many bytes it comes to.
struct FilePiece {
  // May run on a thread other than the window's, so it may read the race but must change nothing
  // except the writer it is given.
  std::function<void(XmlLineWriter&)> write;
  qsizetype expected = 0;
};

// About what a competitor and a log line take in the file: room is made
// once, not grown while a race is built.
constexpr qsizetype kCompetitorBytes = 700;
// These estimates also decide in writePieces whether threads are used at all. A wrong one changes
// the speed and the memory taken, not the content.
constexpr qsizetype kLogLineBytes = 48;

// Fewer competitors than this to a piece, and starting a thread costs more
// than the piece saves.
constexpr qsizetype kCompetitorsPerPiece = 400;

// comps points at slot 0 while the competitors begin at slot 1, hence the + 1 on the start. With
// 1000 competitors and two or more cores there are two pieces, [0, 500) and [500, 1000), which
// become slots 1 to 500 and 501 to 1000. A count of 0 still gives one part, but its range is empty
// and no piece is added.
void addCompetitorPieces(std::vector<FilePiece>& pieces, const CompType* comps, int32_t count, bool hidden) {
  const int parts = PartsFor(count, kCompetitorsPerPiece);
  for (int part = 0; part < parts; ++part) {
    const PartRange range = PartOf(count, parts, part);
    if (range.to > range.from)
      pieces.push_back({[=](XmlLineWriter& w) {
                          // The range and the pointer are captured by value, because the piece
                          // runs after this loop has ended. The competitors themselves are not
                          // copied and must stay where they are until then.
                          writeCompetitors(w, comps, int32_t(range.from + 1), int32_t(range.to), hidden);
                        },
                        (range.to - range.from) * kCompetitorBytes});
  }
}

// The pieces in order. A full race is mostly waiting on each competitor's
// texts and log lines, one block of memory each, so the bytes of a file are
// built piece by piece side by side, each into bytes of its own, and put
// together in order. The race does not change meanwhile: the window's
// thread waits here until every piece has ended.
void writePieces(XmlLineWriter& w, const std::vector<FilePiece>& pieces) {
  // A race of a few hundred competitors is built here at once: its save is
  // over before threads would have started.
  constexpr qsizetype kBytesWorthParts = 512 * 1024;
  qsizetype expected = 0;
  for (const FilePiece& piece : pieces) expected += piece.expected;
  // Without a byte buffer the writer fills a list of lines, and that is done in order on this
  // thread. With one, the limit of 524,288 bytes is passed at about 750 competitors when there is
  // no log, at 700 bytes each.
  if (!w.bytes || pieces.size() < 2 || expected < kBytesWorthParts) {
    for (const FilePiece& piece : pieces) piece.write(w);
    return;
  }
  // The first piece is built on this thread, straight into the file.
  std::vector<QByteArray> built(pieces.size());
  // Competitors and hidden competitors give up to eight pieces each and the log one more, so there
  // can be more parts than cores. Should a piece throw, RunParts throws it again here once all
  // have ended, and the save fails as a whole.
  RunParts(int(pieces.size()), [&](int part) {
    if (part == 0) return pieces[0].write(w);
    LineFileBytes own(pieces[size_t(part)].expected);
    // The writer needs a list to refer to even when it writes bytes.
    QStringList unused;
    XmlLineWriter pieceWriter{unused, w.unit, &own};
    pieces[size_t(part)].write(pieceWriter);
    // Each part writes only its own slot, and the vector already has its full size, so no lock is
    // needed.
    built[size_t(part)] = own.take();
  });
  // Slot 0 is empty, as the first piece is already in the file's bytes. Putting the others behind
  // it in index order gives the same file as the single-threaded way.
  for (const QByteArray& b : built) w.bytes->put(b.constData(), b.size());
}

// --------------------------------------------------------------- validator

bool isTagChar(QChar c) {
  // Only these letters, digits and the underscore may stand in a tag. A blank is refused too, and
  // with it any attribute.
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

// Compares the characters exactly, letter case included. The check uses it to hold a closing tag
// to its opening one.
bool sameText(QStringView a, QStringView b) {
  return a.size() == b.size() && std::equal(a.utf16(), a.utf16() + a.size(), b.utf16());
}
bool startsWithText(QStringView text, QLatin1String stem) {
  return text.size() >= stem.size() && SameTag(text.left(stem.size()), stem);
}

// Names that may open a section, which is a tag alone on its line. Any other name in that position
// is refused, while an unknown name with a value and a closing tag on the same line is let
// through.
bool isSectionName(QStringView tag) {
  static constexpr QLatin1String kSections[] = {
      QLatin1String("NorrvikRace"), QLatin1String("Header"),        QLatin1String("Comp"),
      QLatin1String("Time"),        QLatin1String("Intermediates"), QLatin1String("NorrvikPoints"),
      QLatin1String("TimingLog"),   QLatin1String("RawData"),       QLatin1String("Notes")};
  for (const QLatin1String name : kSections)
    if (SameTag(tag, name)) return true;
  return false;
}

// Tells which values must be whole numbers. The header stems count under any parent, but the run
// stems only inside a Time section: a stem as short as Int would otherwise claim every tag
// beginning with those letters. Points are not among them, so a place may hold any text.
bool isNumericElement(QStringView tag, QStringView parent) {
  // Asked of every line of a race: the lengths of the names are known, so
  // most of them are passed over without a look at their letters.
  static constexpr QLatin1String kNumeric[] = {
      QLatin1String("DateI"),          QLatin1String("RaceType"),          QLatin1String("SingleOption"),
      QLatin1String("DualOption"),     QLatin1String("XCOption"),          QLatin1String("RankByClass"),
      QLatin1String("NameFormat"),     QLatin1String("RanksByRun"),        QLatin1String("TeamScoringMethod"),
      QLatin1String("XCNumIntermediates"), QLatin1String("NumIntermediates"), QLatin1String("NumST"),
      QLatin1String("STDistanceUnits"), QLatin1String("STSpeedUnits"),     QLatin1String("Age"),
      QLatin1String("SKLoginID"),      QLatin1String("RTRaceID"),          QLatin1String("RTTime"),
      QLatin1String("CurrentPage"),    QLatin1String("Course"),            QLatin1String("Status"),
      QLatin1String("AssignedStart"),  QLatin1String("Start"),             QLatin1String("Finish"),
      QLatin1String("SystemStart"),    QLatin1String("Penalty")};
  static constexpr QLatin1String kHeaderStems[] = {QLatin1String("IntermediateMinTime"), QLatin1String("STLength"),
                                                   QLatin1String("STMinTime"), QLatin1String("STMinSpeed"),
                                                   QLatin1String("STMaxSpeed")};
  static constexpr QLatin1String kRunStems[] = {QLatin1String("Int"), QLatin1String("StartOfSpeed"),
                                                QLatin1String("EndOfSpeed"), QLatin1String("MicroStartOfSpeed"),
                                                QLatin1String("MicroEndOfSpeed")};
  // No numeric name is shorter than three letters: the timing log's lines
  // are passed over at once.
  if (tag.size() < 3) return false;
  for (const QLatin1String name : kNumeric)
    if (SameTag(tag, name)) return true;
  for (const QLatin1String stem : kHeaderStems)
    if (startsWithText(tag, stem)) return true;
  if (SameTag(parent, QLatin1String("Time"))) {
    for (const QLatin1String stem : kRunStems)
      if (startsWithText(tag, stem)) return true;
  }
  return false;
}

// Takes blanks around the number, one leading minus and digits, and nothing else: an empty text, a
// lone minus or a plus sign is refused. v has a meaning only when the result is true.
bool parseInt64Strict(QStringView text, int64_t& v) {
  const QStringView t = TrimView(text);
  if (t.isEmpty()) return false;
  const qsizetype digitsFrom = t.at(0) == QLatin1Char('-') ? 1 : 0;
  if (digitsFrom == t.size()) return false;
  for (qsizetype i = digitsFrom; i < t.size(); ++i)
    if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9')) return false;
  // Up to 18 digits always fit: counted straight, as nearly every value is.
  if (t.size() - digitsFrom <= 18) {
    int64_t n = 0;
    for (qsizetype i = digitsFrom; i < t.size(); ++i) n = n * 10 + (t.at(i).unicode() - u'0');
    v = digitsFrom ? -n : n;
    return true;
  }
  // Nineteen digits or more may or may not fit: 9223372036854775807 does, and one more makes the
  // conversion report failure.
  bool ok = false;
  v = t.toLongLong(&ok);
  return ok;
}

// Takes the line number as a person counts it, from 1.
[[noreturn]] void invalidAt(int lineNumber) {
  throw EReadError(QStringLiteral("Incomplete or invalid Norrvik race at line %1.").arg(lineNumber));
}
}  // namespace

namespace {
// The views point into the strings of lines, so that list must live, unchanged, for as long as
// they are used.
QList<QStringView> viewsOf(const QStringList& lines) {
  QList<QStringView> views;
  views.reserve(lines.size());
  for (const QString& line : lines) views.append(line);
  return views;
}
}  // namespace

void ValidateRaceXml(const QStringList& Lines, int32_t ExistingComps, int32_t ExistingHidden, int32_t MaxComps,
                     int32_t MaxHidden) {
  ValidateRaceXml(viewsOf(Lines), ExistingComps, ExistingHidden, MaxComps, MaxHidden);
}

namespace {
// The check of a race file, line by line. One pass from the first line is
// the whole check; a part of a large file starts the same check in the
// state that a valid file has at that part's first line.
struct RaceCheck {
  RaceCheck(const QList<QStringView>& lines, int64_t maxComps, int64_t maxHidden)
      : Lines(lines), MaxComps(maxComps), MaxHidden(maxHidden) {}
  // Held by reference and not copied: the list must outlive the check.
  const QList<QStringView>& Lines;
  int64_t MaxComps;
  int64_t MaxHidden;
  bool rootSeen = false;
  bool rootClosed = false;
  int headers = 0;
  // Views into the lines: each line is read once and nothing of it copied.
  QList<QStringView> open;
  // Set by a Hidden element and used at the closing line of the competitor to choose the count. It
  // is reset at each opening Comp line, so one competitor's mark does not pass to the next.
  bool hidden = false;
  int64_t comps = 0;
  int64_t hiddenComps = 0;

  void check(qsizetype from, qsizetype to);
  // Kept apart from check() because a part that ends in the middle of a file still has the root
  // open, which is right there and wrong at the end of the whole file.
  void finish() const {
    if (!rootClosed || !open.isEmpty() || headers != 1)
      throw EReadError(QStringLiteral("Incomplete Norrvik race: missing header or closing sections."));
  }
};

template <qsizetype N>
bool is(QStringView v, const char (&name)[N]) {
  // N counts the terminating zero of the literal, which is not part of the name.
  return SameTag(v, QLatin1String(name, N - 1));
}

// Holds the open sections as a stack of tags. A line is either a closing tag, which must match the
// top of the stack, a section's opening tag, which is pushed, or an element complete on its line,
// which leaves the stack alone. Blank lines are passed over, and the first line that fits none of
// these ends the check with an exception.
void RaceCheck::check(qsizetype from, qsizetype to) {
  for (qsizetype i = from; i < to; ++i) {
    const int lineNumber = int(i + 1);
    const QStringView line = TrimView(Lines[i]);
    if (line.isEmpty()) continue;
    // The declaration is accepted only before the root; after it, the line fails the test of the
    // tag's characters or the one for a closed root.
    if (!rootSeen && line.startsWith(QLatin1String("<?xml")) && line.endsWith(QLatin1String("?>"))) continue;
    if (rootClosed) invalidAt(lineNumber);
    const qsizetype gt = line.indexOf(QLatin1Char('>'));
    // A position of 1 is the empty tag "<>", and -1 means there is no ">" at all.
    if (!line.startsWith(QLatin1Char('<')) || gt < 2) invalidAt(lineNumber);
    const QStringView tag = line.mid(1, gt - 1);
    const QStringView rest = line.mid(gt + 1);
    if (tag.startsWith(QLatin1Char('/'))) {
      const QStringView name = tag.mid(1);
      // A closing tag must stand alone on its line and name the innermost open section.
      if (!rest.isEmpty() || open.isEmpty() || !sameText(open.last(), name)) invalidAt(lineNumber);
      if (is(name, "Comp")) {
        if (hidden)
          ++hiddenComps;
        else
          ++comps;
        // Counted at the closing line because only then is it known whether the competitor is
        // hidden. In a merge the counts start at what the race already holds, so the limits apply
        // to the total.
        if (comps > MaxComps || hiddenComps > MaxHidden)
          throw EReadError(QStringLiteral("Race exceeds available competitor capacity."));
      }
      open.removeLast();
      // The root is the first tag pushed, so an empty stack means it has just been closed. From
      // here on only blank lines are accepted.
      if (open.isEmpty()) rootClosed = true;
      continue;
    }
    for (QChar c : tag)
      if (!isTagChar(c)) invalidAt(lineNumber);
    if (tag.isEmpty()) invalidAt(lineNumber);
    const QStringView parent = open.isEmpty() ? QStringView() : open.last();
    if (!rootSeen) {
      if (!is(tag, "NorrvikRace") || !rest.isEmpty()) invalidAt(lineNumber);
      rootSeen = true;
      open << tag;
      continue;
    }
    if (is(tag, "NorrvikRace")) invalidAt(lineNumber);
    if (is(tag, "Header")) {
      // Header, Comp and Time are held to their parents here. The readers rely on it: a competitor
      // inside another section would be taken for something else or passed over.
      if (!is(parent, "NorrvikRace") || ++headers > 1) invalidAt(lineNumber);
    } else if (is(tag, "Comp")) {
      if (!is(parent, "NorrvikRace")) invalidAt(lineNumber);
      hidden = false;
    } else if (is(tag, "Time")) {
      if (!is(parent, "Comp")) invalidAt(lineNumber);
    }
    // Nothing behind the tag means that a section opens, and its closing tag must come on a later
    // line.
    if (rest.isEmpty()) {
      if (!isSectionName(tag)) invalidAt(lineNumber);
      open << tag;
      continue;
    }
    // "</" + tag + ">" at the end of the rest.
    const bool sectionOnly = is(tag, "Header") || is(tag, "Comp") || is(tag, "Time");
    // For "<Bib>12</Bib>" the rest is "12</Bib>" with 8 characters and the closing tag has 3 + 3 =
    // 6, so it must begin at position 2, and the value is the 2 characters before it.
    const qsizetype closingSize = tag.size() + 3;
    if (sectionOnly || rest.size() < closingSize || !rest.endsWith(QLatin1Char('>')) ||
        rest.at(rest.size() - closingSize) != QLatin1Char('<') ||
        rest.at(rest.size() - closingSize + 1) != QLatin1Char('/') ||
        !sameText(rest.mid(rest.size() - closingSize + 2, tag.size()), tag))
      invalidAt(lineNumber);
    const QStringView value = rest.left(rest.size() - closingSize);
    if (is(parent, "Comp") && is(tag, "Hidden") && is(value, "Y")) hidden = true;
    if (isNumericElement(tag, parent)) {
      int64_t v = 0;
      if (!parseInt64Strict(value, v)) invalidAt(lineNumber);
      // The microsecond fields have 64 bits and go unlimited: a whole day is 86,400,000 ms, which
      // fits 32 bits, but 86,400,000,000 microseconds, which does not.
      if (!startsWithText(tag, QLatin1String("Micro")) &&
          (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()))
        invalidAt(lineNumber);
      // The same limits to which writeHeader holds the date, so a date it writes passes here.
      if (is(tag, "DateI") && (v < 1 || v > 2958465)) invalidAt(lineNumber);
      if (is(tag, "RTTime") && (v < 0 || v > 86399)) invalidAt(lineNumber);
      if (is(tag, "CurrentPage") && (v < 0 || v > 5)) invalidAt(lineNumber);
    }
  }
}

// A large file is checked in parts side by side, each starting at a line
// that opens a competitor: in a valid file the root, and nothing else, is
// open there. Each part checks its lines as the one pass would and counts
// its competitors and headers; their sums are held to the limits at the
// end. True means the file is valid; false only that the one pass must
// decide, so a damaged file is refused with exactly the message and line
// of the one pass.
bool validInParts(const QList<QStringView>& Lines, int64_t ExistingComps, int64_t ExistingHidden, int64_t MaxComps,
                  int64_t MaxHidden, int Parts) {
  // Works by assumption and proof: each part after the first assumes that just the root is open
  // where it begins, and the part before it must be found to end in that state. When all of them
  // hold, the parts together have checked what one pass would have.
  const qsizetype count = Lines.size();
  std::vector<qsizetype> bounds{0};
  for (int part = 1; part < Parts; ++part) {
    // The search may already have gone beyond this part's even share. With 100 lines in 4 parts, a
    // competitor first found at line index 60 for part 1 makes part 2 search from 61 and not from
    // 50, so no two parts begin at the same line.
    qsizetype i = std::max(PartOf(count, Parts, part).from, bounds.back() + 1);
    while (i < count && TrimView(Lines[i]) != QLatin1String("<Comp>")) ++i;
    // No competitor begins in the remaining lines, so they stay with the last part found.
    if (i >= count) break;
    bounds.push_back(i);
  }
  if (bounds.size() < 2) return false;
  bounds.push_back(count);
  const int parts = int(bounds.size()) - 1;
  // A part cannot know how many competitors come before it, so its own limit is set out of reach
  // and the sums are compared after all parts have ended.
  constexpr int64_t kUncounted = std::numeric_limits<int64_t>::max();
  // Static because the checks hold a view of it as their open root tag, and the text must outlive
  // them.
  static const QString kRootName = QStringLiteral("NorrvikRace");
  std::vector<RaceCheck> checks;
  checks.reserve(size_t(parts));
  for (int part = 0; part < parts; ++part) {
    checks.emplace_back(Lines, kUncounted, kUncounted);
    if (part > 0) {
      checks.back().rootSeen = true;
      checks.back().open << QStringView(kRootName);
    }
  }
  // One char for each part and not vector<bool>, which packs several flags into one byte: parts
  // setting neighbouring flags on different threads would then disturb each other.
  std::vector<char> sound(size_t(parts), 0);
  RunParts(parts, [&](int part) {
    RaceCheck& c = checks[size_t(part)];
    try {
      c.check(bounds[size_t(part)], bounds[size_t(part) + 1]);
    } catch (...) {
      // The message is dropped on purpose. The flag stays 0, and the single pass finds the error
      // again with the right counts behind it.
      return;
    }
    const bool last = part == parts - 1;
    // A part before the last must leave just the root open, as the next one assumed. The last must
    // have closed the root and left nothing open.
    sound[size_t(part)] = last ? c.rootClosed && c.open.isEmpty() : c.rootSeen && !c.rootClosed && c.open.size() == 1;
  });
  int64_t comps = ExistingComps, hiddenComps = ExistingHidden;
  int headers = 0;
  for (int part = 0; part < parts; ++part) {
    if (!sound[size_t(part)]) return false;
    comps += checks[size_t(part)].comps;
    hiddenComps += checks[size_t(part)].hiddenComps;
    headers += checks[size_t(part)].headers;
  }
  // Headers are summed as well, because two of them in different parts would each look like the
  // first one there.
  return headers == 1 && comps <= MaxComps && hiddenComps <= MaxHidden;
}

// A race of a few hundred competitors is checked in one pass at once.
constexpr qsizetype kLinesPerCheckPart = 16384;
}  // namespace

void ValidateRaceXmlInParts(const QList<QStringView>& Lines, int32_t ExistingComps, int32_t ExistingHidden,
                            int32_t MaxComps, int32_t MaxHidden, int Parts) {
  // A file that the parts do not accept is read again from the first line, so the second pass is
  // paid for only by files that are damaged, over the limits or not to be divided.
  if (Parts > 1 && validInParts(Lines, ExistingComps, ExistingHidden, MaxComps, MaxHidden, Parts)) return;
  RaceCheck check(Lines, MaxComps, MaxHidden);
  // The competitors already in the race count against the limits from the start.
  check.comps = ExistingComps;
  check.hiddenComps = ExistingHidden;
  check.check(0, Lines.size());
  check.finish();
}

void ValidateRaceXml(const QList<QStringView>& Lines, int32_t ExistingComps, int32_t ExistingHidden,
                     int32_t MaxComps, int32_t MaxHidden) {
  ValidateRaceXmlInParts(Lines, ExistingComps, ExistingHidden, MaxComps, MaxHidden,
                         PartsFor(Lines.size(), kLinesPerCheckPart));
}

// ------------------------------------------------------------------ reader

namespace {
// Entered after the section's opening line has been read and returns with its closing line read,
// as the other section readers do. A place outside 1 to 200 is ignored, and one that the section
// does not name keeps its text.
void readPoints(XmlTagReader& l) {
  while (l.next() && !l.is("/NorrvikPoints")) {
    int n = 0;
    if (StemNumber(l.tag, "P", 1, kPointsPlaces, n)) TeamPointsGridTexts[n] = l.value;
  }
}

void readIntermediates(XmlTagReader& l) {
  IntermediatesDataType& im = Race.Intermediates;
  while (l.next() && !l.is("/Intermediates")) {
    const int64_t v = l.number;
    int n = 0;
    if (l.is("NumIntermediates")) {
      // A count or unit outside its range is ignored and the field keeps what it had. This is
      // milder than indexOf, which makes the whole open fail.
      if (v >= 0 && v <= 6) im.NumIntermediates = int32_t(v);
    } else if (StemNumber(l.tag, "IntermediateMinTime", 1, 10, n)) {
      // Tags 7 to 10 are recognised, as the writer gives ten of them, but their values are not
      // kept.
      if (n <= 6) im.IntermediateMinTime(n) = Int32Of(v);
    } else if (l.is("NumST")) {
      if (v >= 0 && v <= 3) im.NumST = int32_t(v);
    } else if (l.is("STDistanceUnits")) {
      if (v >= 0 && v <= 1) im.STDistanceUnits = int32_t(v);
    } else if (l.is("STSpeedUnits")) {
      if (v >= 0 && v <= 1) im.STSpeedUnits = int32_t(v);
    } else if (StemNumber(l.tag, "STLength", 1, 3, n)) {
      im.STLength(n) = Int32Of(v);
    } else if (StemNumber(l.tag, "STDescription", 1, 3, n)) {
      im.STDescription(n) = l.value;
    } else if (StemNumber(l.tag, "STMinTime", 1, 3, n)) {
      im.STMinTime(n) = Int32Of(v);
    } else if (StemNumber(l.tag, "STMinSpeed", 1, 3, n)) {
      im.STMinSpeed(n) = Int32Of(v);
    } else if (StemNumber(l.tag, "STMaxSpeed", 1, 3, n)) {
      im.STMaxSpeed(n) = Int32Of(v);
    }
  }
  // Done once after the last element, so that the controls get the complete set of values.
  IntermediatesToControls(im);
}

// A tag of a reader's table, its length taken from the literal: the tables
// are gone through for every line of a race.
struct TagName : QLatin1String {
  template <qsizetype N>
  constexpr TagName(const char (&name)[N]) : QLatin1String(name, N - 1) {}
};

// Looks a tag up in the three tables first, for yes/no, text and list choices, and in the branches
// below only when no table has it. An option that the file does not name keeps its value from
// before the read, which is why ReadRaceXml sets some of them beforehand.
void readHeader(XmlTagReader& l) {
  RaceOptionsType& o = RaceOptions;
  struct YesNo {
    TagName tag;
    bool RaceOptionsType::*field;
  };
  static const YesNo kBoxes[] = {
      {"CanoeSL", &RaceOptionsType::CanoeSlalomCheckBox},
      {"RollingDR", &RaceOptionsType::RollingDragRaceCheckBox},
      {"USCSA", &RaceOptionsType::USCSACheckBox},
      {"ClassUsed", &RaceOptionsType::ClassUsed},
      {"TeamUsed", &RaceOptionsType::TeamUsed},
      {"GenderUsed", &RaceOptionsType::GenderUsed},
      {"DistanceUsed", &RaceOptionsType::DistanceUsed},
      {"MemberUsed", &RaceOptionsType::MemberUsed},
      {"BirthdateUsed", &RaceOptionsType::BirthdateUsed},
      {"AddressUsed", &RaceOptionsType::AddressUsed},
      {"CityUsed", &RaceOptionsType::CityUsed},
      {"StateUsed", &RaceOptionsType::StateUsed},
      {"ZipUsed", &RaceOptionsType::ZipUsed},
      {"CountryUsed", &RaceOptionsType::CountryUsed},
      {"EMailUsed", &RaceOptionsType::EMailUsed},
      {"AgeUsed", &RaceOptionsType::AgeUsed},
      {"Custom1Used", &RaceOptionsType::Custom1Used},
      {"Custom2Used", &RaceOptionsType::Custom2Used},
      {"Custom3Used", &RaceOptionsType::Custom3Used},
      {"Custom4Used", &RaceOptionsType::Custom4Used},
      {"Custom5Used", &RaceOptionsType::Custom5Used},
      {"Custom6Used", &RaceOptionsType::Custom6Used},
      {"TeamScoring", &RaceOptionsType::TeamScoringCheckBox},
      {"TeamInclude1", &RaceOptionsType::TeamScoreIncludeCheckBox},
      {"TeamInclude2", &RaceOptionsType::TeamScoreInclude2CheckBox},
      {"RTSuspendSending", &RaceOptionsType::SKSuspendSending},
  };
  struct Text {
    TagName tag;
    QString RaceOptionsType::*field;
  };
  static const Text kTexts[] = {
      {"Course1Name", &RaceOptionsType::Course1Edit},
      {"Course2Name", &RaceOptionsType::Course2Edit},
      {"Header1", &RaceOptionsType::HeaderLine1},
      {"Header2", &RaceOptionsType::HeaderLine2},
      {"Header3", &RaceOptionsType::HeaderLine3},
      {"Custom1", &RaceOptionsType::Custom1Edit},
      {"Custom2", &RaceOptionsType::Custom2Edit},
      {"Custom3", &RaceOptionsType::Custom3Edit},
      {"Custom4", &RaceOptionsType::Custom4Edit},
      {"Custom5", &RaceOptionsType::Custom5Edit},
      {"Custom6", &RaceOptionsType::Custom6Edit},
      {"TeamBest", &RaceOptionsType::TeamScoreNumCompsCombo},
      {"TeamInclude1Num", &RaceOptionsType::TeamScoreAtLeastCompsCombo},
      {"TeamInclude1Option", &RaceOptionsType::TeamScoreClassOptionCombo},
      {"TeamInclude1Match", &RaceOptionsType::TeamScoreMatchEdit},
      {"TeamInclude2Num", &RaceOptionsType::TeamScoreAtLeastComps2Combo},
      {"TeamInclude2Option", &RaceOptionsType::TeamScoreClassOption2Combo},
      {"TeamInclude2Match", &RaceOptionsType::TeamScoreMatch2Edit},
      {"RTCountry", &RaceOptionsType::RTCountryCombo},
      {"RTState", &RaceOptionsType::RTStateCombo},
      {"RTResort", &RaceOptionsType::SKResortEdit},
      {"RTTeamColumn", &RaceOptionsType::SKTeamColumnCombo},
      {"RTClassColumn", &RaceOptionsType::SKClassColumnCombo},
  };
  struct Index {
    TagName tag;
    int32_t RaceOptionsType::*field;
    // A function and not a number, so the length of the list is asked for when the value is read.
    const QStringList& (*items)();
  };
  static const Index kIndexes[] = {
      {"SingleOption", &RaceOptionsType::SingleCourseOptionsRadio, SingleCourseOptionsRadioItems},
      {"DualOption", &RaceOptionsType::DualCourseOptionsRadio, DualCourseOptionsRadioItems},
      {"XCOption", &RaceOptionsType::XCCourseOptionsRadio, XCCourseOptionsRadioItems},
      {"RankByClass", &RaceOptionsType::RankByClassRadio, RankByClassRadioItems},
      {"NameFormat", &RaceOptionsType::NameFormatRadio, NameFormatRadioItems},
      {"RanksByRun", &RaceOptionsType::RanksByRunRadio, RanksByRunRadioItems},
  };

  while (l.next() && !l.is("/Header")) {
    const int64_t v = l.number;
    bool done = false;
    for (const auto& b : kBoxes)
      if (l.is(b.tag)) {
        o.*b.field = l.yes();
        done = true;
        break;
      }
    if (done) continue;
    for (const auto& t : kTexts)
      if (l.is(t.tag)) {
        o.*t.field = l.value;
        done = true;
        break;
      }
    if (done) continue;
    for (const auto& x : kIndexes)
      if (l.is(x.tag)) {
        // An index beyond the list throws and ends the open, while the race type and the scoring
        // method below are just ignored when out of range.
        o.*x.field = indexOf(v, x.items().size());
        done = true;
        break;
      }
    if (done) continue;
    if (l.is("DateI")) {
      o.RaceDatePicker = kDayZero.addDays(Int32Of(v));
    } else if (l.is("Date")) {
      // An element that writeHeader does not write; it writes the day number DateI instead. Where
      // a file has both, the later one decides.
      CheckHeaderDate(l.value);
    } else if (l.is("RaceType")) {
      if (v >= 0 && v < RaceTypeRadioItems().size()) o.RaceTypeRadio = int32_t(v);
    } else if (l.is("XCNumIntermediates")) {
      if (v >= 0 && v < IntermediatesComboBoxItems().size()) o.IntermediatesComboBox = IntermediatesComboBoxItems()[v];
    } else if (l.is("TeamScoringMethod")) {
      if (v >= 0 && v < TeamScoringMethodItems().size()) {
        o.TeamScoringMethodCombo = int32_t(v);
        // Called after the field is set, so that whatever the hook does finds the new value. The
        // other change hooks here follow the same order.
        if (RaceFileHooks.TeamScoringMethodComboChange) RaceFileHooks.TeamScoringMethodComboChange();
      }
    } else if (l.is("TeamTotal")) {
      o.TeamScoreTotalAverageCombo = l.value;
      if (RaceFileHooks.TeamScoreTotalAverageComboChange) RaceFileHooks.TeamScoreTotalAverageComboChange();
    } else if (l.is("USCSARaceCode")) {
      Race.USCSARaceCode = l.value;
    } else if (l.is("USCSARaceType")) {
      Race.USCSARaceType = l.value;
    } else if (l.is("RTSendRace")) {
      Race.RTSendRace = l.yes();
    } else if (l.is("SKRaceKey")) {
      Race.SKRaceKey = l.value;
    } else if (l.is("RTRaceID")) {
      // A positive id switches sending on. As writeHeader puts RTSendRace before this element, an
      // N there does not last when an id follows.
      if (v > 0) {
        Race.RTRaceID = Int32Of(v);
        Race.RTSendRace = true;
        o.SKSendDataCheckbox = true;
      }
    } else if (l.is("RTRaceIDtwo") || l.is("SKRaceIDtwo")) {
      Race.RTRaceIDtwo = l.value;
    } else if (l.is("SKRaceSent")) {
      Race.SKRaceSent = l.value;
    } else if (l.is("RTTime")) {
      // The day is only a carrier for the time: writeHeader takes the time part and leaves the
      // date out.
      o.StartTimePicker = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(Int32Of(v));
    } else if (l.is("RTLLogo")) {
      o.SKLeftLogoCombo = l.value;
      if (RaceFileHooks.SKLeftLogoComboChange) RaceFileHooks.SKLeftLogoComboChange();
    } else if (l.is("RTRLogo")) {
      o.SKRightLogoCombo = l.value;
      if (RaceFileHooks.SKRightLogoComboChange) RaceFileHooks.SKRightLogoComboChange();
    } else if (l.is("NorrvikPoints")) {
      // The inner reader uses up the lines as far as its closing tag, so this loop goes on behind
      // the section and does not take its elements for those of the header.
      readPoints(l);
    } else if (l.is("Intermediates")) {
      readIntermediates(l);
    }
  }
}

// Exactly length letters from A to Z in either case; letters with accents do not count.
bool isLetters(QStringView t, int length) {
  if (t.size() != length) return false;
  for (QChar c : t)
    if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
      return false;
  return true;
}

void readRun(XmlViewReader& l, CompType& c) {
  const int32_t n = AppendTimeRecord(c);
  if (n <= 0) throw EReadError(QStringLiteral("Unable to allocate result."));
  // The reference stays good because no further run is appended until this one has been read to
  // its end.
  TimeType& t = c.Results[size_t(n - 1)];
  while (l.next() && !l.is("/Time")) {
    const int64_t v = l.number;
    int k = 0;
    if (l.is("Course")) {
      // Any other value leaves the course as AppendTimeRecord set it.
      if (v == 0 || v == 1) t.Course = int32_t(v);
    } else if (l.is("Status")) {
      t.Status = Int32Of(v);
    } else if (l.is("AssignedStart")) {
      t.AssignedStart = Int32Of(v);
    } else if (l.is("Start")) {
      t.Start = Int32Of(v);
    } else if (l.is("Finish")) {
      t.Finish = Int32Of(v);
    } else if (l.is("SystemStart")) {
      t.SystemStart = Int32Of(v);
    } else if (l.is("Penalty")) {
      t.Penalty = Int32Of(v);
    } else if (StemNumber(l.tag, "Int", 1, 10, k)) {
      t.Int(k) = Int32Of(v);
    } else if (StemNumber(l.tag, "StartOfSpeed", 1, 3, k)) {
      t.StartOfSpeed(k) = Int32Of(v);
      // Gives files without microsecond elements a usable value: 1234 ms becomes 1234000. If the
      // exact element follows, it overwrites this one.
      t.MicroStartOfSpeed(k) = v * 1000;
    } else if (StemNumber(l.tag, "EndOfSpeed", 1, 3, k)) {
      t.EndOfSpeed(k) = Int32Of(v);
      t.MicroEndOfSpeed(k) = v * 1000;
    } else if (StemNumber(l.tag, "MicroStartOfSpeed", 1, 3, k)) {
      t.MicroStartOfSpeed(k) = v;
    } else if (StemNumber(l.tag, "MicroEndOfSpeed", 1, 3, k)) {
      t.MicroEndOfSpeed(k) = v;
    }
  }
}

// Mode 1 reads a race whole; any other mode adds competitors to the present race without their
// runs. The competitor is built in a local object and moved into the race at the end, so one that
// fails halfway is never counted.
void readCompetitor(XmlViewReader& l, uint8_t mode) {
  CompType c;
  ClearCompetitor(c);
  bool hidden = false;
  struct Text {
    TagName tag;
    QString CompType::*field;
  };
  static const Text kTexts[] = {
      {"LastName", &CompType::LastName}, {"FirstName", &CompType::FirstName}, {"Class", &CompType::Class},
      {"Team", &CompType::Team},         {"Gender", &CompType::Gender},       {"Distance", &CompType::Distance},
      {"Member", &CompType::Member},     {"Birthdate", &CompType::Birthdate}, {"Custom1", &CompType::Custom1},
      {"Custom2", &CompType::Custom2},   {"Custom3", &CompType::Custom3},     {"Custom4", &CompType::Custom4},
      {"Custom5", &CompType::Custom5},   {"Custom6", &CompType::Custom6},     {"SKSent", &CompType::SKSent},
      {"SKRSent", &CompType::SKRSent},   {"SKLoginName", &CompType::SKLoginName},
  };
  struct AddressText {
    TagName tag;
    QString AddressType::*field;
  };
  static const AddressText kAddress[] = {
      {"Address", &AddressType::Address}, {"Zip", &AddressType::Zip},         {"City", &AddressType::City},
      {"State", &AddressType::State},     {"Country", &AddressType::Country}, {"EMail", &AddressType::EMail},
  };
  while (l.next() && !l.is("/Comp")) {
    bool done = false;
    for (const auto& t : kTexts)
      if (l.is(t.tag)) {
        c.*t.field = l.value.toString();
        done = true;
        break;
      }
    if (done) continue;
    for (const auto& a : kAddress)
      if (l.is(a.tag)) {
        c.Address.*a.field = l.value.toString();
        done = true;
        break;
      }
    if (done) continue;
    if (l.is("Bib")) {
      c.Bib = TrimView(l.value).toString();
    } else if (l.is("Initial")) {
      // Only the first character is kept, and an empty value gives the null character that the
      // writer takes for no initial.
      c.Initial = l.value.isEmpty() ? QChar() : l.value.at(0);
    } else if (l.is("Age")) {
      c.Age = Int32Of(l.number);
    } else if (l.is("NumIntermediates")) {
      c.NumIntermediates = Int32Of(l.number);
    } else if (l.is("SKID")) {
      // An id of any other form than the five letters the program makes is
      // made anew, so that the service never sees a damaged one.
      c.SKID = l.value.isEmpty() || isLetters(l.value, 5) ? l.value.toString() : RandomLetters();
    } else if (l.is("SKLoginID")) {
      c.SKLoginID = Int32Of(l.number);
    } else if (l.is("Hidden")) {
      hidden = l.yes();
    } else if (l.is("Time")) {
      if (mode == 1) {
        readRun(l, c);
      } else {
        // The run's lines must still be used up, or its elements would be looked up as if they
        // belonged to the competitor.
        while (l.next() && !l.is("/Time")) {
        }
      }
    }
  }
  if (mode != 1) {
    // Copied from another race: this race's service has never seen them.
    c.SKSent.clear();
    c.SKRSent.clear();
    c.SKToSend.clear();
    c.SKRToSend.clear();
    // Gets a new id so that it does not share one with the competitor it was copied from; an empty
    // id stays empty.
    if (!c.SKID.isEmpty()) c.SKID = RandomLetters();
  }
  StampCompetitor(c);
  if (hidden) {
    // The validator has counted already, but this function can also be reached through ReadRaceXml
    // alone, and a write past the last slot must not happen then either.
    if (Race.NumHiddenComps >= kMaxHiddenCompetitors) throw EReadError(QStringLiteral("Too many hidden competitors."));
    // The count is raised first, so the first competitor goes into slot 1 and the count is also
    // the number of the last slot in use.
    Race.HiddenComps[++Race.NumHiddenComps] = std::move(c);
  } else {
    if (Race.NumComps >= kMaxCompetitors) throw EReadError(QStringLiteral("Too many competitors."));
    Race.Comps[++Race.NumComps] = std::move(c);
  }
}

void readTimingLog(XmlViewReader& l) {
  // The log of the file replaces the present one and is not added to it.
  ClearLog();
  while (l.next() && !l.is("/TimingLog"))
    if (l.is("L")) AddToLog(l.value.toString(), false);
}

void readNotes(XmlTagReader& l) {
  while (l.next() && !l.is("/Notes")) {
    int n = 0;
    if (l.is("CurrentPage")) {
      Race.Notes.CurrentPage = Int32Of(l.number);
    } else if (StemNumber(l.tag, "Page", 1, 5, n)) {
      const QString text = notesFromFile(l.value);
      switch (n) {
        case 1: Race.Notes.Page1 = text; break;
        case 2: Race.Notes.Page2 = text; break;
        case 3: Race.Notes.Page3 = text; break;
        case 4: Race.Notes.Page4 = text; break;
        default: Race.Notes.Page5 = text; break;
      }
    }
  }
}

void readRawData(XmlTagReader& l) {
  QStringList raw;
  while (l.next() && !l.is("/RawData"))
    if (l.is("L")) raw << l.value;
  // Called even when the section holds no lines, so that old raw data is replaced by an empty
  // list. writeRace itself writes no such section.
  if (RaceFileHooks.SetRawDataLines) RaceFileHooks.SetRawDataLines(raw);
}

// Clears the list source whatever happens.
struct ListSourceScope {
  // The source is shared by all readers and refers to lines, so it is cleared on the way out, also
  // after an exception, before those lines can go away.
  explicit ListSourceScope(const QList<QStringView>& lines) { SetXmlListSourceViews(lines); }
  ~ListSourceScope() { ClearXmlListSource(); }
};
}  // namespace

namespace {
void writeRace(XmlLineWriter& w) {
  // An open notes window may hold newer text than the race, so it is fetched before anything is
  // written.
  if (RaceWindowHooks.NotesFormShowing && RaceWindowHooks.NotesFormShowing()) SaveNotesForm(Race.Notes);
  w.raw(QString::fromLatin1(kXmlDeclaration));
  w.open(0, "NorrvikRace");
  writeHeader(w);
  std::vector<FilePiece> pieces;
  addCompetitorPieces(pieces, &Race.Comps[0], Race.NumComps, false);
  addCompetitorPieces(pieces, &Race.HiddenComps[0], Race.NumHiddenComps, true);
  // The smaller of the two numbers, so that the count can never lead past the end of the list.
  const int logLines = int(std::min<qsizetype>(TimingLogCount, TimingLogLines.size()));
  // Everything between the header and the notes goes through the pieces. They are added in the
  // order of the file: competitors, hidden competitors, then the log.
  pieces.push_back({[logLines](XmlLineWriter& log) {
                      log.open(0, "TimingLog");
                      writeLogLines(log, 0, logLines);
                      log.close(0, "TimingLog");
                    },
                    logLines * kLogLineBytes + 64});
  writePieces(w, pieces);
  w.open(0, "Notes");
  w.num(2, "CurrentPage", Race.Notes.CurrentPage);
  const QString pages[] = {Race.Notes.Page1, Race.Notes.Page2, Race.Notes.Page3, Race.Notes.Page4, Race.Notes.Page5};
  for (int n = 1; n <= 5; ++n) w.nonEmpty(2, QStringLiteral("Page%1").arg(n), notesToFile(pages[n - 1]));
  w.close(0, "Notes");
  w.close(0, "NorrvikRace");
}
}  // namespace

void WriteRaceXml(QStringList& Lines) {
  // No byte buffer is given, so writePieces builds everything in order on this thread.
  XmlLineWriter w{Lines, 1};
  writeRace(w);
}

QByteArray WriteRaceBytes() {
  QStringList unused;
  // About 28 bytes a line; a full race is some 4 MB.
  LineFileBytes bytes(qsizetype(Race.NumComps + Race.NumHiddenComps) * kCompetitorBytes +
                      TimingLogCount * kLogLineBytes + 4096);
  XmlLineWriter w{unused, 1, &bytes};
  writeRace(w);
  return bytes.take();
}

void ReadRaceXml(const QStringList& Lines, uint8_t Mode) { ReadRaceXml(viewsOf(Lines), Mode); }

// Mode 1 fills a race that the caller has cleared; any other mode adds the competitors of the file
// to those present. Nothing is undone on an exception: that is the caller's part, as OpenRace does
// with its snapshot.
void ReadRaceXml(const QList<QStringView>& Lines, uint8_t Mode) {
  if (Mode == 1) {
    // Set before the header is read, because a file without these elements would otherwise keep
    // the choices of the race that was open before.
    RaceOptions.SingleCourseOptionsRadio = 1;
    RaceOptions.DualCourseOptionsRadio = 1;
    RaceOptions.XCCourseOptionsRadio = 0;
    RaceOptions.SKSendDataCheckbox = false;
  }
  ListSourceScope source(Lines);
  // Both kinds of reader take their lines from the one source: the header
  // and the notes keep most of what they read, the rest keeps little.
  XmlViewReader l;
  XmlTagReader texts;
  while (l.next()) {
    if (!l.is("NorrvikRace")) continue;
    while (l.next() && !l.is("/NorrvikRace")) {
      if (l.is("Header")) {
        // In the other modes the lines of the header pass through this loop one by one without a
        // match. That is harmless, since the validator allows a Comp section only directly under
        // the root.
        if (Mode == 1) readHeader(texts);
      } else if (l.is("Comp")) {
        readCompetitor(l, Mode);
      } else if (Mode == 1 && l.is("TimingLog")) {
        readTimingLog(l);
      } else if (Mode == 1 && l.is("Notes")) {
        readNotes(texts);
      } else if (Mode == 1 && l.is("RawData")) {
        readRawData(texts);
      }
    }
  }
  if (Mode == 1) {
    // An id without a valid key cannot stand for a registration, so that whole state is reset.
    if (Race.RTRaceID != 0 && !IsValidRaceKey(Race.SKRaceKey)) ResetSKRaceState(Race);
    // A second race id of any other form than the program makes is made anew.
    if (!Race.RTRaceIDtwo.isEmpty() && !isLetters(Race.RTRaceIDtwo, 15)) {
      Race.RTRaceIDtwo.clear();
      EnsureRaceIDtwo(Race);
    }
    RaceLoadedTime = ClockNow();
    // The notes window is loaded again from the new race. Otherwise the next save would fetch the
    // old race's notes from it.
    if (RaceWindowHooks.NotesFormShowing && RaceWindowHooks.NotesFormShowing()) LoadNotesForm(Race.Notes);
    // Comes last, when the race and everything that belongs to it is complete.
    if (RaceFileHooks.RaceReplaced) RaceFileHooks.RaceReplaced();
  }
}

// -------------------------------------------------------- file operations

namespace {
// Everything an open or a new race replaces, so that a failure can put the
// race back exactly as it was.
struct RaceSnapshot {
  std::unique_ptr<RaceType> race;
  RaceOptionsType options;
  QDateTime timeSaved;
  int64_t timeSavedTick = 0;
  QDateTime raceLoadedTime;
  int64_t lastChangeStamp = 0;
  QStringList rawData;
  TimingLogSnapshot log;
  std::array<QString, kPointsPlaces + 1> points;
};

std::unique_ptr<RaceSnapshot> takeSnapshot() {
  auto s = std::make_unique<RaceSnapshot>();
  s->race = std::make_unique<RaceType>(Race);
  s->options = RaceOptions;
  s->timeSaved = TimeSaved;
  s->timeSavedTick = TimeSavedTick;
  s->raceLoadedTime = RaceLoadedTime;
  s->lastChangeStamp = LastChangeStamp;
  // Raw data is kept outside the race and is reached only through this pair of hooks; without them
  // the list stays empty.
  if (RaceFileHooks.RawDataLines) s->rawData = RaceFileHooks.RawDataLines();
  s->log = TakeTimingLogSnapshot();
  s->points = TeamPointsGridTexts;
  return s;
}

// Puts all the data back first and only then refreshes the controls, the notes window, whatever
// follows the hooks and the caption, so that none of them shows a mixture of two races.
void restoreSnapshot(const RaceSnapshot& s) {
  Race = *s.race;
  RaceOptions = s.options;
  TimeSaved = s.timeSaved;
  TimeSavedTick = s.timeSavedTick;
  RaceLoadedTime = s.raceLoadedTime;
  LastChangeStamp = s.lastChangeStamp;
  if (RaceFileHooks.SetRawDataLines) RaceFileHooks.SetRawDataLines(s.rawData);
  RestoreTimingLogSnapshot(s.log);
  TeamPointsGridTexts = s.points;
  IntermediatesToControls(Race.Intermediates);
  if (RaceWindowHooks.NotesFormShowing && RaceWindowHooks.NotesFormShowing()) LoadNotesForm(Race.Notes);
  if (RaceFileHooks.RaceReplaced) RaceFileHooks.RaceReplaced();
  if (RaceFileHooks.SetCaption) RaceFileHooks.SetCaption();
}

// What a Save As without the registration clears, so that a failed or a
// copy-only save can put exactly that back and nothing else.
struct RegistrationState {
  int32_t rtRaceID = 0;
  QString skRaceKey, rtRaceIDtwo;
  decltype(RaceType::SKRaceSent) skRaceSent;
  decltype(RaceType::SKOnCourseSent) skOnCourseSent;
  decltype(RaceType::SKDeletions) skDeletions;
  std::vector<std::pair<QString, QString>> comps, hidden;  // SKSent, SKRSent; [0] unused
};

// Copies the fields of every slot and not just of those in use, so the restore can go through the
// same fixed range even if the number of competitors has changed meanwhile.
std::unique_ptr<RegistrationState> takeRegistration(const RaceType& race) {
  auto r = std::make_unique<RegistrationState>();
  r->rtRaceID = race.RTRaceID;
  r->skRaceKey = race.SKRaceKey;
  r->rtRaceIDtwo = race.RTRaceIDtwo;
  r->skRaceSent = race.SKRaceSent;
  r->skOnCourseSent = race.SKOnCourseSent;
  r->skDeletions = race.SKDeletions;
  // One more than the number of slots, because the index is the slot number and 0 is unused.
  r->comps.resize(size_t(kNumCompSlots) + 1);
  for (int32_t i = 1; i <= kNumCompSlots; ++i) r->comps[size_t(i)] = {race.Comps[i].SKSent, race.Comps[i].SKRSent};
  r->hidden.resize(size_t(kMaxHiddenCompetitors) + 1);
  for (int32_t i = 1; i <= kMaxHiddenCompetitors; ++i)
    r->hidden[size_t(i)] = {race.HiddenComps[i].SKSent, race.HiddenComps[i].SKRSent};
  return r;
}

void restoreRegistration(const RegistrationState& r, RaceType& race) {
  race.RTRaceID = r.rtRaceID;
  race.SKRaceKey = r.skRaceKey;
  race.RTRaceIDtwo = r.rtRaceIDtwo;
  race.SKRaceSent = r.skRaceSent;
  race.SKOnCourseSent = r.skOnCourseSent;
  race.SKDeletions = r.skDeletions;
  // The values go back by slot number, which is right only while no competitor has moved to
  // another slot since they were taken. That is one more reason to show no message box in between.
  for (int32_t i = 1; i <= kNumCompSlots; ++i) {
    race.Comps[i].SKSent = r.comps[size_t(i)].first;
    race.Comps[i].SKRSent = r.comps[size_t(i)].second;
  }
  for (int32_t i = 1; i <= kMaxHiddenCompetitors; ++i) {
    race.HiddenComps[i].SKSent = r.hidden[size_t(i)].first;
    race.HiddenComps[i].SKRSent = r.hidden[size_t(i)].second;
  }
}

// While set, SaveRace leaves its failure message here instead of showing
// it: a message box runs the event loop, and with it the timing screens'
// ticks, so a caller that puts something back after a failed save shows the
// message only once it has done so.
QString* deferredSaveMessage = nullptr;

// Must not be nested: the end of an inner one would clear the pointer of the outer one as well.
// Clearing it in the destructor keeps it from pointing at a message that is gone.
struct DeferSaveMessage {
  QString message;
  DeferSaveMessage() { deferredSaveMessage = &message; }
  ~DeferSaveMessage() { deferredSaveMessage = nullptr; }
  void Show() {
    // Cleared before the box opens, since a save started from its event loop must show a message
    // of its own and not write into this one.
    deferredSaveMessage = nullptr;
    if (!message.isEmpty()) MessageDlg(message, TMsgDlgType::mtError, mbOK);
    message.clear();
  }
};

QString messageOf(const std::exception& e) {
  // An EReadError gives its text back through UTF-8, the way its constructor stored it; other
  // exceptions go through the general function.
  if (const auto* r = dynamic_cast<const EReadError*>(&e)) return r->Message();
  return ExceptionMessage(e);
}

QString folderOf(const QString& path) {
  return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// Clears FileBusy (and ReadingRaceFile) on every way out.
struct BusyScope {
  bool reading;
  // The destructor clears the flags without asking what they were, so these scopes must not be
  // nested. Callers test FileBusy first and end one scope before calling another function that
  // opens its own.
  explicit BusyScope(bool readingRace) : reading(readingRace) {
    FileBusy = true;
    if (reading) ReadingRaceFile = true;
  }
  ~BusyScope() {
    if (reading) ReadingRaceFile = false;
    FileBusy = false;
  }
};
}  // namespace

// Returns true when the file was read. A file that cannot be loaded or is refused by the check
// never touches the race; a failure after that is undone with the snapshot.
bool OpenRace(const QString& FileName, uint8_t Mode) {
  if (FileBusy) return false;
  BusyScope busy(false);
  std::unique_ptr<RaceSnapshot> snapshot;
  try {
    LineFileText file;
    QString error;
    if (!LoadFileText(FileName, file, &error)) throw EReadError(error);
    const QList<QStringView>& lines = file.Lines;
    // A race that replaces the present one may use the full capacity, while added competitors
    // share it with those already there.
    if (Mode == 1)
      ValidateRaceXml(lines, 0, 0, kMaxCompetitors, kMaxHiddenCompetitors);
    else
      ValidateRaceXml(lines, Race.NumComps, Race.NumHiddenComps, kMaxCompetitors, kMaxHiddenCompetitors);
    // Stays null until the file has passed the check, and the handlers below take a null pointer
    // to mean that nothing needs to be put back.
    snapshot = takeSnapshot();
    ReadingRaceFile = true;
    if (Mode == 1) ClearRace(Race);
    ReadRaceXml(lines, Mode);
    // Only a replaced race takes over the file's name and counts as just saved. After adding
    // competitors the race still belongs to its own file and has changes to save.
    if (Mode == 1) {
      RaceOptions.FileNameLabel = FileName;
      markTimeSaved();
      NewRaceGeneration();
      if (RaceFileHooks.SetCaption) RaceFileHooks.SetCaption();
      if (RaceFileHooks.HideAndShowSK) RaceFileHooks.HideAndShowSK(false);
      SaveHold = false;
    }
    ReadingRaceFile = false;
    return true;
  } catch (const std::exception& e) {
    const QString message = messageOf(e);
    // Everything is put back before the message is shown, because the box runs the event loop and
    // the rest of the program must find the old race there.
    if (snapshot) restoreSnapshot(*snapshot);
    ReadingRaceFile = false;
    LogCurrentException(kUnit, 1211);
    MessageDlg(QStringLiteral("Unable to open race.\r\r") + message + QStringLiteral("\r\r") +
                   QStringLiteral("The current race has been kept."),
               TMsgDlgType::mtError, mbOK);
  } catch (...) {
    if (snapshot) restoreSnapshot(*snapshot);
    ReadingRaceFile = false;
    LogCurrentException(kUnit, 1212);
    MessageDlg(QStringLiteral("Unable to open race.\r\r\r\rThe current race has been kept."), TMsgDlgType::mtError,
               mbOK);
  }
  return false;
}

// Makes an empty race and saves it under its new name at once. If that save fails, the former race
// comes back, so the call either gives a new race with a file or changes nothing.
bool NewRace(const QString& FileName) {
  if (FileBusy) return false;
  std::unique_ptr<RaceSnapshot> snapshot;
  {
    // This scope has to end before SaveRace is called, which would otherwise find FileBusy set and
    // return false.
    BusyScope busy(true);
    snapshot = takeSnapshot();
    ClearRace(Race);
    RaceOptions.RaceDatePicker = ClockToday();
  }
  // Holds back the message of a failed save until the old race has been restored.
  DeferSaveMessage failure;
  const bool ok = SaveRace(QString(), FileName);
  if (!ok) {
    BusyScope busy(true);
    restoreSnapshot(*snapshot);
  }
  failure.Show();
  return ok;
}

// A given FileName is used as it is. Otherwise the race's present file name is kept and put into
// Folder, or into the folder it is in now, or into DataFolder, whichever is the first that is not
// empty.
bool SaveRace(const QString& Folder, const QString& FileName) {
  if (FileBusy) return false;
  bool ok = false;
  bool written = false;
  {
    BusyScope busy(false);
    try {
      QString path = FileName;
      if (path.isEmpty()) {
        const QString current = RaceOptions.FileNameLabel;
        if (current.isEmpty()) {
          // An unnamed race without competitors has nothing to lose, so this counts as success;
          // written stays false and no file is touched.
          if (Race.NumComps == 0 && Race.NumHiddenComps == 0) return true;
          throw EWriteError(QStringLiteral("Use Save As to give this race a filename."));
        }
        QString folder = Folder;
        if (folder.isEmpty()) folder = folderOf(current);
        if (folder.isEmpty()) folder = DataFolder;
        path = JoinPath(folder, QFileInfo(current).fileName());
      }
      // The whole file is built before anything is written, so an error while building leaves the
      // file on disk as it is.
      const QByteArray bytes = WriteRaceBytes();
      // A file the open would refuse must not replace the last one that
      // opens: the race would be lost at the next start.
      if (bytes.size() > kMaxLineFileBytes)
        throw EWriteError(QStringLiteral("The race would be %1 MB (%2 bytes), larger than the limit of %3 MB (%4 "
                                         "bytes) a race file can be opened with.")
                              .arg(double(bytes.size()) / (1024.0 * 1024.0), 0, 'f', 1)
                              .arg(bytes.size())
                              .arg(kMaxLineFileBytes / (1024 * 1024))
                              .arg(kMaxLineFileBytes));
      SaveWithPurpose(bytes, path, kRaceFilePurpose);
      written = true;
      // Reached only after the write has succeeded. A failed one leaves the name, the time of the
      // last save and the recent races as they were.
      RaceOptions.FileNameLabel = path;
      markTimeSaved();
      SaveHold = false;
      AddRecentRace(Defaults.RecentRace, path);
      ok = true;
    } catch (const std::exception& e) {
      // Stops the backups with their automatic saves until a save succeeds or another race is
      // opened.
      SaveHold = true;
      LogCurrentException(kUnit, 1213);
      const QString message = QStringLiteral("Unable to save race.\r\r") + messageOf(e) + QStringLiteral("\r\r") +
                              QStringLiteral("Your race remains open. Retry Save or use Save As in another folder.");
      if (deferredSaveMessage) *deferredSaveMessage = message;
      else MessageDlg(message, TMsgDlgType::mtError, mbOK);
    }
  }
  // Outside the scope above, so FileBusy is already cleared. The settings are saved because the
  // list of recent races has changed.
  if (ok && written) SaveDefaultsFile();
  return ok;
}

// Saves under a new name, if wished without the registration or as a mere copy. SaveRace always
// makes the new file the race's own, so for a copy, and after a failure, that is taken back here.
bool SaveRaceAs(const QString& FileName, bool KeepRegistration, bool CopyOnly) {
  if (FileBusy) return false;
  // Only what this call changes is kept and put back: the competitors and
  // their runs go on being timed meanwhile and are never rolled back.
  const std::unique_ptr<RegistrationState> keptRegistration = KeepRegistration ? nullptr : takeRegistration(Race);
  const QString keptFolder = CurrentDataFolder;
  const QString keptName = RaceOptions.FileNameLabel;
  const QDateTime keptSaved = TimeSaved;
  const int64_t keptTick = TimeSavedTick;
  const bool keptHold = SaveHold;
  // Done before the save, so that the new file is written without the registration.
  if (!KeepRegistration) ResetSKRaceState(Race);
  DeferSaveMessage failure;
  const bool ok = SaveRace(QString(), FileName);
  if (!ok || CopyOnly) {
    // For a copy the open race gets its registration back and goes on as before; only the file is
    // without it.
    if (keptRegistration) restoreRegistration(*keptRegistration, Race);
    CurrentDataFolder = keptFolder;
    RaceOptions.FileNameLabel = keptName;
    TimeSaved = keptSaved;
    TimeSavedTick = keptTick;
    // The race's own file was not written either way, so whether its
    // autosave waits stays as it was: a failed copy to a pulled stick must
    // not stop the autosaves of the race.
    SaveHold = keptHold;
    if (ok) {
      // Only a copy was written: the race stays where it was.
      if (!keptName.isEmpty()) AddRecentRace(Defaults.RecentRace, keptName);
      SaveDefaultsFile();
    }
  }
  if (ok && !CopyOnly) {
    CurrentDataFolder = folderOf(FileName);
    // A folder path normally comes without its last slash, but the root of a drive already ends in
    // one.
    if (!CurrentDataFolder.endsWith(QLatin1Char('/'))) CurrentDataFolder += QLatin1Char('/');
    SaveDefaultsFile();
  }
  if (RaceFileHooks.SetCaption) RaceFileHooks.SetCaption();
  // The last step, since the message runs the event loop: by now the names, the times and the
  // registration are in their final state.
  failure.Show();
  return ok;
}

void CheckHeaderDate(const QString& Text) {
  try {
    const QLocale locale = QLocale::system();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // The legacy element holds the date in the short form of a US system;
    // any other short form cannot be trusted to read it the same way.
    if (format != QLatin1String("M/d/yyyy") && format != QLatin1String("M/d/yy")) {
      RaceOptions.RaceDatePicker = ClockToday();
      MessageDlg(QStringLiteral("Date: ") + Text + QStringLiteral("\r\r") +
                     QStringLiteral("The Date in the race you are opening has an older date format") +
                     QStringLiteral("\r") + QStringLiteral("and doesn't match the regional settings for your computer.") +
                     QStringLiteral("\r") +
                     QStringLiteral("The date in the header has been set to today. Please correct") +
                     QStringLiteral("\r") + QStringLiteral("as needed."),
                 TMsgDlgType::mtWarning, mbOK);
      return;
    }
    QString t = Text;
    QChar separator;
    // Searches from the end for the last character that is neither a digit nor a blank and takes
    // it for the separator: "3-7-98" gives "-" and becomes "3/7/98".
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
      const QChar c = t.at(i);
      if (c != QLatin1Char(' ') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
        separator = c;
        break;
      }
    }
    if (!separator.isNull() && separator != QLatin1Char('/')) t.replace(separator, QLatin1Char('/'));
    QDate d = QDate::fromString(TrimText(t), QStringLiteral("M/d/yyyy"));
    if (!d.isValid()) {
      d = QDate::fromString(TrimText(t), QStringLiteral("M/d/yy"));
      // A year of two digits is read as 19xx. Years below 50 are moved on by a century, so 05
      // becomes 1905 and then 2005, while 98 stays 1998.
      if (d.isValid() && d.year() < 1950) d = d.addYears(100);
    }
    // Caught just below and logged: a date that cannot be read does not stop the open, and the
    // race keeps the date it had.
    if (!d.isValid()) throw EConvertError("'" + Text.toStdString() + "' is not a valid date");
    RaceOptions.RaceDatePicker = d;
  } catch (...) {
    LogCurrentException(kUnit, 1214);
  }
}

void MarkBackupTime() {
  BackupTime = ClockNow();
  BackupTimeTick = ClockMonotonicMs();
}

void BackupRaceIfChanged() {
  try {
    // Nothing is done while another file operation runs, after a failed save, for a race without a
    // file, or when the race has not changed since its last backup.
    if (FileBusy || SaveHold || RaceOptions.FileNameLabel.isEmpty() || LastChangeStamp == LastBackupStamp) return;
    // The backup is made from the race's file, so the present state must be in it first. SaveRace
    // shows its own message on failure.
    if (!SaveRace(folderOf(RaceOptions.FileNameLabel), QString())) return;
    BusyScope busy(false);
    try {
      MakeRaceBackup(RaceOptions.FileNameLabel, DataSubFolder(QStringLiteral("Backups")), Defaults.BackupsToKeep);
      // Set only after the backup has succeeded, so a failed one still counts as due.
      LastBackupStamp = LastChangeStamp;
      MarkBackupTime();
    } catch (const std::exception& e) {
      // The time is marked after a failure too, and before the box opens, because timers go on
      // running while it is shown.
      MarkBackupTime();
      MessageDlg(QStringLiteral("Race backup failed: ") + messageOf(e), TMsgDlgType::mtWarning, mbOK);
    }
  } catch (...) {
    LogCurrentException(QStringLiteral("GeneralLib"), 1081);
  }
}
