#pragma once
// The team-scoring points table as the race keeps it: the texts of the
// points grid, place 1..200 (grid row place - 1, column 1). The points
// window shows and edits them; the race file stores them as P1..P200, and
// a points file (root "NorrvikPoints") carries a table on its own.
//
// The texts are the only store: a text that is not a number counts as 0
// points wherever the table is read, and is only rewritten as a number when
// the operator leaves the grid.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

inline constexpr int kPointsPlaces = 200;
extern std::array<QString, kPointsPlaces + 1> TeamPointsGridTexts;  // [1..200]

// The table a fresh run starts with: the default curve for places 1..100,
// places 101..200 empty.
void InitPointsSystem();
// The default curve from 1000 down to 1 (places 1..100; 0 outside).
int32_t DefaultPointsOfPlace(int32_t place);
// Places 1..100 get the default curve; 101..200 keep what they hold.
void DefaultPoints();
void ZeroPoints();
// Place p gets start - p + 1 while that is above 0, later places 0.
void SetFromAValue(int32_t start);
// The points of a place as the table holds them; 0 outside 1..200.
int32_t PointsOfPlace(int32_t place);
// Leaving the grid: every points text becomes the decimal text of its number.
void NormalisePoints();

// The points file: 203 lines, written whole through the safe save.
QStringList PointsSystemLines();
void SavePointsSystem(const QString& fileName);

// One line of a points file: its tag, its value text and that text as a
// number (empty, empty, 0 when the line holds none).
struct PointsLine {
  QString Tag;
  QString Value;
  int32_t Number = 0;
};
PointsLine ParsePointsLine(const QString& line);
// Applies the lines of a points file to the table; False when no
// "NorrvikPoints" line was found (the table is then untouched).
bool LoadPointsSystemLines(const QStringList& lines);
// Reads the file (code page 1252) and applies it; False when it cannot be
// read or holds no points table.
bool LoadPointsSystemFile(const QString& fileName);
