// One pass of the main loop when nothing happens: no key, and the pointer below
// the grids, so the pass ends after the mouse reading.
#include <benchmark/benchmark.h>

#include "app/chromaforger.h"
#include "scratch_folder.h"

namespace chromaforger::bench {
namespace {

// Each key read of the main loop is one benchmark iteration; when the benchmark
// has enough, the platform answers Esc and then Y.
class IdlePlatform final : public platform::Platform {
 public:
  IdlePlatform(platform::FileSystem& files, benchmark::State& state)
      : Platform(files), state_(state) {}

  void EndProgram(int) override {}

 protected:
  void TakeInput() override {
    if (!timed_out_ && state_.KeepRunning()) return;
    TypeKey(timed_out_ ? "Y" : "\x1b");
    timed_out_ = true;
  }
  void TakePointerInput() override { mouse().SetPosition(320, 150); }
  void WriteConsole(std::string_view) override {}

 private:
  benchmark::State& state_;
  bool timed_out_ = false;
};

void BM_IdleMainLoopPass(benchmark::State& state) {
  ScratchFolder folder;
  folder.Write("opcode.dat", std::vector<std::uint8_t>(74, 0x00));
  platform::HostFileSystem files;
  IdlePlatform platform(files, state);
  if (RunChromaforger(platform) != 0) state.SkipWithError("the program did not end normally");
}

BENCHMARK(BM_IdleMainLoopPass);

}  // namespace
}  // namespace chromaforger::bench
