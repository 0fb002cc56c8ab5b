// A program of its own, for it replaces the allocator: starting a thread
// needs a little memory on the calling thread before the thread exists,
// and when that is refused while other parts already run, the work must
// still end with every part run or with the failure handed to the caller,
// never with the program stopped. Each allocation of the calling thread in
// turn is refused, one per attempt.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/Parallel.h"

namespace {
// Counts down on the calling thread only: the parts' own threads allocate
// as they please.
thread_local int refuseAfter = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (refuseAfter > 0 && --refuseAfter == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main() {
  constexpr int kParts = 4;
  int refusedToCaller = 0;
  for (int nth = 1; nth <= 24; ++nth) {
    std::atomic<int> ran{0};
    try {
      refuseAfter = nth;
      RunParts(kParts, [&](int) { ++ran; });
      refuseAfter = 0;
      if (ran.load() != kParts) {
        std::printf("allocation %d refused: %d of %d parts ran, yet no failure\n", nth, ran.load(), kParts);
        return 1;
      }
    } catch (const std::bad_alloc&) {
      refuseAfter = 0;
      ++refusedToCaller;
    }
  }
  std::printf("every attempt ended whole (%d handed the failure to the caller)\n", refusedToCaller);
  return 0;
}
