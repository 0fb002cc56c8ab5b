#pragma once
// The team-scoring points table as the race keeps it: the texts of the
// points grid, place 1..200 (grid row place - 1, column 1). The points
// window shows and edits them; the race file stores them as P1..P200.

#include <QString>
#include <array>

inline constexpr int kPointsPlaces = 200;
extern std::array<QString, kPointsPlaces + 1> TeamPointsGridTexts;  // [1..200]
