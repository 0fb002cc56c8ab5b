/*
 * Carries a competitor from the race into editable texts and runs, and back again. FieldsFromComp
 * makes the texts, and WriteChangedFields compares such a snapshot with the present texts to store
 * only the differences. EditRunList does the same for runs: Load comes first, the editing calls
 * change the working copy, and MergeInto lays it over the race's present runs. The list, bib, grid
 * and intermediates functions also read the globals Race and RaceOptions. Functions that catch
 * exceptions log them under a number of their own and return what they have by then.
 */
#include "mainwindow/EditCompRules.h"

#include <QUrl>
#include <algorithm>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "mainwindow/HeaderLayout.h"

namespace {
const QString kUnit = QStringLiteral("EditComp");
const QChar CR = QLatin1Char('\r');

// These are also the codes of the last ten entries of EditCompStateItems. A province added there
// but not here would be given the country "USA".
const QStringList kProvinceCodes{"AB", "BC", "MB", "NB", "NF", "NS", "ON", "PE", "PQ", "SK"};
}  // namespace

const char* const kUSCSAListMissingMessage =
    "To enter a USCSA Number the USCSA Competitor\rList must be downloaded!\r\rThe list is downloaded via the "
    "internet using the\rbutton on the top right of the Factors / Lists tab.";
const char* const kUSCSANeedsNumberMessage =
    "Sorry, the competitor must have a USCSA Number to set the Class to 'A' or 'B'";
const char* const kUSCSATeamBlankMessage = "USCSA requirements are that Team must\rbe blank when Class is Unscored/Guest";
const char* const kUSCSAHelpText =
    "USCSA Numbers must be verified from the USCSA Competitor List\r\rTo select a USCSA Class of A or B a competitor "
    "must be a verified USCSA\rmember!\r\rTo download the list use the button on the top right of the Race Header && "
    "Options tab\r\rThere are two ways to populate and verify the USCSA fields once the list\rhas been downloaded:\r\r- "
    "As a last name is entered a list of matching names will appear on the right\r  from the Competitor List. A "
    "competitor may be selected by clicking on them.\r- By entering the USCSA number for the competitor.";
const char* const kIntermediatesHelpText =
    "Intermediates for XC/MTB/Running:\r\rWhen a finish input is received in the XC/MTB/Running timing screen\rit will "
    "be allocated as an intermediate time or a finish time\rdepending on the number of intermediates expected for "
    "that competitor\rand the number of intermediates already assigned.\r\rOnce all the Intermediates have been "
    "assigned the next finish input\rfor that competitor will be allocated as a finish.\r\rThe number of "
    "intermediates expected may be set for all competitors\rvia the option on the Header tab. This value is "
    "considered the default\rnumber of intermediates and will be used unless a value other than\r'No Intermediates' "
    "is set in the Edit Competitors screen. The value\rfor the number of intermediates may be set via the Block Edit "
    "feature.\r\rThe combination of these options will allow the management of different\rclasses doing different "
    "numbers of laps (if needed).\r\rNote that the number of intermediates is different than the number of\rlegs/laps. "
    "For example, a triathlon with 3 legs (swim/bike/run) would\ronly have 2 intermediates.";
const char* const kOnCourseText = "Can't edit the 'On Course' time or add a time while this competitor is on course";
const char* const kBibLockedText = "Bib may not be changed while timing!";
const char* const kClearQuestion = "This will clear all the data for this competitor\r\rClear ?";

// ---------------------------------------------------------------- lists

const QStringList& EditCompCountryItems() {
  static const QStringList l{"",        "USA",     "Canada",  "------",  "Argentina",   "Australia",    "Austria",
                             "Belgium", "Bolivia", "Brazil",  "Chile",   "China",       "Columbia",     "Denmark",
                             "Egypt",   "England", "Finland", "France",  "Germany",     "Greece",       "Holland",
                             "India",   "Ireland", "Italy",   "Japan",   "Mexico",      "New Zealand",  "Norway",
                             "Peru",    "Poland",  "Scotland", "South Africa", "Spain", "Sweden",       "Switzerland",
                             "Thailand", "Turkey", "Uruguay", "Venezuela", "Wales"};
  return l;
}

const QStringList& EditCompStateItems() {
  // Every item starts with its two-letter code. ExpandStateText finds items by those two
  // characters and stateOf stores them, so an item in another form would break both.
  static const QStringList l{
      "AL (Alabama)",        "AK (Alaska)",         "AZ (Arizona)",          "AR (Arkansas)",
      "CA (California)",     "CO (Colorado)",       "CT (Connecticut)",      "DE (Delaware)",
      "DC (District of Columbia)", "FL (Florida)",  "HI (Hawaii)",           "ID (Idaho)",
      "IL (Illinois)",       "IN (Indiana)",        "IA (Iowa)",             "GA (Georgia)",
      "KS (Kansas)",         "KY (Kentucky)",       "LA (Louisiana)",        "ME (Maine)",
      "MD (Maryland)",       "MA (Massachusetts)",  "MI (Michigan)",         "MN (Minnesota)",
      "MS (Mississippi)",    "MO (Missouri)",       "MT (Montana)",          "NE (Nebraska)",
      "NV (Nevada)",         "NH (New Hampshire)",  "NJ (New Jersey)",       "NM (New Mexico)",
      "NY (New York)",       "NC (North Carolina)", "ND (North Dakota)",     "OH (Ohio)",
      "OK (Oklahoma)",       "OR (Oregon)",         "PA (Pennsylvania)",     "RI (Rhode Island)",
      "SC (South Carolina)", "SD (South Dakota)",   "TN (Tennessee)",        "TX (Texas)",
      "UT (Utah)",           "VT (Vermont)",        "VA (Virginia)",         "WA (Washington)",
      "WV (West Virginia)",  "WI (Wisconsin)",      "WY (Wyoming)",          "AB (Alberta)",
      "BC (British Columbia)", "MB (Manitoba)",     "NB (New Brunswick)",    "NF (Newfoundland)",
      "NS (Nova Scotia)",    "ON (Ontario)",        "PE (Prince Edward Island)", "PQ (Quebec)",
      "SK (Saskatchewan)"};
  return l;
}

const QStringList& USCSAClassItems() {
  static const QStringList l{"A", "B", "Individual", kUSCSAUnscored};
  return l;
}

// Texts are compared exactly, so "Men" and "men" are two entries, as are texts that differ by a
// trailing blank. Competitors are numbered from 1.
QStringList DistinctCompTexts(const QString CompType::* field) {
  QStringList out;
  try {
    QSet<QString> seen;
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      const QString& t = Race.Comps[i].*field;
      if (t.isEmpty() || seen.contains(t)) continue;
      seen.insert(t);
      out << t;
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
  return out;
}

// ---------------------------------------------------------------- field rules

QString ExpandStateText(const QString& text) {
  // The code is matched with regard to case, so "vt" comes back as it is while "VT" becomes the
  // full item.
  if (text.size() != 2) return text;
  for (const QString& item : EditCompStateItems())
    if (item.left(2) == text) return item;
  return text;
}

QString CountryForStateText(const QString& text) {
  // Only the full item text counts here: "ON (Ontario)" gives "Canada", but a bare "ON" gives an
  // empty result. Callers with a code need ExpandStateText first.
  if (!EditCompStateItems().contains(text)) return QString();
  return kProvinceCodes.contains(text.left(2).toUpper()) ? QStringLiteral("Canada") : QStringLiteral("USA");
}

bool BibInUseElsewhere(const QString& bib, const QString& originalBib) {
  try {
    const QString b = bib.trimmed();
    if (b.isEmpty()) return false;
    const QString original = originalBib.trimmed();
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      const QString stored = Race.Comps[i].Bib.trimmed();
      // The edited competitor is recognised by the original bib, not by position. With original 12
      // and typed 15, the record holding 12 is passed over and one holding 15 is a hit. Typing the
      // original bib again therefore never reports a clash.
      if (stored.compare(original, Qt::CaseInsensitive) == 0) continue;
      if (stored.compare(b, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  } catch (...) {
    LogCurrentException(kUnit, 2);
    // After an exception the bib counts as free, so the operator is not held up by it.
    return false;
  }
}

bool IsPlausibleEMail(const QString& text) {
  return text.isEmpty() || (text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.')));
}

bool WordCapitalKey(const QString& textBefore, QChar& ch) {
  if (ch == QLatin1Char(' ') && textBefore.isEmpty()) return false;
  // Only plain a to z are raised; an accented letter stays as typed. After "Van " a "d" becomes
  // "D", after "Van" it stays "d".
  if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z') && (textBefore.isEmpty() || textBefore.endsWith(QLatin1Char(' '))))
    ch = ch.toUpper();
  return true;
}

QString BibExistsMessage(const QString& bib) { return bib + CR + CR + QStringLiteral("This Bib already exists"); }
QString InvalidEMailMessage(const QString& text) { return text + CR + CR + QStringLiteral("Invalid EMail address"); }
QString NotAUSCSANumberMessage(const QString& number) {
  return number + CR + CR + QStringLiteral("This is not a valid USCSA number in the current USCSA Competitor List!");
}
QString USCSAMatchCaption(int32_t count) {
  return QStringLiteral("USCSA Competitors (%1 matches, click to select)").arg(count);
}

// ---------------------------------------------------------------- texts

EditCompFieldsType FieldsFromComp(const CompType& c, const QString& intermediatesText) {
  // An absent initial and an age of 0 are shown as empty texts. A conversion changed here needs
  // its counterpart in WriteChangedFields changed too, or an untouched field could be stored in
  // another form.
  EditCompFieldsType f;
  f.Bib = c.Bib;
  f.LastName = c.LastName;
  f.FirstName = c.FirstName;
  f.Initial = c.Initial.isNull() ? QString() : QString(c.Initial);
  f.Address = c.Address.Address;
  f.Zip = c.Address.Zip;
  f.City = c.Address.City;
  f.State = c.Address.State;
  f.Country = c.Address.Country;
  f.EMail = c.Address.EMail;
  f.Gender = c.Gender;
  f.Distance = c.Distance;
  f.Member = c.Member;
  f.Birthdate = c.Birthdate;
  f.Age = c.Age == 0 ? QString() : QString::number(c.Age);
  f.Class = c.Class;
  f.Team = c.Team;
  for (int n = 1; n <= 6; ++n) f.Custom[n] = c.Custom(n);
  const QStringList& items = IntermediatesComboBoxItems();
  // The item's index is the number of intermediates itself, which is why the range is tested
  // before at() is called.
  f.Intermediates = c.NumIntermediates >= 0 && c.NumIntermediates <= 10 ? items.at(c.NumIntermediates) : intermediatesText;
  f.SKID = c.SKLoginName;
  f.SKLoginID = c.SKLoginID;
  return f;
}

namespace {
// Empty text gives the null character, the same value that FieldsFromComp shows as empty.
QChar initialOf(const QString& text) { return text.isEmpty() ? QChar() : text.at(0); }
// "VT" and "VT (Vermont)" both give "VT", so expanding a code in the editor does not count as a
// change.
QString stateOf(const QString& text) { return text.left(2).trimmed(); }
// A text that is not in the list gives -1, which FieldsFromComp treats as outside its range.
int32_t intermediatesOf(const QString& text) { return int32_t(IntermediatesComboBoxItems().indexOf(text)); }

// A field is written when its stored form changed; the race's own value
// stays otherwise.
template <typename T, typename Convert>
void writeIfChanged(const QString& loaded, const QString& now, T& target, Convert convert) {
  const T a = convert(loaded);
  const T b = convert(now);
  if (!(a == b)) target = b;
}
QString trimmed(const QString& t) { return t.trimmed(); }
QString asTyped(const QString& t) { return t; }
}  // namespace

void WriteChangedFields(const EditCompFieldsType& l, const EditCompFieldsType& n, CompType& c) {
  try {
    writeIfChanged(l.Bib, n.Bib, c.Bib, trimmed);
    writeIfChanged(l.LastName, n.LastName, c.LastName, trimmed);
    writeIfChanged(l.FirstName, n.FirstName, c.FirstName, trimmed);
    writeIfChanged(l.Initial, n.Initial, c.Initial, initialOf);
    writeIfChanged(l.Address, n.Address, c.Address.Address, trimmed);
    writeIfChanged(l.Zip, n.Zip, c.Address.Zip, trimmed);
    writeIfChanged(l.City, n.City, c.Address.City, trimmed);
    writeIfChanged(l.State, n.State, c.Address.State, stateOf);
    writeIfChanged(l.Country, n.Country, c.Address.Country, trimmed);
    writeIfChanged(l.EMail, n.EMail, c.Address.EMail, trimmed);
    writeIfChanged(l.Gender, n.Gender, c.Gender, trimmed);
    writeIfChanged(l.Distance, n.Distance, c.Distance, trimmed);
    writeIfChanged(l.Member, n.Member, c.Member, trimmed);
    writeIfChanged(l.Birthdate, n.Birthdate, c.Birthdate, trimmed);
    writeIfChanged(l.Age, n.Age, c.Age, StrToIntSafe);
    writeIfChanged(l.Class, n.Class, c.Class, trimmed);
    writeIfChanged(l.Team, n.Team, c.Team, trimmed);
    // Custom texts keep their outer blanks, unlike the trimmed fields above, so a blank added
    // there is stored as a change.
    for (int k = 1; k <= 6; ++k) writeIfChanged(l.Custom[k], n.Custom[k], c.Custom(k), asTyped);
    writeIfChanged(l.Intermediates, n.Intermediates, c.NumIntermediates, intermediatesOf);
    writeIfChanged(l.SKID, n.SKID, c.SKLoginName, asTyped);
    if (l.SKLoginID != n.SKLoginID) c.SKLoginID = n.SKLoginID;
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

// ---------------------------------------------------------------- runs

bool SameTimeRecord(const TimeType& a, const TimeType& b) {
  // mergePlan relies on this test to find edited runs. A field missing from the comparison would
  // make an edit of that field alone look untouched, and the race's run would replace it.
  if (a.Status != b.Status || a.Course != b.Course || a.Start != b.Start || a.Finish != b.Finish ||
      a.AssignedStart != b.AssignedStart || a.SystemStart != b.SystemStart || a.Penalty != b.Penalty)
    return false;
  for (int n = 1; n <= 10; ++n)
    if (a.Int(n) != b.Int(n)) return false;
  for (int n = 1; n <= 3; ++n) {
    if (a.StartOfSpeed(n) != b.StartOfSpeed(n) || a.EndOfSpeed(n) != b.EndOfSpeed(n) ||
        a.MicroStartOfSpeed(n) != b.MicroStartOfSpeed(n) || a.MicroEndOfSpeed(n) != b.MicroEndOfSpeed(n))
      return false;
  }
  return true;
}

// Each run starts as its own origin. Base is the snapshot against which mergePlan later decides
// what the operator changed.
void EditRunList::Load(const TimeArrayType& runs) {
  Base = runs;
  Runs = runs;
  Origin.resize(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) Origin[i] = int32_t(i);
}

// With no working runs left, a merge yields only the runs being timed and those the race gained
// after Base was taken.
void EditRunList::Clear() {
  Runs.clear();
  Origin.clear();
}

void EditRunList::ClearKeeping(int32_t original) {
  Clear();
  // A run that started after the editor was filled is not in Base: the
  // merge puts it after Base's places, which stay as empty runs for it.
  const int32_t keep = std::min<int32_t>(original + 1, int32_t(Base.size()));
  // With original 2 and four runs in Base, keep is 3: two empty runs and then Base's run 2. The
  // empty ones keep their origins 0 and 1, so they count as edits of those runs rather than as
  // additions. A negative original keeps nothing.
  for (int32_t k = 0; k < keep; ++k) {
    Runs.push_back(k == original ? Base[size_t(k)] : TimeType{});
    Origin.push_back(k);
  }
}

// The result is the new run's 1-based number, ready for Run().
int32_t EditRunList::Append() {
  Runs.push_back(TimeType{});
  Origin.push_back(-1);
  return Count();
}

// Runs and Origin are parallel, so both must lose the same index; otherwise later runs would be
// merged under the wrong origin. A number outside 1 to Count() changes nothing.
void EditRunList::Delete(int32_t r) {
  if (r < 1 || r > Count()) return;
  Runs.erase(Runs.begin() + (r - 1));
  Origin.erase(Origin.begin() + (r - 1));
}

void EditRunList::Insert(int32_t r) {
  if (r < 1) return;
  if (r > Count()) {
    Append();
    return;
  }
  // The new run takes place r and the former run r moves to r + 1, together with its origin.
  Runs.insert(Runs.begin() + (r - 1), TimeType{});
  Origin.insert(Origin.begin() + (r - 1), -1);
}

// Decides, run by run, whether the race's state or the working copy's goes into the result.
// Indexes in Base are taken to mean the same runs in current, so the race may append runs while
// the editor is open but must not reorder them. Example: Base holds runs 0 and 1, the operator
// deletes the first, and the race gains run 2. The plan is then the race's run 1 followed by its
// run 2, and run 0 is gone because no step names it.
std::vector<EditRunList::MergeStep> EditRunList::mergePlan(const TimeArrayType& current,
                                                           const std::vector<int32_t>& timed) const {
  auto isTimed = [&](int32_t o) {
    return o >= 0 && size_t(o) < current.size() && std::find(timed.begin(), timed.end(), o) != timed.end();
  };
  std::vector<MergeStep> plan;
  plan.reserve(Runs.size() + current.size());
  std::vector<int32_t> placed;
  for (size_t i = 0; i < Runs.size(); ++i) {
    // A run without an entry in Origin is treated as added here.
    const int32_t o = i < Origin.size() ? Origin[i] : -1;
    const bool untouched = o >= 0 && size_t(o) < Base.size() && SameTimeRecord(Runs[i], Base[size_t(o)]);
    // Being timed outweighs any edit, so such a run is taken from the race even when the working
    // copy differs. An untouched run that the race no longer holds falls to the other branch and
    // comes from the working copy.
    if ((untouched && size_t(o) < current.size()) || isTimed(o)) {
      plan.push_back({o, o, -1});
      placed.push_back(o);
    } else {
      plan.push_back({o, -1, int32_t(i)});
    }
  }
  // A run under way that the working copy lost (Clear) is still being timed.
  for (size_t k = 0; k < Base.size() && k < current.size(); ++k)
    if (isTimed(int32_t(k)) && std::find(placed.begin(), placed.end(), int32_t(k)) == placed.end())
      plan.push_back({int32_t(k), int32_t(k), -1});
  // The loop above stops at the end of Base and this one begins there, so a timed run that is also
  // new goes in once.
  for (size_t k = Base.size(); k < current.size(); ++k) plan.push_back({int32_t(k), int32_t(k), -1});
  return plan;
}

TimeArrayType EditRunList::MergeInto(const TimeArrayType& current, const std::vector<int32_t>& timed) const {
  TimeArrayType out;
  const std::vector<MergeStep> plan = mergePlan(current, timed);
  out.reserve(plan.size());
  // Each step has either Current or Working set to a valid index, so exactly one source is read.
  for (const MergeStep& step : plan)
    out.push_back(step.Current >= 0 ? current[size_t(step.Current)] : Runs[size_t(step.Working)]);
  return out;
}

int32_t EditRunList::MergedPlace(int32_t original, const TimeArrayType& current,
                                 const std::vector<int32_t>& timed) const {
  if (original < 0) return -1;
  // The same plan as in MergeInto is used, so both agree as long as they get the same arguments.
  // With an empty run inserted in front, the race's run 0 is found at place 1.
  const std::vector<MergeStep> plan = mergePlan(current, timed);
  for (size_t p = 0; p < plan.size(); ++p)
    if (plan[p].Origin == original) return int32_t(p);
  return -1;
}

bool EditRunList::HasAddedRuns() const { return std::find(Origin.begin(), Origin.end(), -1) != Origin.end(); }

void EditRunList::Adopt(const TimeArrayType& current) {
  // Counting from Base's size makes k the index the run gets in Base, which is what Origin has to
  // hold. A second call with the same runs adds nothing. Runs already in Base are not refreshed
  // here; the merge does that.
  for (size_t k = Base.size(); k < current.size(); ++k) {
    Base.push_back(current[k]);
    Runs.push_back(current[k]);
    Origin.push_back(int32_t(k));
  }
}

ResultGridLayout BuildResultGrid(const TimeArrayType& runs, bool onCourse) {
  ResultGridLayout g;
  try {
    const int32_t type = RaceOptions.RaceTypeRadio;
    if (type == kRaceTypeXC) {
      g.Headings = {"#", "Assigned", "Start", "Result"};
      g.Widths = {45, 70, 70, 70};
    } else if (type == kRaceTypeDual) {
      g.Headings = {"Result#", "Course", "Result"};
      g.Widths = {45, 40, 180};
    } else {
      g.Headings = {"Result#", "Result"};
      g.Widths = {45, 220};
    }
    const int32_t n = int32_t(runs.size());
    for (int32_t k = 1; k <= n; ++k) {
      const TimeType& run = runs[size_t(k - 1)];
      QString result = FormatRunResult(run);
      // Only the last run can be under way, and the cross-country grid shows its result text
      // regardless of onCourse.
      if (type != kRaceTypeXC && onCourse && k == n) result = QStringLiteral("On Course");
      QStringList row{QString::number(k)};
      if (type == kRaceTypeXC) {
        row << MsToTimeText(run.AssignedStart, 12, 1) << MsToTimeText(run.Start, 12, 1);
      } else if (type == kRaceTypeDual) {
        row << CourseName(run.Course == 1 ? 2 : 1);
      }
      row << result;
      g.Rows.push_back(row);
    }
    // The row is padded with empty cells to the number of headings: four for cross-country, three
    // for dual, two otherwise.
    QStringList add{QStringLiteral("add")};
    while (add.size() < g.Headings.size()) add << QString();
    g.Rows.push_back(add);
  } catch (...) {
    LogCurrentException(kUnit, 4);
  }
  return g;
}

void ApplyRunAction(EditRunList& runs, int32_t r, int32_t puOption) {
  try {
    // One past the last run is allowed because that is the grid's "add" row.
    if (r < 1 || r > runs.Count() + 1) return;
    const bool addRow = r == runs.Count() + 1;
    switch (puOption) {
      case 3:
      case 4:
      case 5: {
        // On the "add" row, run r does not exist yet, and Run() does no range check. Appending
        // first makes r the last run.
        if (addRow) runs.Append();
        SetResultFromText(runs.Run(r), puOption == 3 ? QStringLiteral("DNF")
                                                     : puOption == 4 ? QStringLiteral("DSQ") : QStringLiteral("DNS"));
        break;
      }
      case 6:
        if (!addRow) runs.Delete(r);
        break;
      case 7:
        // No test for the "add" row is needed, as Insert appends when r is past the end.
        runs.Insert(r);
        break;
      default:
        break;
    }
  } catch (...) {
    LogCurrentException(kUnit, 5);
  }
}

int32_t EditCompNumIntermediates(const QString& overrideText) {
  if (RaceOptions.RaceTypeRadio != kRaceTypeXC) return Race.Intermediates.NumIntermediates;
  const int32_t own = int32_t(IntermediatesComboBoxItems().indexOf(overrideText));
  // Index 0 and an unlisted text (-1) both mean no number of the competitor's own, so the
  // race-wide option decides. An unlisted option there gives 0 rather than -1.
  if (own > 0) return own;
  return std::max<int32_t>(0, int32_t(IntermediatesComboBoxItems().indexOf(RaceOptions.IntermediatesComboBox)));
}

// ---------------------------------------------------------------- lookup

QStringList SplitLookupReply(const QString& reply) {
  QStringList fields;
  QString rest = reply;
  // "7|Ann||" gives "7", "Ann" and an empty third field. Empty fields in the middle are kept, so
  // later ones hold their positions; a blank tail adds none.
  while (fields.size() < 50 && !rest.trimmed().isEmpty()) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar < 0) {  // the last field without its "|"
      fields << rest;
      break;
    }
    fields << rest.left(bar);
    rest = rest.mid(bar + 1);
  }
  return fields;
}

bool ApplyLookupFields(const QStringList& fields, const EditCompVisibility& visible, const QDate& raceDate,
                       EditCompFieldsType& f, QString& birthError) {
  // Fields are numbered from 1, and value() gives an empty text past the end of the list, so a
  // short reply does not read out of range.
  auto field = [&](int n) { return fields.value(n - 1); };
  f.SKLoginID = StrToIntSafe(field(1));
  f.SKID = field(2);
  f.FirstName = CapitalizeWords(field(3));
  // An empty initial in the reply leaves the present one, whereas the first and last names are
  // overwritten even by empty texts.
  if (!field(4).isEmpty()) f.Initial = field(4).left(1).toUpper();
  f.LastName = CapitalizeWords(field(5));
  if (visible.Gender && (field(6) == QLatin1String("M") || field(6) == QLatin1String("F"))) f.Gender = field(6);
  if (visible.City) f.City = field(7);
  if (visible.State) f.State = ExpandStateText(StateToAbbreviation(field(8)));
  if (visible.Country) f.Country = CountryToCode(field(9));
  const QString birth = field(10);
  // Without a leading year above 1900 the whole block is skipped: birthdate and age stay as they
  // were, the team is still filled and the result is True.
  if (StrToIntSafe(birth.left(4)) > 1900) {
    const QStringList ymd = birth.split(QLatin1Char('-'));
    // The flags start as false, so a text that does not split into exactly three parts ends in the
    // error branch too, as does a day such as 1990-02-30.
    bool okY = false, okM = false, okD = false;
    const QDate date = ymd.size() == 3 ? QDate(ymd[0].toInt(&okY), ymd[1].toInt(&okM), ymd[2].toInt(&okD)) : QDate();
    if (!okY || !okM || !okD || !date.isValid()) {
      birthError = QStringLiteral("'%1' is not a valid date").arg(birth);
      return false;
    }
    if (visible.Birthdate) f.Birthdate = date.toString(QStringLiteral("MM/dd/yyyy"));
    if (visible.Age && raceDate.isValid()) {
      const double ms = double(date.daysTo(raceDate)) * 86'400'000.0;
      // The days are divided by an average year and cut to whole years: from 2010-06-01 to
      // 2020-06-01 there are 3653 days, about 10.001 years, giving 10.
      const int32_t years = int32_t(ms / (365.25 * 86'400'000.0));
      // A result of 0 or less, as for a birthdate after the race, leaves the age text unchanged.
      if (years > 0) f.Age = QString::number(years);
    }
  }
  if (visible.Team) f.Team = field(11);
  return true;
}

QString SKIDLookupUrl(const QString& baseAddress, const QString& id) {
  QString base = baseAddress;
  // An empty base gets no slash, so the result is then just the page and its query. With a base,
  // exactly one slash is supplied if it lacks one, and an ID "a&b" ends up as "a%26b".
  if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base + QStringLiteral("SKIDLookup.php?SKID=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}
