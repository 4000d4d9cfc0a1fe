#include "rom/rom_image.h"

#include <algorithm>
#include <numeric>

#include "palette/color_word.h"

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

EntryTarget GameEntryTarget(std::span<const std::uint8_t> rom) {
  const EntryTarget jump = {ByteAt(rom, kEntryTargetOffset), ByteAt(rom, kEntryTargetOffset + 1)};
  if (jump != kLoaderEntry) return jump;
  return {ByteAt(rom, kSavedEntryOffset), ByteAt(rom, kSavedEntryOffset + 1)};
}

void ApplyPatch(std::vector<std::uint8_t>& rom, const LoaderCode& loader_code,
                const EntryTarget& entry_target, const PaletteBlock& palette_block) {
  if (rom.size() < kPatchedAreaEnd) rom.resize(kPatchedAreaEnd, 0x00);
  Put(rom, kEntryTargetOffset, kLoaderEntry);
  rom[kColorFlagOffset] = kColorFlag;
  Put(rom, kLoaderCodeOffset, loader_code);
  Put(rom, kSavedEntryOffset, entry_target);
  Put(rom, kPaletteBlockOffset, palette_block);
  SetChecksums(rom);
}

void SetChecksums(std::vector<std::uint8_t>& rom) {
  rom[kHeaderChecksumOffset] = HeaderChecksum(rom);
  const std::uint16_t global = GlobalChecksum(rom);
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

std::uint16_t GlobalChecksum(std::span<const std::uint8_t> rom) {
  const std::uint32_t sum = std::accumulate(rom.begin(), rom.end(), std::uint32_t{0});
  return static_cast<std::uint16_t>(sum - ByteAt(rom, kGlobalChecksumOffset) -
                                    ByteAt(rom, kGlobalChecksumOffset + 1));
}

}  // namespace chromaforger
