// The ROM patch as P runs it (the name prompt, the probe, reading the ROM, the
// patch with both checksums, the writes and the flush) on real files, beside its
// floor (reading the file in 64 KiB chunks and summing it, a 210-byte pwrite and
// an fsync): each warm in a loop, and once in a fresh process per iteration, as
// a user's first patch runs, with that process's peak resident set.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "patch_work.h"
#include "rom/loader_code.h"
#include "scratch_folder.h"

#ifndef CHROMAFORGER_BENCH_ONCE
#error "CHROMAFORGER_BENCH_ONCE must name the core_bench_once binary"
#endif

namespace chromaforger::bench {
namespace {

// The ROM of the benchmark's size, and opcode.dat for a program that starts, in a
// scratch folder that is the current one.
class RomFolder {
 public:
  explicit RomFolder(const benchmark::State& state)
      : size_(static_cast<std::size_t>(state.range(0))) {
    folder_.Write(kRomName, BenchRom(size_));
    folder_.Write(kLoaderCodeFileName, std::vector<std::uint8_t>(kLoaderCodeSize));
  }
  void CountBytes(benchmark::State& state) const {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size_));
  }

 private:
  std::size_t size_;
  ScratchFolder folder_;
};

void BM_PatchRom(benchmark::State& state) {
  const RomFolder folder(state);
  PatchCommand patch;
  // Every pass after the first patches a patched ROM, which is the same work.
  for (auto _ : state) patch.Run();
  if (!RomPatched()) state.SkipWithError("the ROM was not patched");
  folder.CountBytes(state);
}

void BM_Floor(benchmark::State& state) {
  const RomFolder folder(state);
  for (auto _ : state) {
    const auto sum = FloorPass(kRomName);
    if (!sum) state.SkipWithError("a read, write or fsync failed");
    benchmark::DoNotOptimize(sum);
  }
  folder.CountBytes(state);
}

// Runs core_bench_once in a new process; false when it did not do its work.
bool RunOnce(const char* mode, long long& nanoseconds, long& peak_kib) {
  int out[2];
  if (::pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = CHROMAFORGER_BENCH_ONCE;
  std::string argument = mode;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  FILE* report = ::fdopen(out[0], "r");
  const bool read =
      report != nullptr && std::fscanf(report, "%lld %ld", &nanoseconds, &peak_kib) == 2;
  if (report != nullptr) std::fclose(report);
  int status = 0;
  const bool ended =
      spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return read && ended;
}

void Fresh(benchmark::State& state, const char* mode) {
  const RomFolder folder(state);
  double peak_kib_total = 0;
  for (auto _ : state) {
    long long nanoseconds = 0;
    long peak_kib = 0;
    if (!RunOnce(mode, nanoseconds, peak_kib)) {
      state.SkipWithError("core_bench_once failed");
      break;
    }
    state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    peak_kib_total += static_cast<double>(peak_kib);
  }
  state.counters["peak_rss_MiB"] =
      peak_kib_total / 1024.0 /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  folder.CountBytes(state);
}

void BM_PatchRomFresh(benchmark::State& state) { Fresh(state, "patch"); }
void BM_FloorFresh(benchmark::State& state) { Fresh(state, "floor"); }

void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(32 << 10)->Arg(1 << 20)->Arg(8 << 20)->Arg(64 << 20)->Unit(
      benchmark::kMillisecond);
}

BENCHMARK(BM_Floor)->Apply(Sizes);
BENCHMARK(BM_PatchRom)->Apply(Sizes);
BENCHMARK(BM_FloorFresh)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_PatchRomFresh)->Apply(Sizes)->UseManualTime();

}  // namespace
}  // namespace chromaforger::bench
