#pragma once
// The PACRAT place points: a fixed table of 50 places by 50 starter counts
// (0..10 points). A class winner always scores 10; from the 26th place on
// every finisher scores 1; a place beyond the field scores nothing.

#include <cstdint>

inline constexpr int32_t kPACRATSize = 50;

// The points of place p in a class of s starters; 0 outside 1..50 or p > s.
int32_t GetPACRATPoints(int32_t starters, int32_t place);
