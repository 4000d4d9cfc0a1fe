// The ROM patch on a file: open, read, check, and write all or nothing, each step
// with a result code. Every file step runs under the failure trap; nothing here
// touches the screen, so any front end can show the results in its own words.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "rom/failure_trap.h"
#include "rom/rom_image.h"

namespace chromaforger {

enum class PatchResult {
  kApplied,     // every byte written and flushed
  kRomMissing,  // the ROM cannot be opened: gone, a folder, or not readable
  kUnreadable,  // opened, but reading it failed
  kNoJump,      // no jump opcode at 0x0101: nothing is written
  kReadOnly,    // opened for reading alone, as writing is denied: nothing is written
  kUnwritable,  // a resize, write or flush failed; the ROM was put back
};

// What the patch writes into a ROM besides the entry and the checksums.
struct PatchContent {
  PaletteBlock palette_block;
  LoaderCode loader_code;
};

// The ROM as the patch found it.
struct RomContents {
  std::vector<std::uint8_t> bytes;
};

// Opens `name` for reading and writing, or for reading alone where writing is
// denied. Gives kRomMissing when it cannot be opened, nothing when it could.
std::optional<PatchResult> OpenRom(platform::FileSystem& files, FailureTrap& trap,
                                   std::string_view name, std::unique_ptr<platform::File>& file);

// Reads the ROM and checks its entry jump. Gives kUnreadable or kNoJump when it
// cannot be patched, nothing when it can.
std::optional<PatchResult> ReadRom(platform::File& file, FailureTrap& trap, RomContents& rom);

// Writes the patch: the area behind the game first, the header last in one write,
// then the flush. Should any step fail, the ROM is put back byte for byte and to
// its old length. Gives kApplied, kReadOnly or kUnwritable.
PatchResult WritePatch(platform::File& file, FailureTrap& trap, const RomContents& rom,
                       const PatchContent& content);

// ReadRom and WritePatch in one, for callers that show nothing between them.
PatchResult PatchRomFile(platform::File& file, FailureTrap& trap, const PatchContent& content);

}  // namespace chromaforger
