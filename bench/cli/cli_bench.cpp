// chromaforger-patch as a pipeline runs it, the whole process on a ROM, beside the
// floor of a patch as a process (patch_floor) and rgbfix when it is installed,
// interleaved: each round runs each once, on its own copy. Medians in milliseconds;
// then a batch of 1,000 ROMs, one process each, the batches interleaved a slice at
// a time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/rom_fixtures.h"

extern char** environ;

namespace chromaforger::test_support {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPatch = CHROMAFORGER_PATCH_PROGRAM;
constexpr const char* kFloor = CHROMAFORGER_PATCH_FLOOR;
constexpr int kBatch = 1000;
// The batches run interleaved in slices of this many ROMs, back to back within a
// slice, so that a burst of load on the shared machine falls on every program.
constexpr int kSlice = 100;

// A scratch folder with the loader code that is the current folder meanwhile, so
// the programs find their files by the short names a pipeline gives.
class BenchFolder {
 public:
  BenchFolder() : previous_(fs::current_path()) {
    std::string name = (fs::temp_directory_path() / "chromaforger-cli-bench-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) path_ = name;
    fs::current_path(path_);
    fs::copy_file(CHROMAFORGER_OPCODE_DAT_FILE, "opcode.dat");
  }
  ~BenchFolder() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

 private:
  fs::path previous_;
  fs::path path_;
};

std::optional<std::string> FindInPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return std::nullopt;
}

// One process to its end, in seconds; nullopt when it failed.
std::optional<double> RunProcess(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  const bool ok =
      spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!ok) return std::nullopt;
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A program that patches a ROM named last on its command line, and its times.
struct Patcher {
  std::string name;
  std::vector<std::string> command;
  std::vector<double> seconds;
};

std::vector<Patcher> Patchers(benchmark::State& state) {
  std::vector<Patcher> patchers = {{"patch", {kPatch}, {}}, {"floor", {kFloor}, {}}};
  if (const auto rgbfix = FindInPath("rgbfix")) {
    // The header and global checksums, as the patch sets them.
    patchers.push_back({"rgbfix", {*rgbfix, "-v"}, {}});
  } else {
    state.SetLabel("no rgbfix installed: its runs skipped");
  }
  return patchers;
}

void BM_PatchProcess(benchmark::State& state) {
  BenchFolder folder;
  std::vector<Patcher> patchers = Patchers(state);
  const auto rom = MakeRom(static_cast<std::size_t>(state.range(0)));
  for (Patcher& patcher : patchers) {
    WriteFileBytes(patcher.name + ".gb", rom);
    patcher.command.push_back(patcher.name + ".gb");
  }
  // No program's fsync writes out what the setup left unwritten.
  sync();
  for (auto _ : state) {
    for (Patcher& patcher : patchers) {
      const auto seconds = RunProcess(patcher.command);
      if (!seconds) return state.SkipWithError((patcher.name + " failed").c_str());
      patcher.seconds.push_back(*seconds);
    }
    state.SetIterationTime(patchers.front().seconds.back());
  }
  for (const Patcher& patcher : patchers) {
    state.counters[patcher.name + "_ms"] = Median(patcher.seconds) * 1000;
    if (&patcher != &patchers.front()) {
      state.counters["patch_per_" + patcher.name] =
          Median(patchers.front().seconds) / Median(patcher.seconds);
    }
  }
}
BENCHMARK(BM_PatchProcess)
    ->Arg(32 << 10)
    ->Arg(1 << 20)
    ->Arg(8 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(201);

std::string BatchRom(const Patcher& patcher, int index) {
  return patcher.name + std::to_string(index) + ".gb";
}

// One slice of a program's batch, the ROMs from `first` on, back to back; its
// time in seconds, nullopt when a run failed.
std::optional<double> RunSlice(const Patcher& patcher, int first) {
  std::vector<std::string> command = patcher.command;
  command.emplace_back();
  const auto start = Clock::now();
  for (int i = first; i < first + kSlice; ++i) {
    command.back() = BatchRom(patcher, i);
    if (!RunProcess(command)) return std::nullopt;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// 1,000 ROMs of 32 KiB, one process each: each program's batch on its own ROMs,
// the programs taking turns a slice at a time.
void BM_Batch(benchmark::State& state) {
  BenchFolder folder;
  std::vector<Patcher> patchers = Patchers(state);
  const auto rom = MakeRom(32 << 10);
  for (const Patcher& patcher : patchers) {
    for (int i = 0; i < kBatch; ++i) WriteFileBytes(BatchRom(patcher, i), rom);
  }
  sync();
  for (auto _ : state) {
    for (Patcher& patcher : patchers) patcher.seconds.push_back(0);
    for (int first = 0; first < kBatch; first += kSlice) {
      for (Patcher& patcher : patchers) {
        const auto seconds = RunSlice(patcher, first);
        if (!seconds) return state.SkipWithError((patcher.name + " failed").c_str());
        patcher.seconds.back() += *seconds;
      }
    }
    state.SetIterationTime(patchers.front().seconds.back());
  }
  for (const Patcher& patcher : patchers) {
    state.counters[patcher.name + "_s"] = Median(patcher.seconds);
    if (&patcher != &patchers.front()) {
      state.counters["patch_per_" + patcher.name] =
          Median(patchers.front().seconds) / Median(patcher.seconds);
    }
  }
}
BENCHMARK(BM_Batch)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
}  // namespace chromaforger::test_support
