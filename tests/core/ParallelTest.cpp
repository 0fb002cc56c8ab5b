#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Parallel.h"

namespace {
// Every item lands in exactly one part, the parts follow one another, and
// none is asked for more parts than it has items to give them.
TEST(ParallelTest, PartsCoverEveryItemOnceInOrder) {
  for (const qsizetype items : {0, 1, 3, 399, 400, 401, 5000, 5003}) {
    for (int parts = 1; parts <= 8; ++parts) {
      qsizetype next = 0;
      for (int part = 0; part < parts; ++part) {
        const PartRange r = PartOf(items, parts, part);
        ASSERT_EQ(next, r.from) << items << " items, part " << part << " of " << parts;
        ASSERT_LE(r.to - r.from, items / parts + 1);
        next = r.to;
      }
      EXPECT_EQ(items, next);
    }
  }
  EXPECT_EQ(1, PartsFor(0, 400));
  EXPECT_EQ(1, PartsFor(799, 400));
  EXPECT_LE(PartsFor(5000, 400), 8);
  EXPECT_LE(PartsFor(5000, 400), int(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(ParallelTest, EveryPartRunsOnceAndTheCallerWaitsForAll) {
  std::vector<std::atomic<int>> runs(8);
  RunParts(8, [&](int part) {
    std::this_thread::yield();
    ++runs[size_t(part)];
  });
  for (const std::atomic<int>& r : runs) EXPECT_EQ(1, r.load());
  RunParts(0, [](int) { FAIL() << "no part to run"; });
}

// A part that fails does not stop the others; the caller gets the failure
// of the lowest part once all have ended.
TEST(ParallelTest, TheFirstFailureReachesTheCallerAfterEveryPartEnded) {
  std::atomic<int> ended{0};
  try {
    RunParts(6, [&](int part) {
      ++ended;
      if (part == 4) throw std::runtime_error("part 4");
      if (part == 2) throw std::runtime_error("part 2");
    });
    FAIL() << "no failure reached the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("part 2", e.what());
  }
  EXPECT_EQ(6, ended.load());
}

// Parts that log at the same moment lose no entry and leave a whole log.
TEST(ParallelTest, PartsLoggingAtOnceLoseNothing) {
  ErrorLogText.clear();
  ErrorCount = 0;
  ErrorLogEnabled = true;
  constexpr int kParts = 4, kEach = 50;  // under the log's cap
  RunParts(kParts, [](int part) {
    for (int i = 0; i < kEach; ++i) WriteErrorLog(QStringLiteral("Part%1").arg(part), i, QStringLiteral("x"));
  });
  EXPECT_EQ(kParts * kEach, ErrorCount);
  for (int part = 0; part < kParts; ++part)
    EXPECT_EQ(kEach, ErrorLogText.count(QStringLiteral("Part%1 ").arg(part)));
  ErrorLogEnabled = false;
  ErrorLogText.clear();
  ErrorCount = 0;
}
}  // namespace
