#pragma once
// What the competitor commands of the main window do to the race, without
// a window: deleting with its question texts and the live-results deletion
// list, moving a block, block edit, manual result entry, bib assignment,
// assigned start times and the sort menu's table. The windows ask the
// questions and call these.

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/GeneralLib.h"

// ---- windows that other parts of the program own; unset hooks leave
// their commands disabled. (The time-of-day fix has its own hook beside
// its window, TODFixHooks.)
struct CompCommandHooksType {
  // The split-sort dialog: True on OK, with the 4-character split code.
  std::function<bool(QString& code)> IntermediateSort;
};
extern CompCommandHooksType CompCommandHooks;

// ---- deleting and clearing

// The lines that name the competitors first..last in a question: the first
// 15 one per line, then three dot lines and the total when there are more.
QString CompetitorListText(int32_t first, int32_t last);
// "Bib " + bib + ", " + name + "\r\r" + question.
QString SingleCompetitorQuestion(int32_t slot, const QString& question);
QString DeleteBlockQuestion(int32_t first, int32_t last);
QString ClearTimesBlockQuestion(int32_t first, int32_t last);

// Deletes regular slot Index; any other value does nothing.
void DeleteComp(int32_t Index);
// Deletes count competitors from slot first on, as count deletions of slot
// first would, with the rest of the list moved up once.
void DeleteComps(int32_t first, int32_t count);
// Clears the results of slots first..last (each stamped).
void ClearCompsResults(int32_t first, int32_t last);
// Hides slots first..last, from the bottom up; each hidden record is stamped.
void HideComps(int32_t first, int32_t last);
// Every hidden competitor removed for good.
void DeleteAllHidden();

// The first regular competitor whose bib, upper-cased, is text, else the
// first whose upper-cased last name begins with it; 0 when none. text is
// upper-case.
int32_t FindCompetitorSlot(const QString& text);

// ---- moving

// Moves slots first..last to the position before slot target, keeping
// their order. A target inside the block, or outside 1..NumComps + 1, moves
// nothing. True when something moved. Nothing is stamped.
bool MoveCompetitors(int32_t first, int32_t last, int32_t target);

// ---- block edit

// The block editor's field texts. Blank leaves a field, "*" clears it.
struct BlockEditValuesType {
  QString Class, Team, Zip, City, State, Country, Gender, Distance, Age;
  QString Custom[7];  // 1..6
  QString AssignedStart, StartTOD;  // "*", empty or a valid time text
  int32_t IntermediatesIndex = 0;   // 0 = the empty item (no change)
};
extern const char* const kBlockEditTimeHint;
// The intermediates choice's items: empty, "No Intermediates", "1
// Intermediate" .. "10 Intermediates".
QStringList BlockEditIntermediatesItems();
// "*" and a valid time (rewritten in its normal form) pass; an empty text
// passes. An invalid one is reported by the time parser when messages is set.
bool BlockEditTimeText(QString& text, bool messages);
// Writes the values into slots first..last and stamps every one of them.
void ApplyBlockEdit(const BlockEditValuesType& values, int32_t first, int32_t last, bool uscsa);

// ---- manual time entry

// A result typed for bib: the competitor is found or added, one run is
// appended on course 1 (course2: course 2) and filled from the result text
// ("DNF", "DSQ" or a time), and the competitor is stamped so that backups
// and the live-results send see it. The slot, 0 when the bib could not be
// taken (blank, list full).
int32_t EnterManualResult(const QString& bib, bool course2, const QString& result);

// ---- bib assignment

struct BibListItem {
  QString Text;
  bool Checked = false;
};

inline constexpr const char* kBibTakenOutside = "This bib is already assigned to a competitor outside the selection";
inline constexpr const char* kBibInUseNote = "* means bib in use outside selected range";

// The list of bibs to give out to slots Start..Fini. Bibs that competitors
// outside the block wear are read once per refresh: the dialog is modal and
// refused while timing, so the race does not change under it.
class TAssignBibsList {
 public:
  int32_t Start = 0;
  int32_t Fini = 0;
  QString FirstBib = QStringLiteral("1");
  std::vector<BibListItem> Items;
  bool NoteShown = false;

  int32_t Need() const { return Fini - Start + 1; }
  // Emptied and built from FirstBib.
  void RefreshBibList();
  void RebuildBibList();
  // May warn (a tagged item) or tag the item; False when it cannot be given.
  bool IsBibAvailable(int32_t i);
  void SetChecked(int32_t i, bool checked);
  // Unchecks every checked odd (or even) bib, rebuilding after each.
  void UncheckParity(bool odd);
  // "Last Bib   " + the last item's text.
  QString LastBibText() const;
  // The checked bibs in order to slots Start, Start + 1, ... (never past
  // NumComps); each changed competitor is stamped.
  void AssignBibs() const;

 private:
  QSet<QString> outside_;
  void readOutside();
  int32_t passingChecked(bool test);
};

// ---- assigned start times

inline constexpr int32_t kDefaultAssignedInterval = 30'000;
// The interval of a choice ("15 Seconds", "30 Seconds", "45 Seconds",
// "Minute", "Custom" = custom, 30 s when that is 0).
int32_t AssignedStartInterval(const QString& choice, int32_t custom);
// The start of each of count competitors: perInterval share a start, then
// the time moves on by interval. Counted down per interval, so a number per
// interval of 0 gives everybody the first start rather than dividing by it.
std::vector<int32_t> AssignedStartTimes(int32_t startTime, int32_t interval, int32_t perInterval, int32_t count);
QString AssignedStartsQuestion(int32_t count, const QString& firstText, int32_t lastTime);
// Run 1's assigned start of slots first..first + times - 1 (a run is added
// where there is none); each stamped.
void ApplyAssignedStarts(int32_t first, const std::vector<int32_t>& times);
QString CopyPublishedQuestion(int32_t first, int32_t last, int32_t gridLastRow);
// Run 1's start := its assigned start for slots first..last with runs; an
// unfinished run that is not DSQ becomes on course (2). Each stamped.
void CopyPublishedToActual(int32_t first, int32_t last);

// ---- the sort menu

struct SortMenuEntry {
  const char* Action;  // the menu item's name; its handler is Action + "Click"
  std::function<void(int32_t first, int32_t last)> Sort;
};
// Every item of the sort menu that calls one routine with fixed arguments.
const std::vector<SortMenuEntry>& SortMenuTable();
// Runs the item's sort on first..last; False for a name not in the table.
bool RunSortMenuItem(const QString& action, int32_t first, int32_t last);
