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

  std::string ReadKey() override {
    if (!timed_out_ && state_.KeepRunning()) return "";
    const bool first = !timed_out_;
    timed_out_ = true;
    return first ? "\x1b" : "Y";
  }

  void CallMouseDriver(const std::string&, platform::MouseDriverRegisters& registers) override {
    if (registers.ax != platform::kReadPointer) return;
    registers.bx = 0;
    registers.cx = 320;
    registers.dx = 150;
  }

  void EndProgram(int) override {}

 protected:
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
