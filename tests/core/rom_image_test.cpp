#include "rom/rom_image.h"

#include <gtest/gtest.h>

#include "palette/palette_table.h"
#include "support/expected_patch.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

using test_support::MakeRom;

LoaderCode Loader() { return test_support::LoaderFrom(test_support::LoaderBytes()); }

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& rom, std::size_t offset,
                                std::size_t length) {
  return {rom.begin() + static_cast<std::ptrdiff_t>(offset),
          rom.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> rom, const PaletteTable& table) {
  ApplyPatch(rom, Loader(), GameEntryTarget(rom), BuildPaletteBlock(table));
  return rom;
}

TEST(PaletteBlockTest, DefaultRecordsRepeatTheGreyRampWithEqualWords) {
  const PaletteBlock block = BuildPaletteBlock(DefaultPaletteTable());
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.end()),
            test_support::DefaultPaletteBlock());
}

TEST(PaletteBlockTest, RecordsPairBgAndSprPalettesColourByColour) {
  PaletteTable table = DefaultPaletteTable();
  table.Set(2, 1, kRed, 31);   // BG 2 colour 1 -> record 9, first word
  table.Set(13, 3, kBlue, 0);  // SPR 5 colour 3 -> record 23, second word
  const PaletteBlock block = BuildPaletteBlock(table);
  const auto word = [&](std::size_t record, std::size_t half) {
    return block[record * 4 + half * 2] | block[record * 4 + half * 2 + 1] << 8;
  };
  EXPECT_EQ(word(9, 0), (15 << 10) + (15 << 5) + 31);
  EXPECT_EQ(word(9, 1), (15 << 10) + (15 << 5) + 15);
  EXPECT_EQ(word(23, 1), (31 << 5) + 31);
  EXPECT_EQ(word(23, 0), 0x7FFF);
}

TEST(RomPatchTest, WritesEveryPatchedByteAndNothingElseButTheChecksums) {
  std::vector<std::uint8_t> rom = MakeRom(0x8000, 0x0150);
  for (std::size_t i = 0; i < rom.size(); ++i) {
    if (i < 0x100 || i > 0x103) rom[i] = static_cast<std::uint8_t>(i * 7);
  }
  const std::vector<std::uint8_t> patched = Patched(rom, DefaultPaletteTable());
  ASSERT_EQ(patched.size(), rom.size());
  EXPECT_EQ(Slice(patched, 0x0101, 3), (std::vector<std::uint8_t>{0xC3, 0x80, 0x7F}));
  EXPECT_EQ(patched[0x0143], 0x80);
  const LoaderCode loader = Loader();
  EXPECT_EQ(Slice(patched, 0x7F80, 74), std::vector<std::uint8_t>(loader.begin(), loader.end()));
  EXPECT_EQ(Slice(patched, 0x7FCA, 2), (std::vector<std::uint8_t>{0x50, 0x01}));
  const PaletteBlock block = BuildPaletteBlock(DefaultPaletteTable());
  EXPECT_EQ(Slice(patched, 0x7F00, 128), std::vector<std::uint8_t>(block.begin(), block.end()));
  for (std::size_t i = 0; i < rom.size(); ++i) {
    const bool written = (i >= 0x102 && i <= 0x103) || i == 0x143 || (i >= 0x14D && i <= 0x14F) ||
                         (i >= 0x7F00 && i < 0x7FCC);
    if (!written) {
      ASSERT_EQ(patched[i], rom[i]) << "offset " << i;
    }
  }
}

TEST(RomPatchTest, ChecksumsMatchTheHeaderAndTheWholeFile) {
  std::vector<std::uint8_t> rom = MakeRom(0x8000);
  EXPECT_EQ(HeaderChecksum(rom), 0xE7);  // 25 zero bytes: 0 - 25 * 1
  const std::vector<std::uint8_t> patched = Patched(rom, DefaultPaletteTable());
  EXPECT_EQ(patched[0x14D], HeaderChecksum(patched));
  unsigned sum = 0;
  for (std::size_t i = 0; i < patched.size(); ++i) {
    if (i != 0x14E && i != 0x14F) sum += patched[i];
  }
  EXPECT_EQ(patched[0x14E], (sum >> 8) & 0xFF);
  EXPECT_EQ(patched[0x14F], sum & 0xFF);
}

TEST(RomPatchTest, AnyOldColourFlagBecomesExactly0x80) {
  for (int flag : {0x00, 0x80, 0xC0, 0x84}) {
    std::vector<std::uint8_t> rom = MakeRom(0x8000);
    rom[0x143] = static_cast<std::uint8_t>(flag);
    EXPECT_EQ(Patched(rom, DefaultPaletteTable())[0x143], 0x80) << flag;
  }
}

TEST(RomPatchTest, PatchingTwiceKeepsTheGamesOwnEntryAndChangesOnlyThePalettes) {
  const std::vector<std::uint8_t> once = Patched(MakeRom(0x8000, 0x0234), DefaultPaletteTable());
  PaletteTable edited = DefaultPaletteTable();
  edited.Set(0, 2, kRed, 3);
  const std::vector<std::uint8_t> twice = Patched(once, edited);
  EXPECT_EQ(Slice(twice, 0x7FCA, 2), (std::vector<std::uint8_t>{0x34, 0x02}));
  EXPECT_EQ(Slice(twice, 0x0102, 2), (std::vector<std::uint8_t>{0x80, 0x7F}));
  for (std::size_t i = 0; i < once.size(); ++i) {
    const bool may_differ = (i >= 0x7F00 && i < 0x7F80) || (i >= 0x14D && i <= 0x14F);
    if (!may_differ) {
      ASSERT_EQ(twice[i], once[i]) << "offset " << i;
    }
  }
  EXPECT_NE(Slice(twice, 0x7F00, 128), Slice(once, 0x7F00, 128));
}

TEST(RomPatchTest, AnUnpatchedRomThatJumpsTo0x7F80TakesItsEntryFromTheSavedSlot) {
  std::vector<std::uint8_t> rom = MakeRom(0x8000, 0x7F80);
  rom[0x7FCA] = 0x12;
  rom[0x7FCB] = 0x34;
  EXPECT_EQ(GameEntryTarget(rom), (EntryTarget{0x12, 0x34}));
}

TEST(RomPatchTest, AShortRomGrowsTo0x7FCCBytesWithZerosInTheGap) {
  std::vector<std::uint8_t> rom = MakeRom(0x200);
  rom[0x1FF] = 0xAA;
  const std::vector<std::uint8_t> patched = Patched(rom, DefaultPaletteTable());
  ASSERT_EQ(patched.size(), 0x7FCCu);
  EXPECT_EQ(patched[0x1FF], 0xAA);
  EXPECT_EQ(Slice(patched, 0x200, 0x7F00 - 0x200), std::vector<std::uint8_t>(0x7F00 - 0x200, 0));
}

TEST(RomPatchTest, EntryJumpIsReadAsTheFileGivesIt) {
  EXPECT_FALSE(HasEntryJump(std::vector<std::uint8_t>(0x101, 0xC3)));
  EXPECT_TRUE(HasEntryJump(MakeRom(0x102)));
  EXPECT_EQ(GameEntryTarget(MakeRom(0x102)), (EntryTarget{0x00, 0x00}));
  std::vector<std::uint8_t> no_jump = MakeRom(0x8000);
  no_jump[0x101] = 0xC2;
  EXPECT_FALSE(HasEntryJump(no_jump));
}

}  // namespace
}  // namespace chromaforger
