// The loader entered again by a test game (reentry.s), patched by the real
// program: mid-frame, late in the blank and with the screen off, it must still
// land all 128 palette bytes and hand back every register.
#include <gtest/gtest.h>

#include <algorithm>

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

struct Entry {
  const char* name;
  std::uint8_t tag;  // the A the test game enters the loader with
  int lowest_line;   // where LY must be at the entry
  int highest_line;
  bool screen_on;
};

const Entry kEntries[] = {
    {"mid-frame", 0x22, 60, 90, true},
    {"late in the blank", 0x33, 150, 153, true},
    {"screen off", 0x44, 0, 0, false},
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

  PatchFolder folder_{CHROMAFORGER_REENTRY_ROM, "REENTRY.GB"};
  std::array<std::uint8_t, 64> bg_block_{};
  std::array<std::uint8_t, 64> obj_block_{};
};

TEST_F(LoaderReentryTest, EveryEntryLandsAllPalettesAndKeepsTheRegisters) {
  GbHarness gb(folder_.Rom());
  ASSERT_TRUE(gb.RunUntilPc(kGameEntry, kMaxSteps)) << "the start-up pass";
  for (const Entry& entry : kEntries) {
    SCOPED_TRACE(entry.name);
    ASSERT_TRUE(gb.RunUntilPc(kLoaderEntry, kMaxSteps));
    ASSERT_EQ(gb.Registers(), Given(entry.tag, kLoaderEntry));
    EXPECT_GE(gb.Ly(), entry.lowest_line);
    EXPECT_LE(gb.Ly(), entry.highest_line);
    EXPECT_EQ((gb.Io(kLcdc) & 0x80) != 0, entry.screen_on);
    ASSERT_TRUE(AllBytesAre(gb.BgPaletteBytes(), 0x55) && AllBytesAre(gb.ObjPaletteBytes(), 0x55))
        << "the test game fills palette memory before it enters";
    const std::uint8_t lcdc = gb.Io(kLcdc);

    ASSERT_TRUE(gb.RunUntilPc(kGameEntry, kMaxSteps)) << "the loader never went on";
    EXPECT_EQ(gb.Registers(), Given(entry.tag, kGameEntry));
    EXPECT_EQ(gb.BgPaletteBytes(), bg_block_);
    EXPECT_EQ(gb.ObjPaletteBytes(), obj_block_);
    EXPECT_EQ(gb.Io(kLcdc), lcdc);
  }
}

}  // namespace
}  // namespace chromaforger
