#pragma once
// The names of the two courses of a race as the crew sees them: the course
// edits of a dual course race, the course labels' captions otherwise. The
// timing screens put them in their log lines and the main window in its
// labels, so they are worked out from RaceOptions alone.

#include <QString>

// The caption of Course1Label (n = 1) or Course2Label (n = 2) for the race.
QString CourseLabelCaption(int n);
// The name of course 1 / course 2: the course edit of a dual course race,
// the course label's caption otherwise.
void Course1Name(QString& Name);
void Course2Name(QString& Name);
QString CourseName(int n);
