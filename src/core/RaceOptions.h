#pragma once
// The race-wide options: race type, final-result method, rank options,
// which competitor fields are used, course names, header lines, team
// scoring and the live-results listing choices. The main window's controls
// edit this one record (each field is named after the control that shows
// it); the race file keeps it, and the result rules, screens and reports
// read it, so no core routine ever needs a window to know them.
//
// Radio groups and item-index lists hold the item index; lists whose race
// file element is a text hold the text, as the controls do.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

struct RaceOptionsType {
  // The race file in use; empty while the race has no file yet.
  QString FileNameLabel;

  QDate RaceDatePicker;       // the race date; start-up sets today
  QDateTime StartTimePicker;  // only the time of day matters
  QString HeaderLine1;        // the race name
  QString HeaderLine2;
  QString HeaderLine3;

  int32_t RaceTypeRadio = 1;             // RaceTypeRadioItems()
  int32_t SingleCourseOptionsRadio = 1;  // SingleCourseOptionsRadioItems()
  int32_t DualCourseOptionsRadio = 1;    // DualCourseOptionsRadioItems()
  int32_t XCCourseOptionsRadio = 0;      // XCCourseOptionsRadioItems(); not used for results
  int32_t RanksByRunRadio = 0;           // 0 within each run, 1 across all runs
  int32_t RankByClassRadio = 0;          // 0 overall, 1 by class
  int32_t NameFormatRadio = 0;           // 0 "First Last", 1 "Last First"

  QString Course1Edit = QStringLiteral("Red");
  QString Course2Edit = QStringLiteral("Blue");

  // Optional fields of the competitor editor.
  bool ClassUsed = true;
  bool TeamUsed = true;
  bool AddressUsed = false;
  bool CityUsed = false;
  bool StateUsed = false;
  bool ZipUsed = false;
  bool CountryUsed = false;
  bool EMailUsed = false;
  bool AgeUsed = false;
  bool GenderUsed = false;
  bool DistanceUsed = false;
  bool BirthdateUsed = false;
  bool MemberUsed = false;
  bool Custom1Used = false;
  bool Custom2Used = false;
  bool Custom3Used = false;
  bool Custom4Used = false;
  bool Custom5Used = false;
  bool Custom6Used = false;
  QString Custom1Edit;  // the column captions of the six custom fields
  QString Custom2Edit;
  QString Custom3Edit;
  QString Custom4Edit;
  QString Custom5Edit;
  QString Custom6Edit;

  // Cross-country: the default number of intermediates, as the text of one
  // of IntermediatesComboBoxItems().
  QString IntermediatesComboBox = QStringLiteral("No Intermediates");
  bool CanoeSlalomCheckBox = false;
  bool RollingDragRaceCheckBox = false;
  bool USCSACheckBox = false;
  // The member number in place of the hometown; not kept in the race file.
  bool USCSAShowNumCheckBox = false;

  // Team scoring.
  bool TeamScoringCheckBox = false;
  int32_t TeamScoringMethodCombo = 0;  // TeamScoringMethodItems()
  QString TeamScoreTotalAverageCombo = QStringLiteral("Total Time");
  QString TeamScoreNumCompsCombo = QStringLiteral("2");
  bool TeamScoreIncludeCheckBox = false;
  QString TeamScoreAtLeastCompsCombo = QStringLiteral("1");
  QString TeamScoreClassOptionCombo = QStringLiteral("begins with");
  QString TeamScoreMatchEdit;
  bool TeamScoreInclude2CheckBox = false;
  QString TeamScoreAtLeastComps2Combo = QStringLiteral("1");
  QString TeamScoreClassOption2Combo = QStringLiteral("begins with");
  QString TeamScoreMatch2Edit;
  // Whether the team-score lists, edits and their labels can be used; the
  // team scoring check box's handler switches it.
  bool TeamScoreControlsEnabled = false;

  // Live results.
  bool SKSendDataCheckbox = true;
  bool SKSuspendSending = false;
  QString SKResortEdit;
  QString RTCountryCombo;
  QString RTStateCombo;
  QString SKLeftLogoCombo;
  QString SKRightLogoCombo;
  QString SKTeamColumnCombo;
  QString SKClassColumnCombo;

  // Custom field n (1..6); any other n gives field 1.
  bool& CustomUsed(int n);
  bool CustomUsed(int n) const;
  QString& CustomEdit(int n);
  const QString& CustomEdit(int n) const;
};

extern RaceOptionsType RaceOptions;

// The defaults of a new race. What a new race keeps of the race before it
// (name format, rank by class, gender/distance/member/birth date fields,
// canoe slalom, rolling drag race, course names, team method, the
// live-results place and logos, race date) is left as it is.
void ResetRaceOptionsForNewRace(RaceOptionsType& options);

// The item captions of the option controls, in item order ("&&" is one "&").
const QStringList& RaceTypeRadioItems();
const QStringList& SingleCourseOptionsRadioItems();
const QStringList& DualCourseOptionsRadioItems();
const QStringList& XCCourseOptionsRadioItems();
const QStringList& RanksByRunRadioItems();
const QStringList& RankByClassRadioItems();
const QStringList& NameFormatRadioItems();
const QStringList& IntermediatesComboBoxItems();
const QStringList& TeamScoringMethodItems();
const QStringList& TeamScoreTotalAverageItems();
const QStringList& TeamScoreNumCompsItems();
const QStringList& TeamScoreAtLeastCompsItems();
const QStringList& TeamScoreClassOptionItems();

// Race types and the team methods the result rules look at.
inline constexpr int32_t kRaceTypeSingle = 0;
inline constexpr int32_t kRaceTypeDual = 1;
inline constexpr int32_t kRaceTypeXC = 2;
inline constexpr int32_t kTeamMethodUserDefined = 0;
inline constexpr int32_t kTeamMethodOregon = 3;
inline constexpr int32_t kTeamMethodUSCSA = 4;

// A dual course race run as a rolling drag race.
bool IsRollingDragRace();
