// The game preview's processor time for one second of game (60 frames, emulation and
// frame conversion), on the demo, which sleeps between frames, and on the joypad test
// game, which never lets the processor rest. Goal: under 15 % of one core at full speed,
// the counter core_percent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "palette/palette_table.h"
#include "preview/game_preview.h"

namespace chromaforger::bench {
namespace {

constexpr int kFramesPerPass = 60;

std::vector<std::uint8_t> ReadRom(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void BM_SecondOfGame(benchmark::State& state, const char* rom_path, ColorView view) {
  PaletteTable table;
  SetPaletteDefaults(table);
  GamePreview preview;
  if (const auto problem = preview.Load(ReadRom(rom_path), table)) {
    state.SkipWithError(problem->c_str());
    return;
  }
  preview.SetColorView(view);
  const auto start = ThreadCpuTime();
  for (auto _ : state) {
    for (int frame = 0; frame < kFramesPerPass; ++frame) preview.RunFrame();
    benchmark::DoNotOptimize(preview.Frame().pixels.data());
  }
  const auto cpu = ThreadCpuTime() - start;
  const auto game = GameTime(kFramesPerPass) * state.iterations();
  state.counters["core_percent"] =
      100.0 * static_cast<double>(cpu.count()) / static_cast<double>(game.count());
}

BENCHMARK_CAPTURE(BM_SecondOfGame, Demo, CHROMAFORGER_BUILT_DEMO, ColorView::kDirect)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SecondOfGame, JoypadNeverResting, CHROMAFORGER_JOYPAD_ROM, ColorView::kDirect)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SecondOfGame, JoypadCorrected, CHROMAFORGER_JOYPAD_ROM, ColorView::kCorrected)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chromaforger::bench
