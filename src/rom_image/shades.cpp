#include "rom_image/shades.h"

#include <algorithm>
#include <array>

#include "shades_hook_code.h"

namespace chromaforger {
namespace {

constexpr std::size_t kCodeSize = kShadesHookCode.size();
constexpr std::size_t kColorCount = 12;
// The hook's own copy of BG 0, SPR 0 and SPR 1 closes its code.
constexpr std::size_t kColorsOffset = kCodeSize - kColorCount * 2;
// Behind the code: the filler it took, so that a later patch can put it back; then
// the game's first instructions when they were inline at 0x0040, with a jump back
// behind them, or the game's own 0x0040-0x0042 when it had no handler. Either way
// the bytes behind the filler begin with what 0x0040-0x0042 held; a handler the
// game jumped to is the call's target.
constexpr std::size_t kFillerOffset = kCodeSize;
constexpr std::size_t kMovedOffset = kFillerOffset + 1;
constexpr std::size_t kVectorSize = 3;  // jp nn
// Whole instructions of up to 3 bytes cover the 3 of the jump at most 5 bytes on.
constexpr std::size_t kLongestMoved = kVectorSize + 2;
constexpr std::size_t kBank0End = 0x4000;
constexpr std::size_t kHeaderStart = 0x0100;
constexpr std::size_t kHeaderEnd = 0x0150;
constexpr std::size_t kVectorsEnd = 0x0068;
constexpr std::size_t kCartTypeOffset = 0x0147;

constexpr std::uint8_t kRetiOpcode = 0xD9;
constexpr std::uint8_t kNop = 0x00;

enum class Handler { kJump, kNone, kInline, kUnmovable };

struct VectorCode {
  Handler handler = Handler::kNone;
  std::size_t moved = 0;  // bytes of whole instructions moved into the hook
};

// The length of an instruction that works the same anywhere, 0 for one that does
// not (a relative jump) or is no instruction.
std::size_t MovableLength(std::uint8_t opcode) {
  switch (opcode) {
    case 0x18:
    case 0x20:
    case 0x28:
    case 0x30:
    case 0x38:  // jr
    case 0xD3:
    case 0xDB:
    case 0xDD:
    case 0xE3:
    case 0xE4:
    case 0xEB:
    case 0xEC:
    case 0xED:
    case 0xF4:
    case 0xFC:
    case 0xFD:
      return 0;
    case 0x01:
    case 0x08:
    case 0x11:
    case 0x21:
    case 0x31:
    case 0xC2:
    case 0xC3:
    case 0xC4:
    case 0xCA:
    case 0xCC:
    case 0xCD:
    case 0xD2:
    case 0xD4:
    case 0xDA:
    case 0xDC:
    case 0xEA:
    case 0xFA:
      return 3;
    case 0x06:
    case 0x0E:
    case 0x10:
    case 0x16:
    case 0x1E:
    case 0x26:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0xC6:
    case 0xCB:
    case 0xCE:
    case 0xD6:
    case 0xDE:
    case 0xE0:
    case 0xE6:
    case 0xE8:
    case 0xEE:
    case 0xF0:
    case 0xF6:
    case 0xF8:
    case 0xFE:
      return 2;
    default:
      return 1;
  }
}

std::uint16_t WordAt(std::span<const std::uint8_t> rom, std::size_t offset) {
  return static_cast<std::uint16_t>(ByteAt(rom, offset) | ByteAt(rom, offset + 1) << 8);
}

void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t word) {
  bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8 & 0xFF);
}

// What the game has at 0x0040, in a ROM without the hook. A `reti` or filler there
// means no handler.
VectorCode ReadVector(std::span<const std::uint8_t> rom) {
  const std::uint8_t first = ByteAt(rom, kVBlankVector);
  if (first == kJumpOpcode) return {Handler::kJump, 0};
  if (first == kRetiOpcode || first == 0xFF) return {Handler::kNone, 0};
  std::size_t moved = 0;
  while (moved < kVectorSize) {
    const std::size_t length = MovableLength(ByteAt(rom, kVBlankVector + moved));
    if (length == 0) return {Handler::kUnmovable, moved};
    moved += length;
  }
  return {Handler::kInline, moved};
}

std::size_t NeededBytes(const VectorCode& vector) {
  switch (vector.handler) {
    case Handler::kInline:
      return kMovedOffset + vector.moved + kVectorSize;
    case Handler::kNone:
      return kMovedOffset + kVectorSize;
    default:
      return kMovedOffset;
  }
}

// The hook's code relocated to `at`, before the call target and colours go in.
std::array<std::uint8_t, kCodeSize> RelocatedCode(std::size_t at) {
  std::array<std::uint8_t, kCodeSize> code = kShadesHookCode;
  for (const std::size_t field : kShadesHookRelocations) {
    PutWord(code, field, WordAt(code, field) + at);
  }
  return code;
}

// Where the hook sits, when 0x0040 jumps to a copy of it.
std::optional<std::size_t> HookAddress(std::span<const std::uint8_t> rom) {
  if (ByteAt(rom, kVBlankVector) != kJumpOpcode) return std::nullopt;
  const std::size_t at = WordAt(rom, kVBlankVector + 1);
  const std::size_t longest = kMovedOffset + kLongestMoved + kVectorSize;
  if (at + longest > std::min(rom.size(), kKeptHeadEnd)) return std::nullopt;
  const auto code = RelocatedCode(at);
  // The call and the colours vary; everything between them is the hook's own.
  const bool same = std::equal(code.begin() + kVectorSize, code.begin() + kColorsOffset,
                               rom.begin() + static_cast<std::ptrdiff_t>(at + kVectorSize));
  return same ? std::optional(at) : std::nullopt;
}

// The ranges of bank 0, and of a ROM without a bank controller the second bank's,
// that nothing else needs; the ROM as the normal patch leaves it.
std::vector<std::pair<std::size_t, std::size_t>> FreeRanges(std::span<const std::uint8_t> rom) {
  const bool no_controller = ByteAt(rom, kCartTypeOffset) == 0x00 && rom.size() <= kKeptHeadEnd;
  if (!no_controller) return {{kVectorsEnd, kHeaderStart}, {kHeaderEnd, kBank0End}};
  const std::size_t end = std::min(kKeptHeadEnd, std::max(rom.size(), kPatchedAreaEnd));
  return {{kVectorsEnd, kHeaderStart}, {kHeaderEnd, kPaletteBlockOffset}, {kPatchedAreaEnd, end}};
}

FillerRun LongestRun(std::span<const std::uint8_t> rom) {
  FillerRun longest;
  for (const auto& [begin, end] : FreeRanges(rom)) {
    for (std::size_t at = begin; at < end;) {
      const std::uint8_t byte = ByteAt(rom, at);
      std::size_t next = at + 1;
      while (next < end && ByteAt(rom, next) == byte) ++next;
      if ((byte == 0x00 || byte == 0xFF) && next - at > longest.length) {
        longest = {at, next - at, byte};
      }
      at = next;
    }
  }
  return longest;
}

std::vector<std::uint8_t> WithoutShades(std::span<const std::uint8_t> rom) {
  std::vector<std::uint8_t> bytes(rom.begin(), rom.end());
  RemoveShades(bytes);
  return bytes;
}

}  // namespace

bool HasShades(std::span<const std::uint8_t> rom) { return HookAddress(rom).has_value(); }

void RemoveShades(std::vector<std::uint8_t>& rom) {
  const auto at = HookAddress(rom);
  if (!at) return;
  const std::uint8_t filler = rom[*at + kFillerOffset];
  const bool jump = rom[*at] == kCallOpcode && WordAt(rom, *at + 1) != *at + kMovedOffset;
  if (jump) {
    rom[kVBlankVector] = kJumpOpcode;
    std::copy_n(rom.begin() + static_cast<std::ptrdiff_t>(*at + 1), 2,
                rom.begin() + kVBlankVector + 1);
  } else {
    std::copy_n(rom.begin() + static_cast<std::ptrdiff_t>(*at + kMovedOffset), kVectorSize,
                rom.begin() + kVBlankVector);
  }
  const std::size_t length = NeededBytes(ReadVector(rom));
  std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(*at), length, filler);
}

ShadesRoom RoomForShades(std::span<const std::uint8_t> rom) {
  return {NeededBytes(ReadVector(rom)), LongestRun(rom)};
}

std::optional<ShadesRefusal> CheckShades(std::span<const std::uint8_t> rom) {
  if (!JumpsToLoader(rom) && (ByteAt(rom, kColorFlagOffset) & kColorFlag) != 0) {
    return ShadesRefusal::kColorGame;
  }
  const std::vector<std::uint8_t> plain = WithoutShades(rom);
  if (ReadVector(plain).handler == Handler::kUnmovable) return ShadesRefusal::kVectorCode;
  const ShadesRoom room = RoomForShades(plain);
  if (room.run.length < room.needed) return ShadesRefusal::kNoRoom;
  return std::nullopt;
}

bool LacksVBlankHandler(std::span<const std::uint8_t> rom) {
  return ReadVector(WithoutShades(rom)).handler == Handler::kNone;
}

ShadesColors ShadesColorsOf(const PaletteBlock& palette_block) {
  // Record k = 4 * p + c holds BG p's word, then SPR p's: BG 0, SPR 0 and SPR 1
  // are the words of records 0-3 and the second words of records 4-7.
  constexpr std::size_t kFirstWord[] = {0, 2, 16 + 2};
  ShadesColors colors{};
  for (std::size_t palette = 0; palette < 3; ++palette) {
    for (std::size_t color = 0; color < 4; ++color) {
      const std::size_t from = kFirstWord[palette] + color * 4;
      colors[palette * 8 + color * 2] = palette_block[from];
      colors[palette * 8 + color * 2 + 1] = palette_block[from + 1];
    }
  }
  return colors;
}

std::optional<std::size_t> ShadesColorsOffset(std::span<const std::uint8_t> rom) {
  const auto at = HookAddress(rom);
  if (!at) return std::nullopt;
  return *at + kColorsOffset;
}

void ApplyShades(std::vector<std::uint8_t>& rom, const PaletteBlock& palette_block) {
  const VectorCode vector = ReadVector(rom);
  const ShadesRoom room = RoomForShades(rom);
  const std::size_t at = room.run.offset + room.run.length - room.needed;
  const auto hook = std::span(rom).subspan(at, room.needed);

  const auto code = RelocatedCode(at);
  std::copy(code.begin(), code.end(), hook.begin());
  if (vector.handler == Handler::kNone) {
    std::fill_n(hook.begin(), kVectorSize, kNop);
  } else {
    PutWord(hook, 1,
            vector.handler == Handler::kJump ? WordAt(rom, kVBlankVector + 1) : at + kMovedOffset);
  }
  const ShadesColors colors = ShadesColorsOf(palette_block);
  std::copy(colors.begin(), colors.end(), hook.begin() + kColorsOffset);
  hook[kFillerOffset] = room.run.filler;
  if (vector.handler == Handler::kNone) {
    std::copy_n(rom.begin() + kVBlankVector, kVectorSize,
                hook.begin() + static_cast<std::ptrdiff_t>(kMovedOffset));
  } else if (vector.handler == Handler::kInline) {
    std::copy_n(rom.begin() + kVBlankVector, vector.moved,
                hook.begin() + static_cast<std::ptrdiff_t>(kMovedOffset));
    hook[kMovedOffset + vector.moved] = kJumpOpcode;
    PutWord(hook, kMovedOffset + vector.moved + 1, kVBlankVector + vector.moved);
  }
  rom[kVBlankVector] = kJumpOpcode;
  PutWord(rom, kVBlankVector + 1, at);
}

}  // namespace chromaforger
