#pragma once
// The team results command of the print menus: the checks and questions,
// the teams left out of a Michigan report, the pass and the sorts before
// the report is built, and the competitors set aside put back afterwards.
// The windows it needs are hooks the main window installs.

#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>

struct TeamResultsCommandHooksType {
  // The U.S. Ski & Snowboard options dialog: True on "Continue"; the
  // choices go into TeamReportOptions.
  std::function<bool()> USSAOptions;
  // The team selection of a Michigan report: the teams left unchecked.
  std::function<QSet<QString>()> ExcludedTeams;
  // One team-scoring pass now.
  std::function<void()> RunPass;
  // The grid's selection of several rows is shown again after it changed.
  std::function<void(int32_t first, int32_t last)> ApplySelection;
  std::function<void()> ShowPreview;
};

void TeamResultsCommand(const TeamResultsCommandHooksType& hooks);

// The dual-meet text of team w in the meet of a against b over the list
// slots first..last: its points right-aligned in 12, or 12 blanks unless
// both teams scored.
QString DualMeetScore(int32_t first, int32_t last, const QString& classText, const QString& gender, const QString& a,
                      const QString& b, const QString& w);
