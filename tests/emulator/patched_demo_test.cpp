// The demo game patched by the real program, run on an emulated Game Boy Color.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "emulator/gb_harness.h"
#include "emulator/patch_session.h"
#include "support/expected_patch.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

constexpr std::uint16_t kLoaderEntry = 0x7F80;
constexpr std::size_t kPaletteBlock = 0x7F00;
constexpr std::size_t kSavedEntry = 0x7FCA;
constexpr std::uint16_t kDemoEntry = 0x0150;  // the target of the demo's own entry jump
constexpr int kMaxSteps = 200000;             // several frames of instructions
constexpr int kSettleFrames = 5;
// The hand-over leaves about 1030 machine cycles of the vertical blank: a game
// that starts within 1000 starts in that blank, not a frame later.
constexpr std::uint64_t kHandOverToEntryCycles = 1000;

// The hand-over state of the Color boot ROM, with PC at the given address.
GbRegisters HandOver(std::uint16_t pc) { return {0x11, 0x80, 0x0000, 0xFF56, 0x000D, 0xFFFE, pc}; }

// Colours 0-3 of BG 0, then colours 0-3 of SPR 0.
const std::vector<Rgb> kWarm = {{31, 31, 20}, {31, 16, 0}, {0, 20, 10}, {4, 0, 12},
                                {1, 2, 3},    {31, 0, 0},  {0, 31, 31}, {25, 0, 25}};
const std::vector<Rgb> kCool = {{20, 28, 31}, {0, 12, 31}, {10, 0, 20}, {0, 0, 6},
                                {3, 2, 1},    {31, 31, 0}, {0, 31, 0},  {16, 8, 0}};

struct PatchCase {
  const char* name;
  const char* rom;
  std::vector<std::vector<Rgb>> patches;  // one driver run each, in order
};

const PatchCase kCases[] = {
    {"Demo", CHROMAFORGER_DEMO_ROM, {kWarm}},
    {"DemoPatchedTwice", CHROMAFORGER_DEMO_ROM, {kCool, kWarm}},
    {"DemoMbc5", CHROMAFORGER_DEMO_MBC5, {kWarm}},
};

std::string ScriptFor(const std::vector<Rgb>& colours) {
  return "# BG 0 and SPR 0, then the patch\n" + BgAndSprZeroScript(colours) +
         test_support::PatchScript("demo");
}

std::uint16_t ExpectedWord(Rgb rgb) {
  return test_support::ExpectedColorWord(rgb.red, rgb.green, rgb.blue);
}

// The top five bits of each 8-bit channel are the colour's 5-bit value.
Rgb FiveBit(std::uint32_t pixel) {
  return {static_cast<int>((pixel >> 3) & 0x1F), static_cast<int>((pixel >> 11) & 0x1F),
          static_cast<int>((pixel >> 19) & 0x1F)};
}

void ExpectShows(const GbFrame& frame, int x, int y, Rgb want) {
  const Rgb got = FiveBit(frame.At(x, y));
  EXPECT_EQ(ExpectedWord(got), ExpectedWord(want)) << "pixel (" << x << ", " << y << ")";
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PatchCase& param, std::ostream* out) { *out << param.name; }

class PatchedDemoTest : public ::testing::TestWithParam<PatchCase> {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<PatchFolder>(GetParam().rom, "DEMO.GB");
    for (const auto& colours : GetParam().patches) {
      ASSERT_EQ(folder_->Run(ScriptFor(colours)).exit_code, 0);
    }
    rom_ = folder_->RomBytes();
    ASSERT_GE(rom_.size(), 0x8000u);
  }

  const std::vector<Rgb>& LastColours() const { return GetParam().patches.back(); }

  // The palette block as palette memory would hold it: BG words, then OBJ words.
  std::array<std::uint8_t, 64> BlockBytes(std::size_t word_in_record) const {
    std::array<std::uint8_t, 64> bytes{};
    for (std::size_t k = 0; k < 32; ++k) {
      bytes[2 * k] = rom_[kPaletteBlock + 4 * k + 2 * word_in_record];
      bytes[2 * k + 1] = rom_[kPaletteBlock + 4 * k + 2 * word_in_record + 1];
    }
    return bytes;
  }

  std::unique_ptr<PatchFolder> folder_;
  test_support::Bytes rom_;
};

TEST_P(PatchedDemoTest, PatchWritesTheEditedColoursAndKeepsTheGamesEntry) {
  for (std::size_t c = 0; c < 4; ++c) {
    SCOPED_TRACE("colour " + std::to_string(c));
    EXPECT_EQ(Word(rom_, kPaletteBlock + 4 * c), ExpectedWord(LastColours()[c]));
    EXPECT_EQ(Word(rom_, kPaletteBlock + 4 * c + 2), ExpectedWord(LastColours()[c + 4]));
  }
  EXPECT_EQ(Word(rom_, 0x0102), kLoaderEntry);
  EXPECT_EQ(Word(rom_, kSavedEntry), kDemoEntry);
  EXPECT_EQ(rom_[0x0143], 0x80);
}

TEST_P(PatchedDemoTest, HeaderAndGlobalChecksumsAreRight) {
  EXPECT_EQ(rom_[0x014D], test_support::HeaderChecksumOf(rom_));
  EXPECT_EQ(rom_[0x014E] << 8 | rom_[0x014F], test_support::GlobalChecksumOf(rom_));
}

TEST_P(PatchedDemoTest, ReachesTheGamesEntryInTheHandOversBlankWithItsRegisters) {
  GbHarness gb(folder_->Rom());
  ASSERT_EQ(gb.Registers(), HandOver(0x0100));
  ASSERT_EQ(gb.MachineCycles(), 0u);
  const std::uint8_t lcdc = gb.Io(0x40);
  ASSERT_TRUE(gb.RunUntilPc(kLoaderEntry, kMaxSteps));
  ASSERT_TRUE(gb.RunUntilPc(kDemoEntry, kMaxSteps));
  EXPECT_EQ(gb.Registers(), HandOver(kDemoEntry));
  EXPECT_EQ(gb.Io(0x40), lcdc) << "the loader left the screen as it was";
  // The core's own cycle counter, from the hand-over (the reset) on.
  EXPECT_LE(gb.MachineCycles(), kHandOverToEntryCycles);
  EXPECT_GE(gb.Ly(), 144) << "still in the hand-over's blank";
}

TEST_P(PatchedDemoTest, StartsInColourWithThePaletteBlock) {
  GbHarness gb(folder_->Rom());
  ASSERT_TRUE(gb.RunUntilPc(kDemoEntry, kMaxSteps));
  EXPECT_TRUE(gb.ColorMode());
  EXPECT_EQ(gb.BgPaletteBytes(), BlockBytes(0));
  EXPECT_EQ(gb.ObjPaletteBytes(), BlockBytes(1));
}

TEST_P(PatchedDemoTest, FrameShowsTheEditedColours) {
  GbHarness gb(folder_->Rom());
  gb.RunFrames(kSettleFrames);
  const GbFrame& frame = gb.Frame();
  for (int band = 0; band < 4; ++band) {
    SCOPED_TRACE("band " + std::to_string(band));
    ExpectShows(frame, 40 * band + 20, 136, LastColours()[static_cast<std::size_t>(band)]);
  }
  for (int shade = 1; shade < 4; ++shade) {
    SCOPED_TRACE("sprite shade " + std::to_string(shade));
    ExpectShows(frame, 20, 36 * shade, LastColours()[static_cast<std::size_t>(shade + 4)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Patches, PatchedDemoTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace chromaforger
