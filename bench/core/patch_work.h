// The work the patch benchmarks time, warm in a loop and once in a fresh process:
// the patch as P runs it, and the floor it is held against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "palette/palette_table.h"
#include "platform/platform.h"
#include "rom/failure_trap.h"
#include "rom_image/rom_image.h"

namespace chromaforger::bench {

inline constexpr const char* kRomName = "ROM.GB";

// A ROM of `size` bytes with a pattern, an entry jump and the patched area free.
std::vector<std::uint8_t> BenchRom(std::size_t size);

// Enter at every key read, so the prompt takes the name it starts with.
class EnterPlatform final : public platform::Platform {
 public:
  explicit EnterPlatform(platform::FileSystem& files) : Platform(files) { EnterGraphicsMode(); }
  void EndProgram(int) override {}

 protected:
  void TakeInput() override { TypeKey("\r"); }
  void WriteConsole(std::string_view) override {}
};

// P on ROM.GB in the current folder: the prompt, the probe, reading the ROM, the
// patch with both checksums, the writes and the flush, from the editor as it
// stands when the user presses P.
class PatchCommand {
 public:
  PatchCommand();
  void Run();

 private:
  platform::HostFileSystem files_;
  EnterPlatform platform_;
  FailureTrap trap_;
  PaletteTable table_ = DefaultPaletteTable();
  LoaderCode loader_code_{};
  std::string rom_name_ = kRomName;
};

// Whether ROM.GB in the current folder holds the colour flag the patch sets.
bool RomPatched();

// The least any patch must do: read the file in 64 KiB chunks and sum it, write
// 210 bytes with pwrite (the ones there already) and fsync. Gives the sum, or
// nothing when a call fails.
std::optional<std::uint32_t> FloorPass(const char* path);

}  // namespace chromaforger::bench
