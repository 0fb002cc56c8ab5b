#pragma once
// The race in memory: the one global Race with every competitor, every run,
// the race notes, the intermediate and speed-trap set-up and the race's
// live-results registration; the slot discipline of competitors (regular
// slots 1..NumComps packed, forerunner slots 5050 down to 5001 for bibs
// beginning with "F", hidden competitors), the change stamps that drive
// backups, and the small operations on competitors and runs that every
// other part of the program uses. All arrays count from 1 (element 0 is
// never used). Every routine catches its own errors, logs them (unit
// "GeneralLib") and returns its neutral result.

#include <QChar>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int32_t kMaxCompetitors = 5000;  // regular slots 1..5000
inline constexpr int32_t kNumCompSlots = 5050;    // with the forerunner slots
inline constexpr int32_t kFirstForerunnerSlot = 5001;
inline constexpr int32_t kMaxHiddenCompetitors = 5050;
inline constexpr int32_t kFinalRun = 9999;  // stands for the final result

// Run status codes. The timing screens mark a run under way with a code of
// their own: StatusDNF on the single-course and cross-country screens,
// StatusDNS on the dual-course and drag screens.
inline constexpr int32_t StatusNone = 0;
inline constexpr int32_t StatusTime = 1;
inline constexpr int32_t StatusDNF = 2;
inline constexpr int32_t StatusDNS = 3;
inline constexpr int32_t StatusDSQ = 4;
inline constexpr int32_t StatusUnderWaySingle = StatusDNF;
inline constexpr int32_t StatusUnderWayDual = StatusDNS;

// One run; plain data, copied as a whole.
struct TimeType {
  int32_t Status = 0;
  int32_t Course = 0;  // 0 course 1 (left), 1 course 2 (right)
  int32_t Start = 0;
  int32_t Finish = 0;
  int32_t AssignedStart = 0;
  // The PC's time of day when the start came in; drives running clocks.
  int32_t SystemStart = 0;
  int32_t Int1 = 0, Int2 = 0, Int3 = 0, Int4 = 0, Int5 = 0;  // -1 = missed
  int32_t Int6 = 0, Int7 = 0, Int8 = 0, Int9 = 0, Int10 = 0;
  int32_t StartOfSpeed1 = 0, StartOfSpeed2 = 0, StartOfSpeed3 = 0;
  int32_t EndOfSpeed1 = 0, EndOfSpeed2 = 0, EndOfSpeed3 = 0;  // rolling drag: 1 is the run's start
  int64_t MicroStartOfSpeed1 = 0, MicroStartOfSpeed2 = 0, MicroStartOfSpeed3 = 0;
  int64_t MicroEndOfSpeed1 = 0, MicroEndOfSpeed2 = 0, MicroEndOfSpeed3 = 0;
  int32_t Penalty = 0;  // ms, added to the run time; may be negative

  // Indexed access: intermediates 1..10, traps 1..3. Any other number
  // gives a scratch value that reads as 0 and whose writes are dropped.
  int32_t& Int(int n);
  int32_t Int(int n) const;
  int32_t& StartOfSpeed(int n);
  int32_t StartOfSpeed(int n) const;
  int32_t& EndOfSpeed(int n);
  int32_t EndOfSpeed(int n) const;
  int64_t& MicroStartOfSpeed(int n);
  int64_t MicroStartOfSpeed(int n) const;
  int64_t& MicroEndOfSpeed(int n);
  int64_t MicroEndOfSpeed(int n) const;
};

// The runs of one competitor, run n at index n - 1.
using TimeArrayType = std::vector<TimeType>;

struct AddressType {
  QString Address;
  QString City;
  QString State;  // two-letter code
  QString Zip;
  QString Country;
  QString EMail;
};

// What team scoring writes into each competitor once a second; never saved.
// These are the competitor's team points (Score), team total (Total), team
// rank (Rank), run 1 and run 2 counted (Counted, Run2Counted) and members
// used (NumUsed): one copy only.
struct TeamScoreType {
  int32_t Score = 0;         // points x 1000, ms or a place; 0x7FFFFFFF = no score
  int32_t Total = 0;         // the team's total in the same unit
  int32_t Rank = 0;          // the team's rank; 0 = not ranked
  bool Counted = false;      // counted for the team (Oregon: run 1 counted)
  bool Run2Counted = false;  // Oregon: run 2 counted
  int32_t NumUsed = 0;       // USCSA: members counted
  int32_t PlacePoints = 0;   // USCSA: the team's place points
  int32_t PlaceInTeam = 0;   // place within its own team by final result
};
inline constexpr int32_t kNoTeamScore = 0x7FFFFFFF;

struct CompType {
  QString Bib;  // unique, compared without case; "F..." is a forerunner
  QString FirstName;
  QString LastName;
  QChar Initial;  // null = none
  AddressType Address;
  QString Gender;
  QString Distance;
  QString Birthdate;  // "mm/dd/yyyy" as entered
  QString Member;
  int32_t Age = 0;
  QString Class;
  QString Team;
  QString Custom1, Custom2, Custom3, Custom4, Custom5, Custom6;
  int32_t NumIntermediates = 0;  // own number of intermediates 0..10
  TimeArrayType Results;
  TeamScoreType TeamScore;
  int32_t USSAPoints = 0;
  int32_t USSATeamTotal = 0;
  int32_t USSATeamRank = 0;
  bool USSACounted = false;
  int64_t ChangeStamp = 0;
  // 1 belongs to the cross-country screen, 2..5 to the team results report;
  // never saved.
  int32_t ScratchValues[6] = {};
  QString SKSent;
  QString SKToSend;
  QString SKRSent;
  QString SKRToSend;
  QString SKID;
  QString SKLoginName;
  int32_t SKLoginID = 0;

  // Custom field n (1..6); any other n gives field 1.
  QString& Custom(int n);
  const QString& Custom(int n) const;
};

struct NotesType {
  QString Page1, Page2, Page3, Page4, Page5;
  int32_t CurrentPage = 0;  // 0-based page shown last
};

struct IntermediatesDataType {
  int32_t NumIntermediates = 0;  // 0..6
  // Minimum times to each intermediate, whole seconds.
  int32_t IntermediateMinTime1 = 0, IntermediateMinTime2 = 0, IntermediateMinTime3 = 0, IntermediateMinTime4 = 0,
          IntermediateMinTime5 = 0, IntermediateMinTime6 = 0, IntermediateMinTime7 = 0, IntermediateMinTime8 = 0,
          IntermediateMinTime9 = 0, IntermediateMinTime10 = 0;
  int32_t NumST = 0;                                    // speed traps 0..3
  int32_t STDistanceUnits = 0;                          // 0 feet, 1 meters
  int32_t STSpeedUnits = 0;                             // 0 mph, 1 km/h
  int32_t STLength1 = 0, STLength2 = 0, STLength3 = 0;  // hundredths of the unit
  QString STDescription1, STDescription2, STDescription3;
  int32_t STMinTime1 = 0, STMinTime2 = 0, STMinTime3 = 0;  // seconds
  int32_t STMinSpeed1 = 0, STMinSpeed2 = 0, STMinSpeed3 = 0;
  int32_t STMaxSpeed1 = 0, STMaxSpeed2 = 0, STMaxSpeed3 = 0;

  // Indexed access: minimum times 1..10, traps 1..3; other numbers give a
  // scratch value as in TimeType.
  int32_t& IntermediateMinTime(int n);
  int32_t IntermediateMinTime(int n) const;
  int32_t& STLength(int n);
  int32_t STLength(int n) const;
  QString& STDescription(int n);
  const QString& STDescription(int n) const;
  int32_t& STMinTime(int n);
  int32_t STMinTime(int n) const;
  int32_t& STMinSpeed(int n);
  int32_t STMinSpeed(int n) const;
  int32_t& STMaxSpeed(int n);
  int32_t STMaxSpeed(int n) const;
};

using CompArrayType = CompType[kNumCompSlots + 1];

struct RaceType {
  CompArrayType Comps;  // 1..NumComps regular, 5001..5050 forerunners
  int32_t NumComps = 0;
  CompType HiddenComps[kMaxHiddenCompetitors + 1];
  int32_t NumHiddenComps = 0;
  QString USCSARaceCode;
  QString USCSARaceType;
  NotesType Notes;
  IntermediatesDataType Intermediates;
  bool RTSendRace = false;
  int32_t RTRaceID = 0;  // 0 = not registered
  QString SKRaceKey;     // 32 lower-case hex digits
  QString RTRaceIDtwo;   // 15 random letters
  QString SKRaceSent;    // SHA-256 of the last acknowledged race header, hex
  QString SKOnCourseSent;
  QString SKDeletions;  // "|" + SKID per deleted competitor, or "|AllDeleted"
};

extern RaceType Race;
extern int64_t LastChangeStamp;
extern int64_t LastBackupStamp;

// What the core cannot do itself when a race is cleared: the windows that
// show the race install these at start-up. Unset hooks do nothing.
struct RaceWindowHooksType {
  std::function<void()> ClearRawDataMemo;
  std::function<void(const IntermediatesDataType&)> IntermediatesToControls;
  // Show or hide the live-results controls and lay the window out again
  // for the race header.
  std::function<void()> RaceHeaderChanged;
  std::function<bool()> NotesFormShowing;
  std::function<void(const NotesType&)> LoadNotesForm;
  std::function<void(NotesType&)> SaveNotesForm;
};
extern RaceWindowHooksType RaceWindowHooks;

// A 64-bit count that only ever goes up, in place of the high-resolution
// performance counter: two calls never give the same value.
int64_t ReadPerformanceCounter();

// The live-results request generation: raised whenever the race is replaced,
// so that a reply to an older request is dropped. Returns the new value.
extern std::atomic<int32_t> RaceGeneration;
int32_t NewRaceGeneration();

// Competitor slots
bool FindCompetitorByBib(const QString& bib, int32_t& slot);
void AddCompetitor(const QString& bib, int32_t& slot);
void ClearCompetitor(CompType& comp);
void SwapCompetitors(CompArrayType& comps, int32_t i, int32_t j);
void HideCompetitor(RaceType& race, int32_t slot);
void ExposeCompetitor(RaceType& race, int32_t hiddenSlot);
void ExposeAllCompetitors(RaceType& race);
bool IsGroupedByClass(const CompArrayType& comps, int32_t first, int32_t last);
int32_t CountTeamMembers(const RaceType& race, const QString& team);
void StampCompetitor(CompType& comp);
void StampCompetitorRange(CompArrayType& comps, int32_t first, int32_t last);
void ClearCompTeamScore(CompType& comp);
void ClearCompTeamScore(TeamScoreType& score);

// Runs
int32_t AppendTimeRecord(CompType& comp);
int32_t TimeRecordCount(const CompType& comp);
int32_t CourseRunCount(const CompType& comp, int32_t course);
// The run number of the k-th run on the course (k = 9999: the last); 0 when none.
int32_t CourseRunIndex(const CompType& comp, int32_t course, int32_t k);
int32_t RunNumberOnCourse(const CompType& comp, int32_t index0);
void ClearTimeRecord(TimeType& run);
bool IsTimeRecordEmpty(const TimeType& run);
int32_t LastIntermediateNumber(const TimeType& run);
void ClearCompResults(CompType& comp);
void SetResultFromText(TimeType& run, const QString& text);

// Race
void ClearRace(RaceType& race);
void ResetSKRaceState(RaceType& race);
// True when the key has exactly 32 characters, each 0-9 or a-f: the form the
// live-results service hands out, checked wherever a stored key is trusted.
bool IsValidRaceKey(const QString& key);
void EnsureRaceIDtwo(RaceType& race);
// Five letters, each drawn uniformly from "A".."Z" and "a".."z".
QString RandomLetters();
void IntermediatesToControls(const IntermediatesDataType& data);
void LoadNotesForm(const NotesType& notes);
void SaveNotesForm(NotesType& notes);

// Display texts of a competitor
QString FormatCompName(const CompType& comp);
QString FormatCompNameFit(const CompType& comp, int32_t maxLength);
QString FormatCityState(const AddressType& address);

// Start-up
// The folder of the digital-scoreboard logo pictures, inside the current
// folder.
QString DSLogosFolder();
// Once, when the main window is first shown and the data folder has been
// read: makes the current folder and its logo folder, proves that files can
// be written there (else tells the operator and asks the program to end),
// clears the race and loads the settings and the current race.
void InitDataFolderAndDefaults();
