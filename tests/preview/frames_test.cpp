// The preview's frames against an emulated Game Boy Color running the ROM patched by
// the program, and palette changes while the game runs.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "preview/preview_fixture.h"
#include "rom_image/rom_image.h"
#include "support/unprivileged.h"

namespace chromaforger {
namespace {

constexpr int kFrames = 12;
// The first frame ends a few instructions after the start, in the patched ROM's loader
// before palette memory holds the palettes.
constexpr int kSettleFrames = 2;

struct RomCase {
  const char* name;
  Bytes (*bytes)();
};

struct TableCase {
  const char* name;
  PaletteTable (*table)();
};

Bytes Mbc5Demo() { return test_support::ReadFileBytes(CHROMAFORGER_DEMO_MBC5); }

const RomCase kRoms[] = {{"Demo", BuiltDemo}, {"DemoMbc5", Mbc5Demo}, {"Joypad", JoypadRom}};
const TableCase kTables[] = {
    {"Defaults", DefaultTable}, {"Warm", WarmTable}, {"Distinct", DistinctTable}};

class MatchesPatchedRomTest : public ::testing::TestWithParam<std::tuple<RomCase, TableCase>> {};

TEST_P(MatchesPatchedRomTest, FramesAndPaletteMemoryEqualTheEmulatorsOnThePatchedRom) {
  const Bytes rom = std::get<0>(GetParam()).bytes();
  const PaletteTable table = std::get<1>(GetParam()).table();
  test_support::SharedTempDir dir;
  test_support::WriteFileBytes(dir.path() / "PATCHED.GB", Patched(rom, table));
  GbHarness patched(dir.path() / "PATCHED.GB");
  GamePreview preview;
  Start(preview, rom, table);

  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    patched.RunFrames(1);
    preview.RunFrame();
    if (frame < kSettleFrames) continue;
    EXPECT_EQ(preview.Palettes(),
              (PaletteMemory{patched.BgPaletteBytes(), patched.ObjPaletteBytes()}));
    EXPECT_TRUE(SamePicture(preview.Frame(), AsPreviewFrame(patched.Frame())));
  }
}

INSTANTIATE_TEST_SUITE_P(RomsAndTables, MatchesPatchedRomTest,
                         ::testing::Combine(::testing::ValuesIn(kRoms),
                                            ::testing::ValuesIn(kTables)),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).name) +
                                  std::get<1>(param_info.param).name;
                         });

// BG 0 colours 0-3 in the demo's four bands, SPR 0 colours 1-3 in its sprites.
void ExpectDemoShows(const GamePreview& preview, const PaletteTable& table) {
  for (int band = 0; band < 4; ++band) {
    EXPECT_EQ(preview.Frame().At(40 * band + 20, 136), ShownRgb(table, 0, band)) << "band " << band;
  }
  for (int shade = 1; shade < 4; ++shade) {
    EXPECT_EQ(preview.Frame().At(20, 36 * shade), ShownRgb(table, 8, shade)) << "sprite " << shade;
  }
}

TEST(PaletteChangeTest, ShowsInTheNextFrameWhileTheGameRunsOn) {
  const PaletteTable warm = WarmTable();
  const PaletteTable cool = CoolTable();
  GamePreview preview;
  Start(preview, JoypadRom(), warm);
  GameButtons a;
  a.Set(GameButton::kA, true);
  preview.SetButtons(a);
  RunFrames(preview, 2);
  preview.SetButtons({});
  RunFrames(preview, 2);
  ASSERT_TRUE(Lit(preview, warm, kSeenSlot));

  preview.SetPalettes(cool);
  EXPECT_EQ(preview.Palettes(), LoadedPalettes(cool)) << "palette memory at once";
  preview.RunFrame();
  EXPECT_EQ(preview.Frame().At(0, 0), ShownRgb(cool, 0, 0));
  EXPECT_FALSE(Lit(preview, cool, SlotOf(GameButton::kA)));
  EXPECT_TRUE(Lit(preview, cool, kSeenSlot)) << "the game was not restarted";
}

TEST(PaletteChangeTest, AGameWritingItsOwnPalettesOverridesThemUntilTheyChange) {
  // A patched ROM's loader writes palette memory itself: the game's own palettes.
  const PaletteTable own = WarmTable();
  const PaletteTable put = CoolTable();
  GamePreview preview;
  Start(preview, Patched(BuiltDemo(), own), put);
  RunFrames(preview, kSettleFrames);
  EXPECT_EQ(preview.Palettes(), LoadedPalettes(own));
  ExpectDemoShows(preview, own);

  preview.SetPalettes(put);
  preview.RunFrame();
  EXPECT_EQ(preview.Palettes(), LoadedPalettes(own)) << "the same table again puts nothing";

  const PaletteTable changed = DistinctTable();
  preview.SetPalettes(changed);
  preview.RunFrame();
  EXPECT_EQ(preview.Palettes(), LoadedPalettes(changed));
  ExpectDemoShows(preview, changed);
}

TEST(AnyRomTest, RunsARomThePatchRefusesInColour) {
  Bytes rom = BuiltDemo();
  rom[0x0100] = 0x18;  // jr 0x0150 in place of nop; jp 0x0150
  rom[0x0101] = 0x4E;
  ASSERT_FALSE(HasEntryJump(rom));
  const PaletteTable table = WarmTable();
  GamePreview preview;
  Start(preview, rom, table);
  RunFrames(preview, kSettleFrames);
  ExpectDemoShows(preview, table);
}

TEST(AnyRomTest, RunsARomShorterThanACartridgeFilledAsAnEmptyBusReads) {
  Bytes rom = BuiltDemo();
  rom.resize(0x4000);  // the demo's code and data all lie in bank 0
  const PaletteTable table = WarmTable();
  GamePreview preview;
  Start(preview, rom, table);
  RunFrames(preview, kSettleFrames);
  ExpectDemoShows(preview, table);
}

}  // namespace
}  // namespace chromaforger
