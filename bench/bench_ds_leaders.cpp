// One tick of the digital scoreboard's leader board over the full field:
// keys and order for 5000 competitors, the page of ten with ranks, and the
// writes of the cells that changed.

#include <benchmark/benchmark.h>

#include "FullField.h"
#include "timing/DSBoards.h"

static void BM_DSLeaderBoardTick(benchmark::State& state) {
  FillFullField();
  TDSTiming board;
  board.FormCreate();
  for (auto _ : state) {
    board.LeadersTimerTimer();
    benchmark::DoNotOptimize(board.PageLabel.Text);
  }
}
BENCHMARK(BM_DSLeaderBoardTick)->Unit(benchmark::kMillisecond);

static void BM_PostingBoardTick(benchmark::State& state) {
  FillFullField();
  TDSPostingBoard board;
  board.FormCreate();
  for (auto _ : state) {
    board.LeadersTimerTimer();
    benchmark::DoNotOptimize(board.PageLabel.Text);
  }
}
BENCHMARK(BM_PostingBoardTick)->Unit(benchmark::kMillisecond);
