#pragma once
// Team scoring: once a second (the main window's TeamTimer) one pass scores
// the teams of the block by the chosen method and writes every competitor's
// own score, its team's total and its team's rank into its TeamScore. The
// U.S. Ski & Snowboard points are computed for their report only, and the
// ghost competitors for short teams are added on the operator's command.
//
// Scores are whole numbers: points x 1000 (a shared place gives half
// points), times in ms or places; kNoTeamScore is no score.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/RaceOptions.h"

// The items of TeamScoringMethodItems(), by index.
inline constexpr int32_t kTeamMethodMichigan = 1;
inline constexpr int32_t kTeamMethodMinnesota = 2;
inline constexpr int32_t kTeamMethodPACRAT = 5;
inline constexpr int32_t kTeamMethodNH = 6;
inline constexpr int32_t kTeamMethodColorado = 7;
inline constexpr int32_t kTeamMethodNYSec2 = 8;
inline constexpr int32_t kTeamMethodMN2 = 9;
inline constexpr int32_t kTeamMethodUSSA = 10;
inline constexpr int32_t kTeamMethodMaine = 11;

// The slowest counted "A" time of the last USCSA pass and its ghost time
// (110 % of it), ms.
extern int32_t USCSASlowestTime;
extern int32_t USCSAGhostTime;

// What a pass shows on the window; unset does nothing.
struct TeamScoringHooksType {
  std::function<void(const QString&)> SetUSCSAGhostLabel;
};
extern TeamScoringHooksType TeamScoringHooks;

// One timer tick: skipped while a file operation runs or while busy is
// set; otherwise sets busy, runs the pass and clears busy however the pass
// ends. A failure inside the pass is logged (unit "Main").
void TeamTimerPass(bool& busy);
// The pass itself, without the guards.
void TeamScoringPass();

// The panel that explains a method; "GenericTeamPanel" for 0 and 11.
QString TeamMethodPanelName(int32_t method);
// The ten method panels that start-up hides.
const QStringList& TeamMethodPanelNames();
// The points table button is of use for the scoring text.
bool ScoringTextUsesPoints(const QString& scoringText);
// What choosing a method presets; false when it presets nothing.
// Maine: 200..1 points, "Total Points", 4 scorers. Michigan and Minnesota
// switch to "Rank by Class" unless a race file is being read.
void ApplyTeamMethodPresets(RaceOptionsType& options, bool readingRaceFile);

// The ghost buttons show for "Total Time" of the best 4 with include rule 1
// on a class beginning with "V".
bool NJGhostsButtonVisible(const RaceOptionsType& options);
// Adds the ghosts of short teams; their number. Ghosts already added
// count as finishers.
int32_t AddNJGhosts();
QString NJGhostsInfoText();

// The U.S. Ski & Snowboard team points over the list slots first..last
// (format 0 participation, 1 performance; the best n competitors count).
// Leaves the slots sorted by team, members by final result.
void ComputeUssaTeamScores(int32_t first, int32_t last, int32_t format, int32_t n);
