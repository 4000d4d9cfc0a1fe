// The preview with shades on: the game with the hook the shades patch places, frame
// for frame as the emulator runs the shades-patched ROM, and colour edits that reach
// the hook's own colours while the game runs.
#include <gtest/gtest.h>

#include "preview/preview_fixture.h"
#include "support/file_bytes.h"
#include "support/shades_patch.h"

namespace chromaforger {
namespace {

constexpr int kFrames = 120;  // the shades game's fades, inversion and blank background
constexpr int kSettleFrames = 2;

Bytes ShadesGame() { return test_support::ReadFileBytes(CHROMAFORGER_SHADES_GAME); }

Bytes ShadesPatched(const Bytes& rom, const PaletteTable& table) {
  return test_support::ProgramPatched(
      rom, test_support::ReadFileBytes(CHROMAFORGER_BUILT_OPCODE_DAT), table);
}

TEST(ShadesPreviewTest, FramesEqualTheEmulatorsOnTheShadesPatchedRom) {
  const PaletteTable table = DistinctTable();
  test_support::SharedTempDir dir;
  test_support::WriteFileBytes(dir.path() / "SHADED.GB", ShadesPatched(ShadesGame(), table));
  GbHarness patched(dir.path() / "SHADED.GB");
  GamePreview preview;
  ASSERT_EQ(preview.Load(ShadesGame(), table, true), std::nullopt);
  EXPECT_TRUE(preview.Shades());
  for (int frame = 1; frame <= kFrames; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    patched.RunFrames(1);
    preview.RunFrame();
    if (frame < kSettleFrames) continue;
    EXPECT_TRUE(SamePicture(preview.Frame(), AsPreviewFrame(patched.Frame())));
  }
}

TEST(ShadesPreviewTest, AColourEditReachesTheHooksColoursWithoutARestart) {
  const PaletteTable warm = WarmTable();
  const PaletteTable cool = CoolTable();
  GamePreview preview;
  ASSERT_EQ(preview.Load(ShadesGame(), warm, true), std::nullopt);
  RunFrames(preview, 30);
  preview.SetPalettes(cool);
  preview.RunFrame();
  // Every BG 0 word is one of the new BG 0 colours, as the hook maps them.
  const PaletteMemory memory = preview.Palettes();
  for (int color = 0; color < 4; ++color) {
    const std::uint16_t word = WordAt(memory.bg, 0, color);
    bool found = false;
    for (int shade = 0; shade < 4; ++shade) {
      found = found || word == WordOfPixel(ShownRgb(cool, 0, shade));
    }
    EXPECT_TRUE(found) << "BG 0 colour " << color << " " << word;
  }
}

TEST(ShadesPreviewTest, WithoutShadesTheGameRunsWithoutTheHook) {
  GamePreview preview;
  ASSERT_EQ(preview.Load(ShadesPatched(ShadesGame(), WarmTable()), WarmTable(), false),
            std::nullopt);
  EXPECT_FALSE(preview.Shades());
  RunFrames(preview, 60);
  EXPECT_EQ(preview.Palettes(), LoadedPalettes(WarmTable()));
}

}  // namespace
}  // namespace chromaforger
