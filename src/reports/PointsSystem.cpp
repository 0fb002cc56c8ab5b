/*
 * Defines the one shared array of points texts, indexed by place.
 */
#include "reports/PointsSystem.h"

std::array<QString, kPointsPlaces + 1> TeamPointsGridTexts;
