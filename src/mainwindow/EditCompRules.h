#pragma once
// The competitor editor's rules that need no window: its lists, the bib,
// state, country, e-mail and USCSA tests, the key rules, the live-results
// ID reply, the result grid's rows and run actions, and the write-back.
//
// The write-back is three-way: the editor remembers what it showed when it
// was filled, and on OK writes into the race only what the operator changed
// since. The race may change under an open editor (a timing screen records
// a finish, appends a run); those changes survive the editor's OK.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "core/GeneralLib.h"

// ---- lists

// The country list of the editor and the block editor: an empty item, then
// the countries.
const QStringList& EditCompCountryItems();
// The 61 states and provinces, "AL (Alabama)" .. "SK (Saskatchewan)".
const QStringList& EditCompStateItems();
// The class list in USCSA mode.
const QStringList& USCSAClassItems();
inline constexpr const char* kUSCSAUnscored = "Unscored/Guest";
// Every distinct non-empty text of one field of the regular competitors,
// in the order first met (the combos sort it themselves).
QStringList DistinctCompTexts(const QString CompType::* field);

// ---- field rules

// A 2-letter text becomes its list item ("VT" -> "VT (Vermont)"); any other
// text is returned unchanged.
QString ExpandStateText(const QString& text);
// The country a state list item stands for: "Canada" for a province,
// "USA" otherwise; empty when the text is not a list item.
QString CountryForStateText(const QString& text);
// True when another regular competitor than the one with originalBib holds
// bib (trimmed, compared without regard to case). An empty bib never does.
bool BibInUseElsewhere(const QString& bib, const QString& originalBib);
// An empty address passes; otherwise it needs "@" and ".".
bool IsPlausibleEMail(const QString& text);
// The key rule of the name fields: False drops the key (a blank into an
// empty field); otherwise ch is upper-cased at the start of a word.
bool WordCapitalKey(const QString& textBefore, QChar& ch);

// ---- messages
QString BibExistsMessage(const QString& bib);
QString InvalidEMailMessage(const QString& text);
QString NotAUSCSANumberMessage(const QString& number);
extern const char* const kUSCSAListMissingMessage;
extern const char* const kUSCSANeedsNumberMessage;
extern const char* const kUSCSATeamBlankMessage;
extern const char* const kUSCSAHelpText;
extern const char* const kIntermediatesHelpText;
extern const char* const kOnCourseText;
extern const char* const kBibLockedText;
extern const char* const kClearQuestion;
QString USCSAMatchCaption(int32_t count);

// ---- the editor's texts

// What the editor's controls hold, as texts.
struct EditCompFieldsType {
  QString Bib, LastName, FirstName, Initial, Address, Zip, City, State, Country, EMail;
  QString Gender, Distance, Member, Birthdate, Age, Class, Team;
  QString Custom[7];  // 1..6
  QString Intermediates;  // the override's item text
  QString SKID;
  int32_t SKLoginID = 0;
};

// The texts CompToEditForm puts into the controls. intermediatesText is
// what the override shows now; it stays when NumIntermediates is not 0..10.
EditCompFieldsType FieldsFromComp(const CompType& comp, const QString& intermediatesText);
// Into comp, each field whose stored form differs between what the editor
// showed when filled (loaded) and what it holds now.
void WriteChangedFields(const EditCompFieldsType& loaded, const EditCompFieldsType& now, CompType& comp);

// ---- runs

bool SameTimeRecord(const TimeType& a, const TimeType& b);

// The editor's working copy of a competitor's runs. Each run remembers
// which run of the race it came from (-1: added here), so that OK can put
// the operator's changes on top of what the race holds by then.
struct EditRunList {
  TimeArrayType Runs;
  std::vector<int32_t> Origin;  // per run: index into Base, or -1
  TimeArrayType Base;           // the runs when the editor was filled

  void Load(const TimeArrayType& runs);
  void Clear();  // every run deleted (Base stays)
  // Clear for a racer whose run `original` (0-based) is under way on a
  // screen that times the run by its number: that run stays as the race
  // holds it and at its place; the runs above it stay as empty runs.
  void ClearKeeping(int32_t original);
  int32_t Count() const { return int32_t(Runs.size()); }
  // Run r, 1-based.
  TimeType& Run(int32_t r) { return Runs[size_t(r - 1)]; }
  int32_t Append();
  void Delete(int32_t r);
  void Insert(int32_t r);  // a new empty run at r; r past the end appends
  // Whether the operator added or inserted a run here.
  bool HasAddedRuns() const;
  // The place (0-based) the race's run `original` takes in what MergeInto
  // gives for these arguments; -1 when it is gone. A screen that times a run
  // by its number would time another run when the place changes.
  int32_t MergedPlace(int32_t original, const TimeArrayType& current, const std::vector<int32_t>& timed = {}) const;
  // The runs the race gets from what it holds now: runs the operator left
  // alone take the race's current state, edited and new runs the editor's,
  // deleted runs go, and runs the race gained meanwhile are kept at the end.
  // timed: runs of the race (0-based) that a timing screen is timing; they
  // stay as the race holds them whatever happened to the working copy.
  TimeArrayType MergeInto(const TimeArrayType& current, const std::vector<int32_t>& timed = {}) const;
  // The runs the race gained since the editor was filled join the working
  // copy as runs the operator left alone, so the grid shows them.
  void Adopt(const TimeArrayType& current);

 private:
  // One run of the merge: the race's run `Current` as it stands, or the
  // working copy's run `Working`; Origin is the race's run it stands for
  // (-1: added here).
  struct MergeStep {
    int32_t Origin = -1;
    int32_t Current = -1;
    int32_t Working = -1;
  };
  std::vector<MergeStep> mergePlan(const TimeArrayType& current, const std::vector<int32_t>& timed) const;
};

// The result grid: headings and widths by race type; rows 1..runs, then
// "add". onCourse: the last run reads "On Course" (single and dual).
struct ResultGridLayout {
  QStringList Headings;
  std::vector<int> Widths;
  std::vector<QStringList> Rows;  // without the heading row
};
ResultGridLayout BuildResultGrid(const TimeArrayType& runs, bool onCourse);

// The actions of the result menu that need no dialog: 3 DNF, 4 DSQ, 5 DNS,
// 6 delete, 7 the insert (the editor then opens the time edit). r is the
// grid row; runs + 1 is the "add" row.
void ApplyRunAction(EditRunList& runs, int32_t r, int32_t puOption);

// The number of intermediates of a competitor with this override text.
int32_t EditCompNumIntermediates(const QString& overrideText);

// ---- live-results ID lookup

// The fields of a reply: each up to the next "|" (a missing last one is
// supplied), at most 50; the split stops at an empty or blank rest.
QStringList SplitLookupReply(const QString& reply);

// Which optional fields the editor shows; a hidden field is not filled.
struct EditCompVisibility {
  bool Gender = true, City = true, State = true, Country = true, Team = true, Birthdate = true, Age = true;
};

// Fills the editor's texts from a reply of 14 fields or more; returns False
// (with birthError set) when field 10 passes the year test but is no date:
// the fields before it are then filled and age and team are not.
bool ApplyLookupFields(const QStringList& fields, const EditCompVisibility& visible, const QDate& raceDate,
                       EditCompFieldsType& f, QString& birthError);

// The lookup address: the service's base address (a setting), the page and
// the typed ID percent-encoded, so it can never add parameters.
inline constexpr const char* kLiveResultsServiceSetting = "Endpoints/LiveResultsService";
QString SKIDLookupUrl(const QString& baseAddress, const QString& id);
