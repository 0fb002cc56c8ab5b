/*
 * Keeps a window's rectangle inside an area by clamping each axis on its own; the size is left
 * alone.
 */
#include "timing/TimingPopUp.h"

namespace {
// One axis: the form's start and length against the area's.
int ClampAxis(int start, int length, int areaStart, int areaLength) {
  if (length >= areaLength) return areaStart;
  // Start 950 and length 100 in an area 0 to 1000 give start 900.
  if (start + length > areaStart + areaLength) start = areaStart + areaLength - length;
  if (start < areaStart) start = areaStart;
  return start;
}
}  // namespace

QRect ClampToWorkArea(const QRect& form, const QRect& area) {
  QRect out = form;
  out.moveTo(ClampAxis(form.x(), form.width(), area.x(), area.width()),
             ClampAxis(form.y(), form.height(), area.y(), area.height()));
  return out;
}
