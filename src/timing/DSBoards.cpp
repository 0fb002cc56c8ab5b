/*
 * Feeds two scoreboard windows: one follows a single competitor beside a paged leaders list, the
 * other lists all competitors by bib. Timer methods do the work, reading the shared race data,
 * options and timing screens and putting texts, colours and visibility into label and grid
 * objects. Both boards turn pages through the same paging step, which counts calls, not time; it
 * must run before the page is filled, and the counter is lowered afterwards. FormCreate sets up
 * the headings and FormShow starts the paging afresh. Exceptions in the timer methods are caught
 * and logged, so a failing tick does not reach the caller.
 */
#include "timing/DSBoards.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/ErrorLog.h"
#include "core/GeneralLib.h"
#include "core/Lib.h"
#include "core/RaceOptions.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "devices/DSTimingQueue.h"
#include "timing/SingleCourse.h"
#include "core/TimingScreens.h"

TDSTiming DSTiming;
TDSPostingBoard DSPostingBoard;
bool PBTeamInsteadOfClass = false;
DualCourseScreenHooksType DualCourseScreenHooks;

namespace {
const QString kUnit = QStringLiteral("DSTiming");
const QString kPBUnit = QStringLiteral("DSPostingBoard");

bool IsForerunnerBib(const QString& bib) { return bib.startsWith(QLatin1Char('F'), Qt::CaseInsensitive); }

CompType* FindComp(const QString& bib, int32_t& slot) {
  slot = 0;
  if (bib.isEmpty() || !FindCompetitorByBib(bib, slot) || slot <= 0) return nullptr;
  return &Race.Comps[slot];
}

// A forerunner's name is cut so that bib and name fit the line.
QString DisplayName(const CompType& comp) {
  const QString name = FormatCompName(comp);
  return IsForerunnerBib(comp.Bib) ? name.left(21) : name;
}

// Rank text of a posting-board cell: blank for none, at most three digits.
QString RankCell(int32_t rank) { return IntToStrRightBlank(rank, 3).left(3).trimmed(); }
}  // namespace

// ---------------------------------------------------------------- shared rules

int32_t DSHalfSecondsSinceFinish(const CompType& comp) {
  const int32_t n = TimeRecordCount(comp);
  // No run yet counts as a finish long ago, which DSFadeColour turns into plain white.
  if (n < 1) return 99999;
  const TimeType& run = comp.Results[size_t(n - 1)];
  // The finish may be stored past midnight (a start before it plus the
  // run): it is taken as the time of day it stands for. A finish just
  // before midnight while the clock has gone over gives a difference far
  // below zero, one across midnight. Any other keeps its plain value, so a
  // finish of the morning still reads as long ago in the evening.
  int64_t since = int64_t(NowMs()) - (int64_t(run.SystemStart) + CalcResultTime(comp, n)) % kMsPerDay;
  // Finish at 23:59:50, clock at 00:00:10: 10,000 - 86,390,000 = -86,380,000, and a day added
  // gives 20,000 ms, or 40 half seconds.
  if (since < -kMsPerDay / 2) since += kMsPerDay;
  return int32_t(since / 500);
}

uint32_t DSFadeColour(int32_t h) {
  if (h < 120) return kDSYellow;
  if (h >= 150) return kDSWhite;
  // Between 60 and 75 seconds the third byte climbs by 17 a second while the lower two stay full:
  // 0 at h = 120, 17 * 7 = 119 at 134, 17 * 14 = 238 at 148.
  return (uint32_t(17 * ((h - 120) / 2)) << 16) | 0x00FFFFu;
}

QString DSPageLabelText(int32_t page, int32_t pages) {
  if (pages < 10) return QStringLiteral(" Page %1 / %2").arg(page).arg(pages);
  return QStringLiteral("Page %1/%2").arg(page).arg(pages);
}

// The value is first wrapped into one day, so -1,000 ms reads as 11:59:59. 13:05:09 becomes
// "1:05:09 p", gets a blank in front to line up with two-digit hours and is cut to " 1:05:09".
QString DSTimeOfDayText(int32_t ms) {
  // Built by hand: Qt's "ap" gives "am"/"pm", the board wants one letter
  // that is then cut off anyway.
  const int32_t s = ((ms / 1000) % 86400 + 86400) % 86400;
  const int32_t h = s / 3600;
  const int32_t h12 = h % 12 == 0 ? 12 : h % 12;
  QString t = QStringLiteral("%1:%2:%3 %4")
                  .arg(h12)
                  .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                  .arg(s % 60, 2, 10, QLatin1Char('0'))
                  .arg(h < 12 ? QLatin1Char('a') : QLatin1Char('p'));
  if (t.size() == 9) t.prepend(QLatin1Char(' '));
  return t.left(8);
}

QString DSDigitRowText(const QString& text) {
  QString t = text.trimmed();
  if (t == QLatin1String("DNS")) t.clear();
  // A running time ends in a point without decimals. Two blanks in their place keep the point in
  // the column where "45.23" has it: "45." becomes "   45.  ".
  if (t.endsWith(QLatin1Char('.'))) t += QStringLiteral("  ");
  return PadLeft(t, 8);
}

QString DSRunningText(int32_t s) {
  if (s < 1) return {};
  if (s < 60) return MsToSecondsText(s * 1000, 5, 0) + QLatin1Char('.');
  return MsToTimeText(s * 1000, 5, 0) + QLatin1Char('.');
}

QStringList ListLogoFiles(const QString& folder) {
  static const QStringList kExtensions = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("wmf"),
                                          QStringLiteral("emf"), QStringLiteral("tif")};
  QStringList files;
  const QDir dir(folder);
  // An empty name must be caught here, since QDir would take it for the current directory.
  if (folder.isEmpty() || !dir.exists()) return files;
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
    if (!kExtensions.contains(info.suffix().toLower())) continue;
    files.append(info.absoluteFilePath());
  }
  std::sort(files.begin(), files.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // unique() drops equal neighbours, so it needs the same case-blind comparison as the sort before
  // it; of Logo.png and LOGO.PNG one stays.
  files.erase(std::unique(files.begin(), files.end(),
                          [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
              files.end());
  return files;
}

std::vector<int32_t> PostingBoardOrder() {
  // A number bib sorts right-aligned in four with a blank after it, so a
  // four-digit bib falls among the three-digit ones by its first digits;
  // a text bib (or one above 999) right-aligned in five. A stable sort
  // keeps slot order for equal texts, as the board always has.
  struct Entry {
    QString key;
    int32_t slot;
  };
  std::vector<Entry> entries;
  entries.reserve(size_t(std::max(Race.NumComps, 0)));
  for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
    const QString& bib = Race.Comps[slot].Bib;
    // 100 becomes " 100 ", 101 becomes " 101 " and 1000 becomes " 1000", so 1000 comes right after
    // 100 and before 101.
    const int32_t n = StrToIntSafe(bib);
    entries.push_back({n > 999 || n == 0 ? PadLeft(bib, 5) : PadLeft(bib, 4) + QLatin1Char(' '), slot});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<int32_t> order;
  order.reserve(entries.size());
  for (const Entry& e : entries) order.push_back(e.slot);
  return order;
}

// resultTime must be the competitor's result for this same run. It is used for the final alone; a
// single run is read from its own time record.
int32_t DSLeaderKey(const CompType& comp, int32_t run, int32_t resultTime) {
  // The key is the result as the boards show it, read back from its text
  // (RunTimeKey). A time under an hour is shown to hundredths and reads
  // back as itself cut to hundredths, so that common case skips the text;
  // everything else (words, hours, seconds-only races, dual runs) takes
  // the text road.
  constexpr int32_t kHour = 3'600'000;
  // 83,456 and 83,451 ms both give 83,450, so two times that read the same on the board have equal
  // keys.
  auto hundredths = [](int32_t t) { return t - t % 10; };
  if (run == kFinalRun) {
    if (resultTime == 0) return kSortKeyNoValue;
    if (resultTime > 0 && resultTime < kHour) return hundredths(resultTime);
    return RunTimeKey(comp, run);
  }
  const bool dualRun = RaceOptions.RaceTypeRadio == kRaceTypeDual && (run == 1 || run == 2);
  if (!dualRun && !RaceOptions.CanoeSlalomCheckBox && run >= 1 && run <= TimeRecordCount(comp)) {
    const TimeType& r = comp.Results[size_t(run - 1)];
    if (r.Status == StatusTime) {
      const int32_t t = RunTime(r);
      if (t > 0 && t < kHour) return hundredths(t);
    }
  }
  return RunTimeKey(comp, run);
}

// To be called once per tick, before the page is drawn. The caller lowers the counter afterwards,
// so a page given 30 ticks is drawn 30 times and turned on the next call.
void TDSPaging::Step(int32_t pages, int32_t entries, int32_t perPage, int32_t ticksPerPage, int32_t emptyTicks) {
  // Covers a list that has shrunk below the page shown as well as a start without a valid page.
  // With a single page the counter is refilled on each call, so it does not run out.
  if (LeaderPage < 1 || LeaderPage > pages || pages == 1) {
    LeaderPage = 1;
    LeaderCounter = ticksPerPage;
  }
  if (LeaderCounter <= 0) {
    LeaderPage = pages > LeaderPage ? LeaderPage + 1 : 1;
    LeaderCounter = ticksPerPage;
    // The last page is cut short for its empty rows. 23 entries at 10 a page leave 7 of 30 rows
    // empty, so with 30 ticks and 2 per empty row it stays 30 - 14 = 16 ticks.
    if (LeaderPage == pages && LeaderPage != 1) LeaderCounter -= emptyTicks * (pages * perPage - entries);
  }
}

DSColourGrid::DSColourGrid(int cols, int rows, QObject* parent)
    : TextGrid(cols, rows, parent), colours_(size_t(rows), std::vector<uint32_t>(size_t(cols), kDSWhite)) {}

uint32_t DSColourGrid::CellColour(int col, int row) const {
  if (row < 0 || row >= int(colours_.size()) || col < 0 || col >= int(colours_[size_t(row)].size())) return kDSWhite;
  return colours_[size_t(row)][size_t(col)];
}

bool DSColourGrid::SetColours(int firstCol, int lastCol, int row, uint32_t colour) {
  // The first cell's colour speaks for the whole span, so a span has to be coloured as one each
  // time; colouring its first cell separately could make a later call return early.
  if (row < 0 || row >= int(colours_.size()) || CellColour(firstCol, row) == colour) return false;
  std::vector<uint32_t>& cells = colours_[size_t(row)];
  lastCol = std::min(lastCol, int(cells.size()) - 1);
  for (int c = std::max(firstCol, 0); c <= lastCol; ++c) cells[size_t(c)] = colour;
  // View rows leave out the fixed heading rows: with one heading, grid row 3 is view row 2. A
  // heading row takes its colour without a signal.
  const int viewRow = row - FixedRows();
  if (viewRow >= 0) emit dataChanged(index(viewRow, firstCol), index(viewRow, lastCol), {Qt::ForegroundRole});
  return true;
}

// ---------------------------------------------------------------- single course

TDSTiming::TDSTiming() { LeadersGrid.SetFixedRows(1); }

void TDSTiming::FormCreate() {
  try {
    NameLabel.SetText({});
    TeamLabel.SetText({});
    ClassLabel.SetText({});
    const QStringList headings = {QStringLiteral("Rnk"), QStringLiteral("Bib"), QStringLiteral(" Name"),
                                  QStringLiteral("Result")};
    const int widths[] = {100, 100, 540, 180};
    for (int c = 0; c < 4; ++c) {
      LeadersGrid.SetCell(c, 0, headings[c]);
      LeadersGrid.SetColWidth(c, widths[c]);
    }
    for (int row = 1; row <= 3; ++row) ShowTimeOnRow(row, {}, 0);
    for (int row = 1; row <= 3; ++row) {
      Rank[size_t(row)].SetText({});
      Rank[size_t(row)].Visible = false;
    }
  } catch (...) {
    LogCurrentException(kUnit, 1);
  }
}

void TDSTiming::FormShow() {
  // Finishes queued before the window opened are dropped, so the board does not start by replaying
  // them.
  DSTimingQueue.Clear();
  DSTimingQueue.Showing = true;
  Paging = TDSPaging{};
}

void TDSTiming::SetRowVisible(int row, bool visible) {
  auto& digits = Digits[size_t(row)];
  if (digits[1].Visible == visible) return;
  for (int i = 1; i <= 8; ++i) digits[size_t(i)].Visible = visible;
  Rank[size_t(row)].Visible = visible;
  if (!visible) Word[size_t(row)].SetText({});
}

void TDSTiming::ShowTimeOnRow(int row, const QString& text, int32_t rank) {
  const QString t = DSDigitRowText(text);
  const QString word = t.trimmed();
  // A text without a point, such as DNF, is shown as one word instead of digit by digit.
  // DSDigitRowText has already blanked DNS, so that takes the digit road and shows nothing.
  if (!word.isEmpty() && !word.contains(QLatin1Char('.'))) {
    SetRowVisible(row, false);
    Word[size_t(row)].Visible = true;
    Word[size_t(row)].SetText(word);
  } else {
    SetRowVisible(row, true);
    Word[size_t(row)].Visible = false;
    // The text is padded to eight places, so digit i takes character i - 1 and unused leading
    // places are overwritten with blanks.
    for (int i = 1; i <= 8; ++i) Digits[size_t(row)][size_t(i)].SetText(t.mid(i - 1, 1));
  }
  // Comes last, because SetRowVisible switches the rank label together with the digits, whatever
  // the rank.
  DSLabel& r = Rank[size_t(row)];
  r.Visible = rank != 0;
  if (rank != 0) r.SetText(QStringLiteral("(%1)").arg(rank));
}

// Fills the name lines and up to three result rows: the run before, the latest run and the final.
// A resultWord of "result" puts the stored result and its rank in row 2; another text goes there
// itself, without a rank.
void TDSTiming::ShowCompetitor(int32_t slot, const QString& name, const QString& resultWord) {
  const CompType& comp = Race.Comps[slot];
  NameLabel.SetText(comp.Bib + QStringLiteral("  ") + name);
  TeamLabel.SetText(comp.Team);
  ClassLabel.SetText(comp.Class);
  const int32_t n = TimeRecordCount(comp);
  const bool waiting = TimingScreenShowing(TimingScreen::SingleCourse) && SingleCourse.StartGrid.Cell(0, 1) == comp.Bib;
  if (n < 1 || IsForerunnerBib(comp.Bib) || waiting) {
    for (int row = 1; row <= 3; ++row) SetRowVisible(row, false);
    return;
  }
  ResultsCacheScope cache;
  if (n >= 2)
    ShowTimeOnRow(1, FormatResult(comp, n - 1), CalcRank(comp, slot, n - 1));
  else
    SetRowVisible(1, false);
  SetRowVisible(2, true);
  if (resultWord == QLatin1String("result"))
    ShowTimeOnRow(2, FormatResult(comp, n), CalcRank(comp, slot, n));
  else
    ShowTimeOnRow(2, resultWord, 0);
  if (CalcResultTime(comp, kFinalRun) != 0) {
    SetRowVisible(3, true);
    ShowTimeOnRow(3, FormatResult(comp, kFinalRun), CalcRank(comp, slot, kFinalRun));
  } else {
    SetRowVisible(3, false);
  }
}

// Picks whom to show by priority: a queued finish, then the competitor next to finish, then the
// next starter. A queued finish or a bib on course ends the tick even when no competitor is found
// for it.
void TDSTiming::Timer1Timer() {
  try {
    int32_t slot = 0;
    if (DSTimingQueue.NumInQueue() > 0) {
      const QString bib = DSTimingQueue.Tick();
      if (const CompType* comp = FindComp(bib, slot)) ShowCompetitor(slot, DisplayName(*comp), QStringLiteral("result"));
      return;
    }
    const QString onCourse = SingleCourse.OnCourseGrid.Cell(0, SingleCourse.NextToFinishRow());
    if (!onCourse.isEmpty()) {
      if (const CompType* comp = FindComp(onCourse, slot)) {
        // The run under way in the slot, not the bib's last run: a bib
        // started again while still on course has a later one. Across
        // midnight the run is the difference within a day, as the screen
        // itself counts it.
        const int32_t n = TimeRecordCount(*comp) > 0 ? SingleCourse.SlotRunNumber(SingleCourse.NextToFinishRow(), *comp) : 0;
        const int32_t s = n > 0 ? TimeOfDayDifference(comp->Results[size_t(n - 1)].SystemStart, NowMs()) / 1000 : 0;
        ShowCompetitor(slot, DisplayName(*comp), DSRunningText(s));
      }
      return;
    }
    const CompType* comp = FindComp(SingleCourse.StartGrid.Cell(0, 1), slot);
    if (comp == nullptr) return;
    // A forerunner is shown on the bib alone. For others the name in the start grid must agree
    // with the competitor found, or the display stays as it was.
    if (IsForerunnerBib(comp->Bib))
      ShowCompetitor(slot, DisplayName(*comp), {});
    else if (SingleCourse.StartGrid.Cell(4, 1).left(21).trimmed() == FormatCompName(*comp))
      ShowCompetitor(slot, FormatCompName(*comp), {});
  } catch (...) {
    LogCurrentException(kUnit, 2);
  }
}

void TDSTiming::LeadersTimerTimer() {
  try {
    ResultsCacheScope cache;
    // The list ranks run 1 as long as no competitor has a final result above zero; one such result
    // switches the whole list to the final.
    int32_t run = 1;
    for (int32_t slot = 1; slot <= Race.NumComps; ++slot)
      if (CalcResultTime(Race.Comps[slot], kFinalRun) > 0) {
        run = kFinalRun;
        break;
      }
    const size_t n = size_t(std::max(Race.NumComps, 0));
    std::vector<int32_t> result(n + 1, 0);
    std::vector<int32_t> order;
    order.reserve(n);
    for (int32_t slot = 1; slot <= Race.NumComps; ++slot) {
      result[size_t(slot)] = CalcResultTime(Race.Comps[slot], run);
      // The comparison below sees slots and looks up their keys in the shared SortKeys, so the key
      // of each slot must be in place before the sort.
      SortKeys[slot] = DSLeaderKey(Race.Comps[slot], run, result[size_t(slot)]);
      order.push_back(slot);
    }
    // Equal keys keep slot order, as the board's own exchange sort did.
    std::stable_sort(order.begin(), order.end(), [](int32_t a, int32_t b) { return SortKeys[a] < SortKeys[b]; });
    // Counts up to the first entry without a result, relying on the keys to sort such entries to
    // the end.
    int32_t count = 0;
    while (count < int32_t(order.size()) && result[size_t(order[size_t(count)])] != 0) ++count;
    const int32_t pages = count == 0 ? 1 : (count - 1) / 10 + 1;
    Paging.Step(pages, count, 10, 30, 2);
    PageLabel.SetText(DSPageLabelText(Paging.LeaderPage, pages));
    for (int row = 1; row <= 10; ++row) {
      const int32_t e = (Paging.LeaderPage - 1) * 10 + row;
      if (e <= count) {
        const int32_t slot = order[size_t(e - 1)];
        const CompType& comp = Race.Comps[slot];
        SetCellIfChanged(0, row, QString::number(CalcRank(comp, slot, run)));
        SetCellIfChanged(1, row, comp.Bib);
        SetCellIfChanged(2, row, QStringLiteral(" ") + FormatCompName(comp));
        SetCellIfChanged(3, row, FormatResult(comp, run).trimmed());
        SetRowFontColor(row, DSFadeColour(DSHalfSecondsSinceFinish(comp)));
      } else {
        // Rows past the end are blanked, or the previous page's entries would stay on a short last
        // page.
        for (int c = 0; c < 4; ++c) SetCellIfChanged(c, row, {});
      }
    }
    Paging.LeaderCounter -= 1;
  } catch (...) {
    LogCurrentException(kUnit, 3);
  }
}

// ---------------------------------------------------------------- posting board

TDSPostingBoard::TDSPostingBoard() {
  LeadersGrid.SetFixedRows(1);
  SKLabel.SetText(QStringLiteral("Presented by:"));
  CreditLabel.SetText(QStringLiteral("Designed by:"));
  // The credit pair must start in the opposite state to the SK pair: LeadersTimerTimer flips all
  // four at once, so they take turns just while their states differ.
  CreditLabel.Visible = false;
  CreditImage.Visible = false;
}

void TDSPostingBoard::FormCreate() {
  try {
    DSFormat = 1;
    const int widths[] = {50, 285, 70, 125, 40, 125, 40, 135, 50};
    const QStringList headings = {QStringLiteral("Bib"),   QStringLiteral(" Name"), QStringLiteral("Class"),
                                  QStringLiteral("Run 1"), QStringLiteral("Rnk"),   QStringLiteral("Run 2"),
                                  QStringLiteral("Rnk"),   QStringLiteral("Final"), QStringLiteral("Rnk")};
    for (int i = 0; i < 9; ++i) {
      LeadersGrid.SetCell(i, 0, headings[i]);
      LeadersGrid.SetCell(11 + i, 0, headings[i]);
      LeadersGrid.SetColWidth(i, widths[i]);
      // Columns 0 to 8 are the left half, 11 to 19 the right, and 9 and 10 a gap of 6 + 4. The
      // right half's Final column is narrower by those 10, so the whole stays at twice the left
      // half: 920 + 10 + 910 = 1840.
      LeadersGrid.SetColWidth(11 + i, i == 7 ? 125 : widths[i]);
    }
    LeadersGrid.SetColWidth(9, 6);
    LeadersGrid.SetColWidth(10, 4);
    RaceNameLabel.SetText({});
  } catch (...) {
    LogCurrentException(kPBUnit, 1);
  }
}

void TDSPostingBoard::FormShow() {
  Paging = TDSPaging{};
  CreditCounter = 0;
}

void TDSPostingBoard::SetDSFormat(int32_t format) {
  DSFormat = format;
  const QString run1 = format == 2 ? RaceOptions.Course1Edit + QLatin1Char(' ') : QStringLiteral("Run 1");
  const QString run2 = format == 2 ? RaceOptions.Course2Edit + QLatin1Char(' ') : QStringLiteral("Run 2");
  for (int c : {0, 11}) {
    LeadersGrid.SetCell(c + 3, 0, run1);
    LeadersGrid.SetCell(c + 5, 0, run2);
  }
}

bool TDSPostingBoard::SetPBCell(int col, int row, const QString& text) {
  QString t = text.trimmed();
  if (t == QLatin1String("DNS")) t.clear();
  return LeadersGrid.SetCell(col, row, t);
}

bool TDSPostingBoard::IsOnSingleCourse(const QString& bib) {
  if (!TimingScreenShowing(TimingScreen::SingleCourse)) return false;
  const TextGrid& grid = SingleCourse.OnCourseGrid;
  for (int row = 0; row < grid.RowCount(); ++row)
    if (grid.Cell(0, row) == bib) return true;
  return false;
}

bool TDSPostingBoard::IsOnDualCourse(int32_t course, const QString& bib) {
  // The hook is tested before it is called, so while none is set nobody counts as on a dual
  // course.
  if (!TimingScreenShowing(TimingScreen::DualCourse) || !DualCourseScreenHooks.OnCourseBib) return false;
  for (int row : {7, 5, 3, 1})
    if (DualCourseScreenHooks.OnCourseBib(course, row) == bib) return true;
  return false;
}

void TDSPostingBoard::fillHalfRow(int c, int row, int32_t slot) {
  const CompType& comp = Race.Comps[slot];
  SetPBCell(c, row, comp.Bib);
  SetPBCell(c + 1, row, QStringLiteral(" ") + FormatCompName(comp));
  SetPBCell(c + 2, row, PBTeamInsteadOfClass ? comp.Team : comp.Class);
  // A run under way is marked DNF until it ends; the board shows it blank.
  auto runCell = [&](int col, QString result, int32_t rank, bool underWay) {
    result = result.trimmed();
    if (result == QLatin1String("DNF") && underWay) result.clear();
    SetPBCell(col, row, result);
    SetPBCell(col + 1, row, RankCell(rank));
  };
  if (DSFormat == 2) {
    for (int32_t course = 1; course <= 2; ++course) {
      const bool underWay = CourseRunCount(comp, course) == 1 && IsOnDualCourse(course, comp.Bib);
      // Course 1 fills c + 3 with its rank in c + 4, course 2 fills c + 5 and c + 6; SetDSFormat
      // puts the headings in the same columns.
      runCell(c + 1 + 2 * course, FormatCourseResult(comp, course, 1), CalcCourseRank(comp, slot, course, 1),
              underWay);
    }
  } else {
    const int32_t n = TimeRecordCount(comp);
    for (int32_t run = 1; run <= 2; ++run) {
      // The latest run alone can be under way, so a DNF from run 1 stays visible while run 2 is on
      // course.
      const bool underWay = n == run && IsOnSingleCourse(comp.Bib);
      runCell(c + 1 + 2 * run, FormatResult(comp, run), CalcRank(comp, slot, run), underWay);
    }
  }
  SetPBCell(c + 7, row, FormatResult(comp, kFinalRun).trimmed());
  SetPBCell(c + 8, row, RankCell(CalcRank(comp, slot, kFinalRun)));
  SetHalfRowFontColor(c, row, DSFadeColour(DSHalfSecondsSinceFinish(comp)));
}

void TDSPostingBoard::LeadersTimerTimer() {
  try {
    // The single-course screen has precedence when both show. With neither showing, the format
    // stays as it was.
    if (TimingScreenShowing(TimingScreen::SingleCourse)) {
      if (DSFormat != 1) SetDSFormat(1);
    } else if (TimingScreenShowing(TimingScreen::DualCourse) && DSFormat != 2) {
      SetDSFormat(2);
    }
    RaceNameLabel.SetText(RaceOptions.HeaderLine1);
    const QString classHeading = PBTeamInsteadOfClass ? QStringLiteral("Team") : QStringLiteral("Class");
    LeadersGrid.SetCell(2, 0, classHeading);
    LeadersGrid.SetCell(13, 0, classHeading);
    if (++CreditCounter >= 60) {
      for (DSLabel* l : {&SKLabel, &SKImage, &CreditLabel, &CreditImage}) l->Visible = !l->Visible;
      CreditCounter = 0;
    }
    // Worked out anew on each tick, so added or changed bibs find their place by themselves.
    // Unlike the leaders list, it takes in competitors without a result.
    const std::vector<int32_t> order = PostingBoardOrder();
    const int32_t count = int32_t(order.size());
    const int32_t pages = count == 0 ? 1 : (count - 1) / kPBPerPage + 1;
    Paging.Step(pages, count, kPBPerPage, 60, 1);
    PageLabel.SetText(DSPageLabelText(Paging.LeaderPage, pages));
    ResultsCacheScope cache;
    for (int i = 1; i <= kPBPerPage; ++i) {
      const int32_t e = (Paging.LeaderPage - 1) * kPBPerPage + i;
      const int c = i <= 25 ? 0 : 11;
      // Entry 26 of a page starts the right half, at row 1 and column 11.
      const int row = i <= 25 ? i : i - 25;
      if (e <= count)
        fillHalfRow(c, row, order[size_t(e - 1)]);
      else
        for (int col = c; col <= c + 8; ++col) SetPBCell(col, row, {});
    }
    Paging.LeaderCounter -= 1;
  } catch (...) {
    LogCurrentException(kPBUnit, 2);
  }
}
