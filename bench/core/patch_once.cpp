// Runs the patch or its floor once on ROM.GB in the current folder, in the fresh
// process the benchmark starts for it, and prints the nanoseconds the work took
// and the process's peak resident set in KiB. The patch is a user's first: the
// whole program starts, P is pressed, the name typed and Enter pressed; the time
// runs from Enter to the main loop's next key read, the patch and its messages
// done. Esc and Y then end the program.
//
//   core_bench_once patch|floor
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "app/chromaforger.h"
#include "patch_work.h"

namespace {

using Clock = std::chrono::steady_clock;
using chromaforger::bench::FloorPass;
using chromaforger::bench::kRomName;

// Types the keys of a first patch, one a key read, and notes when Enter is taken
// and when the program asks for the key after it.
class FirstPatchPlatform final : public chromaforger::platform::Platform {
 public:
  using Platform::Platform;
  void EndProgram(int) override {}
  Clock::duration took() const { return done_ - enter_; }

 protected:
  void TakeInput() override {
    if (next_ == kEnter + 1 && done_ == Clock::time_point{}) done_ = Clock::now();
    if (next_ == kKeys.size()) return;
    if (next_ == kEnter) enter_ = Clock::now();
    TypeKey(kKeys[next_++]);
  }
  void WriteConsole(std::string_view) override {}

 private:
  // P, four Backspaces for the "*.GB" the field starts with, the name, Enter, Esc, Y.
  static constexpr std::array<const char*, 14> kKeys = {"P", "\b", "\b", "\b", "\b", "R",    "O",
                                                        "M", ".",  "G",  "B",  "\r", "\x1b", "Y"};
  static constexpr std::size_t kEnter = 11;
  std::size_t next_ = 0;
  Clock::time_point enter_;
  Clock::time_point done_;
};

// The peak resident set of this process image (VmHWM). getrusage would also count
// the parent's, whose memory a posix_spawn child borrows until it runs this program.
long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// The time one pass of the work takes; nothing when it failed.
std::optional<Clock::duration> TimeWork(std::string_view mode) {
  if (mode == "floor") {
    const auto start = Clock::now();
    if (!FloorPass(kRomName)) return std::nullopt;
    return Clock::now() - start;
  }
  chromaforger::platform::HostFileSystem files;
  FirstPatchPlatform platform(files);
  if (chromaforger::RunChromaforger(platform) != 0) return std::nullopt;
  if (!chromaforger::bench::RomPatched()) return std::nullopt;
  return platform.took();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: core_bench_once patch|floor\n", stderr);
    return 2;
  }
  const auto took = TimeWork(argv[1]);
  if (!took) return 1;
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(*took).count();
  std::printf("%lld %ld\n", static_cast<long long>(nanoseconds), PeakResidentKib());
  return 0;
}
