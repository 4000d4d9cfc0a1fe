// The loader entered again by a test game (reentry.s), patched by the real
// program: mid-frame, late in the blank, with the screen off and at every machine
// cycle across the last line in which the copy fits, it must still land all 128
// palette bytes and hand back every register.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "emulator/gb_harness.h"
#include "emulator/patch_session.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

constexpr std::uint16_t kLoaderEntry = 0x7F80;
constexpr std::uint16_t kGameEntry = 0x0150;
constexpr std::size_t kPaletteBlock = 0x7F00;
constexpr int kMaxSteps = 200000;
constexpr std::uint8_t kLcdc = 0x40;
constexpr int kBlankMode = 1;
// Machine cycles from the loader's entry to the game's when it need not wait.
constexpr std::uint64_t kNoWaitCycles = 1000;

// The sweep of reentry.s, tag 0x66: each entry one machine cycle earlier in the
// frame than the one before, from early in line 148 back to early in line 145.
constexpr int kSweepEntries = 342;
constexpr std::uint8_t kSweepTag = 0x66;

struct Entry {
  const char* name;
  std::uint8_t tag;  // the A the test game enters the loader with
  int ly;            // LY at the entry
  bool in_blank;
  bool screen_on;
};

// LY reads 0 in line 153 after its first machine cycles; only the mode tells it
// from line 0.
const Entry kEntries[] = {
    {"mid-frame", 0x22, 72, false, true},
    {"line 152", 0x33, 152, true, true},
    {"line 153", 0x44, 0, true, true},
    {"screen off", 0x55, 0, false, false},
};

// What the test game sets before each entry.
GbRegisters Given(std::uint8_t tag, std::uint16_t pc) {
  return {tag, 0x50, 0x1234, 0x5678, 0x9ABC, 0xDFF0, pc};
}

bool AllBytesAre(const std::array<std::uint8_t, 64>& bytes, std::uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [&](std::uint8_t b) { return b == value; });
}

class LoaderReentryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(folder_
                  .Run(test_support::EditColorScript(0, 1, 31, 0, 0) +
                       test_support::EditColorScript(8, 2, 0, 0, 31) +
                       test_support::PatchScript("reentry"))
                  .exit_code,
              0);
    const test_support::Bytes rom = folder_.RomBytes();
    ASSERT_GE(rom.size(), 0x8000u);
    for (std::size_t k = 0; k < 32; ++k) {
      for (std::size_t i = 0; i < 2; ++i) {
        bg_block_[2 * k + i] = rom[kPaletteBlock + 4 * k + i];
        obj_block_[2 * k + i] = rom[kPaletteBlock + 4 * k + 2 + i];
      }
    }
  }

  // From the loader's entry, runs through it to the game; checks that it lands
  // the palette block, keeps the screen and hands back the registers, and gives
  // the machine cycles it took.
  std::uint64_t RunEntry(GbHarness& gb, std::uint8_t tag) const {
    EXPECT_EQ(gb.Registers(), Given(tag, kLoaderEntry));
    EXPECT_TRUE(AllBytesAre(gb.BgPaletteBytes(), 0x55) && AllBytesAre(gb.ObjPaletteBytes(), 0x55))
        << "the test game fills palette memory before it enters";
    const std::uint8_t lcdc = gb.Io(kLcdc);
    const std::uint64_t entered = gb.MachineCycles();

    EXPECT_TRUE(gb.RunUntilPc(kGameEntry, kMaxSteps)) << "the loader never went on";
    EXPECT_EQ(gb.Registers(), Given(tag, kGameEntry));
    EXPECT_EQ(gb.BgPaletteBytes(), bg_block_);
    EXPECT_EQ(gb.ObjPaletteBytes(), obj_block_);
    EXPECT_EQ(gb.Io(kLcdc), lcdc);
    return gb.MachineCycles() - entered;
  }

  // Runs the start-up pass and every named entry.
  void RunNamedEntries(GbHarness& gb) const {
    ASSERT_TRUE(gb.RunUntilPc(kGameEntry, kMaxSteps)) << "the start-up pass";
    for (const Entry& entry : kEntries) {
      SCOPED_TRACE(entry.name);
      ASSERT_TRUE(gb.RunUntilPc(kLoaderEntry, kMaxSteps));
      EXPECT_EQ(gb.Ly(), entry.ly);
      EXPECT_EQ(gb.Mode() == kBlankMode, entry.in_blank);
      EXPECT_EQ((gb.Io(kLcdc) & 0x80) != 0, entry.screen_on);
      RunEntry(gb, entry.tag);
      if (HasFailure()) return;
    }
  }

  PatchFolder folder_{CHROMAFORGER_REENTRY_ROM, "REENTRY.GB"};
  std::array<std::uint8_t, 64> bg_block_{};
  std::array<std::uint8_t, 64> obj_block_{};
};

TEST_F(LoaderReentryTest, EveryEntryLandsAllPalettesAndKeepsTheRegisters) {
  GbHarness gb(folder_.Rom());
  RunNamedEntries(gb);
}

// Around line 146, the last in which the whole copy fits: a loader that starts
// the copy too late loses bytes in line 0, one that waits too readily a frame.
TEST_F(LoaderReentryTest, EntriesAtEveryCycleAroundTheLastLineThatFitsLandAllPalettes) {
  GbHarness gb(folder_.Rom());
  RunNamedEntries(gb);
  if (HasFailure()) return;
  std::map<int, int> entries_in_line;
  for (int i = 0; i < kSweepEntries; ++i) {
    ASSERT_TRUE(gb.RunUntilPc(kLoaderEntry, kMaxSteps)) << "sweep entry " << i;
    const int ly = gb.Ly();
    ++entries_in_line[ly];
    SCOPED_TRACE("sweep entry " + std::to_string(i) + " in line " + std::to_string(ly));
    const std::uint64_t cycles = RunEntry(gb, kSweepTag);
    if (ly == 145) {
      EXPECT_LE(cycles, kNoWaitCycles) << "a whole copy fits in the blank left";
    }
    if (HasFailure()) return;
  }
  // Every cycle of lines 146 and 147, and some of 145 and 148 on either side.
  EXPECT_EQ(entries_in_line.begin()->first, 145);
  EXPECT_EQ(entries_in_line[146], 114);
  EXPECT_EQ(entries_in_line[147], 114);
  EXPECT_EQ(entries_in_line.rbegin()->first, 148);
}

}  // namespace
}  // namespace chromaforger
