// The ROM patch on a file: open, read, check, and write all or nothing, each step
// with a result code. Every file step runs under the failure trap; nothing here
// touches the screen, so any front end can show the results in its own words.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "rom/failure_trap.h"
#include "rom_image/rom_image.h"

namespace chromaforger {

enum class PatchResult {
  kApplied,               // every byte written and flushed
  kRomMissing,            // the ROM cannot be opened: gone, a folder, or not readable
  kUnreadable,            // opened, but reading it failed
  kNoJump,                // no entry jump the policy takes (FindEntryJump): nothing is written
  kAreaInUse,             // game code or data in 0x7F00-0x7FCB, and no force: nothing is written
  kReadOnly,              // opened for reading alone, as writing is denied: nothing is written
  kCannotOpenForWriting,  // readable, but opening it for writing fails for a reason
                          // other than its permissions (a program being run, say)
  kUnwritable,            // a resize, write or flush failed; the ROM was put back
  // Refusals of the shades patch (rom_image/shades.h): nothing is written.
  kColorGame,   // flagged for the Color before the first patch
  kVectorCode,  // the code at 0x0040 cannot be moved into the hook
  kNoRoom,      // no run of filler long enough for the hook
  kInUse,       // another patch holds the ROM's lock: nothing is written
};

// How long a patch waits for another one on the same ROM to end: a patch takes
// milliseconds, a flush on a busy disk may take longer.
inline constexpr std::chrono::milliseconds kRomLockPatience{2000};

// What the patch may overwrite.
struct PatchPolicy {
  // Patch even where the area holds the game's own code or data.
  bool force = false;
  // Redirect every entry form FindEntryJump knows, not only `nop; jp nn`.
  bool any_entry = false;
};

// What the patch writes into a ROM besides the entry and the checksums.
struct PatchContent {
  PaletteBlock palette_block;
  LoaderCode loader_code;
  bool shades = false;  // with the hook that follows the game's shades
};

// The ROM as the patch found it: what it keeps of the bytes, and the length.
struct RomContents {
  RomHead head;
  std::uint64_t length = 0;
};

// Opens `name` for reading and writing, or for reading alone where its
// permissions deny writing, and takes its lock for the whole patch, so that two
// patches of one ROM never mix. Gives kRomMissing when it cannot be opened at
// all, kCannotOpenForWriting when it can be read but not opened for writing for
// another reason, kInUse when another patch keeps the lock past kRomLockPatience,
// and nothing when `file` is open and locked until it is closed.
std::optional<PatchResult> OpenRom(platform::FileSystem& files, FailureTrap& trap,
                                   std::string_view name, std::unique_ptr<platform::File>& file);

// Reads the ROM once from the start: the bytes below 0x8000 are kept, the rest is
// summed a chunk at a time. Gives kUnreadable when a read fails, nothing otherwise.
std::optional<PatchResult> ReadRom(platform::File& file, FailureTrap& trap, RomContents& rom);

// Whether a ROM (its head, or a whole image) can be patched with `content`:
// kNoJump without an entry jump, kAreaInUse (unless forced) where the patch would
// overwrite game code or data, with the content's shades the shades patch's
// refusals, nothing when it can. A ROM that holds the content's loader code, or
// any, counts as patched before or as left by a stopped patch.
std::optional<PatchResult> CheckRom(std::span<const std::uint8_t> rom, const PatchContent& content,
                                    const PatchPolicy& policy);

// The patched bytes of a ROM that CheckRom let through: the jump goes where
// the game's own entry jump stood.
RomHead PatchedHead(RomHead rom, const PatchContent& content);

// Writes the patch: the area behind the game first, the header last in one write
// (when the shades hook comes or goes, everything from 0x0040 to 0x8000 in one
// write instead), then the flush. Should any step fail, the ROM is put back byte for byte and to
// its old length. Gives kApplied, kReadOnly or kUnwritable.
PatchResult WritePatch(platform::File& file, FailureTrap& trap, const RomContents& rom,
                       const PatchContent& content);

// ReadRom, CheckRom and WritePatch in one, for callers that show nothing between them.
PatchResult PatchRomFile(platform::File& file, FailureTrap& trap, const PatchContent& content,
                         const PatchPolicy& policy);

}  // namespace chromaforger
