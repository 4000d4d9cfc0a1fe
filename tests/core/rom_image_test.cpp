#include "rom_image/rom_image.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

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

// The patch of a whole image, as the header tool would hold it.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> rom, const PaletteTable& table) {
  RomHead whole{std::move(rom)};
  ApplyPatch(whole, Loader(), GameEntryTarget(whole.bytes), BuildPaletteBlock(table));
  return whole.bytes;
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

// The patch keeps only the bytes below 0x7FCC and the sum of the rest: the ROM
// that gives is byte for byte the one worked out on the whole image.
TEST(RomPatchTest, TheHeadAndTheSumBehindItGiveTheWholePatchedRom) {
  for (std::size_t size : {0x102u, 0x4000u, 0x7FCBu, 0x7FCCu, 0x8000u, 0x12345u, 0x100000u}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> rom = test_support::PatternRom(size);
    const auto split = std::min<std::size_t>(size, kPatchedAreaEnd);
    RomHead head{{rom.begin(), rom.begin() + static_cast<std::ptrdiff_t>(split)},
                 ByteSum(std::span(rom).subspan(split))};
    ApplyPatch(head, Loader(), GameEntryTarget(head.bytes),
               BuildPaletteBlock(DefaultPaletteTable()));
    std::vector<std::uint8_t> patched = head.bytes;
    patched.insert(patched.end(), rom.begin() + static_cast<std::ptrdiff_t>(split), rom.end());
    EXPECT_EQ(patched, test_support::ExpectedPatch(rom, test_support::LoaderBytes()));
  }
}

struct AreaCase {
  const char* label;
  std::size_t size;
  std::uint16_t entry;
  std::uint8_t fill;                                        // what the area holds
  std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // then put here
  bool in_use;
};

TEST(RomPatchTest, TheAreaIsInUseWhenItHoldsMoreThanOneFillerAndTheRomWasNotPatched) {
  const std::vector<AreaCase> cases = {
      {"all 0x00", 0x8000, 0x0150, 0x00, {}, false},
      {"all 0xFF", 0x8000, 0x0150, 0xFF, {}, false},
      {"all 0x01", 0x8000, 0x0150, 0x01, {}, true},
      {"0xFF and one 0x00", 0x8000, 0x0150, 0xFF, {{0x7FCB, 0x00}}, true},
      {"one byte of code at the end", 0x8000, 0x0150, 0x00, {{0x7FCB, 0xC9}}, true},
      {"one byte of code at the start", 0x8000, 0x0150, 0xFF, {{0x7F00, 0x01}}, true},
      {"data just outside", 0x8000, 0x0150, 0x00, {{0x7EFF, 0x12}, {0x7FCC, 0x34}}, false},
      {"a ROM that ends before the area", 0x7F00, 0x0150, 0x00, {{0x7EFF, 0x12}}, false},
      {"a ROM that ends in filler inside it", 0x7F40, 0x0150, 0xFF, {}, false},
      {"a ROM that ends in data inside it", 0x7F40, 0x0150, 0x00, {{0x7F3F, 0x12}}, true},
      // A game whose own entry jumps to 0x7F80 runs its code there, whatever it is.
      {"own entry to 0x7F80 over zeros", 0x8000, 0x7F80, 0x00, {}, true},
      {"own entry to 0x7F80 over 0xFF", 0x8000, 0x7F80, 0xFF, {}, true},
      {"own entry to 0x7F80 in a short ROM", 0x4000, 0x7F80, 0x00, {}, true},
      {"own entry to 0x7F80, a jump opcode but a saved entry in RAM",
       0x8000,
       0x7F80,
       0x00,
       {{0x7FC9, 0xC3}, {0x7FCA, 0x00}, {0x7FCB, 0xC0}},
       true},
      {"patched before by any loader",
       0x8000,
       0x7F80,
       0x00,
       {{0x7FC9, 0xC3}, {0x7FCB, 0x7F}},
       false},
  };
  for (const AreaCase& c : cases) {
    std::vector<std::uint8_t> rom = MakeRom(c.size, c.entry);
    for (std::size_t at = 0x7F00; at < std::min<std::size_t>(c.size, 0x7FCC); ++at)
      rom[at] = c.fill;
    for (const auto& [at, value] : c.bytes) rom[at] = value;
    EXPECT_EQ(PatchAreaInUse(rom), c.in_use) << c.label;
  }
}

// What a patch writes, and what one stopped before its header write leaves (the
// area written under the original header), is the program's own and no game's.
TEST(RomPatchTest, WhatAPatchWroteIsNotTakenForGameData) {
  const std::vector<std::uint8_t> original = test_support::PatternRom(0x8000, 0x0234);
  const std::vector<std::uint8_t> patched = Patched(original, DefaultPaletteTable());
  std::vector<std::uint8_t> stopped = original;
  std::copy(patched.begin() + 0x7F00, patched.begin() + 0x7FCC, stopped.begin() + 0x7F00);
  // A loader that does not end with the jump counts when it is the program's own.
  const std::vector<std::uint8_t> zeros(kLoaderCodeSize, 0x00);
  std::vector<std::uint8_t> zero_loader = patched;
  std::fill_n(zero_loader.begin() + 0x7F80, kLoaderCodeSize, 0x00);
  std::vector<std::uint8_t> stopped_zero_loader = stopped;
  std::fill_n(stopped_zero_loader.begin() + 0x7F80, kLoaderCodeSize, 0x00);
  const auto changed = [](std::vector<std::uint8_t> rom, std::size_t at, std::uint8_t value) {
    rom[at] = value;
    return rom;
  };
  const struct {
    const char* label;
    std::vector<std::uint8_t> rom;
    std::vector<std::uint8_t> own;
    bool in_use;
  } cases[] = {
      {"patched", patched, {}, false},
      {"patched, the program's loader", patched, test_support::LoaderBytes(), false},
      {"stopped before the header", stopped, {}, false},
      {"stopped, with a word's bit 15 set", changed(stopped, 0x7F41, 0x80), {}, true},
      {"stopped, another entry saved", changed(stopped, 0x7FCA, 0x35), {}, true},
      {"stopped, no jump at the loader's end", changed(stopped, 0x7FC9, 0x00), {}, true},
      {"patched with the program's loader of zeros", zero_loader, zeros, false},
      {"patched with a loader of zeros, not the program's", zero_loader, {}, true},
      {"stopped with the program's loader of zeros", stopped_zero_loader, zeros, false},
      {"stopped with a loader of zeros, not the program's", stopped_zero_loader, {}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(PatchAreaInUse(c.rom, c.own), c.in_use) << c.label;
}

TEST(RomPatchTest, EntryJumpIsReadAsTheFileGivesIt) {
  EXPECT_FALSE(HasEntryJump(std::vector<std::uint8_t>(0x101, 0xC3)));
  EXPECT_TRUE(HasEntryJump(MakeRom(0x102)));
  EXPECT_EQ(GameEntryTarget(MakeRom(0x102)), (EntryTarget{0x00, 0x00}));
  std::vector<std::uint8_t> no_jump = MakeRom(0x8000);
  no_jump[0x101] = 0xC2;
  EXPECT_FALSE(HasEntryJump(no_jump));
}

// Each entry at 0x0100-0x0103: the jump found with any form allowed (the offset
// of the 3 bytes jp 0x7F80 takes, and the game's entry), or the refusal.
TEST(RomPatchTest, EntryJumpFormsAndTheirRefusals) {
  struct Case {
    std::string label;
    std::vector<std::uint8_t> entry;
    std::variant<EntryJump, EntryRefusal> found;
  };
  const auto jump = [](EntryForm form, std::size_t offset, std::uint16_t target) {
    return EntryJump{
        form, offset, {static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(target >> 8)}};
  };
  const Case cases[] = {
      {"nop; jp nn", {0x00, 0xC3, 0x50, 0x01}, jump(EntryForm::kJumpAt0101, 0x0101, 0x0150)},
      {"jp nn at 0x0100", {0xC3, 0x50, 0x01, 0x00}, jump(EntryForm::kJumpAt0100, 0x0100, 0x0150)},
      {"jr just past the byte it gives up",
       {0x18, 0x01, 0x00, 0x00},
       jump(EntryForm::kRelativeAt0100, 0x0100, 0x0103)},
      {"jr onto the byte it would give up", {0x18, 0x00, 0x00, 0x00}, EntryRefusal::kShortRelative},
      {"jr backwards", {0x18, 0xFE, 0x00, 0x00}, EntryRefusal::kShortRelative},
      {"nop; jr as far as it goes",
       {0x00, 0x18, 0x7F, 0x00},
       jump(EntryForm::kRelativeAt0101, 0x0101, 0x0182)},
      {"nop; jr onto the byte it would give up",
       {0x00, 0x18, 0x00, 0x00},
       EntryRefusal::kShortRelative},
      {"nop; call nn", {0x00, 0xCD, 0x50, 0x01}, EntryRefusal::kCall},
      {"call nn", {0xCD, 0x50, 0x01, 0x00}, EntryRefusal::kCall},
      {"nop; ret", {0x00, 0xC9, 0x00, 0x00}, EntryRefusal::kNoJump},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rom = MakeRom(0x8000);
    std::copy(c.entry.begin(), c.entry.end(), rom.begin() + 0x0100);
    const auto found = FindEntryJump(rom, true);
    EXPECT_EQ(found.index(), c.found.index()) << c.label;
    if (const auto* want = std::get_if<EntryJump>(&c.found)) {
      const auto& got = std::get<EntryJump>(found);
      EXPECT_EQ(got.form, want->form) << c.label;
      EXPECT_EQ(got.offset, want->offset) << c.label;
      EXPECT_EQ(got.target, want->target) << c.label;
    } else {
      EXPECT_EQ(std::get<EntryRefusal>(found), std::get<EntryRefusal>(c.found)) << c.label;
    }
    // Without any form allowed only the header's own passes.
    const bool own_form = c.label == "nop; jp nn";
    EXPECT_EQ(std::holds_alternative<EntryJump>(FindEntryJump(rom, false)), own_form) << c.label;
  }
}

// Patched from 0x0100, the entry reads back as patched, with the saved entry.
TEST(RomPatchTest, AJumpPatchedAt0100IsReadBackAsTheLoaders) {
  std::vector<std::uint8_t> rom = MakeRom(0x8000);
  rom[0x0100] = 0x18;
  rom[0x0101] = 0x4E;  // jr 0x0150
  RomHead head{rom};
  ApplyPatch(head, Loader(), {0x50, 0x01}, BuildPaletteBlock(DefaultPaletteTable()), false, 0x0100);
  EXPECT_EQ(Slice(head.bytes, 0x0100, 3), (std::vector<std::uint8_t>{0xC3, 0x80, 0x7F}));
  EXPECT_TRUE(JumpsToLoader(head.bytes));
  EXPECT_EQ(GameEntryTarget(head.bytes), (EntryTarget{0x50, 0x01}));
  const auto again = FindEntryJump(head.bytes, true);
  ASSERT_TRUE(std::holds_alternative<EntryJump>(again));
  EXPECT_EQ(std::get<EntryJump>(again).offset, 0x0100U);
  EXPECT_EQ(std::get<EntryJump>(again).target, (EntryTarget{0x50, 0x01}));
}

}  // namespace
}  // namespace chromaforger
