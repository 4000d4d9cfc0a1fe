#include "rom_image/rom_image.h"

#include <algorithm>

#include "palette/color_word.h"
#include "rom_image/shades.h"

namespace chromaforger {
namespace {

constexpr std::size_t kHeaderChecksumStart = 0x0134;

void Put(std::vector<std::uint8_t>& rom, std::size_t offset, std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutColorWord(PaletteBlock& block, std::size_t offset, const PaletteTable& table, int palette,
                  int color) {
  const ColorWord word =
      EncodeColor(table.Get(palette, color, kRed), table.Get(palette, color, kGreen),
                  table.Get(palette, color, kBlue));
  block[offset] = static_cast<std::uint8_t>(word[0]);
  block[offset + 1] = static_cast<std::uint8_t>(word[1]);
}

EntryTarget TargetAt(std::span<const std::uint8_t> rom, std::size_t offset) {
  return {ByteAt(rom, offset), ByteAt(rom, offset + 1)};
}

// A jr at `offset`: its target lies behind its 2 bytes. The jp that replaces it
// takes one byte more, which may only be a byte the jr jumps over.
std::variant<EntryJump, EntryRefusal> RelativeJump(std::span<const std::uint8_t> rom,
                                                   EntryForm form, std::size_t offset) {
  const auto distance = static_cast<std::int8_t>(ByteAt(rom, offset + 1));
  const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(offset) + 2 + distance;
  if (target < static_cast<std::ptrdiff_t>(offset + kLoaderJumpSize)) {
    return EntryRefusal::kShortRelative;
  }
  return EntryJump{
      form,
      offset,
      {static_cast<std::uint8_t>(target & 0xFF), static_cast<std::uint8_t>(target >> 8)}};
}

}  // namespace

PaletteBlock BuildPaletteBlock(const PaletteTable& table) {
  PaletteBlock block{};
  for (std::size_t record = 0; record < kPaletteRecordCount; ++record) {
    const int palette = static_cast<int>(record / kColorsPerPalette);
    const int color = static_cast<int>(record % kColorsPerPalette);
    PutColorWord(block, record * 4, table, palette, color);
    PutColorWord(block, record * 4 + 2, table, palette + kBgPaletteCount, color);
  }
  return block;
}

std::uint8_t ByteAt(std::span<const std::uint8_t> rom, std::size_t offset) {
  return offset < rom.size() ? rom[offset] : 0x00;
}

bool HasEntryJump(std::span<const std::uint8_t> rom) {
  return ByteAt(rom, kEntryOpcodeOffset) == kJumpOpcode;
}

bool JumpsToLoader(std::span<const std::uint8_t> rom) {
  if (HasEntryJump(rom)) return TargetAt(rom, kEntryTargetOffset) == kLoaderEntry;
  return ByteAt(rom, kEntryOffset) == kJumpOpcode &&
         TargetAt(rom, kEntryOffset + 1) == kLoaderEntry;
}

bool IsLoaderCode(std::span<const std::uint8_t> bytes) {
  return bytes.size() == kLoaderCodeSize && bytes.back() == kJumpOpcode;
}

bool HoldsLoader(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own) {
  if (rom.size() < kSavedEntryOffset) return false;
  const auto code = rom.subspan(kLoaderCodeOffset, kLoaderCodeSize);
  return IsLoaderCode(code) || std::equal(code.begin(), code.end(), own.begin(), own.end());
}

bool WasPatched(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own) {
  return rom.size() >= kPatchedAreaEnd && JumpsToLoader(rom) && HoldsLoader(rom, own) &&
         (rom[kSavedEntryOffset] | rom[kSavedEntryOffset + 1] << 8) < kRomAddressEnd;
}

EntryTarget GameEntryTarget(std::span<const std::uint8_t> rom) {
  return JumpsToLoader(rom) ? TargetAt(rom, kSavedEntryOffset) : TargetAt(rom, kEntryTargetOffset);
}

std::variant<EntryJump, EntryRefusal> FindEntryJump(std::span<const std::uint8_t> rom,
                                                    bool any_form) {
  // The header's own form first, as the editor has always read it.
  if (HasEntryJump(rom))
    return EntryJump{EntryForm::kJumpAt0101, kEntryOpcodeOffset, GameEntryTarget(rom)};
  if (!any_form) return EntryRefusal::kNoJump;
  const std::uint8_t first = ByteAt(rom, kEntryOffset);
  const std::uint8_t second = ByteAt(rom, kEntryOpcodeOffset);
  if (first == kJumpOpcode) {
    const EntryTarget target = TargetAt(rom, kEntryOffset + 1);
    return EntryJump{EntryForm::kJumpAt0100, kEntryOffset,
                     target == kLoaderEntry ? TargetAt(rom, kSavedEntryOffset) : target};
  }
  if (first == kRelativeJumpOpcode)
    return RelativeJump(rom, EntryForm::kRelativeAt0100, kEntryOffset);
  if (second == kRelativeJumpOpcode) {
    return RelativeJump(rom, EntryForm::kRelativeAt0101, kEntryOpcodeOffset);
  }
  if (first == kCallOpcode || second == kCallOpcode) return EntryRefusal::kCall;
  return EntryRefusal::kNoJump;
}

bool PatchAreaHoldsFiller(std::span<const std::uint8_t> rom) {
  if (rom.size() <= kPaletteBlockOffset) return true;
  const auto area = rom.subspan(kPaletteBlockOffset)
                        .first(std::min(rom.size(), kPatchedAreaEnd) - kPaletteBlockOffset);
  const std::uint8_t filler = area.front();
  return (filler == 0x00 || filler == 0xFF) &&
         std::all_of(area.begin(), area.end(),
                     [filler](std::uint8_t byte) { return byte == filler; });
}

bool HoldsPatchArea(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own) {
  if (rom.size() < kPatchedAreaEnd || !HoldsLoader(rom, own)) return false;
  // A colour word is low byte first; its high byte holds bit 15, which the patch writes as 0.
  const auto block = rom.subspan(kPaletteBlockOffset, PaletteBlock{}.size());
  for (std::size_t high = 1; high < block.size(); high += 2) {
    if ((block[high] & 0x80) != 0) return false;
  }
  return EntryTarget{rom[kSavedEntryOffset], rom[kSavedEntryOffset + 1]} ==
         EntryTarget{rom[kEntryTargetOffset], rom[kEntryTargetOffset + 1]};
}

bool PatchAreaInUse(std::span<const std::uint8_t> rom, std::span<const std::uint8_t> own) {
  if (JumpsToLoader(rom)) return !WasPatched(rom, own);
  return !PatchAreaHoldsFiller(rom) && !HoldsPatchArea(rom, own);
}

void ApplyPatch(RomHead& rom, const LoaderCode& loader_code, const EntryTarget& entry_target,
                const PaletteBlock& palette_block, bool shades, std::size_t jump_offset) {
  std::vector<std::uint8_t>& bytes = rom.bytes;
  if (bytes.size() < kPatchedAreaEnd) bytes.resize(kPatchedAreaEnd, 0x00);
  RemoveShades(bytes);
  bytes[jump_offset] = kJumpOpcode;
  Put(bytes, jump_offset + 1, kLoaderEntry);
  bytes[kColorFlagOffset] = kColorFlag;
  Put(bytes, kLoaderCodeOffset, loader_code);
  Put(bytes, kSavedEntryOffset, entry_target);
  Put(bytes, kPaletteBlockOffset, palette_block);
  if (shades) ApplyShades(bytes, palette_block);
  SetChecksums(bytes, rom.sum_behind);
}

void SetChecksums(std::vector<std::uint8_t>& rom, std::uint32_t sum_behind) {
  rom[kHeaderChecksumOffset] = HeaderChecksum(rom);
  const std::uint16_t global = GlobalChecksum(rom, sum_behind);
  rom[kGlobalChecksumOffset] = static_cast<std::uint8_t>(global >> 8);
  rom[kGlobalChecksumOffset + 1] = static_cast<std::uint8_t>(global & 0xFF);
}

std::uint8_t HeaderChecksum(std::span<const std::uint8_t> rom) {
  std::uint8_t sum = 0;
  for (std::size_t offset = kHeaderChecksumStart; offset < kHeaderChecksumOffset; ++offset) {
    sum = static_cast<std::uint8_t>(sum - ByteAt(rom, offset) - 1);
  }
  return sum;
}

std::uint16_t GlobalChecksum(std::span<const std::uint8_t> rom, std::uint32_t sum_behind) {
  const std::uint32_t sum = ByteSum(rom) + sum_behind;
  return static_cast<std::uint16_t>(sum - ByteAt(rom, kGlobalChecksumOffset) -
                                    ByteAt(rom, kGlobalChecksumOffset + 1));
}

std::uint32_t ByteSum(std::span<const std::uint8_t> bytes) {
  // Blocks of a fixed length, which the compiler sums many bytes at a time: a ROM
  // is summed whole on every patch, 8 MiB at most.
  constexpr std::size_t kBlock = 64;
  std::uint32_t sum = 0;
  std::size_t at = 0;
  for (; bytes.size() - at >= kBlock; at += kBlock) {
    for (std::size_t i = 0; i < kBlock; ++i) sum += bytes[at + i];
  }
  for (; at < bytes.size(); ++at) sum += bytes[at];
  return sum;
}

}  // namespace chromaforger
