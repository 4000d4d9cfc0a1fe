// The ROM patch as a function on the ROM's bytes: where each byte lands, the
// palette block, and the header and global checksums. Nothing here touches a
// file or the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "palette/palette_table.h"

namespace chromaforger {

inline constexpr std::size_t kEntryOffset = 0x0100;
inline constexpr std::size_t kEntryOpcodeOffset = 0x0101;
inline constexpr std::size_t kEntryTargetOffset = 0x0102;
inline constexpr std::size_t kColorFlagOffset = 0x0143;
inline constexpr std::size_t kHeaderChecksumOffset = 0x014D;
inline constexpr std::size_t kGlobalChecksumOffset = 0x014E;
inline constexpr std::size_t kPaletteBlockOffset = 0x7F00;
inline constexpr std::size_t kLoaderCodeOffset = 0x7F80;
inline constexpr std::size_t kSavedEntryOffset = 0x7FCA;
// The patched area 0x7F00-0x7FCB ends here; a shorter ROM is lengthened to it.
inline constexpr std::size_t kPatchedAreaEnd = 0x7FCC;
// The patch reads and writes nothing from here on.
inline constexpr std::size_t kKeptHeadEnd = 0x8000;

// Game Boy addresses below this one lie in the cartridge ROM.
inline constexpr int kRomAddressEnd = 0x8000;

inline constexpr std::uint8_t kJumpOpcode = 0xC3;
inline constexpr std::uint8_t kRelativeJumpOpcode = 0x18;
inline constexpr std::uint8_t kCallOpcode = 0xCD;
// The jump that the patch puts at the entry: jp 0x7F80, 3 bytes.
inline constexpr std::size_t kLoaderJumpSize = 3;
inline constexpr std::uint8_t kColorFlag = 0x80;
// The entry jump's new target, Game Boy address 0x7F80, low byte first.
inline constexpr std::array<std::uint8_t, 2> kLoaderEntry = {0x80, 0x7F};

// The Game Boy loader code, entered at 0x7F80: the first 74 bytes of opcode.dat.
inline constexpr std::size_t kLoaderCodeSize = 74;
using LoaderCode = std::array<std::uint8_t, kLoaderCodeSize>;

inline constexpr std::size_t kPaletteRecordCount = 32;
using PaletteBlock = std::array<std::uint8_t, kPaletteRecordCount * 4>;
// A jump target as the jump instruction stores it, low byte first.
using EntryTarget = std::array<std::uint8_t, 2>;

// What the patch keeps of a ROM: its first two banks, 32 KiB (all of a shorter
// ROM; a whole image will do as well), which hold the patched area and every place
// the shades hook can take, and the sum of the bytes behind them, which only the
// global checksum reads. The patch changes nothing behind them, so a ROM of any
// size costs the same memory.
struct RomHead {
  std::vector<std::uint8_t> bytes;
  std::uint32_t sum_behind = 0;  // modulo 2^32; the checksum keeps the low 16 bits
};

// The forms of a cartridge entry that the patch can redirect: the header's own
// `nop; jp nn`, and those other toolchains write.
enum class EntryForm {
  kJumpAt0101,      // nop; jp nn
  kJumpAt0100,      // jp nn
  kRelativeAt0100,  // jr e
  kRelativeAt0101,  // nop; jr e
};

// A found entry jump: where the patch's jp 0x7F80 goes (3 bytes from `offset`)
// and the game's own entry, the jump's target (or the saved one of a ROM that
// already jumps to the loader).
struct EntryJump {
  EntryForm form;
  std::size_t offset;
  EntryTarget target;
};

// Why an entry cannot be redirected.
enum class EntryRefusal {
  kNoJump,         // no jump form at 0x0100 or 0x0101
  kShortRelative,  // a jr that does not jump forward past the byte the jp 0x7F80 takes
  kCall,           // a call: the game expects the return address it pushes
};

// The entry jump of `rom`: only the `nop; jp nn` form unless `any_form`.
std::variant<EntryJump, EntryRefusal> FindEntryJump(std::span<const std::uint8_t> rom,
                                                    bool any_form);

// Record k = 4 * p + c holds the colour words of BG palette p and SPR palette p, colour c.
PaletteBlock BuildPaletteBlock(const PaletteTable& table);

// The byte at `offset`, 0x00 past the end, as a read of the file gives it.
std::uint8_t ByteAt(std::span<const std::uint8_t> rom, std::size_t offset);

// Whether the cartridge entry holds a jump to a 16-bit address.
bool HasEntryJump(std::span<const std::uint8_t> rom);

// Whether the entry jumps to the loader at 0x7F80, from 0x0101 or, as the patch
// leaves the forms that start at 0x0100, from 0x0100. Alone it proves no patch:
// a game's own entry may jump there.
bool JumpsToLoader(std::span<const std::uint8_t> rom);

// Whether `bytes` can be loader code: 74 bytes whose last is the jump opcode that
// takes the saved entry behind it for its target, so the game is reached.
bool IsLoaderCode(std::span<const std::uint8_t> bytes);

// Whether 0x7F80-0x7FC9 holds a loader: `own` (the loader code the program has),
// or any loader code.
bool HoldsLoader(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own = {});

// Whether the ROM was patched before: its entry jumps to the loader at 0x7F80, a
// loader is there (HoldsLoader), and the entry saved behind it is an address in
// ROM (below 0x8000).
bool WasPatched(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own = {});

// The game's own entry target: the entry jump's, or, when the entry already
// jumps to the loader, the one that an earlier patch saved.
EntryTarget GameEntryTarget(std::span<const std::uint8_t> rom);

// Whether the bytes of 0x7F00-0x7FCB that the ROM has hold one filler byte
// repeated, all 0x00 or all 0xFF, as a game's unused space does.
bool PatchAreaHoldsFiller(std::span<const std::uint8_t> rom);

// Whether the area holds what a patch writes there, under an entry that does not
// jump to it yet, as a patch stopped before its header write leaves it: a loader
// (HoldsLoader), a palette block (bit 15 of every colour word clear) and the
// entry jump's own target saved behind the loader.
bool HoldsPatchArea(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own = {});

// Whether the patch would overwrite the game's own code or data: a ROM whose
// entry jumps to 0x7F80 without having been patched before (its code is there),
// or one that does not jump there with anything in the area but filler or what
// a stopped patch left. `own` is the loader code the program has.
bool PatchAreaInUse(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own = {});

// Writes the colour flag, the redirected jump, the loader code, the saved entry
// target and the palette block, lengthening a short ROM with 0x00; takes out the
// shades hook of an earlier patch and, with `shades`, puts it in again (see
// shades.h); then sets the header and global checksums. The jump goes at
// `jump_offset`, where the game's own jump stood.
void ApplyPatch(RomHead& rom, const LoaderCode& loader_code, const EntryTarget& entry_target,
                const PaletteBlock& palette_block, bool shades = false,
                std::size_t jump_offset = kEntryOpcodeOffset);

// Sets the header checksum, then the global checksum over the result and the
// bytes behind it that sum to `sum_behind`.
void SetChecksums(std::vector<std::uint8_t>& rom, std::uint32_t sum_behind = 0);

std::uint8_t HeaderChecksum(std::span<const std::uint8_t> rom);
// Big-endian sum of every byte but the two that hold it, `sum_behind` included.
std::uint16_t GlobalChecksum(std::span<const std::uint8_t> rom, std::uint32_t sum_behind = 0);
// The sum of the bytes, modulo 2^32.
std::uint32_t ByteSum(std::span<const std::uint8_t> bytes);

}  // namespace chromaforger
