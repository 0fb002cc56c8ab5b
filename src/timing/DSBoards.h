#pragma once
// The public display windows without their widgets: the single-course
// digital scoreboard (one competitor in big digits over a paged leader
// board), the posting board (every competitor in bib order, fifty a page),
// and the small rules they share with the clock and the logo slideshow.
// Each display keeps the texts, visibilities and colours of its labels and
// cells; a write reports whether anything changed, and the windows copy
// only what changed into their controls, so an idle tick repaints nothing.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <cstdint>
#include <vector>

#include "core/TextGrid.h"

struct CompType;

// Colours as the boards keep them: 0x00BBGGRR.
inline constexpr uint32_t kDSYellow = 0x00FFFF;
inline constexpr uint32_t kDSWhite = 0xFFFFFF;

// Half seconds since the competitor's latest finish (start of the latest
// run plus its result), 99999 without runs.
int32_t DSHalfSecondsSinceFinish(const CompType& comp);
// Yellow for a minute after the finish, then fading to white by 75 s.
uint32_t DSFadeColour(int32_t halfSeconds);
// " Page 2 / 3", or "Page 2/12" from ten pages on.
QString DSPageLabelText(int32_t page, int32_t pages);
// The 12-hour clock of the time-of-day window: right-aligned in 8
// characters, no a/p letter (" 9:05:07", "12:30:00").
QString DSTimeOfDayText(int32_t msOfDay);
// The digit-row text: trimmed, "DNS" blank, a trailing "." kept in the
// dot's cell by two blanks, right-aligned in 8 characters.
QString DSDigitRowText(const QString& text);
// The running clock of the big digits: "" under a second, "45.", "1:05.".
QString DSRunningText(int32_t seconds);
// Image files of the logo folder, full paths, alphabetical without regard
// to case; none when the folder is missing.
QStringList ListLogoFiles(const QString& folder);
// The leader board's sort key of a competitor for a run: RunTimeKey, the
// result as shown, without its text where the result is a plain time.
int32_t DSLeaderKey(const CompType& comp, int32_t run, int32_t resultTime);
// Slots 1..NumComps in the posting board's bib order.
std::vector<int32_t> PostingBoardOrder();

// The page turning of a paged board, one call per 500 ms tick.
struct TDSPaging {
  int32_t LeaderCounter = 0;  // ticks left for the page on view
  int32_t LeaderPage = 0;     // 1-based
  // ticksPerPage a page; on reaching the last page (not page 1) it loses
  // emptyTicks × its empty places.
  void Step(int32_t pages, int32_t entries, int32_t perPage, int32_t ticksPerPage, int32_t emptyTicks);
};

// A text grid whose cells also carry a font colour.
class DSColourGrid : public TextGrid {
  Q_OBJECT
 public:
  DSColourGrid(int cols, int rows, QObject* parent = nullptr);
  uint32_t CellColour(int col, int row) const;
  // Colours cells firstCol..lastCol of the row, unless the first already
  // has the colour; true when it wrote.
  bool SetColours(int firstCol, int lastCol, int row, uint32_t colour);

 private:
  std::vector<std::vector<uint32_t>> colours_;  // [row][col]
};

// A label of a display: its text and whether it shows.
struct DSLabel {
  QString Text;
  bool Visible = true;
  bool SetText(const QString& t) {
    if (Text == t) return false;
    Text = t;
    return true;
  }
};

// ---------------------------------------------------------------- single course

class TDSTiming {
 public:
  TDSTiming();
  // Labels: the competitor, rows 1..3 of eight digit cells, their ranks and
  // their word labels (index 0 unused).
  DSLabel NameLabel, TeamLabel, ClassLabel;
  std::array<std::array<DSLabel, 9>, 4> Digits;
  std::array<DSLabel, 4> Rank;
  std::array<DSLabel, 4> Word;
  DSLabel PageLabel;
  DSColourGrid LeadersGrid{4, 11};
  TDSPaging Paging;

  void FormCreate();
  void FormShow();
  // The 100 ms competitor tick and the 500 ms leader tick; the window calls
  // them only while it shows.
  void Timer1Timer();
  void LeadersTimerTimer();

  void ShowCompetitor(int32_t slot, const QString& name, const QString& resultWord);
  void ShowTimeOnRow(int row, const QString& text, int32_t rank);
  void SetRowVisible(int row, bool visible);
  bool SetCellIfChanged(int col, int row, const QString& text) { return LeadersGrid.SetCell(col, row, text); }
  bool SetRowFontColor(int row, uint32_t colour) { return LeadersGrid.SetColours(0, 3, row, colour); }
};

extern TDSTiming DSTiming;

// ---------------------------------------------------------------- posting board

// "Team instead of Class" of the single-course screen's posting-board menu.
extern bool PBTeamInsteadOfClass;

inline constexpr int kPBColumns = 20;
inline constexpr int kPBRows = 26;  // heading + 25
inline constexpr int kPBPerPage = 50;

class TDSPostingBoard {
 public:
  TDSPostingBoard();
  DSLabel RaceNameLabel, PageLabel;
  // The two credit pairs take turns every 30 seconds.
  DSLabel SKLabel, SKImage, CreditLabel, CreditImage;
  DSColourGrid LeadersGrid{kPBColumns, kPBRows};
  TDSPaging Paging;
  int32_t CreditCounter = 0;
  int32_t DSFormat = 1;

  void FormCreate();
  void FormShow();
  void LeadersTimerTimer();
  void SetDSFormat(int32_t format);
  bool SetPBCell(int col, int row, const QString& text);
  bool SetHalfRowFontColor(int firstCol, int row, uint32_t colour) {
    return LeadersGrid.SetColours(firstCol, firstCol + 8, row, colour);
  }
  static bool IsOnSingleCourse(const QString& bib);
  static bool IsOnDualCourse(int32_t course, const QString& bib);

 private:
  void fillHalfRow(int c, int row, int32_t slot);
};

extern TDSPostingBoard DSPostingBoard;

// ---------------------------------------------------------------- dual course

// What the dual-course displays read of the dual-course screen: its grids'
// bibs and names, the course colours of its start boxes, its swap item and
// caption. The screen installs them when it is built; unset, the courses
// are empty, uncoloured (black) and not swapped.
struct DualCourseScreenHooksType {
  // Column 0 of an on-course row (rows 7, 5, 3, 1; 7 is the first) of the
  // left (1) or right (2) course.
  std::function<QString(int32_t course, int row)> OnCourseBib;
  // Row 1 of the course's start list: column 0 the bib, column 4 the name.
  std::function<QString(int32_t course, int col)> NextStarter;
  // The course's latest finishers (row 0 the heading).
  std::function<int(int32_t course)> FinishedRowCount;
  std::function<QString(int32_t course, int row)> FinishedBib;
  std::function<uint32_t(int32_t course)> CourseColour;  // 0x00BBGGRR
  std::function<bool()> SwapLeftRight;
  std::function<QString()> Caption;
};
extern DualCourseScreenHooksType DualCourseScreenHooks;
