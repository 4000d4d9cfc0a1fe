// The shades hook's cost in machine cycles a frame (deterministic: libmgba's own
// count), in the test game whose VBlank handler fades, inverts and turns the
// background off: from the interrupt's jump at 0x0040 to the hook's reti, less the
// game's own handler. Frames whose BGP, OBP0, OBP1 and LCDC bit 0 are those of the
// frame before only compare; the others rewrite the palettes. Beside them the
// blank's 1,140 cycles and the frame's 17,556. The time figures mean nothing here;
// read the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "emulator/gb_harness.h"
#include "palette/palette_table.h"
#include "support/file_bytes.h"
#include "support/shades_patch.h"

namespace chromaforger::bench {
namespace {

constexpr int kFrames = 600;
constexpr std::uint16_t kVector = 0x0040;

std::filesystem::path ShadedGame() {
  const auto path = std::filesystem::temp_directory_path() / "hook_bench.gb";
  test_support::WriteFileBytes(
      path, test_support::ProgramPatched(test_support::ReadFileBytes(CHROMAFORGER_SHADES_GAME),
                                         test_support::ReadFileBytes(CHROMAFORGER_LOADER),
                                         DefaultPaletteTable()));
  return path;
}

struct HookRun {
  std::uint64_t cycles;
  bool rewrote;
};

// Steps to the next interrupt at 0x0040 and through the hook.
// BGP, OBP0, OBP1 and LCDC bit 0, which the hook maps.
using Shades = std::array<std::uint8_t, 4>;

HookRun NextHookRun(GbHarness& gb, std::uint16_t hook, std::uint16_t handler, Shades& last) {
  while (gb.Registers().pc != kVector) gb.Step();
  const std::uint64_t start = gb.MachineCycles();
  const std::uint16_t stack = gb.Registers().sp;
  while (gb.Registers().pc != handler) gb.Step();
  const std::uint64_t in_handler = gb.MachineCycles();
  while (gb.Registers().pc != hook + 3) gb.Step();
  const std::uint64_t back = gb.MachineCycles();
  const Shades registers = {gb.Io(0x47), gb.Io(0x48), gb.Io(0x49),
                            static_cast<std::uint8_t>(gb.Io(0x40) & 1)};
  while (gb.Registers().sp != stack + 2) gb.Step();
  const bool rewrote = registers != last;
  last = registers;
  return {(in_handler - start) + (gb.MachineCycles() - back), rewrote};
}

void BM_ShadesHookCycles(benchmark::State& state) {
  const auto rom = ShadedGame();
  const auto bytes = test_support::ReadFileBytes(rom);
  const auto hook = static_cast<std::uint16_t>(bytes[kVector + 1] | bytes[kVector + 2] << 8);
  const auto handler = static_cast<std::uint16_t>(bytes[hook + 1] | bytes[hook + 2] << 8);
  std::vector<std::uint64_t> unchanged;
  std::vector<std::uint64_t> rewritten;
  for (auto _ : state) {
    GbHarness gb(rom);
    Shades last{};
    for (int frame = 0; frame < kFrames; ++frame) {
      const HookRun run = NextHookRun(gb, hook, handler, last);
      (run.rewrote ? rewritten : unchanged).push_back(run.cycles);
    }
  }
  std::sort(unchanged.begin(), unchanged.end());
  std::sort(rewritten.begin(), rewritten.end());
  state.counters["unchanged_median"] = static_cast<double>(unchanged[unchanged.size() / 2]);
  state.counters["unchanged_worst"] = static_cast<double>(unchanged.back());
  state.counters["rewritten_median"] = static_cast<double>(rewritten[rewritten.size() / 2]);
  state.counters["rewritten_worst"] = static_cast<double>(rewritten.back());
  state.counters["blank"] = 1140;
  state.counters["frame"] = 17556;
}
BENCHMARK(BM_ShadesHookCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chromaforger::bench
