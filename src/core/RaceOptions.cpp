/*
 * Holds the single race options record and supplies the captions its controls offer. Some options
 * are kept as an item's position and others as its caption, so the order of the first kind of list
 * and the wording of the second both carry meaning. The reset for a new race takes its team
 * scoring texts from the first caption of the matching list, which keeps the record and the
 * control in step. Each list is built on its first call and then handed out by reference.
 */
#include "core/RaceOptions.h"

#include <QTime>

RaceOptionsType RaceOptions;

bool& RaceOptionsType::CustomUsed(int n) {
  switch (n) {
    case 2:
      return Custom2Used;
    case 3:
      return Custom3Used;
    case 4:
      return Custom4Used;
    case 5:
      return Custom5Used;
    case 6:
      return Custom6Used;
    default:
      return Custom1Used;
  }
}

// The cast lets both overloads share one switch. The shared one only picks a member and writes
// nothing, so a const record stays unchanged.
bool RaceOptionsType::CustomUsed(int n) const { return const_cast<RaceOptionsType*>(this)->CustomUsed(n); }

QString& RaceOptionsType::CustomEdit(int n) {
  switch (n) {
    case 2:
      return Custom2Edit;
    case 3:
      return Custom3Edit;
    case 4:
      return Custom4Edit;
    case 5:
      return Custom5Edit;
    case 6:
      return Custom6Edit;
    default:
      return Custom1Edit;
  }
}

// The result refers into this record: it shows later changes and must not outlive the record.
const QString& RaceOptionsType::CustomEdit(int n) const { return const_cast<RaceOptionsType*>(this)->CustomEdit(n); }

void ResetRaceOptionsForNewRace(RaceOptionsType& o) {
  o.FileNameLabel.clear();
  o.RaceTypeRadio = kRaceTypeDual;
  o.SingleCourseOptionsRadio = 1;
  o.DualCourseOptionsRadio = 1;
  o.XCCourseOptionsRadio = 0;
  o.RanksByRunRadio = 0;
  o.USCSACheckBox = false;
  o.HeaderLine1.clear();
  o.HeaderLine2.clear();
  o.HeaderLine3.clear();
  // These go on even where the struct's own initial value is off, as for address, city and age, so
  // a new race has more fields in use than a fresh record.
  o.ClassUsed = o.TeamUsed = o.AddressUsed = o.CityUsed = o.StateUsed = true;
  o.ZipUsed = o.CountryUsed = o.EMailUsed = o.AgeUsed = true;
  for (int n = 1; n <= 6; ++n) {
    o.CustomUsed(n) = false;
    o.CustomEdit(n).clear();
  }
  o.TeamScoringCheckBox = false;
  // Kept as text, so each default must be an item of its list: "Total Time", "2", "1" and "begins
  // with".
  o.TeamScoreTotalAverageCombo = TeamScoreTotalAverageItems().first();
  o.TeamScoreNumCompsCombo = TeamScoreNumCompsItems().first();
  o.TeamScoreAtLeastCompsCombo = TeamScoreAtLeastCompsItems().first();
  o.TeamScoreClassOptionCombo = TeamScoreClassOptionItems().first();
  o.TeamScoreAtLeastComps2Combo = TeamScoreAtLeastCompsItems().first();
  o.TeamScoreClassOption2Combo = TeamScoreClassOptionItems().first();
  o.TeamScoreIncludeCheckBox = false;
  o.TeamScoreInclude2CheckBox = false;
  o.TeamScoreMatchEdit.clear();
  o.TeamScoreMatch2Edit.clear();
  // Must agree with the team scoring check box, which was cleared above.
  o.TeamScoreControlsEnabled = false;
  o.StartTimePicker = QDateTime(QDate(2000, 1, 1), QTime(12, 0));
  o.SKSendDataCheckbox = true;
  o.SKSuspendSending = false;
}

namespace {
QStringList numberItems(int from, int to) {
  QStringList l;
  // Both ends are included: 2 to 30 gives 29 items. A start above the end gives an empty list.
  for (int i = from; i <= to; ++i) l << QString::number(i);
  return l;
}
}  // namespace

const QStringList& RaceTypeRadioItems() {
  // The positions must match kRaceTypeSingle (0), kRaceTypeDual (1) and kRaceTypeXC (2).
  static const QStringList l{"Single Course", "Dual Course", "XC/MTB/Running"};
  return l;
}

const QStringList& SingleCourseOptionsRadioItems() {
  // The record keeps the position, so an item put in anywhere but at the end would change the
  // meaning of values already stored.
  static const QStringList l{"none",
                             "Combined of 2 runs (first 2 if more than 2)",
                             "Best of 2 runs (first 2)",
                             "Best out of all runs",
                             "Combined of best 2",
                             "Average of best 2",
                             "Combined of best 3",
                             "Average of best 3",
                             "Combined of best 4",
                             "Average of best 4",
                             "Best of runs 1 && 2 + best of runs 3 && 4",
                             "One Run Race"};
  return l;
}

const QStringList& DualCourseOptionsRadioItems() {
  static const QStringList l{"none",
                             "Combined of first run on each course",
                             "Combined of best run on each course",
                             "Combined of best 2 on each course",
                             "Best result from either course",
                             "Combined of best 2 on either course"};
  return l;
}

const QStringList& XCCourseOptionsRadioItems() {
  static const QStringList l{"none", "Combined of first 2 results", "Best of first 2 results",
                             "Combined of first 3 results"};
  return l;
}

const QStringList& RanksByRunRadioItems() {
  static const QStringList l{"Rank calculated within each run", "Rank calculated across all runs"};
  return l;
}

const QStringList& RankByClassRadioItems() {
  static const QStringList l{"Overall Rank", "Rank by Class"};
  return l;
}

const QStringList& NameFormatRadioItems() {
  static const QStringList l{"First Last", "Last First"};
  return l;
}

const QStringList& IntermediatesComboBoxItems() {
  static const QStringList l = [] {
    QStringList r{"No Intermediates", "1 Intermediate"};
    // The first two items are written out because their wording differs; with them, an item's
    // position equals its number of intermediates, 0 to 10.
    for (int i = 2; i <= 10; ++i) r << QString::number(i) + " Intermediates";
    return r;
  }();
  return l;
}

const QStringList& TeamScoringMethodItems() {
  // Positions 0, 3 and 4 must stay in step with the kTeamMethod constants.
  static const QStringList l{"User Defined Team Scoring",
                             "Michigan Team Scoring",
                             "Minnesota Team Scoring",
                             "Oregon Team Scoring (OISRA)",
                             "USCSA Team Scoring",
                             "PACRAT Scoring",
                             "New Hampshire HS Scoring",
                             "Colorado HS Scoring",
                             "New York Sec. 2 Scoring",
                             "MN Team Scoring #2",
                             "U.S. Ski & Snowboard Team Scoring",
                             "Maine HS Team Scoring"};
  return l;
}

const QStringList& TeamScoreTotalAverageItems() {
  // The record keeps the caption itself, so even the double blanks are part of the value.
  static const QStringList l{"Total Time", "Average Time", "Total Points  (see below)", "Average Points  (see below)",
                             "Lowest Total of Place"};
  return l;
}

const QStringList& TeamScoreNumCompsItems() {
  static const QStringList l = numberItems(2, 30) << QStringLiteral("ALL");
  return l;
}

const QStringList& TeamScoreAtLeastCompsItems() {
  static const QStringList l = numberItems(1, 30);
  return l;
}

const QStringList& TeamScoreClassOptionItems() {
  static const QStringList l{"begins with", "ends with", "is", "includes"};
  return l;
}

// The box can stay ticked in a race of another type, so the type is tested too. A new race becomes
// dual course and keeps the box as it was.
bool IsRollingDragRace() { return RaceOptions.RaceTypeRadio == kRaceTypeDual && RaceOptions.RollingDragRaceCheckBox; }
