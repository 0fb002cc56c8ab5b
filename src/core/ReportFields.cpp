/*
 * Turns one expression of a report definition into text for one competitor. ExpandReportFields
 * splits it at its operators, calls itself for the parts and for bracketed fields, looks up what
 * remains as a keyword and fits the answer to the field's width. Between these steps a value
 * travels inside single quotes, which mark it as finished text. The first mistake in a definition
 * raises DefinitionError, and from then on expansions return nothing; no routine here lowers it,
 * so it must be down before a definition is started. Page number, time, section and line are
 * globals to be set beforehand.
 */
#include "core/ReportFields.h"

#include <QHash>
#include <QLocale>
#include <stdexcept>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "platform/Dialogs.h"

bool DefinitionError = false;
// Section and line are only used to say where a mistake stands, so they have to follow the
// definition as it is worked through.
QString DefinitionErrorSection;
int32_t DefinitionErrorLine = 0;
int32_t CustomSBComp = 0;
int32_t CustomSBTime = 0;
int32_t CustomPageNumber = 0;

namespace {
const QString kUnit = QStringLiteral("ReportFields");
const QString kInvalidText = QStringLiteral("Invalid Text in Report Definition");
const QChar kQuote = QLatin1Char('\'');
constexpr int32_t kMaxFieldLength = 200;

// A lone quote is not quoted text, because one character cannot be both ends; two quotes with
// nothing between are an empty value.
bool isQuoted(const QString& t) { return t.size() >= 2 && t.front() == kQuote && t.back() == kQuote; }

// A length from a definition file is the count of blanks made; one past the
// longest field a line may have is the formatter's error, never a huge
// allocation.
QString blankField(const QString& alignment, const QString& length) {
  const int32_t n = StrToIntSafe(length);
  if (n > kMaxFieldLength) {
    ReportDefinitionError(QStringLiteral("Length of Text outside of range of 1 to 200"),
                          QLatin1Char(',') + alignment + QLatin1Char(',') + length);
    return QString();
  }
  // Without a positive length the answer is empty and has no quotes, which the join routines
  // accept as an empty side. For "[,L,5]" the result is five blanks in quotes.
  return n > 0 ? AddSingleQuotes(Spaces(n)) : QString();
}

// The competitor a keyword reads; a slot outside the race fails the item.
const CompType& competitor(int32_t index) {
  // Slots count from 1. The exception is caught in ExpandReportFields, which logs it and leaves
  // the item empty without raising DefinitionError, so the rest of the line is still built.
  if (index < 1 || index > kNumCompSlots) throw std::out_of_range("competitor index " + std::to_string(index));
  return Race.Comps[index];
}

// ---- the keyword tables

enum class Kw {
  // whole text
  RaceType, RaceDate, PageNumber, Header1, Header2, Header3, Bib, Class, Team, FirstName, LastName, FullName,
  Initial, Address, City, State, Zip, Country, EMail, CityState, Member, Gender, Distance, Birthdate, Age, Custom1,
  Custom2, Custom3, Custom4, Custom5, Custom6,
  // final result (run 9999)
  ResultFinal, RankFinal, RankFinalParen, RankFinalText, RankFinalClass, RankFinalClassParen, RankFinalOverall,
  RankFinalOverallParen, ResultFinalSeconds, TimeBackFinalClass, TimeBackFinalClassSeconds, TimeBackFinalOverall,
  TimeBackFinalOverallSeconds,
  // team
  TeamScore, TeamTotal, TeamRank,
  Time,
};

const QHash<QString, Kw>& wholeTextKeywords() {
  // The keys are in capitals and must match the whole text, so callers convert to capitals first.
  static const QHash<QString, Kw> table = [] {
    QHash<QString, Kw> t{
        {"RACETYPE", Kw::RaceType},     {"RACEDATE", Kw::RaceDate},   {"PAGENUMBER", Kw::PageNumber},
        {"HEADER1", Kw::Header1},       {"HEADER2", Kw::Header2},     {"HEADER3", Kw::Header3},
        {"BIB", Kw::Bib},               {"CLASS", Kw::Class},         {"TEAM", Kw::Team},
        {"FIRSTNAME", Kw::FirstName},   {"LASTNAME", Kw::LastName},   {"FULLNAME", Kw::FullName},
        {"INITIAL", Kw::Initial},       {"ADDRESS", Kw::Address},     {"CITY", Kw::City},
        {"STATE", Kw::State},           {"ZIP", Kw::Zip},             {"COUNTRY", Kw::Country},
        {"EMAIL", Kw::EMail},           {"CITYSTATE", Kw::CityState}, {"MEMBER#", Kw::Member},
        {"GENDER", Kw::Gender},         {"DISTANCE", Kw::Distance},   {"BIRTHDATE", Kw::Birthdate},
        {"AGE", Kw::Age},               {"CUSTOM1", Kw::Custom1},     {"CUSTOM2", Kw::Custom2},
        {"CUSTOM3", Kw::Custom3},       {"CUSTOM4", Kw::Custom4},     {"CUSTOM5", Kw::Custom5},
        {"CUSTOM6", Kw::Custom6},       {"TEAMSCORE", Kw::TeamScore}, {"TEAMTOTAL", Kw::TeamTotal},
        {"TEAMRANK", Kw::TeamRank},     {"TIME", Kw::Time},
    };
    // TOTAL and FINAL name the same final result.
    for (const char* word : {"TOTAL", "FINAL"}) {
      const QString w = QLatin1String(word);
      // With TOTAL this gives RESULTTOTAL, with FINAL it gives RESULTFINAL, both for the same
      // entry. A new final keyword added in this loop gets both spellings.
      t.insert("RESULT" + w, Kw::ResultFinal);
      t.insert("RANK" + w, Kw::RankFinal);
      t.insert("(RANK" + w + ")", Kw::RankFinalParen);
      t.insert("RANK" + w + "TEXT", Kw::RankFinalText);
      t.insert("RANK" + w + "CLASS", Kw::RankFinalClass);
      t.insert("(RANK" + w + "CLASS)", Kw::RankFinalClassParen);
      t.insert("RANK" + w + "OVERALL", Kw::RankFinalOverall);
      t.insert("(RANK" + w + "OVERALL)", Kw::RankFinalOverallParen);
      t.insert("RESULT" + w + "SECONDS", Kw::ResultFinalSeconds);
      t.insert("TIMEBACK" + w + "CLASS", Kw::TimeBackFinalClass);
      t.insert("TIMEBACK" + w + "CLASSSECONDS", Kw::TimeBackFinalClassSeconds);
      t.insert("TIMEBACK" + w + "OVERALL", Kw::TimeBackFinalOverall);
      t.insert("TIMEBACK" + w + "OVERALLSECONDS", Kw::TimeBackFinalOverallSeconds);
    }
    return t;
  }();
  return table;
}

// The run keywords, compared with the text less its run designation.
enum class RunKw {
  Result, Rank, RankParen, RankText, RankClass, RankClassParen, RankOverall, RankOverallParen, ResultSeconds,
  TimeBackClass, TimeBackClassSeconds, TimeBackOverall, TimeBackOverallSeconds, AssignedStartTenths,
  AssignedStartSeconds,
};

const QHash<QString, RunKw>& runKeywords() {
  // The keys stand without their run: "RANKR1OVERALL" is looked up as RANKOVERALL, with run 1 and
  // course 2 passed separately.
  static const QHash<QString, RunKw> table{
      {"RESULT", RunKw::Result},
      {"RANK", RunKw::Rank},
      {"(RANK)", RunKw::RankParen},
      {"RANKTEXT", RunKw::RankText},
      {"RANKCLASS", RunKw::RankClass},
      {"(RANKCLASS)", RunKw::RankClassParen},
      {"RANKOVERALL", RunKw::RankOverall},
      {"(RANKOVERALL)", RunKw::RankOverallParen},
      {"RESULTSECONDS", RunKw::ResultSeconds},
      {"TIMEBACKCLASS", RunKw::TimeBackClass},
      {"TIMEBACKCLASSSECONDS", RunKw::TimeBackClassSeconds},
      {"TIMEBACKOVERALL", RunKw::TimeBackOverall},
      {"TIMEBACKOVERALLSECONDS", RunKw::TimeBackOverallSeconds},
      {"ASSIGNEDSTARTTENTHS", RunKw::AssignedStartTenths},
      {"ASSIGNEDSTARTSECONDS", RunKw::AssignedStartSeconds},
  };
  return table;
}

// What a keyword gives: a value to format, or a field of blanks as it stands.
struct KeywordAnswer {
  QString value;
  bool blank = false;
};

// Rank 0 means that there is no rank, and prints as nothing instead of "0".
QString rankText(int32_t rank) { return rank == 0 ? QString() : QString::number(rank); }
KeywordAnswer rankParen(int32_t rank) {
  // Answers with the blank mark, not an empty value: blanks are made from the length alone, so a
  // missing length is no error here, while FormatField would report one.
  if (rank == 0) return {QString(), true};
  return {QLatin1Char('(') + QString::number(rank) + QLatin1Char(')')};
}
// A gap of zero prints as nothing, so the leader's own line stays empty in a time-behind column.
QString behind(int32_t ms) { return ms == 0 ? QString() : TrimText(MsToTimeText(ms, 11, 2)); }
QString behindSeconds(int32_t ms) { return ms == 0 ? QString() : TrimText(MsToTimeText(ms, 9, 0)); }

bool singleCourseRace() { return RaceOptions.RaceTypeRadio == kRaceTypeSingle; }

// Step 2: a run keyword K of run n on course c.
bool runKeyword(const QString& k, int32_t n, int32_t c, int32_t index, KeywordAnswer& a) {
  const auto it = runKeywords().constFind(k);
  if (it == runKeywords().constEnd()) return false;
  // The competitor is fetched only after the keyword is known, so text that is no run keyword can
  // still go on to the patterns, whatever the slot.
  const CompType& comp = competitor(index);
  // In a single course race the course is ignored, so RESULTR2 and RESULT2 give the same run.
  // Every other race type goes by course.
  const bool single = singleCourseRace();
  // The run record itself: the n-th run, or the n-th run on course c.
  const int32_t runIndex = single ? n : CourseRunIndex(comp, c, n);
  auto rank = [&](int32_t mode) -> int32_t {
    // mode -1: the race's rank option, 0 overall, 1 by class
    if (single) return mode < 0 ? CalcRank(comp, index, n) : CalcRankWithMode(comp, index, n, mode);
    return mode < 0 ? CalcCourseRank(comp, index, c, n) : CalcCourseRankWithMode(comp, index, c, n, mode);
  };
  auto behindClass = [&] { return single ? CalcBehindClassLeader(comp, n) : CalcBehindClassCourseLeader(comp, c, n); };
  auto behindAll = [&] { return single ? CalcBehindLeader(comp, n) : CalcBehindCourseLeader(comp, c, n); };
  auto assigned = [&](int decimals) -> KeywordAnswer {
    // Runs count from 1 and Results from 0, hence the check at both ends and the step down below.
    // A run that was not recorded gives blanks.
    if (runIndex < 1 || runIndex > TimeRecordCount(comp)) return {QString(), true};
    return {TrimText(MsToTimeText(comp.Results[size_t(runIndex - 1)].AssignedStart, 15, decimals))};
  };
  switch (*it) {
    // Run index 0 stands for no such run on this course, and is answered here without asking for a
    // result.
    case RunKw::Result: a.value = runIndex == 0 ? QString() : TrimText(FormatResult(comp, runIndex)); break;
    case RunKw::Rank: a.value = rankText(rank(-1)); break;
    // The whole answer is assigned, not just its value, so that the blank mark comes through.
    case RunKw::RankParen: a = rankParen(rank(-1)); break;
    case RunKw::RankText: a.value = OrdinalText(rankText(rank(-1))); break;
    case RunKw::RankClass: a.value = rankText(rank(1)); break;
    case RunKw::RankClassParen: a = rankParen(rank(1)); break;
    case RunKw::RankOverall: a.value = rankText(rank(0)); break;
    case RunKw::RankOverallParen: a = rankParen(rank(0)); break;
    case RunKw::ResultSeconds:
      // The course variant gets the course and the run on that course, not runIndex, which already
      // counts across both courses.
      a.value = TrimText(single ? FormatResultSeconds(comp, n) : FormatCourseResultSeconds(comp, c, n));
      break;
    case RunKw::TimeBackClass: a.value = behind(behindClass()); break;
    case RunKw::TimeBackClassSeconds: a.value = behindSeconds(behindClass()); break;
    case RunKw::TimeBackOverall: a.value = behind(behindAll()); break;
    case RunKw::TimeBackOverallSeconds: a.value = behindSeconds(behindAll()); break;
    case RunKw::AssignedStartTenths: a = assigned(1); break;
    case RunKw::AssignedStartSeconds: a = assigned(0); break;
  }
  return true;
}

bool wholeTextKeyword(const QString& u, int32_t index, KeywordAnswer& a) {
  const auto it = wholeTextKeywords().constFind(u);
  if (it == wholeTextKeywords().constEnd()) return false;
  const RaceOptionsType& o = RaceOptions;
  // Race keywords read no competitor, so they also serve a scoreboard line
  // that has none.
  switch (*it) {
    case Kw::RaceType: {
      const QStringList& items = RaceTypeRadioItems();
      // The option is a plain number, so a value outside the list gives empty text instead of an
      // access past its end.
      a.value = o.RaceTypeRadio >= 0 && o.RaceTypeRadio < items.size() ? items.at(o.RaceTypeRadio) : QString();
      return true;
    }
    // The format follows the program's default locale, so the same race can print its date
    // differently on another computer.
    case Kw::RaceDate: a.value = QLocale().toString(o.RaceDatePicker, QLocale::ShortFormat); return true;
    case Kw::PageNumber: a.value = QString::number(CustomPageNumber); return true;
    case Kw::Header1: a.value = o.HeaderLine1; return true;
    case Kw::Header2: a.value = o.HeaderLine2; return true;
    case Kw::Header3: a.value = o.HeaderLine3; return true;
    // Unlike the other times here, this one is not trimmed, so padding made by MsToTimeText stays
    // in the value.
    case Kw::Time: a.value = MsToTimeText(CustomSBTime, 10, 2); return true;
    default: break;
  }
  // From here on a valid slot is needed. The keywords answered above must stay above this line, or
  // a line without a competitor would lose them.
  const CompType& comp = competitor(index);
  switch (*it) {
    case Kw::Bib: a.value = comp.Bib; break;
    case Kw::Class: a.value = comp.Class; break;
    case Kw::Team: a.value = comp.Team; break;
    case Kw::FirstName: a.value = comp.FirstName; break;
    case Kw::LastName: a.value = comp.LastName; break;
    case Kw::FullName: a.value = FormatCompName(comp); break;
    // A null character means no initial; turned into a string it would be one invisible character
    // that takes up a place in the field.
    case Kw::Initial: a.value = comp.Initial.isNull() ? QString() : QString(comp.Initial); break;
    case Kw::Address: a.value = comp.Address.Address; break;
    case Kw::City: a.value = comp.Address.City; break;
    case Kw::State: a.value = comp.Address.State; break;
    case Kw::Zip: a.value = comp.Address.Zip; break;
    case Kw::Country: a.value = comp.Address.Country; break;
    case Kw::EMail: a.value = comp.Address.EMail; break;
    case Kw::CityState: a.value = FormatCityState(comp.Address); break;
    case Kw::Member: a.value = comp.Member; break;
    case Kw::Gender: a.value = comp.Gender; break;
    case Kw::Distance: a.value = comp.Distance; break;
    case Kw::Birthdate: a.value = comp.Birthdate; break;
    // Age 0 counts as not given.
    case Kw::Age: a.value = comp.Age == 0 ? QString() : QString::number(comp.Age); break;
    case Kw::Custom1: a.value = comp.Custom1; break;
    case Kw::Custom2: a.value = comp.Custom2; break;
    case Kw::Custom3: a.value = comp.Custom3; break;
    case Kw::Custom4: a.value = comp.Custom4; break;
    case Kw::Custom5: a.value = comp.Custom5; break;
    case Kw::Custom6: a.value = comp.Custom6; break;
    // kFinalRun asks the same result routines for the final result instead of a single run.
    case Kw::ResultFinal: a.value = TrimText(FormatResult(comp, kFinalRun)); break;
    // CalcRank follows the race's own rank option, while the class and overall keywords below name
    // their kind of rank themselves.
    case Kw::RankFinal: a.value = rankText(CalcRank(comp, index, kFinalRun)); break;
    case Kw::RankFinalParen: a = rankParen(CalcRank(comp, index, kFinalRun)); break;
    case Kw::RankFinalText: a.value = OrdinalText(rankText(CalcRank(comp, index, kFinalRun))); break;
    case Kw::RankFinalClass: a.value = rankText(CalcClassRank(comp, index, kFinalRun)); break;
    case Kw::RankFinalClassParen: a = rankParen(CalcClassRank(comp, index, kFinalRun)); break;
    case Kw::RankFinalOverall: a.value = rankText(CalcOverallRank(comp, index, kFinalRun)); break;
    case Kw::RankFinalOverallParen: a = rankParen(CalcOverallRank(comp, index, kFinalRun)); break;
    case Kw::ResultFinalSeconds: a.value = TrimText(FormatResultSeconds(comp, kFinalRun)); break;
    case Kw::TimeBackFinalClass: a.value = behind(CalcBehindClassLeader(comp, kFinalRun)); break;
    case Kw::TimeBackFinalClassSeconds: a.value = behindSeconds(CalcBehindClassLeader(comp, kFinalRun)); break;
    case Kw::TimeBackFinalOverall: a.value = behind(CalcBehindLeader(comp, kFinalRun)); break;
    case Kw::TimeBackFinalOverallSeconds: a.value = behindSeconds(CalcBehindLeader(comp, kFinalRun)); break;
    case Kw::TeamScore: a.value = TrimText(FormatTeamScoringPoints(comp)); break;
    case Kw::TeamTotal: a.value = TrimText(FormatTeamScoringTotal(comp)); break;
    case Kw::TeamRank: a.value = TrimText(FormatTeamScoringRank(comp)); break;
    default: break;
  }
  return true;
}

// TIMEwxyz, PLACEwxyz, (PLACEwxyz) and SPEEDxy.
bool patternKeyword(const QString& u, int32_t index, KeywordAnswer& a) {
  // The lengths are exact: four letters and a four-character code. "TIME1AF0" passes with the code
  // "1AF0"; a longer or shorter text is no pattern.
  if (u.size() == 8 && u.startsWith(QLatin1String("TIME")) && IsSegmentCode(u.mid(4))) {
    a.value = TrimText(FormatSegmentTime(competitor(index), u.mid(4)));
    return true;
  }
  if (u.size() == 9 && u.startsWith(QLatin1String("PLACE")) && IsSegmentCode(u.mid(5))) {
    a.value = rankText(CalcSegmentRank(competitor(index), index, u.mid(5)));
    return true;
  }
  // Six characters before the code, four in it and the closing bracket make 11.
  if (u.size() == 11 && u.startsWith(QLatin1String("(PLACE")) && u.back() == QLatin1Char(')') &&
      IsSegmentCode(u.mid(6, 4))) {
    a = rankParen(CalcSegmentRank(competitor(index), index, u.mid(6, 4)));
    return true;
  }
  if (u.size() == 7 && u.startsWith(QLatin1String("SPEED"))) {
    const QChar x = u.at(5), y = u.at(6);
    // A digit out of range makes the text no keyword at all, which the caller reports as invalid
    // text.
    if (x < QLatin1Char('1') || x > QLatin1Char('9') || y < QLatin1Char('1') || y > QLatin1Char('3')) return false;
    const CompType& comp = competitor(index);
    const int32_t run = x.unicode() - '0';
    // "SPEED21" is speed 1 of run 2, read from Results[1]. With only one run recorded the field is
    // left blank.
    if (TimeRecordCount(comp) < run) {
      a.blank = true;
    } else {
      a.value = FormatSpeed(comp.Results[size_t(run - 1)], y.unicode() - '0');
    }
    return true;
  }
  return false;
}

// Step 10: the value of a keyword; false when the text is none. No
// whole-text keyword holds a run digit and no pattern keyword's remainder
// is a run keyword, so one table lookup, then the run keywords, then the
// patterns give the order of the rules.
bool keywordValue(const QString& text, int32_t index, KeywordAnswer& a) {
  // Makes keywords independent of the case they are typed in.
  const QString u = text.toUpper();
  if (wholeTextKeyword(u, index, a)) return true;
  QString k;
  int32_t run = 0, course = 1;
  SplitRunDesignation(u, k, run, course);
  // Without a digit there is no run, so plain "RESULT" is refused.
  if (run != 0 && runKeyword(k, run, course, index, a)) return true;
  // The patterns get the full text, not k, because the split has taken a digit out. "TIME1AF0" was
  // split into "TIMEAF0" and run 1, which is no run keyword.
  return patternKeyword(u, index, a);
}

// The scanning rule of the finders: visit(i) at every 0-based place i
// where the needle (one or two characters) stands outside quotes and
// brackets, from startIndex on; visit returns how many characters to skip
// (the needle's length to go on after it), or 0 to stop.
template <class Visit>
void scanTopLevel(const QChar* needle, int needleLength, const QString& text, int startIndex, Visit visit) {
  const QChar* p = text.constData();
  const int n = int(text.size());
  bool inQuote = false;
  int depth = 0;
  // Negative when the text is shorter than the needle, so nothing matches. It also keeps the look
  // at p[i + 1] inside the text.
  const int last = n - needleLength;  // the last place a match can start
  // The walk begins at 0 even for a later startIndex, since quotes and brackets opened before that
  // place decide whether it is at top level.
  for (int i = 0; i < n; ++i) {
    if (i <= last && !inQuote && depth == 0 && i >= startIndex && p[i] == needle[0] &&
        (needleLength == 1 || p[i + 1] == needle[1])) {
      const int skip = visit(i);
      if (skip == 0) return;
      // One less than the skip, because the loop adds one itself.
      i += skip - 1;  // the needle's characters change no state
      continue;
    }
    const QChar c = p[i];
    // Quotes count inside brackets as well, so a bracket within quoted text never changes the
    // depth. A quote left open hides the rest of the text.
    if (c == kQuote) inQuote = !inQuote;
    else if (!inQuote) {
      if (c == QLatin1Char('[')) ++depth;
      else if (c == QLatin1Char(']') && depth > 0) --depth;
    }
  }
}

// The parts of t between its top-level operators; none when the operator
// is not there (most texts: nothing is allocated for them).
QStringList topLevelParts(const QString& op, const QString& t) {
  QStringList parts;
  int from = 0;
  const int w = int(op.size());
  scanTopLevel(op.constData(), w, t, 0, [&](int i) {
    parts << t.mid(from, i - from);
    from = i + w;
    return w;
  });
  // Added only after a match, so an empty list means no operator. "BIB+' '+TEAM" gives three
  // parts, and "BIB+" gives "BIB" and an empty one.
  if (!parts.isEmpty()) parts << t.mid(from);
  return parts;
}

// Fields inside fields are expanded by recursion; a definition never needs
// more than a handful, and a line of thousands would run out of stack.
constexpr int kMaxFieldNesting = 200;
// Counts the expansions now running, one inside another. It is one plain counter for the whole
// program, so expansions belong on a single thread.
int ExpandDepth = 0;
}  // namespace

// Quotes inside the text are not marked in any way: O'Brien becomes 'O'Brien'. This works because
// only the outer pair is looked at later, and a finished value is never scanned for operators.
QString AddSingleQuotes(const QString& Text) { return kQuote + Text + kQuote; }

// Takes off one outer pair at most, and leaves a lone quote or unquoted text as it is.
QString StripSingleQuotes(const QString& Text) {
  if (Text.size() > 1 && Text.front() == kQuote && Text.back() == kQuote) return Text.mid(1, Text.size() - 2);
  return Text;
}

// Raises the flag and then shows the message with its place. As expansions return at once while
// the flag is up, one mistake does not bring up a message for every field after it.
void ReportDefinitionError(const QString& Message, const QString& Text) {
  DefinitionError = true;
  MessageDlg(Message + QStringLiteral("\r\r") + Text + QStringLiteral("\r\r") + QStringLiteral("From ") +
                 DefinitionErrorSection + QStringLiteral(" Line ") + QString::number(DefinitionErrorLine),
             TMsgDlgType::mtError, mbOK);
}

namespace {
// Translates between the callers' places, which count from 1 with 0 for not found, and the
// scanner's, which count from 0. The first match ends the scan. While DefinitionError is up
// nothing is found.
bool findTopLevel(const QChar* needle, int needleLength, const QString& text, int startPos, int& position) {
  position = 0;
  if (DefinitionError) return false;
  scanTopLevel(needle, needleLength, text, startPos - 1, [&](int i) {
    position = i + 1;
    return 0;
  });
  return position != 0;
}
}  // namespace

bool FindTopLevelChar(QChar Ch, const QString& Text, int StartPos, int& Position) {
  return findTopLevel(&Ch, 1, Text, StartPos, Position);
}

bool FindTopLevelText(const QString& Needle, const QString& Text, int StartPos, int& Position) {
  // The scanner compares exactly two characters here, so any other length is answered as not
  // found.
  if (Needle.size() != 2) {
    Position = 0;
    return false;
  }
  return findTopLevel(Needle.constData(), 2, Text, StartPos, Position);
}

// Takes a field apart as content, alignment, length and start; only the first comma is required.
// The caller has checked the opening bracket, which is cut off unseen. Commas inside quotes or
// inner brackets do not separate.
bool ParseFieldBrackets(const QString& Text, QString& Content, QString& Alignment, QString& Length, QString& Start) {
  Content.clear();
  Alignment.clear();
  Length.clear();
  Start.clear();
  if (!Text.endsWith(QLatin1Char(']'))) {
    ReportDefinitionError(QStringLiteral("']' Expected in Report Definition"), Text);
    return false;
  }
  const QString inner = TrimText(Text.mid(1, Text.size() - 2));
  int p = 0;
  if (!FindTopLevelChar(QLatin1Char(','), inner, 1, p)) {
    // A set error also answers "not found"; only a real miss is reported.
    if (!DefinitionError) ReportDefinitionError(QStringLiteral("Comma Expected in []"), inner);
    return false;
  }
  // The comma's place counts from 1: in "BIB,L,5" it is 4, so left(3) is "BIB" and mid(4) is
  // "L,5".
  Content = TrimText(inner.left(p - 1));
  QString rest = TrimText(inner.mid(p));
  if (!FindTopLevelChar(QLatin1Char(','), rest, 1, p)) {
    Alignment = rest;
    return true;
  }
  Alignment = TrimText(rest.left(p - 1));
  rest = TrimText(rest.mid(p));
  if (!FindTopLevelChar(QLatin1Char(','), rest, 1, p)) {
    Length = rest;
    return true;
  }
  Length = TrimText(rest.left(p - 1));
  // Whatever follows the third comma belongs to the start, further commas included.
  Start = TrimText(rest.mid(p));
  return true;
}

QString FormatField(const QString& QuotedValue, const QString& Alignment, const QString& Length,
                    const QString& Start) {
  QString s = StripSingleQuotes(QuotedValue);
  if (!Start.isEmpty()) {
    const int32_t from = StrToIntSafe(Start);
    // The cut comes before the fitting. 'JOHNSON' with R, length 4 and start 3 becomes "HNSON" and
    // then "HNSO". A start past the end leaves an empty value; 1 or less cuts nothing.
    if (from > 1) s = from - 1 < s.size() ? s.mid(from - 1) : QString();
  }
  // Without an alignment the length is not looked at, and the value keeps its own width.
  if (Alignment.isEmpty()) return AddSingleQuotes(s);
  const int32_t n = StrToIntSafe(Length);
  if (n < 1 || n > kMaxFieldLength) {
    ReportDefinitionError(QStringLiteral("Length of Text outside of range of 1 to 200"),
                          s + QLatin1Char(',') + Alignment + QLatin1Char(',') + Length);
    return QString();
  }
  const QString a = Alignment.toUpper();
  if (a == QLatin1String("L")) return AddSingleQuotes(PadRight(s, n));
  // Text that is too long keeps its left end even when aligned right.
  if (a == QLatin1String("R")) return AddSingleQuotes(s.size() > n ? s.left(n) : PadLeft(s, n));
  if (a == QLatin1String("C")) return AddSingleQuotes(PadCentre(s, n));
  ReportDefinitionError(QStringLiteral("Justification must be L, R or C"),
                        s + QLatin1Char(',') + Alignment + QLatin1Char(',') + Length);
  return QString();
}

namespace {
// Both sides trimmed and checked; false when either is no quoted text.
bool joinSides(QString& left, QString& right) {
  left = TrimText(left);
  // An empty side passes without quotes, because a field of no length or a failed item expands to
  // just that.
  if (!left.isEmpty() && !isQuoted(left)) ReportDefinitionError(kInvalidText, left);
  // Also stops on an error raised before the call, and keeps a bad left side from bringing up a
  // second message for the right.
  if (DefinitionError) return false;
  right = TrimText(right);
  if (!right.isEmpty() && !isQuoted(right)) ReportDefinitionError(kInvalidText, right);
  return !DefinitionError;
}
}  // namespace

// Only the outer quotes go before joining, so 'AB' and 'CD' give 'ABCD'.
QString JoinText(const QString& Left, const QString& Right) {
  QString l = Left, r = Right;
  if (!joinSides(l, r)) return QString();
  return AddSingleQuotes(StripSingleQuotes(l) + StripSingleQuotes(r));
}

QString JoinAdd(const QString& Left, const QString& Right) {
  QString l = Left, r = Right;
  if (!joinSides(l, r)) return QString();
  // Summed in 64 bits: two values near the 32-bit limit, such as 2147483647 and 1, would overflow
  // otherwise.
  return AddSingleQuotes(
      QString::number(int64_t(StrToIntSafe(StripSingleQuotes(l))) + StrToIntSafe(StripSingleQuotes(r))));
}

QString JoinSubtract(const QString& Left, const QString& Right) {
  QString l = Left, r = Right;
  if (!joinSides(l, r)) return QString();
  return AddSingleQuotes(
      QString::number(int64_t(StrToIntSafe(StripSingleQuotes(l))) - StrToIntSafe(StripSingleQuotes(r))));
}

QString ExpandReportFields(const QString& Line, const QString& Alignment, const QString& Length, const QString& Start,
                           int32_t CompIndex) {
  if (DefinitionError) return QString();
  const QString t = TrimText(Line);
  // Counting in a constructor and destructor lowers the depth on every way out, the early returns
  // included.
  struct Depth {
    Depth() { ++ExpandDepth; }
    ~Depth() { --ExpandDepth; }
  } depth;
  if (ExpandDepth > kMaxFieldNesting) {
    ReportDefinitionError(QStringLiteral("Fields nested too deeply in Report Definition"), t.left(60));
    return QString();
  }
  // "++" binds loosest, then "--", then "+". Chains group to the right, the
  // last part expanded first, as if the part after the first operator were
  // expanded whole; walked in a loop, so a long chain needs no deep stack.
  // A join's result is a value: it is formatted, never scanned again.
  static const QString ops[] = {QStringLiteral("++"), QStringLiteral("--"), QStringLiteral("+")};
  // The order matters: searched first, "+" would split every "++" in two. In '5'++'2'--'1' the sum
  // is split first, its right side becomes '1', and the result is '6'.
  for (int k = 0; k < 3; ++k) {
    const QStringList parts = topLevelParts(ops[k], t);
    if (parts.isEmpty()) continue;
    // Parts are expanded without alignment or length, since these belong to the joined text and
    // are applied once at the end.
    QString joined = ExpandReportFields(parts.back(), QString(), QString(), QString(), CompIndex);
    // Goes from right to left: '10'--'3'--'2' takes 2 from 3 first and then 1 from 10, giving '9'.
    for (qsizetype i = parts.size() - 2; i >= 0 && !DefinitionError; --i) {
      const QString left = ExpandReportFields(parts[i], QString(), QString(), QString(), CompIndex);
      joined = k == 0 ? JoinAdd(left, joined) : k == 1 ? JoinSubtract(left, joined) : JoinText(left, joined);
    }
    if (DefinitionError) return QString();
    return FormatField(joined, Alignment, Length, Start);
  }
  if (DefinitionError) return QString();
  // An empty expression asks for blanks of the given length; an empty part of a join has no length
  // and gives nothing.
  if (t.isEmpty()) return blankField(Alignment, Length);
  // Must come after the operator search, or text such as 'A'+'B' would be taken for one literal.
  if (t.front() == kQuote) return FormatField(t, Alignment, Length, Start);
  if (t.front() == QLatin1Char('[')) {
    QString content, a, l, s;
    if (!ParseFieldBrackets(t, content, a, l, s)) return QString();
    // A field whose whole expression is another field shows the inner
    // field's formatting only.
    return ExpandReportFields(content, a, l, s, CompIndex);
  }
  KeywordAnswer answer;
  try {
    if (!keywordValue(t, CompIndex, answer)) {
      ReportDefinitionError(kInvalidText, t);
      return QString();
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
    return QString();
  }
  // Blanks bypass FormatField, so the start is ignored.
  if (answer.blank) return blankField(Alignment, Length);
  return FormatField(AddSingleQuotes(answer.value), Alignment, Length, Start);
}

// Takes the run out of a keyword, wherever it stands: "RESULTR2" gives RESULT, run 2, course 2,
// and "RANK3CLASS" gives RANKCLASS, run 3, course 1. Run 0 means that no digit from 1 to 9 was
// found.
void SplitRunDesignation(const QString& Text, QString& Keyword, int32_t& Run, int32_t& Course) {
  QString u = Text.toUpper();
  Course = 1;
  Run = 0;
  // Goes by digit and not by place, so the lowest digit in the text wins. Only one designation is
  // removed; further digits stay in the keyword.
  for (int n = 1; n <= 9; ++n) {
    const QChar digit(QLatin1Char(char('0' + n)));
    const QString left = QLatin1Char('L') + digit;
    const QString right = QLatin1Char('R') + digit;
    qsizetype at = u.indexOf(left);
    // The letter forms are tried before the bare digit, which would otherwise match first and
    // leave the L or R in the keyword.
    if (at >= 0) {
      u.remove(at, 2);
      Run = n;
      break;
    }
    at = u.indexOf(right);
    if (at >= 0) {
      u.remove(at, 2);
      Course = 2;
      Run = n;
      break;
    }
    at = u.indexOf(digit);
    if (at >= 0) {
      u.remove(at, 1);
      Run = n;
      break;
    }
  }
  Keyword = u;
}

// Checks each place against its own set: 1 or 2, then a digit, A or S, then a digit, A or F, then
// 0 to 3. "1AF0" passes, "3AF0" does not. Small letters are accepted.
bool IsSegmentCode(const QString& Code) {
  if (Code.size() != 4) return false;
  const QString c = Code.toUpper();
  const auto digitOr = [](QChar ch, char a, char b) {
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char(a) || ch == QLatin1Char(b);
  };
  return (c[0] == QLatin1Char('1') || c[0] == QLatin1Char('2')) && digitOr(c[1], 'A', 'S') && digitOr(c[2], 'A', 'F') &&
         c[3] >= QLatin1Char('0') && c[3] <= QLatin1Char('3');
}
