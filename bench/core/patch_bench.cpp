// The whole ROM patch as P runs it: the name prompt, the probe, reading the ROM,
// the patch with both checksums, the writes and the flush, on real files.
#include <benchmark/benchmark.h>

#include "palette/palette_table.h"
#include "platform/platform.h"
#include "scratch_folder.h"
#include "ui/patch_rom.h"

namespace chromaforger::bench {
namespace {

// Enter at every key read, so the prompt takes the name it starts with.
class EnterPlatform final : public platform::Platform {
 public:
  explicit EnterPlatform(platform::FileSystem& files) : Platform(files) { EnterGraphicsMode(); }
  void EndProgram(int) override {}

 protected:
  void TakeInput() override { TypeKey("\r"); }
  void WriteConsole(std::string_view) override {}
};

void BM_PatchRom(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  ScratchFolder folder;
  std::vector<std::uint8_t> rom(size);
  for (std::size_t i = 0; i < size; ++i) rom[i] = static_cast<std::uint8_t>(i * 31);
  rom[0x101] = 0xC3;
  folder.Write("ROM.GB", rom);

  platform::HostFileSystem files;
  EnterPlatform platform(files);
  FailureTrap trap;
  PaletteTable table;
  SetPaletteDefaults(table);
  const LoaderCode loader_code{};
  std::string rom_name = "ROM.GB";
  for (auto _ : state) PatchRom(platform, trap, rom_name, table, loader_code);

  // Every pass after the first patches a patched ROM, which is the same work.
  std::vector<std::uint8_t> flag(1);
  const auto file = files.OpenForInput("ROM.GB");
  if (!file || !file->SetPosition(0x143) || !file->Read(flag) || flag[0] != 0x80) {
    state.SkipWithError("the ROM was not patched");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_PatchRom)->Arg(32 << 10)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chromaforger::bench
