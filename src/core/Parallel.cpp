#include "core/Parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {
// A timing laptop has two to eight cores; a part each is as far as it is
// worth going, since the parts of one file wait on memory more than on work.
constexpr int kMostParts = 8;
}  // namespace

int PartsFor(qsizetype items, qsizetype minPerPart) {
  const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMostParts)));
  if (minPerPart < 1) minPerPart = 1;
  const qsizetype worth = items / minPerPart;
  return int(std::clamp<qsizetype>(worth, 1, cores));
}

PartRange PartOf(qsizetype items, int parts, int part) {
  if (parts < 1) parts = 1;
  const qsizetype base = items / parts, extra = items % parts;
  const qsizetype from = part * base + std::min<qsizetype>(part, extra);
  return {from, from + base + (part < extra ? 1 : 0)};
}

void RunParts(int parts, const std::function<void(int part)>& body) {
  if (parts < 1) return;
  std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
  const auto run = [&](int part) {
    try {
      body(part);
    } catch (...) {
      failures[size_t(part)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<int> leftOver;
  // Room for every part first: once a thread runs, nothing here may throw,
  // or the threads would be left running and the program stopped.
  threads.reserve(size_t(parts));
  leftOver.reserve(size_t(parts));
  for (int part = 1; part < parts; ++part) {
    try {
      threads.emplace_back(run, part);
    } catch (...) {
      // No thread to be had (a limit of the system, or no memory for the
      // thread's start): the part is not lost, it runs here instead.
      leftOver.push_back(part);
    }
  }
  run(0);
  for (const int part : leftOver) run(part);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}
