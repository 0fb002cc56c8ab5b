/*
 * Scores teams by the chosen method and writes totals, ranks and star marks back into the
 * competitors of the global race. A pass copies the options, gives each competitor of the block a
 * score, groups the members by team (for some methods by class too), adds up the ones that count,
 * then sorts and ranks the teams. Oregon follows a path of its own, built on single runs. Scores
 * are milliseconds or points times 1000, so half points stay whole numbers. Apart from the pass
 * stand the New Jersey ghosts, which add competitors to the race, and the U.S. Ski & Snowboard
 * scores, which reorder its slots.
 */
#include "reports/TeamScoring.h"

#include <QHash>
#include <algorithm>
#include <tuple>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Lib.h"
#include "core/RaceFile.h"
#include "core/Results.h"
#include "core/Sort.h"
#include "reports/PACRATPoints.h"
#include "core/PointsSystem.h"
#include "reports/PrintReport.h"
#include "reports/USCSALib.h"

// Slowest time counted for a USCSA team, in milliseconds. Each pass sets it to 0 first, and the
// groups raise it as they are scored.
int32_t USCSASlowestTime = 0;
// Derived from the slowest time once all the groups are scored; passes for other methods leave the
// last value standing.
int32_t USCSAGhostTime = 0;
TeamScoringHooksType TeamScoringHooks;

namespace {
const char* const kUnit = "Main";
// Marks a competitor without a time when times are scored, and a team without a valid total while
// teams are sorted. It must never be added to a total, so the counting loops skip it.
constexpr int32_t MAXINT = kNoTeamScore;

void setGhostLabel(const QString& text) {
  if (TeamScoringHooks.SetUSCSAGhostLabel) TeamScoringHooks.SetUSCSAGhostLabel(text);
}

// One team group of a pass.
struct TeamDataType {
  // Stays true unless the method's requirements are missed; an invalid team gets no rank, except
  // under USCSA, which doesn't look at it.
  bool Valid = true;
  int32_t Total = 0;
  int32_t Rank = 0;
  QString Name;
  // Holds the class text of the group's best member, not a gender; the sorts and ranks by class
  // compare it.
  QString Sex;
  // Scores of the first members who did not count, used to break ties between equal totals. Which
  // of them is filled depends on the method.
  int32_t Score4th = 0, Score5th = 0, Score6th = 0;
  int32_t Best3 = 0;
  int32_t NumUsed = 0;
  int32_t USCSAPlacePoints = 0;
  std::vector<int32_t> Members;  // list slots, best score first
};

// The caller passes u already in upper case. For "includes" the class is searched with a star put
// in front, so "*J" finds a J at the start of the class, while "J" finds it anywhere.
bool classMatchesText(const QString& cls, const QString& u, const QString& condition) {
  const QString c = cls.toUpper();
  if (condition == QLatin1String("begins with")) return c.left(u.size()) == u;
  if (condition == QLatin1String("ends with")) return c.right(u.size()) == u;
  if (condition == QLatin1String("is")) return c == u;
  // An empty text occurs nowhere, as the program has always read it.
  if (condition == QLatin1String("includes")) return !u.isEmpty() && (QLatin1Char('*') + c).contains(u);
  return false;
}

// One scoring run, used once and thrown away. The options are copied so the settings stay the same
// throughout, and o_ must stay declared before M_, which is initialized from it.
class Pass {
 public:
  Pass() : o_(RaceOptions), M_(o_.TeamScoringMethodCombo) {}
  void Run();

 private:
  const RaceOptionsType o_;
  const int32_t M_;
  // First and last slot of the block, both included; slots count from 1.
  int32_t B1_ = 1, B2_ = 0;
  std::vector<int32_t> final_;  // [slot] the final result of 1..NumComps
  std::vector<TeamDataType> teams_;

  CompType& comp(int32_t slot) { return Race.Comps[slot]; }
  bool userDefined() const { return M_ == kTeamMethodUserDefined || M_ == kTeamMethodMaine; }
  bool timeScoring() const { return userDefined() && o_.TeamScoreTotalAverageCombo.contains(QLatin1String("Time")); }
  bool placeScoring() const { return userDefined() && o_.TeamScoreTotalAverageCombo == QLatin1String("Lowest Total of Place"); }
  bool allScorers() const { return o_.TeamScoreNumCompsCombo == QLatin1String("ALL"); }
  // True where the lower score wins. Both the order of members within a team and the order of
  // teams depend on it, so a new method has to be placed on the right side here.
  bool ascending() const {
    return M_ == kTeamMethodMichigan || M_ == kTeamMethodUSCSA || M_ == kTeamMethodNYSec2 || timeScoring() || placeScoring();
  }
  // For these methods a team has one entry for each class it has members in, instead of a single
  // entry.
  bool groupsByClass() const {
    return M_ == kTeamMethodMichigan || M_ == kTeamMethodMinnesota || M_ == kTeamMethodNYSec2;
  }

  // For each slot of the block, the place of its text among the distinct
  // texts of the block, in text order.
  template <typename Text>
  std::vector<int32_t> textOrder(Text text) {
    QHash<QString, int32_t> ids;
    QStringList distinct;
    for (int32_t i = B1_; i <= B2_; ++i)
      if (!ids.contains(text(comp(i)))) {
        // The 0 is only a placeholder; the real place is filled in after the distinct texts are
        // sorted.
        ids.insert(text(comp(i)), 0);
        distinct << text(comp(i));
      }
    std::sort(distinct.begin(), distinct.end());
    for (qsizetype k = 0; k < distinct.size(); ++k) ids[distinct[k]] = int32_t(k);
    // Indexed by slot minus B1_, so the first entry belongs to the first slot of the block.
    std::vector<int32_t> out;
    out.reserve(size_t(B2_ - B1_ + 1));
    for (int32_t i = B1_; i <= B2_; ++i) out.push_back(ids.value(text(comp(i))));
    return out;
  }
  void placesInTeam();
  void scoreCompetitors();
  void scoreGroup(TeamDataType& d);
  bool classMatches(TeamDataType& d, int32_t count, const QString& condition, const QString& match, int32_t& k);
  // Sets the mark that keeps a member from being counted twice; the test for it is left to the
  // caller.
  void take(TeamDataType& d, int32_t slot) {
    comp(slot).TeamScore.Counted = true;
    d.Total += comp(slot).TeamScore.Score;
  }
  void uscsaGhosts();
  void sortTeams();
  void ranksAndWriteBack();
  void oregon();
};

void Pass::Run() {
  B1_ = StartOfBlock();
  B2_ = std::min(EndOfBlock(), Race.NumComps);
  // Runs before the check for team scoring, so genders are brought into the USCSA form even when
  // no teams are scored. Only competitors that really change are stamped.
  if (o_.USCSACheckBox) {
    for (int32_t i = B1_; i <= B2_; ++i) {
      CompType& c = comp(i);
      const QString g = USCSAGender(c.Gender);
      if (g != c.Gender) {
        c.Gender = g;
        StampCompetitor(c);
      }
    }
  }
  USCSASlowestTime = 0;
  if (!(o_.TeamScoringCheckBox && M_ == kTeamMethodUSCSA)) setGhostLabel(QString());
  if (!o_.TeamScoringCheckBox || Race.NumComps < 2) {
    // Clears the whole race, not just the block, so no total from an earlier pass stays visible.
    for (int32_t i = 1; i <= Race.NumComps; ++i) ClearCompTeamScore(comp(i));
    return;
  }
  ResultsCacheScope scope;
  // One entry more than there are competitors, so a slot number is the index directly and entry 0
  // stays unused.
  final_.assign(size_t(Race.NumComps + 1), 0);
  for (int32_t i = 1; i <= Race.NumComps; ++i) final_[size_t(i)] = CalcResultTime(comp(i), kFinalRun);
  if (M_ == kTeamMethodOregon) {
    oregon();
    return;
  }
  // Has to come before the competitors are scored, because the points of these two methods depend
  // on the place within the team.
  if (M_ == kTeamMethodNH || M_ == kTeamMethodColorado) placesInTeam();
  scoreCompetitors();

  std::vector<int32_t> order;
  for (int32_t i = B1_; i <= B2_; ++i) order.push_back(i);
  const bool up = ascending(), byClass = groupsByClass();
  // Classes and teams as their places in text order, so the sort compares
  // numbers; the order is the same as comparing the texts themselves.
  const std::vector<int32_t> teamKey = textOrder([](const CompType& c) -> const QString& { return c.Team; });
  const std::vector<int32_t> classKey = textOrder([](const CompType& c) -> const QString& { return c.Class; });
  auto key = [&](const std::vector<int32_t>& v, int32_t slot) { return v[size_t(slot - B1_)]; };
  // The three stable sorts (score, then team, then class) leave the order
  // by class, team and score: one stable sort on that key is the same.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    if (byClass && key(classKey, a) != key(classKey, b)) return key(classKey, a) < key(classKey, b);
    if (key(teamKey, a) != key(teamKey, b)) return key(teamKey, a) < key(teamKey, b);
    const int32_t x = comp(a).TeamScore.Score, y = comp(b).TeamScore.Score;
    return up ? x < y : x > y;
  });
  // The sort has put each group side by side, so a group ends at the first slot with another team
  // or class. The leading slot matches itself, so the inner loop moves on by at least one and the
  // outer loop ends.
  for (size_t k = 0; k < order.size();) {
    TeamDataType d;
    const int32_t lead = order[k];
    d.Name = comp(lead).Team;
    d.Sex = comp(lead).Class;
    while (k < order.size() && key(teamKey, order[k]) == key(teamKey, lead) &&
           (!byClass || key(classKey, order[k]) == key(classKey, lead)))
      d.Members.push_back(order[k++]);
    scoreGroup(d);
    teams_.push_back(std::move(d));
  }
  // The ghost time needs the slowest time over all teams, so it waits for the last group; it
  // changes the totals, so it must come before the sort.
  if (M_ == kTeamMethodUSCSA) uscsaGhosts();
  sortTeams();
  ranksAndWriteBack();
}

// Each competitor's place within its own team by final result, over the
// whole race (1 = fastest of the team, 0 = no result).
void Pass::placesInTeam() {
  // Collects the times of each team, sorts them and looks up each competitor's own time. Equal
  // times share the better place: 50000, 51000, 51000, 53000 give places 1, 2, 2, 4.
  QHash<QString, std::vector<int32_t>> finals;
  for (int32_t i = 1; i <= Race.NumComps; ++i)
    if (final_[size_t(i)] != 0) finals[comp(i).Team].push_back(final_[size_t(i)]);
  for (auto& v : finals) std::sort(v.begin(), v.end());
  for (int32_t i = 1; i <= Race.NumComps; ++i) {
    CompType& c = comp(i);
    ClearCompTeamScore(c);
    const int32_t t = final_[size_t(i)];
    if (t == 0) continue;
    const std::vector<int32_t>& v = finals[c.Team];
    c.TeamScore.PlaceInTeam = int32_t(std::lower_bound(v.begin(), v.end(), t) - v.begin()) + 1;
  }
}

void Pass::scoreCompetitors() {
  const bool overall = o_.RankByClassRadio == 0;
  // The field of a competitor: its class, or everyone with "Overall Rank".
  auto field = [&](const CompType& c) { return overall ? QString() : c.Class; };
  // Counts everyone in the field, with or without a time; Michigan and Minnesota points are built
  // on this size.
  QHash<QString, int32_t> fieldSize;
  // How many share a final time within a field, which is what splits the points of a tie.
  QHash<QString, QHash<int32_t, int32_t>> sameTime;
  for (int32_t i = B1_; i <= B2_; ++i) {
    const QString f = field(comp(i));
    ++fieldSize[f];
    if (final_[size_t(i)] != 0) ++sameTime[f][final_[size_t(i)]];
  }
  // The scoring racers of New Hampshire (places 1..4 in their team) and
  // Colorado (1..3), by final result.
  std::vector<int32_t> scoring;
  // Racers beyond this place in their own team score nothing and don't push the others down
  // either, since they are left out of the list of scoring racers.
  const int32_t maxPlaceInTeam = M_ == kTeamMethodNH ? 4 : 3;
  if (M_ == kTeamMethodNH || M_ == kTeamMethodColorado) {
    for (int32_t i = B1_; i <= B2_; ++i) {
      const int32_t p = comp(i).TeamScore.PlaceInTeam;
      if (p >= 1 && p <= maxPlaceInTeam && final_[size_t(i)] != 0) scoring.push_back(final_[size_t(i)]);
    }
    std::sort(scoring.begin(), scoring.end());
  }
  QHash<QString, int32_t> starters;
  const int32_t maxRank = placeScoring() ? MaxRank(Race, kFinalRun) : 0;

  for (int32_t i = B1_; i <= B2_; ++i) {
    CompType& c = comp(i);
    // New Hampshire and Colorado were cleared when the places in the team were set; clearing again
    // here would wipe those places.
    if (M_ != kTeamMethodNH && M_ != kTeamMethodColorado) ClearCompTeamScore(c);
    const int32_t t = final_[size_t(i)];
    int32_t& s = c.TeamScore.Score;
    // Only asked for a competitor with a time, so the count is at least 1 and the tie terms below
    // never turn negative.
    auto ties = [&] { return sameTime[field(c)][t]; };  // this one included
    switch (M_) {
      case kTeamMethodUserDefined:
      case kTeamMethodMaine:
        if (timeScoring()) s = t == 0 ? MAXINT : t;
        else if (placeScoring()) {
          const int32_t r = CalcRankInBlock(c, i, kFinalRun);
          // A competitor without a rank gets one place more than the worst rank of the race, so it
          // can still be counted, but as the worst score.
          s = r != 0 ? r : maxRank + 1;
        } else {
          const int32_t r = CalcRankInBlock(c, i, kFinalRun);
          // Ranks beyond the points table, and no rank at all, give 0 points.
          s = r >= 1 && r <= kPointsPlaces ? PointsOfPlace(r) * 1000 : 0;
        }
        break;
      case kTeamMethodMichigan:
      case kTeamMethodNYSec2:
        // Without a time the score is one place behind the whole field: 11000 in a field of 10. A
        // tie takes the mean of the places it covers: two racers at rank 3 get 3000 + 500 = 3500
        // each, halfway between 3 and 4.
        if (t == 0) s = (fieldSize[field(c)] + 1) * 1000;
        else s = CalcRankInBlock(c, i, kFinalRun) * 1000 + (ties() - 1) * 500;
        break;
      case kTeamMethodMinnesota:
        if (t == 0) s = 0;
        else s = (fieldSize[field(c)] - CalcRankInBlock(c, i, kFinalRun) + 1) * 1000 - (ties() - 1) * 500;
        break;
      case kTeamMethodUSCSA:
        s = t == 0 ? MAXINT : t;
        break;
      case kTeamMethodPACRAT: {
        // The zero character keeps class and gender apart, so "AB" with "C" and "A" with "BC" give
        // different keys. The starters are counted once for each key and then reused.
        const QString key = c.Class + QChar(0) + c.Gender;
        auto it = starters.find(key);
        if (it == starters.end()) it = starters.insert(key, CountClassStarters(Race, c.Class, c.Gender));
        const int32_t rank = CalcClassRank(c, i, kFinalRun);
        // The points are looked up only when both the number of starters and the rank are in
        // range; otherwise the score is 0.
        s = *it >= 1 && *it <= kPACRATSize && rank >= 1 ? GetPACRATPoints(*it, rank) * 1000 : 0;
        break;
      }
      case kTeamMethodNH:
      case kTeamMethodColorado: {
        const int32_t p = c.TeamScore.PlaceInTeam;
        if (t == 0 || p < 1 || p > maxPlaceInTeam) {
          s = 0;
          break;
        }
        const auto lo = std::lower_bound(scoring.begin(), scoring.end(), t);
        const auto hi = std::upper_bound(scoring.begin(), scoring.end(), t);
        // Place among the scoring racers only. With 60000, 61000, 61000, 62000 a time of 61000
        // gives P = 2 and equal = 2, so New Hampshire awards (101 - 2) * 1000 - 500 = 98500 and
        // Colorado 58500.
        const int32_t P = int32_t(lo - scoring.begin()) + 1;
        const int32_t equal = int32_t(hi - lo);  // this one included
        if (M_ == kTeamMethodNH) s = P > 100 ? 0 : (101 - P) * 1000 - (equal - 1) * 500;
        else s = P > 60 ? 0 : (61 - P) * 1000 - (equal - 1) * 500;
        break;
      }
      default:
        s = 0;
    }
  }
}

// Takes the best members whose class matches until count is reached, and tells whether it was.
// Each one also uses up a place in k, the number of scorers still wanted. A count of 0 is met at
// once.
bool Pass::classMatches(TeamDataType& d, int32_t count, const QString& condition, const QString& match, int32_t& k) {
  const QString u = match.toUpper();
  for (int32_t slot : d.Members) {
    if (count <= 0) break;
    const CompType& c = comp(slot);
    if (c.TeamScore.Counted || c.TeamScore.Score == MAXINT || !classMatchesText(c.Class, u, condition)) continue;
    take(d, slot);
    --count;
    --k;
  }
  return count <= 0;
}

// Decides who counts for one team. Members arrive best score first, so taking from the front gives
// the best possible total.
void Pass::scoreGroup(TeamDataType& d) {
  const std::vector<int32_t>& m = d.Members;
  auto score = [&](size_t n) { return comp(m[n]).TeamScore.Score; };
  switch (M_) {
    case kTeamMethodUserDefined:
    case kTeamMethodMaine: {
      // Number of scorers still to take; "ALL" uses 999, which serves as no limit.
      int32_t k = allScorers() ? 999 : StrToIntSafe(o_.TeamScoreNumCompsCombo);
      if (o_.TeamScoreIncludeCheckBox) {
        // The required classes are served first and the open places are filled afterwards from
        // whoever is left. In the other order the places could be gone before a required racer is
        // reached.
        d.Valid = classMatches(d, StrToIntSafe(o_.TeamScoreAtLeastCompsCombo), o_.TeamScoreClassOptionCombo,
                               o_.TeamScoreMatchEdit, k);
        if (o_.TeamScoreInclude2CheckBox && d.Valid)
          d.Valid = classMatches(d, StrToIntSafe(o_.TeamScoreAtLeastComps2Combo), o_.TeamScoreClassOption2Combo,
                                 o_.TeamScoreMatch2Edit, k);
      }
      if (d.Valid)
        for (int32_t slot : m) {
          if (k <= 0) break;
          const TeamScoreType& ts = comp(slot).TeamScore;
          if (ts.Counted || ts.Score == MAXINT) continue;
          take(d, slot);
          --k;
        }
      // A team short of scorers drops out, unless all count or points are totalled. With 4 wanted
      // and 3 found, a team is invalid under "Total Time" but keeps its sum under "Total Points".
      if (k > 0 && !allScorers() && !o_.TeamScoreTotalAverageCombo.startsWith(QLatin1String("Total Points")))
        d.Valid = false;
      break;
    }
    case kTeamMethodMichigan:
    case kTeamMethodNYSec2: {
      const size_t need = M_ == kTeamMethodMichigan ? 4 : 3;
      int32_t& breaker = M_ == kTeamMethodMichigan ? d.Score5th : d.Score4th;
      // With no further member the tie-breaker stays at the worst value, so of two teams with
      // equal totals the one that has a next racer comes first.
      breaker = MAXINT;
      // Counts members, not finishers: a racer without a time has a score too and can fill a
      // place.
      if (m.size() < need) {
        d.Valid = false;
        break;
      }
      for (size_t n = 0; n < need; ++n) take(d, m[n]);
      if (m.size() > need) breaker = score(need);
      break;
    }
    case kTeamMethodMinnesota:
      if (m.size() < 4) {
        d.Valid = false;
        break;
      }
      for (size_t n = 0; n < 4; ++n) {
        take(d, m[n]);
        // The sum after three scorers, the last tie-breaker, following the fifth and sixth scores.
        if (n == 2) d.Best3 = d.Total;
      }
      // Missing fifth or sixth scores stay 0, which loses a tie here because higher is better.
      if (m.size() > 4) d.Score5th = score(4);
      if (m.size() > 5) d.Score6th = score(5);
      break;
    case kTeamMethodUSCSA:
      for (int32_t slot : m) {
        if (d.NumUsed >= 3) break;
        CompType& c = comp(slot);
        // Only class A racers with a time count. A team with fewer than three stays valid; ghosts
        // fill its open places later.
        if (c.TeamScore.Counted || c.TeamScore.Score == MAXINT || c.Class.toUpper() != QLatin1String("A")) continue;
        take(d, slot);
        ++d.NumUsed;
        d.USCSAPlacePoints += CalcClassRank(c, slot, kFinalRun);
        USCSASlowestTime = std::max(USCSASlowestTime, c.TeamScore.Score);
      }
      break;
    case kTeamMethodPACRAT:
      for (int32_t slot : m) take(d, slot);
      break;
    case kTeamMethodNH:
    case kTeamMethodColorado: {
      const int32_t top = M_ == kTeamMethodNH ? 4 : 3;
      int32_t taken = 0;
      for (int32_t slot : m) {
        const int32_t p = comp(slot).TeamScore.PlaceInTeam;
        // Ties can give more racers a place within the limit than may count: places 1, 2, 3, 4, 4
        // hold five, and New Hampshire takes only four. The count in taken stops there.
        if (p < 1 || p > top || taken >= top) continue;
        take(d, slot);
        ++taken;
      }
      break;
    }
    default:
      break;
  }
  // A team that misses its requirements counts nobody: its members show
  // no star in the report.
  if (!d.Valid)
    for (int32_t slot : m) comp(slot).TeamScore.Counted = false;
}

void Pass::uscsaGhosts() {
  // 110 percent of the slowest counted time, cut to whole milliseconds: 61234 becomes 67357. The
  // product is formed in 64 bits because a long time multiplied by 110 could overflow 32.
  USCSAGhostTime = int32_t(int64_t(USCSASlowestTime) * 110 / 100);
  TeamReportOptions.USCSAGhostTime = USCSAGhostTime;
  setGhostLabel(QStringLiteral("Ghost Time: ") + MsToTimeText(USCSAGhostTime, 8, 2).trimmed());
  // A ghost costs one place more than the worst rank of the race.
  const int32_t placePoints = MaxRank(Race, kFinalRun) + 1;
  for (TeamDataType& d : teams_) {
    // At most three racers are used, so the factor runs from 0 to 3. A team with two racers gets
    // one ghost time added, a team with none gets three.
    d.Total += (3 - d.NumUsed) * USCSAGhostTime;
    d.USCSAPlacePoints += (3 - d.NumUsed) * placePoints;
  }
}

void Pass::sortTeams() {
  auto bySex = [](const TeamDataType& a, const TeamDataType& b) { return a.Sex < b.Sex; };
  if (ascending()) {
    // Puts invalid teams behind the others while the lowest total wins; their totals go back to 0
    // after the sorts.
    for (TeamDataType& d : teams_)
      if (!d.Valid) d.Total = MAXINT;
    if (allScorers()) {
      QHash<QString, int32_t> members;
      // Compares the total for each team member instead of the plain total, so large teams aren't
      // punished: 400000 over 4 members (100000) goes ahead of 330000 over 3 (110000). The member
      // count is kept for each name, since a sort asks for it many times.
      auto key = [&](const TeamDataType& d) -> int32_t {
        auto it = members.find(d.Name);
        if (it == members.end()) it = members.insert(d.Name, CountTeamMembers(Race, d.Name));
        return *it > 0 ? d.Total / *it : d.Total;
      };
      std::stable_sort(teams_.begin(), teams_.end(),
                       [&](const TeamDataType& a, const TeamDataType& b) { return key(a) < key(b); });
    } else {
      const bool fourth = M_ == kTeamMethodNYSec2;
      std::stable_sort(teams_.begin(), teams_.end(), [fourth](const TeamDataType& a, const TeamDataType& b) {
        if (a.Total != b.Total) return a.Total < b.Total;
        return fourth ? a.Score4th < b.Score4th : a.Score5th < b.Score5th;
      });
    }
    // Being stable, this sort gathers the classes and keeps the order by total within each of
    // them.
    if (M_ == kTeamMethodMichigan || M_ == kTeamMethodNYSec2) std::stable_sort(teams_.begin(), teams_.end(), bySex);
    for (TeamDataType& d : teams_)
      if (!d.Valid) d.Total = 0;
    return;
  }
  if (userDefined() && allScorers())
    std::stable_sort(teams_.begin(), teams_.end(),
                     [](const TeamDataType& a, const TeamDataType& b) { return a.Total > b.Total; });
  else
    std::stable_sort(teams_.begin(), teams_.end(), [](const TeamDataType& a, const TeamDataType& b) {
      // Ties are broken in the order fifth score, sixth score, best three; swapping the fields
      // here changes who wins.
      return std::tie(a.Total, a.Score5th, a.Score6th, a.Best3) > std::tie(b.Total, b.Score5th, b.Score6th, b.Best3);
    });
  if (M_ == kTeamMethodMinnesota) std::stable_sort(teams_.begin(), teams_.end(), bySex);
}

void Pass::ranksAndWriteBack() {
  QHash<QString, std::vector<int32_t>> byTeam;
  for (int32_t i = B1_; i <= B2_; ++i) byTeam[comp(i).Team].push_back(i);
  // Ranks start anew for each class only when the method groups by class and the class option is
  // chosen.
  const bool classRanks = groupsByClass() && o_.RankByClassRadio == 1;
  int32_t counter = 0;
  for (size_t k = 0; k < teams_.size(); ++k) {
    TeamDataType& d = teams_[k];
    const TeamDataType* prev = k > 0 ? &teams_[k - 1] : nullptr;
    const int32_t position = int32_t(k) + 1;
    if (classRanks) {
      // Relies on the teams standing class by class after the last sort.
      if (prev && d.Sex != prev->Sex) counter = 0;
      if (!d.Valid || d.Total == 0) {
        d.Rank = 0;
        continue;
      }
      ++counter;
      const bool same = prev && std::tie(d.Total, d.Score4th, d.Score5th, d.Score6th, d.Best3) ==
                                    std::tie(prev->Total, prev->Score4th, prev->Score5th, prev->Score6th, prev->Best3);
      // The first team of a class gets 1 without a look at the team before it, which belongs to
      // another class. Teams equal in total and tie-breakers share a rank, and the next one skips:
      // 1, 2, 2, 4.
      d.Rank = counter == 1 ? 1 : same ? prev->Rank : counter;
    } else if (M_ == kTeamMethodUSCSA) {
      // Every team is ranked here, since missing racers have been replaced by ghosts. Equal totals
      // share the rank, and the next team takes its position in the list.
      d.Rank = !prev ? 1 : d.Total == prev->Total ? prev->Rank : position;
    } else if (d.Valid && d.Total != 0) {
      d.Rank = !prev ? 1 : d.Total == prev->Total ? prev->Rank : position;
    } else {
      d.Rank = 0;
    }
  }
  for (const TeamDataType& d : teams_) {
    // Members of an invalid team keep the cleared total and rank.
    if (!d.Valid && M_ != kTeamMethodUSCSA) continue;
    for (int32_t slot : byTeam.value(d.Name)) {
      TeamScoreType& ts = comp(slot).TeamScore;
      // A team may have one entry for each class; without this test the entry of one class would
      // overwrite the results of another.
      if (classRanks && comp(slot).Class != d.Sex) continue;
      // Goes to every member in the block, including those who did not count, so any of them can
      // show the team's result.
      ts.Total = d.Total;
      ts.Rank = d.Rank;
      if (M_ == kTeamMethodUSCSA) {
        ts.NumUsed = d.NumUsed;
        ts.PlacePoints = d.USCSAPlacePoints;
      }
    }
  }
}

// Oregon: the best three run-1 times and the best three run-2 times of each
// team; a team without three of each has no total.
void Pass::oregon() {
  for (int32_t i = B1_; i <= B2_; ++i) ClearCompTeamScore(comp(i));
  struct Kept {
    int32_t time, slot;
  };
  struct ORSortData {
    QString TeamName;
    int32_t Total = 0;
    int32_t Rank = 0;
  };
  std::vector<ORSortData> entries;
  QHash<QString, std::vector<int32_t>> members;
  // Teams in order of first appearance. The hash has no fixed order, and with it teams of equal
  // total could change places from one pass to the next.
  std::vector<QString> teamOrder;
  for (int32_t i = B1_; i <= B2_; ++i) {
    auto it = members.find(comp(i).Team);
    if (it == members.end()) {
      it = members.insert(comp(i).Team, {});
      teamOrder.push_back(comp(i).Team);
    }
    it->push_back(i);
  }
  for (const QString& team : teamOrder) {
    const std::vector<int32_t>& m = members[team];
    // Indexed by run number; entry 0 stays unused.
    std::vector<Kept> kept[3];
    for (int32_t run = 1; run <= 2; ++run) {
      for (int32_t slot : m) {
        const CompType& c = comp(slot);
        // The number of records is tested first, so the result of a run that was never recorded
        // isn't read.
        if (TimeRecordCount(c) < run || c.Results[size_t(run - 1)].Status != StatusTime) continue;
        const int32_t t = CalcResultTime(c, run);
        if (t <= 0) continue;
        auto& k = kept[run];
        // Keeps the list sorted and at most three long: with 40, 42, 45 held, 41 goes in second
        // and 45 falls out. An equal time goes behind the one already there, so the earlier slot
        // keeps its place.
        auto at = std::upper_bound(k.begin(), k.end(), t, [](int32_t v, const Kept& e) { return v < e.time; });
        if (at - k.begin() < 3) k.insert(at, Kept{t, slot});
        if (k.size() > 3) k.pop_back();
      }
    }
    ORSortData e;
    e.TeamName = team;
    // Both runs need three times; a team with three in one run and two in the other gets no total.
    if (kept[1].size() < 3 || kept[2].size() < 3) e.Total = MAXINT;
    else
      for (int run = 1; run <= 2; ++run)
        for (const Kept& k : kept[run]) e.Total += k.time;
    for (int32_t slot : m) {
      TeamScoreType& ts = comp(slot).TeamScore;
      ts.Total = e.Total;
      auto owns = [slot](const std::vector<Kept>& v) {
        return std::any_of(v.begin(), v.end(), [slot](const Kept& k) { return k.slot == slot; });
      };
      // The two runs are marked separately, because a racer may count in one run and not in the
      // other.
      ts.Counted = owns(kept[1]);
      ts.Run2Counted = owns(kept[2]);
    }
    entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ORSortData& a, const ORSortData& b) { return a.Total < b.Total; });
  QHash<QString, int32_t> rankOf;
  for (size_t k = 0; k < entries.size(); ++k) {
    ORSortData& e = entries[k];
    // Teams without a total have sorted to the end and get no rank. The others share a rank on
    // equal totals, and the next one skips.
    if (e.Total == MAXINT) e.Rank = 0;
    else if (k == 0) e.Rank = 1;
    else if (e.Total == entries[k - 1].Total) e.Rank = entries[k - 1].Rank;
    else e.Rank = int32_t(k) + 1;
    if (!rankOf.contains(e.TeamName)) rankOf.insert(e.TeamName, e.Rank);
  }
  for (int32_t i = B1_; i <= B2_; ++i) comp(i).TeamScore.Rank = rankOf.value(comp(i).Team);
}
}  // namespace

void TeamScoringPass() {
  try {
    // An exception ends the pass and is logged, so callers never see it; competitors already
    // changed by then stay changed.
    Pass().Run();
  } catch (...) {
    LogCurrentException(kUnit, 5141);
  }
}

void TeamTimerPass(bool& busy) {
  // A call that arrives while a file is in use or a pass is still running does nothing.
  if (FileBusy || busy) return;
  busy = true;
  // Resets the flag on every way out of the function; if it stayed set, all later passes would be
  // skipped.
  struct Clear {
    bool& b;
    ~Clear() { b = false; }
  } clear{busy};
  TeamScoringPass();
}

QString TeamMethodPanelName(int32_t method) {
  if (method == kTeamMethodUserDefined || method == kTeamMethodMaine) return QStringLiteral("GenericTeamPanel");
  const QStringList& names = TeamMethodPanelNames();
  // Methods count from 1 and the list from 0. Numbers outside the list give an empty name.
  const int32_t k = method - 1;
  return k >= 0 && k < names.size() ? names[k] : QString();
}

const QStringList& TeamMethodPanelNames() {
  // The order is tied to the method numbers: entry k belongs to method k + 1. Inserting a name in
  // the middle would shift every panel after it.
  static const QStringList names = {
      QStringLiteral("MITeamPanel"),     QStringLiteral("MNTeamPanel"),  QStringLiteral("ORTeamPanel"),
      QStringLiteral("USCSATeamPanel"),  QStringLiteral("PACRATTeamPanel"), QStringLiteral("NHTeamPanel"),
      QStringLiteral("COTeamPanel"),     QStringLiteral("NYSec2TeamPanel"), QStringLiteral("MNTeamPanel2"),
      QStringLiteral("USSATeamPanel")};
  return names;
}

bool ScoringTextUsesPoints(const QString& scoringText) { return scoringText.contains(QLatin1String("Point")); }

void ApplyTeamMethodPresets(RaceOptionsType& options, bool readingRaceFile) {
  const int32_t m = options.TeamScoringMethodCombo;
  // While a race file is being read, the ranking choice stored in it must win over the preset.
  if ((m == kTeamMethodMichigan || m == kTeamMethodMinnesota) && !readingRaceFile) options.RankByClassRadio = 1;
  if (m == kTeamMethodMaine) {
    // Picks the third entry of each list, so reordering those lists changes what Maine scores.
    options.TeamScoreTotalAverageCombo = TeamScoreTotalAverageItems().value(2);
    options.TeamScoreNumCompsCombo = TeamScoreNumCompsItems().value(2);
    SetFromAValue(200);
  }
}

bool NJGhostsButtonVisible(const RaceOptionsType& o) {
  // All of these settings must hold together. The empty test comes before the look at the first
  // letter, which may be V in either case.
  return o.TeamScoreTotalAverageCombo == QLatin1String("Total Time") && o.TeamScoreNumCompsCombo == QLatin1String("4") &&
         o.TeamScoreIncludeCheckBox && !o.TeamScoreMatchEdit.isEmpty() &&
         o.TeamScoreMatchEdit.at(0).toUpper() == QLatin1Char('V');
}

QString NJGhostsInfoText() {
  return QStringLiteral(
      "This option creates ghost competitors for teams that have at least 3 starts \r"
      "but fewer than 4 finishers. Each ghost time is the slowest scoring time \r"
      "plus 30 seconds so every eligible team has 4 times for team scoring. \r"
      "Teams with fewer than 3 starts do not receive ghost times or a team score.");
}

namespace {
// One of the first two runs with any status is enough, so a racer who started but has no time
// counts as a start.
bool hasStarted(const CompType& c) {
  for (size_t r = 0; r < 2 && r < c.Results.size(); ++r)
    if (c.Results[r].Status != StatusNone) return true;
  return false;
}
bool finishedBothRuns(const CompType& c) {
  return c.Results.size() >= 2 && c.Results[0].Status == StatusTime && c.Results[1].Status == StatusTime;
}
}  // namespace

// Appends ghosts until each eligible team of the class has four results. Returns the number added,
// or -1 after an exception, in which case ghosts already added remain.
int32_t AddNJGhosts() {
  int32_t added = 0;
  try {
    const QString cls = RaceOptions.TeamScoreMatchEdit;
    struct Listed {
      QString Name;
      std::vector<int32_t> Finals;  // of its finishers
    };
    std::vector<Listed> listed;
    // Upper case joins spellings of a team that differ only in case; the class, in contrast, must
    // match exactly.
    QHash<QString, int32_t> starts;  // by upper-cased team
    QHash<QString, std::vector<int32_t>> finals;
    // Keeps each team as it was first spelled and in the order met, which is also the order in
    // which ghosts are added.
    std::vector<QString> order;
    for (int32_t i = 1; i <= Race.NumComps; ++i) {
      const CompType& c = Race.Comps[i];
      if (c.Class != cls) continue;
      const QString key = c.Team.toUpper();
      if (!starts.contains(key)) {
        starts.insert(key, 0);
        order.push_back(c.Team);
      }
      if (hasStarted(c)) ++starts[key];
      if (finishedBothRuns(c)) finals[key].push_back(CalcResultTime(c, kFinalRun));
    }
    for (const QString& team : order) {
      const QString key = team.toUpper();
      if (starts.value(key) < 3) continue;
      Listed l{team, finals.value(key)};
      std::sort(l.Finals.begin(), l.Finals.end());
      listed.push_back(std::move(l));
    }
    int32_t slowest = 0;
    bool any = false;
    // Only the four fastest times of a team can score, so a slow fifth finisher doesn't make the
    // ghosts slower.
    for (const Listed& l : listed)
      for (size_t k = 0; k < l.Finals.size() && k < 4; ++k) {
        slowest = std::max(slowest, l.Finals[k]);
        any = true;
      }
    // Times are in milliseconds: a slowest scoring time of 125000 gives ghosts of 155000.
    const int32_t ghost = any ? slowest + 30'000 : 0;
    for (const Listed& l : listed) {
      // Three finishers give one ghost; with four or more the loop doesn't run.
      for (int32_t g = 1; g <= 4 - int32_t(l.Finals.size()); ++g) {
        if (Race.NumComps >= kMaxCompetitors) break;
        ++added;
        QString bib;
        int32_t found = 0;
        // Looks for a free bib: if the second ghost finds G2 taken, it tries G3, G4 and so on.
        for (int32_t k = 0;; ++k) {
          bib = QStringLiteral("G") + QString::number(added + k);
          if (!FindCompetitorByBib(bib, found)) break;
        }
        const int32_t slot = Race.NumComps + 1;
        CompType& c = Race.Comps[slot];
        // The slot may still hold old data, so it is cleared before it is filled.
        ClearCompetitor(c);
        Race.NumComps = slot;
        c.Bib = bib;
        c.FirstName = l.Name;
        c.LastName = QStringLiteral("Ghost-") + QString::number(g);
        c.Team = l.Name;
        c.Class = cls;
        // Splits the time over two runs so the ghost counts as having finished both: 155237
        // becomes 155230 and 7, which add up to the full time.
        const int32_t parts[2] = {ghost - ghost % 10, ghost % 10};
        for (int32_t part : parts) {
          TimeType& r = c.Results[size_t(AppendTimeRecord(c) - 1)];
          r.Status = StatusTime;
          r.Course = 0;
          r.Start = 0;
          r.Finish = part;
        }
        // Comes last, when all fields of the ghost are filled in.
        StampCompetitor(c);
      }
    }
  } catch (...) {
    LogCurrentException(kUnit, 5142);
    return -1;
  }
  return added;
}

// ------------------------------------------------ U.S. Ski & Snowboard

void ComputeUssaTeamScores(int32_t first, int32_t last, int32_t format, int32_t n) {
  // Both sorts move the competitors themselves, so slot numbers noted before the call no longer
  // point to the same racers. Format 1 gives performance points, where more is better; any other
  // format scores places, where less is better. n is the number of scorers in a team.
  try {
    last = std::min(last, Race.NumComps);
    if (first < 1 || last < first) return;
    const bool performance = format == 1;
    for (int32_t i = first; i <= last; ++i) {
      Race.Comps[i].USSAPoints = 0;
      Race.Comps[i].USSACounted = false;
    }
    SortByRunTime(kFinalRun, first, last, true);
    // p is lowered before it is used, so the first finisher gets 30 points, the thirtieth 1 and
    // those further back 0.
    int32_t finishers = 0, current = 0, p = 31;
    int32_t previousFinal = 0;
    for (int32_t i = first; i <= last; ++i) {
      CompType& c = Race.Comps[i];
      const int32_t t = CalcResultTime(c, kFinalRun);
      if (!performance) {
        if (t != 0) {
          ++finishers;
          // Equal times share a value while the counter goes on: places run 1, 2, 2, 4 and
          // performance points 30, 29, 29, 27.
          if (i == first || t != previousFinal) current = finishers;
          c.USSAPoints = current;
        } else c.USSAPoints = finishers + 1;
      } else if (t != 0 && p > 0) {
        --p;
        if (i == first || t != previousFinal) current = p;
        c.USSAPoints = current;
      } else c.USSAPoints = 0;
      previousFinal = t;
    }
    // Must follow the points, which need the order by time. The first n slots of a team are then
    // taken as its scorers, so the finish order within the team has to survive this sort.
    SortByTeam(first, last, true);
    struct TeamType {
      int32_t TStart = 0, TFini = 0, TTot = 0, TRank = 0;
      std::vector<int32_t> TSortTotal;  // the key, compared element by element
      QString TName;
    };
    std::vector<TeamType> teams;
    for (int32_t i = first; i <= last; ++i) {
      CompType& c = Race.Comps[i];
      if (i == first || c.Team != Race.Comps[i - 1].Team) teams.push_back(TeamType{i, i, 0, 0, {}, c.Team});
      TeamType& t = teams.back();
      t.TFini = i;
      if (i - t.TStart < n) {
        t.TTot += c.USSAPoints;
        // A racer with 0 performance points adds nothing and isn't marked as counted.
        if (!performance || c.USSAPoints != 0) c.USSACounted = true;
      }
    }
    for (TeamType& t : teams) {
      // With places a short team would have a low and thus good sum, so it gets 999 instead. With
      // performance points its smaller sum already holds it back.
      if (!performance && t.TFini - t.TStart + 1 < n) t.TTot = 999;
      // The total comes first in the key, then the scorers' points one by one. Places 1, 4, 7 and
      // 2, 3, 7 both sum to 12, and the first team wins because 1 is less than 2.
      t.TSortTotal.push_back(t.TTot);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t slot = t.TStart + k;
        // Fills up with 0 for a short team, so the loop never reads into the slots of the next
        // one.
        t.TSortTotal.push_back(slot <= t.TFini ? Race.Comps[slot].USSAPoints : 0);
      }
    }
    std::stable_sort(teams.begin(), teams.end(), [performance](const TeamType& a, const TeamType& b) {
      return performance ? a.TSortTotal > b.TSortTotal : a.TSortTotal < b.TSortTotal;
    });
    // Teams share a rank only when the whole key is equal, and no rank is skipped after a tie: 1,
    // 2, 2, 3, unlike the ranks of the scoring pass.
    for (size_t k = 0; k < teams.size(); ++k)
      teams[k].TRank = k == 0 ? 1
                       : teams[k].TSortTotal == teams[k - 1].TSortTotal ? teams[k - 1].TRank
                                                                         : teams[k - 1].TRank + 1;
    for (const TeamType& t : teams)
      for (int32_t i = t.TStart; i <= t.TFini; ++i) {
        Race.Comps[i].USSATeamTotal = t.TTot;
        Race.Comps[i].USSATeamRank = t.TRank;
      }
  } catch (...) {
    LogCurrentException("Print", 5144);
  }
}
