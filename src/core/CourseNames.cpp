/*
 * Course names are worked out afresh from RaceOptions at each call, so a changed race type shows
 * at once. Only a dual race uses the operator's course edits, even empty ones; otherwise
 * CourseName falls back on CourseLabelCaption. Any n but 1 means the second course.
 */
#include "core/CourseNames.h"

#include "core/RaceOptions.h"

namespace {
bool isDual() { return RaceOptions.RaceTypeRadio == kRaceTypeDual; }
// Single course, best of runs 1 & 2 plus best of runs 3 & 4.
bool isBestOfPairs() {
  return RaceOptions.RaceTypeRadio == kRaceTypeSingle && RaceOptions.SingleCourseOptionsRadio == 10;
}
}  // namespace

QString CourseLabelCaption(int n) {
  if (isDual()) return n == 1 ? QStringLiteral("Left Course") : QStringLiteral("Right Course");
  if (isBestOfPairs()) return n == 1 ? QStringLiteral("Best 1/2") : QStringLiteral("Best 3/4");
  return n == 1 ? QStringLiteral("Run 1") : QStringLiteral("Run 2");
}

QString CourseName(int n) {
  if (isDual()) return n == 1 ? RaceOptions.Course1Edit : RaceOptions.Course2Edit;
  return CourseLabelCaption(n);
}

void Course1Name(QString& Name) { Name = CourseName(1); }
void Course2Name(QString& Name) { Name = CourseName(2); }
