/*
 * Gives the points for a place in a class of a given size from a table that is unpacked once from
 * short lists of steps. The builder writes row 1 as a constant, rows 2 to 25 from the steps and
 * the later rows as ones, and the lookup checks its arguments before it reads one cell. Places and
 * starter counts are both used as 1-based indexes, so row 0 and column 0 stay zero.
 */
#include "reports/PACRATPoints.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

namespace {
using Table = std::array<std::array<int8_t, kPACRATSize + 1>, kPACRATSize + 1>;  // [place][starters]

// Places 2..25: each value with the first starter count at which it holds;
// it holds up to the count before the next pair, the last one up to 50.
const std::initializer_list<std::pair<int, int>> kSteps[] = {
    {{1, 2}, {2, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 9}, {9, 13}},
    {{1, 3}, {2, 6}, {4, 7}, {5, 8}, {6, 9}, {7, 11}, {8, 15}, {9, 29}},
    {{1, 4}, {2, 8}, {3, 9}, {4, 10}, {5, 11}, {6, 13}, {7, 16}, {8, 25}, {9, 43}},
    {{1, 5}, {2, 10}, {3, 11}, {4, 12}, {5, 14}, {6, 17}, {7, 22}, {8, 29}},
    {{1, 6}, {2, 12}, {3, 13}, {4, 15}, {5, 17}, {6, 20}, {7, 26}, {8, 39}},
    {{1, 7}, {2, 14}, {3, 15}, {4, 17}, {5, 19}, {6, 23}, {7, 29}, {8, 43}},
    {{1, 8}, {2, 16}, {3, 18}, {4, 19}, {5, 21}, {6, 27}, {7, 35}},
    {{1, 9}, {2, 18}, {3, 19}, {4, 21}, {5, 24}, {6, 31}, {7, 39}},
    {{1, 10}, {2, 20}, {3, 21}, {4, 23}, {5, 27}, {6, 33}, {7, 43}},
    {{1, 11}, {2, 22}, {3, 23}, {4, 25}, {5, 31}, {6, 37}, {7, 49}},
    {{1, 12}, {2, 24}, {3, 25}, {4, 28}, {5, 33}, {6, 41}},
    {{1, 13}, {2, 26}, {3, 27}, {4, 31}, {5, 35}, {6, 45}},
    {{1, 14}, {2, 28}, {3, 30}, {4, 33}, {5, 37}, {6, 47}},
    {{1, 15}, {2, 30}, {3, 32}, {4, 35}, {5, 41}},
    {{1, 16}, {2, 32}, {3, 34}, {4, 37}, {5, 45}},
    {{1, 17}, {2, 34}, {3, 36}, {4, 39}, {5, 47}},
    {{1, 18}, {2, 36}, {3, 38}, {4, 41}, {5, 49}},
    {{1, 19}, {2, 38}, {3, 40}, {4, 45}},
    {{1, 20}, {2, 40}, {3, 42}, {4, 47}},
    {{1, 21}, {2, 42}, {3, 44}, {4, 49}},
    {{1, 22}, {2, 44}, {3, 46}},
    {{1, 23}, {2, 46}, {3, 48}},
    {{1, 24}, {2, 48}, {3, 50}},
    {{1, 25}, {2, 50}},
};

// Cells that no loop writes keep the zero of the initializer; these are the places beyond the
// number of starters.
Table buildTable() {
  Table t{};
  for (int s = 1; s <= kPACRATSize; ++s) t[1][std::size_t(s)] = 10;
  // A step fills its row up to 50 and the next one overwrites the tail, so the pairs of a place
  // must stand in rising order of starters. Place 2 gets 1 from 2 starters on, then 2 from 4 on,
  // which leaves 1 for 2 and 3 starters.
  for (int p = 2; p <= 25; ++p)
    for (const auto& [value, from] : kSteps[p - 2])
      for (int s = from; s <= kPACRATSize; ++s) t[std::size_t(p)][std::size_t(s)] = int8_t(value);
  for (int p = 26; p <= kPACRATSize; ++p)
    for (int s = p; s <= kPACRATSize; ++s) t[std::size_t(p)][std::size_t(s)] = 1;
  return t;
}
}  // namespace

int32_t GetPACRATPoints(int32_t starters, int32_t place) {
  static const Table table = buildTable();
  if (starters < 1 || starters > kPACRATSize || place < 1 || place > starters) return 0;
  return table[std::size_t(place)][std::size_t(starters)];
}
