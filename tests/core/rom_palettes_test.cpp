#include "rom_image/rom_palettes.h"

#include <gtest/gtest.h>

#include "support/expected_patch.h"
#include "support/palette_fixtures.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

using test_support::ColorTable;
using test_support::kColorTables;
using test_support::PatternRom;

// `rom` patched with `table` and the tests' opcode.dat.
std::vector<std::uint8_t> Patched(const std::vector<std::uint8_t>& rom, const PaletteTable& table) {
  return test_support::ExpectedPatch(rom, test_support::LoaderBytes(),
                                     test_support::ExpectedPaletteBlock(table));
}

TEST(RomPalettesTest, EveryColourComesBackFromThePaletteBlock) {
  for (int n = 0; n < kColorTables; ++n) {
    const PaletteTable table = ColorTable(n);
    ASSERT_EQ(DecodePaletteBlock(BuildPaletteBlock(table)), table) << "colours from " << n * 64;
  }
}

TEST(RomPalettesTest, BitFifteenOfAWordIsIgnored) {
  const PaletteTable table = ColorTable(300);
  PaletteBlock block = BuildPaletteBlock(table);
  for (std::size_t high = 1; high < block.size(); high += 2) block[high] |= 0x80;
  EXPECT_EQ(DecodePaletteBlock(block), table);
}

TEST(RomPalettesTest, APatchedRomGivesItsPalettesBack) {
  const PaletteTable table = ColorTable(77);
  const std::vector<std::uint8_t> once = Patched(PatternRom(0x8000), DefaultPaletteTable());
  EXPECT_EQ(PatchedPalettes(Patched(PatternRom(0x8000), table)), table);
  EXPECT_EQ(PatchedPalettes(Patched(once, table)), table);
  EXPECT_EQ(PatchedPalettes(Patched(PatternRom(0x200), table)), table);  // lengthened
}

TEST(RomPalettesTest, OnlyARomThatJumpsToALoaderWithAnEntryInRomCountsAsPatched) {
  const std::vector<std::uint8_t> patched = Patched(PatternRom(0x8000), ColorTable(5));
  std::vector<std::uint8_t> no_jump = patched;
  no_jump[0x101] = 0xC2;
  std::vector<std::uint8_t> other_target = patched;
  other_target[0x103] = 0x7E;
  const std::vector<std::uint8_t> short_rom(patched.begin(), patched.begin() + 0x7FCB);
  // A game's own jump to 0x7F80 over zeros, as no patch leaves it.
  std::vector<std::uint8_t> own_jump = PatternRom(0x8000, 0x7F80);
  std::fill(own_jump.begin() + 0x7F00, own_jump.begin() + 0x7FCC, 0x00);
  std::vector<std::uint8_t> no_loader_jump = patched;
  no_loader_jump[0x7FC9] = 0xC9;
  std::vector<std::uint8_t> entry_in_ram = patched;
  entry_in_ram[0x7FCB] = 0x80;
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"unpatched", PatternRom(0x8000)},
      {"no jump opcode", no_jump},
      {"jump to 0x7E80", other_target},
      {"ends before the saved entry", short_rom},
      {"header only", PatternRom(0x150, 0x7F80)},
      {"the game's own jump to 0x7F80 over zeros", own_jump},
      {"no jump at the loader's end", no_loader_jump},
      {"a saved entry at 0x8050, outside the ROM", entry_in_ram},
  };
  EXPECT_TRUE(WasPatched(patched));
  for (const auto& [name, rom] : cases) {
    EXPECT_FALSE(WasPatched(rom)) << name;
    EXPECT_EQ(PatchedPalettes(rom), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace chromaforger
