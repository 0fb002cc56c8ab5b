/*
 * Carries out the competitor commands on the global Race, whose regular competitors sit in slots 1
 * to Race.NumComps, slot 0 being unused here. Ranges are inclusive, and a command either clips
 * them to that list or refuses them. Question functions only build text, while the commands change
 * records directly and in several cases stamp them so that the backup check and the live-results
 * send notice. Bib assignment works in two stages: TAssignBibsList keeps a list of candidates
 * filled up as items are unchecked, and AssignBibs then writes the checked ones. Sorting goes
 * through a table from menu item names to ready-bound routines.
 */
#include "mainwindow/CompCommands.h"

#include <algorithm>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/Sort.h"
#include "platform/Dialogs.h"

CompCommandHooksType CompCommandHooks;

const char* const kBlockEditTimeHint = "hh:mm:ss.ttt or subset, or without puntuation as hhmmsshh";

namespace {
const QString kUnit = QStringLiteral("Main");
constexpr int32_t kListedInQuestion = 15;

bool isStar(const QString& t) { return t == QLatin1String("*"); }

// The integer a bib item stands for: its text up to the first blank, so
// that a tag is ignored.
int32_t bibValue(const QString& text) {
  const auto blank = text.indexOf(QLatin1Char(' '));
  return StrToIntSafe(blank < 0 ? text : text.left(blank));
}
}  // namespace

// ================================================================ deleting

QString CompetitorListText(int32_t first, int32_t last) {
  QString text;
  try {
    first = std::max<int32_t>(first, 1);
    last = std::min<int32_t>(last, Race.NumComps);
    // Counted after clipping, so the total names only competitors that exist. A range of 20 lists
    // 15 and then gives the total 20; a range wholly outside the list leaves the text empty.
    const int32_t count = last - first + 1;
    for (int32_t i = first; i <= last && i < first + kListedInQuestion; ++i)
      text += QStringLiteral("bib  ") + PadRight(Race.Comps[i].Bib, 5) + FormatCompName(Race.Comps[i]) +
              QLatin1Char('\r');
    if (count > kListedInQuestion)
      text += QStringLiteral(".\r.\r.\r") + QStringLiteral("A total of ") + QString::number(count) +
              QStringLiteral(" Competitors") + QLatin1Char('\r');
  } catch (...) {
    LogCurrentException(kUnit, 2600);
  }
  return text;
}

QString SingleCompetitorQuestion(int32_t slot, const QString& question) {
  // The bound is kNumCompSlots and not NumComps, so a slot past the end of the list but within
  // that bound still gets the bib and name in front.
  if (slot < 1 || slot > kNumCompSlots) return question;
  const CompType& c = Race.Comps[slot];
  return QStringLiteral("Bib ") + c.Bib + QStringLiteral(", ") + FormatCompName(c) + QStringLiteral("\r\r") + question;
}

QString DeleteBlockQuestion(int32_t first, int32_t last) {
  return CompetitorListText(first, last) + QLatin1Char('\r') +
         QStringLiteral("Are you sure you want to delete these competitors ?");
}

QString ClearTimesBlockQuestion(int32_t first, int32_t last) {
  return CompetitorListText(first, last) + QStringLiteral("\r\r") +
         QStringLiteral("Remove all results for these competitors?");
}

void DeleteComp(int32_t Index) { DeleteComps(Index, 1); }

// Works in a fixed order: note the ids, close the gap, clear the freed slots, then lower NumComps.
// The earlier steps rely on the old NumComps.
void DeleteComps(int32_t first, int32_t count) {
  try {
    if (first < 1 || first > Race.NumComps || count < 1) return;
    // A bad first slot is refused, but a count that runs too far is cut: with 10 competitors,
    // first 9 and count 5 delete slots 9 and 10.
    count = std::min(count, Race.NumComps - first + 1);
    const int32_t last = first + count - 1;
    for (int32_t i = first; i <= last; ++i) {
      // The ids must be noted before the records are overwritten by the move below. Each is
      // preceded by a bar.
      Race.SKDeletions += QLatin1Char('|') + Race.Comps[i].SKID;
      ClearCompResults(Race.Comps[i]);
    }
    // One pass for the whole block: deleting the top slot count times would
    // move the rest of the list count times.
    CompType* comps = Race.Comps;
    // Deleting 3..5 of 10 moves slots 6..10 to 3..7. The ranges may overlap; a forward move is
    // right because the destination lies before the source.
    std::move(comps + last + 1, comps + Race.NumComps + 1, comps + first);
    // The slots at the end still hold moved-from records, 8..10 in that example, and are cleared
    // so that nothing remains past the new end of the list.
    for (int32_t i = Race.NumComps - count + 1; i <= Race.NumComps; ++i) ClearCompetitor(comps[i]);
    Race.NumComps -= count;
    // With nobody left, one marker takes the place of the whole list of ids.
    if (Race.NumComps == 0) Race.SKDeletions = QStringLiteral("|AllDeleted");
  } catch (...) {
    LogCurrentException(kUnit, 2601);
  }
}

// Both ends are clipped first, so a range wholly outside the list clears nothing.
void ClearCompsResults(int32_t first, int32_t last) {
  first = std::max<int32_t>(first, 1);
  last = std::min<int32_t>(last, Race.NumComps);
  for (int32_t i = first; i <= last; ++i) ClearCompResults(Race.Comps[i]);
}

void HideComps(int32_t first, int32_t last) {
  try {
    first = std::max<int32_t>(first, 1);
    last = std::min<int32_t>(last, Race.NumComps);
    // Going from the bottom keeps the numbers of the slots still to do valid when hiding a record
    // moves the ones below it up.
    for (int32_t i = last; i >= first; --i) {
      const int32_t before = Race.NumHiddenComps;
      HideCompetitor(Race, i);
      // The race changed: the backup check and the live-results send look
      // at the latest stamp.
      if (Race.NumHiddenComps > before) StampCompetitor(Race.HiddenComps[Race.NumHiddenComps]);
    }
  } catch (...) {
    LogCurrentException(kUnit, 2602);
  }
}

void DeleteAllHidden() {
  try {
    // Clears the whole array and not just the part in use, so no old record remains behind the
    // count.
    for (int32_t i = 1; i <= kMaxHiddenCompetitors; ++i) ClearCompetitor(Race.HiddenComps[i]);
    Race.NumHiddenComps = 0;
    // No competitor is left to stamp, but the race file changed: the
    // backup check looks at the latest stamp.
    LastChangeStamp = ReadPerformanceCounter();
  } catch (...) {
    LogCurrentException(kUnit, 2603);
  }
}

int32_t FindCompetitorSlot(const QString& text) {
  try {
    // Without this test an empty text would match an empty bib, or the first last name, since
    // every string starts with the empty one.
    if (text.isEmpty()) return 0;
    // The bibs are searched through the whole list before any name, so an exact bib in a late slot
    // wins over a name match in an early one.
    for (int32_t i = 1; i <= Race.NumComps; ++i)
      if (Race.Comps[i].Bib.toUpper() == text) return i;
    for (int32_t i = 1; i <= Race.NumComps; ++i)
      if (Race.Comps[i].LastName.toUpper().startsWith(text)) return i;
  } catch (...) {
    LogCurrentException(kUnit, 2604);
  }
  return 0;
}

// ================================================================ moving

bool MoveCompetitors(int32_t first, int32_t last, int32_t target) {
  try {
    if (first < 1 || last > Race.NumComps || first > last) return false;
    // NumComps + 1 is allowed and means behind the last competitor.
    if (target < 1 || target > Race.NumComps + 1) return false;
    if (target >= first && target <= last) return false;
    // The same order as carrying each competitor along by neighbour swaps,
    // in a number of swaps that does not grow with the distance times the
    // block.
    CompType* comps = Race.Comps;
    // Only the slots between the block and the target shift. In A B C D E, moving 2..3 to target 6
    // rotates slots 2..5 into A D E B C; moving 4..5 to target 2 gives the same order by the other
    // branch.
    if (target > last)
      std::rotate(comps + first, comps + last + 1, comps + target);
    else
      std::rotate(comps + target, comps + first, comps + last + 1);
    return true;
  } catch (...) {
    LogCurrentException(kUnit, 2605);
    return false;
  }
}

// ================================================================ block edit

QStringList BlockEditIntermediatesItems() {
  QStringList items{QString(), QStringLiteral("No Intermediates"), QStringLiteral("1 Intermediate")};
  for (int n = 2; n <= 10; ++n) items << QString::number(n) + QStringLiteral(" Intermediates");
  return items;
}

// Trims the caller's text in place. The milliseconds are thrown away, since this is only a check;
// ApplyBlockEdit parses the text again.
bool BlockEditTimeText(QString& text, bool messages) {
  text = text.trimmed();
  if (text.isEmpty() || isStar(text)) return true;
  int32_t ms = 0;
  return TimeTextToMs(text, ms, messages);
}

// Applies one set of field texts to every competitor in the clipped range. Fields are independent,
// so a value that is not usable leaves its own field alone and the rest are still written.
void ApplyBlockEdit(const BlockEditValuesType& v, int32_t first, int32_t last, bool uscsa) {
  try {
    first = std::max<int32_t>(first, 1);
    last = std::min<int32_t>(last, Race.NumComps);
    auto setText = [](QString& field, const QString& raw) {
      const QString t = raw.trimmed();
      if (isStar(t))
        field.clear();
      else if (!t.isEmpty())
        field = t;
    };
    // The member pointer chooses which time of the first run is set, so one routine serves both
    // the assigned and the actual start. A competitor without runs gets one first, even when the
    // text is "*".
    auto setTime = [](CompType& c, const QString& raw, int32_t TimeType::* member) {
      QString t = raw.trimmed();
      if (t.isEmpty()) return;
      if (c.Results.empty()) AppendTimeRecord(c);
      if (isStar(t)) {
        c.Results[0].*member = 0;
        return;
      }
      int32_t ms = 0;
      // Parsed without messages; a text that is no time leaves the old value.
      if (TimeTextToMs(t, ms, false)) c.Results[0].*member = ms;
    };
    const QString cls = v.Class.trimmed();
    const QString state = v.State.trimmed();
    const QString age = v.Age.trimmed();
    for (int32_t s = first; s <= last; ++s) {
      CompType& c = Race.Comps[s];
      if (isStar(cls))
        c.Class.clear();
      else if (!cls.isEmpty()) {
        // With uscsa set, classes A and B go only to competitors with a Member entry; the others
        // in the range keep their class while their remaining fields are still edited.
        const bool memberOnly = uscsa && (cls == QLatin1String("A") || cls == QLatin1String("B"));
        if (!memberOnly || !c.Member.isEmpty()) c.Class = cls;
      }
      setText(c.Team, v.Team);
      for (int n = 1; n <= 6; ++n) setText(c.Custom(n), v.Custom[n]);
      setText(c.Address.Zip, v.Zip);
      setText(c.Address.City, v.City);
      setText(c.Address.Country, v.Country);
      setText(c.Gender, v.Gender);
      setText(c.Distance, v.Distance);
      // Only the first two characters are stored: "Vermont" would become "Ve".
      if (isStar(state))
        c.Address.State.clear();
      else if (!state.isEmpty())
        c.Address.State = state.left(2);
      if (isStar(age)) {
        c.Age = 0;
      } else {
        // A text that reads as 0 counts as no change, so "*" is the way to reset an age to 0.
        const int32_t n = StrToIntSafe(age);
        if (n != 0) c.Age = n;
      }
      setTime(c, v.AssignedStart, &TimeType::AssignedStart);
      setTime(c, v.StartTOD, &TimeType::Start);
      if (v.IntermediatesIndex > 0) c.NumIntermediates = v.IntermediatesIndex - 1;
    }
    StampCompetitorRange(Race.Comps, first, last);
  } catch (...) {
    LogCurrentException(QStringLiteral("BlockEdit"), 1);
  }
}

// ================================================================ time entry

int32_t EnterManualResult(const QString& bib, bool course2, const QString& result) {
  try {
    int32_t slot = 0;
    // Puts the competitor's slot into the reference argument; 0 there means that there is nobody
    // to give the result to.
    AddCompetitor(bib, slot);
    if (slot == 0) return 0;
    CompType& c = Race.Comps[slot];
    const int32_t n = AppendTimeRecord(c);
    // AppendTimeRecord returns the run's number counted from 1, hence n - 1 below. On 0 the slot
    // is still returned, but no result is written and nothing is stamped.
    if (n == 0) return slot;
    TimeType& run = c.Results[size_t(n - 1)];
    run.Course = course2 ? 1 : 0;
    QString text = result.toUpper();
    // Rewrites the text in place, so the comparisons below and the number are taken from the
    // converted text.
    ResultTextToMsText(text);
    if (text == QLatin1String("DNF")) {
      run.Status = StatusDNF;
    } else if (text == QLatin1String("DSQ")) {
      run.Status = StatusDSQ;
    } else {
      const int32_t ms = StrToIntSafe(text);
      // Start is 0, so Finish holds the run's length: 65000 is a run of 65 seconds. Zero or
      // unreadable text leaves the new run's status and times as they were appended, and the
      // competitor is stamped all the same.
      if (ms > 0) {
        run.Status = StatusTime;
        run.Start = 0;
        run.Finish = ms;
      }
    }
    StampCompetitor(c);
    return slot;
  } catch (...) {
    LogCurrentException(QStringLiteral("TimeEntry"), 1);
    return 0;
  }
}

// ================================================================ bibs

void TAssignBibsList::readOutside() {
  outside_.clear();
  for (int32_t i = 1; i <= Race.NumComps; ++i)
    if (i < Start || i > Fini) outside_.insert(Race.Comps[i].Bib);
}

void TAssignBibsList::RefreshBibList() {
  try {
    Items.clear();
    // Must come before the rebuild, which tests each new bib against this set.
    readOutside();
    RebuildBibList();
  } catch (...) {
    LogCurrentException(QStringLiteral("AssignBibs"), 1);
  }
}

// Works in two steps on a bib worn outside the block. The first test tags it silently, "7"
// becoming "7 *", so the list can grow past it without a message. When the operator then checks
// the tagged item, the blank in its text is found and the warning names bib 7.
bool TAssignBibsList::IsBibAvailable(int32_t i) {
  if (i < 0 || i >= int32_t(Items.size())) return false;
  BibListItem& item = Items[size_t(i)];
  const auto blank = item.Text.indexOf(QLatin1Char(' '));
  if (blank >= 0) {
    MessageDlg(item.Text.left(blank) + QStringLiteral("\r\r") + QString::fromLatin1(kBibTakenOutside),
               TMsgDlgType::mtWarning, mbOK);
    return false;
  }
  if (outside_.contains(item.Text)) {
    item.Text += QStringLiteral(" *");
    NoteShown = true;
    return false;
  }
  return true;
}

// Counts the checked items. With test set, an item that cannot be given is unchecked and not
// counted, which is how a tagged item the operator has just checked loses its mark again.
int32_t TAssignBibsList::passingChecked(bool test) {
  int32_t c = 0;
  for (int32_t i = 0; i < int32_t(Items.size()); ++i) {
    if (!Items[size_t(i)].Checked) continue;
    if (test && !IsBibAvailable(i))
      Items[size_t(i)].Checked = false;
    else
      ++c;
  }
  return c;
}

// Extends the list until as many items are checked as the block has slots. Bibs in use stay in it,
// tagged and unchecked. With FirstBib 1, three slots and bib 2 worn outside, the items become 1,
// "2 *", 3 and 4, with 1, 3 and 4 checked.
void TAssignBibsList::RebuildBibList() {
  try {
    const int32_t need = Need();
    // The checked items that passed stay passing while the list grows (the
    // race does not change under the dialog), so they are tested once.
    int32_t c = passingChecked(true);
    while (c < need) {
      const QString text = Items.empty() ? FirstBib : QString::number(bibValue(Items.back().Text) + 1);
      // Added unchecked, because the test below may tag the item; it is checked and counted only
      // after passing.
      Items.push_back({text, false});
      if (IsBibAvailable(int32_t(Items.size()) - 1)) {
        Items.back().Checked = true;
        ++c;
      }
    }
    // Reached when the operator checks a skipped bib again: with 1, 3 and 4 checked for three
    // slots, checking 2 makes four, and 4 is dropped from the end.
    if (c > need && !Items.empty()) Items.pop_back();
  } catch (...) {
    LogCurrentException(QStringLiteral("AssignBibs"), 2);
  }
}

void TAssignBibsList::SetChecked(int32_t i, bool checked) {
  if (i < 0 || i >= int32_t(Items.size())) return;
  Items[size_t(i)].Checked = checked;
  RebuildBibList();
}

void TAssignBibsList::UncheckParity(bool odd) {
  try {
    // The list grows inside the loop, since each rebuild appends a replacement that may have the
    // unwanted parity too. The index and the size read anew on each pass reach those items, where
    // an iterator could become invalid. Removing odd bibs from 1, 2, 3 ends with 2, 4 and 6
    // checked.
    for (size_t i = 0; i < Items.size(); ++i) {
      if (!Items[i].Checked) continue;
      const bool isOdd = (bibValue(Items[i].Text) % 2) != 0;
      if (isOdd != odd) continue;
      Items[i].Checked = false;
      RebuildBibList();
    }
  } catch (...) {
    LogCurrentException(QStringLiteral("AssignBibs"), 3);
  }
}

QString TAssignBibsList::LastBibText() const {
  return QStringLiteral("Last Bib   ") + (Items.empty() ? QString() : Items.back().Text);
}

// Unchecked items use up no slot, so the checked bibs land on consecutive competitors. A rebuild
// leaves tagged items unchecked, which keeps the " *" out of the stored bibs.
void TAssignBibsList::AssignBibs() const {
  try {
    int32_t slot = Start;
    for (const BibListItem& item : Items) {
      if (!item.Checked) continue;
      if (slot > Race.NumComps || slot < 1) break;
      Race.Comps[slot].Bib = item.Text;
      StampCompetitor(Race.Comps[slot]);
      ++slot;
    }
  } catch (...) {
    LogCurrentException(QStringLiteral("AssignBibs"), 4);
  }
}

// ================================================================ starts

int32_t AssignedStartInterval(const QString& choice, int32_t custom) {
  if (choice == QLatin1String("15 Seconds")) return 15'000;
  if (choice == QLatin1String("45 Seconds")) return 45'000;
  if (choice == QLatin1String("Minute")) return 60'000;
  if (choice == QLatin1String("Custom")) return custom == 0 ? kDefaultAssignedInterval : custom;
  // Takes "30 Seconds" as well as names that are not known.
  return kDefaultAssignedInterval;
}

// Two per interval, 30000 ms apart from 0, give 0, 0, 30000, 30000, 60000 for five competitors.
// The sum is kept in 64 bits and clipped only when stored, so a long list stops at the largest
// 32-bit value instead of wrapping, and a negative interval stops at 0.
std::vector<int32_t> AssignedStartTimes(int32_t startTime, int32_t interval, int32_t perInterval, int32_t count) {
  std::vector<int32_t> times;
  if (count < 1) return times;
  times.reserve(size_t(count));
  int64_t t = startTime;
  int32_t countdown = perInterval;
  for (int32_t k = 0; k < count; ++k) {
    times.push_back(int32_t(std::clamp<int64_t>(t, 0, INT32_MAX)));
    if (countdown == 1) {
      t += interval;
      countdown = perInterval;
    } else {
      --countdown;
    }
  }
  return times;
}

QString AssignedStartsQuestion(int32_t count, const QString& firstText, int32_t lastTime) {
  return QStringLiteral("Assigned Times will be set for ") + QString::number(count) + QStringLiteral(" Competitors") +
         QLatin1Char('\r') + QStringLiteral("First competitor  ") + firstText + QLatin1Char('\r') +
         QStringLiteral("Last competitor  ") + TrimText(MsToTimeText(lastTime, 12, 3));
}

void ApplyAssignedStarts(int32_t first, const std::vector<int32_t>& times) {
  try {
    for (size_t k = 0; k < times.size(); ++k) {
      const int32_t s = first + int32_t(k);
      // Skips a slot outside the list without stopping, so the remaining times still go to the
      // slots they were computed for.
      if (s < 1 || s > Race.NumComps) continue;
      CompType& c = Race.Comps[s];
      if (c.Results.empty()) AppendTimeRecord(c);
      // Tested again because appending may not have produced a run.
      if (c.Results.empty()) continue;
      c.Results[0].AssignedStart = times[k];
      StampCompetitor(c);
    }
  } catch (...) {
    LogCurrentException(QStringLiteral("AssignedStarts"), 1);
  }
}

QString CopyPublishedQuestion(int32_t first, int32_t last, int32_t gridLastRow) {
  // Only the wording depends on the grid's last row. Rows 3..7 are called "the 5 selected".
  const QString scope = (first == 1 && last == gridLastRow)
                            ? QStringLiteral("all")
                            : QStringLiteral("the ") + QString::number(last - first + 1) + QStringLiteral(" selected");
  return QStringLiteral("Copy the Published Start time to the Actual Start time\rfor ") + scope +
         QStringLiteral(" competitors");
}

void CopyPublishedToActual(int32_t first, int32_t last) {
  first = std::max<int32_t>(first, 1);
  last = std::min<int32_t>(last, Race.NumComps);
  for (int32_t s = first; s <= last; ++s) {
    // Caught per competitor, so a failure is logged and the rest of the range is still copied.
    try {
      CompType& c = Race.Comps[s];
      if (c.Results.empty()) continue;
      TimeType& run = c.Results[0];
      run.Start = run.AssignedStart;
      // A disqualification stands, and a run with a finish time keeps its status.
      if (run.Status != StatusDSQ && run.Finish == 0) run.Status = StatusDNF;
      StampCompetitor(c);
    } catch (...) {
      LogCurrentException(kUnit, 2606);
    }
  }
}

// ================================================================ sort menu

const std::vector<SortMenuEntry>& SortMenuTable() {
  using Range = std::function<void(int32_t, int32_t)>;
  // This and the next four makers turn sort routines with different parameters into one shape that
  // takes just a slot range. The fixed arguments are captured by value, because the returned
  // functions live on in the static table after the makers are gone.
  auto by = [](void (*f)(int32_t, int32_t, bool), bool asc) -> Range {
    return [f, asc](int32_t a, int32_t b) { f(a, b, asc); };
  };
  auto custom = [](int n, bool asc) -> Range { return [n, asc](int32_t a, int32_t b) { SortByCustom(n, a, b, asc); }; };
  auto run = [](int32_t r, bool asc) -> Range {
    return [r, asc](int32_t a, int32_t b) { SortByRunTime(r, a, b, asc); };
  };
  auto speed = [](int32_t trap, bool fastest) -> Range {
    return [trap, fastest](int32_t a, int32_t b) { SortBySpeed(a, b, trap, fastest); };
  };
  auto ofRun1 = [](void (*f)(int32_t, int32_t, int32_t, bool), bool asc) -> Range {
    return [f, asc](int32_t a, int32_t b) { f(1, a, b, asc); };
  };
  // Built on the first call and shared afterwards, so the returned reference stays valid. The
  // names are lookup keys that must match the menu items letter for letter; tidying a spelling
  // such as "Descening1" here alone would stop that item from being found.
  static const std::vector<SortMenuEntry> table = {
      {"Ascending1", by(SortByBib, true)},
      {"Descending1", by(SortByBib, false)},
      {"Ascending5", by(SortByClass, true)},
      {"Descending5", by(SortByClass, false)},
      {"Ascending9", by(SortByTeam, true)},
      {"Descending9", by(SortByTeam, false)},
      {"Ascending10", by(SortByTeamRank, true)},
      {"Descending10", by(SortByTeamRank, false)},
      {"Ascending2", by(SortByName, true)},
      {"Descending2", by(SortByName, false)},
      {"Ascending21", by(SortByMember, true)},
      {"Descening1", by(SortByMember, false)},
      {"Ascending19", by(SortByGender, true)},
      {"Descending18", by(SortByGender, false)},
      {"Ascending20", by(SortByDistance, true)},
      {"Descending19", by(SortByDistance, false)},
      {"Ascending4", by(SortByAge, true)},
      {"Descending4", by(SortByAge, false)},
      {"Ascending11", by(SortByCity, true)},
      {"Descending11", by(SortByCity, false)},
      {"Ascending3", custom(1, true)},
      {"Descending3", custom(1, false)},
      {"Ascending6", custom(2, true)},
      {"Descending6", custom(2, false)},
      {"Ascending8", custom(3, true)},
      {"Descending8", custom(3, false)},
      {"Ascending13", custom(4, true)},
      {"Descending12", custom(4, false)},
      {"Ascending14", custom(5, true)},
      {"Descending13", custom(5, false)},
      {"Ascending15", custom(6, true)},
      {"Descending14", custom(6, false)},
      {"Ascending22", by(SortByNumberOfRuns, true)},
      {"Descending20", by(SortByNumberOfRuns, false)},
      {"Ascending16", ofRun1(SortByAssignedStart, true)},
      {"Descending15", ofRun1(SortByAssignedStart, false)},
      {"Ascending12", run(1, true)},
      {"WorsttoBest1", run(1, false)},
      {"BesttoWorst1", run(2, true)},
      {"WorsttoBest2", run(2, false)},
      {"Ascending7", run(kFinalRun, true)},
      {"Descending7", run(kFinalRun, false)},
      {"FastesttoSlowest1", speed(1, true)},
      {"SlowesttoFastest1", speed(1, false)},
      {"FastesttoSlowest2", speed(2, true)},
      {"LowesttoFastest1", speed(2, false)},
      {"Ascending17", ofRun1(SortByStartTime, true)},
      {"Descending16", ofRun1(SortByStartTime, false)},
      {"Ascending18", ofRun1(SortByFinishTime, true)},
      {"Descending17", ofRun1(SortByFinishTime, false)},
      {"ReverseCurrentOrder1", [](int32_t a, int32_t b) { ReverseRange(a, b); }},
      {"Random1", [](int32_t a, int32_t b) { ShuffleRange(a, b); }},
  };
  return table;
}

// The name must match exactly, including case. A sort that throws is logged and also gives False,
// so False does not always mean an unknown name.
bool RunSortMenuItem(const QString& action, int32_t first, int32_t last) {
  try {
    for (const SortMenuEntry& e : SortMenuTable()) {
      if (action != QLatin1String(e.Action)) continue;
      e.Sort(first, last);
      return true;
    }
  } catch (...) {
    LogCurrentException(kUnit, 2607);
  }
  return false;
}
