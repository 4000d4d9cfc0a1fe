// The shades patch run: the test game (shades_game.s) unpatched on a DMG and
// patched with shades on a Color, with BG 0, SPR 0 and SPR 1 set to four greys
// that stand for the DMG's four shades, compared frame for frame; and the game's
// own memory with the hook and without it.
#include "rom_image/shades.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "emulator/gb_harness.h"
#include "palette/palette_table.h"
#include "support/file_bytes.h"
#include "support/shades_patch.h"

namespace chromaforger {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;

constexpr int kFrames = 220;  // the game's table twice, and more
constexpr std::uint8_t kLcdc = 0x40;
constexpr std::uint8_t kBgp = 0x47;
constexpr std::uint8_t kObp0 = 0x48;
constexpr std::uint8_t kObp1 = 0x49;
constexpr std::uint16_t kFrameCounter = 0xC000;
constexpr std::uint16_t kOam = 0xFE00;
constexpr int kSprites = 40;
// Shade k (0 lightest) as a 5-bit grey.
constexpr int kGreys[4] = {31, 21, 10, 0};

enum class Where { kHandler = 0, kMainLoop = 1, kNoInterrupt = 2 };

fs::path GameRom(Where where, bool mbc) {
  return fs::path(CHROMAFORGER_SHADES_ROMS) /
         ("SHADES" + std::to_string(static_cast<int>(where)) + (mbc ? "_MBC" : "") + ".GB");
}

PaletteTable GreyShades() {
  PaletteTable table = DefaultPaletteTable();
  for (const int palette : {0, 8, 9}) {
    for (int color = 0; color < 4; ++color) {
      for (const int component : {kRed, kGreen, kBlue}) {
        table.Set(palette, color, component, static_cast<std::int16_t>(kGreys[color]));
      }
    }
  }
  return table;
}

// The game patched as the program patches it, in a file of its own.
fs::path Patched(const fs::path& rom, bool shades) {
  const Bytes patched = test_support::ProgramPatched(
      test_support::ReadFileBytes(rom), test_support::ReadFileBytes(CHROMAFORGER_OPCODE_DAT),
      GreyShades(), shades);
  const fs::path out = fs::path(::testing::TempDir()) /
                       (rom.stem().string() + (shades ? "_shades.gb" : "_plain.gb"));
  test_support::WriteFileBytes(out, patched);
  return out;
}

// A pixel's shade: the greys widened to 8 bits are 255, 173, 82 and 0, and the
// DMG's own 255, 173, 82, 0 too (libmgba's 15-bit DMG greys).
int ShadeOf(std::uint32_t pixel) { return 3 - static_cast<int>(((pixel & 0xFF) * 3 + 127) / 255); }

struct Registers {
  std::uint8_t bgp, obp0, obp1, lcdc;
  bool operator==(const Registers&) const = default;
};

// One frame as the game left it at the start of the blank that follows it.
struct FrameRecord {
  std::vector<std::uint8_t> shades;  // a shade a pixel
  std::vector<bool> obp1_sprite;     // pixels an OBP1 sprite may cover
  Registers registers;
  std::uint8_t counter;               // the game's frame counter
  std::vector<std::uint8_t> memory;   // WRAM below the stack, VRAM, OAM, HRAM
  std::array<std::uint16_t, 4> obj1;  // OBJ palette 1
  std::vector<std::uint8_t> last;     // what the hook keeps of the blank before
};

// The game's memory but its stack page, 0xDF00-0xDFFF (the stack starts at
// 0xE000), where the hook's call and pushes land.
std::vector<std::uint8_t> GameMemory(const GbHarness& gb) {
  std::vector<std::uint8_t> memory = gb.Memory(0xC000, 0x1F00);
  for (const auto& [address, length] :
       {std::pair{0x8000, 0x2000}, std::pair{0xFE00, 0xA0}, std::pair{0xFF80, 0x7F}}) {
    const auto part = gb.Memory(static_cast<std::uint16_t>(address), length);
    memory.insert(memory.end(), part.begin(), part.end());
  }
  return memory;
}

std::vector<bool> Obp1SpriteBoxes(const GbHarness& gb) {
  std::vector<bool> covered(GbFrame::kWidth * GbFrame::kHeight);
  const auto oam = gb.Memory(kOam, kSprites * 4);
  for (int sprite = 0; sprite < kSprites; ++sprite) {
    if ((oam[sprite * 4 + 3] & 0x10) == 0) continue;
    const int top = oam[sprite * 4] - 16;
    const int left = oam[sprite * 4 + 1] - 8;
    for (int y = std::max(top, 0); y < std::min(top + 8, GbFrame::kHeight); ++y) {
      for (int x = std::max(left, 0); x < std::min(left + 8, GbFrame::kWidth); ++x) {
        covered[y * GbFrame::kWidth + x] = true;
      }
    }
  }
  return covered;
}

// Runs the ROM and keeps every frame by the game's frame counter, the first of each.
std::map<std::uint8_t, FrameRecord> RunGame(const fs::path& rom, GbModel model) {
  GbHarness gb(rom, model);
  std::map<std::uint8_t, FrameRecord> frames;
  for (int i = 0; i < kFrames; ++i) {
    gb.RunFrames(1);
    FrameRecord record;
    for (const std::uint32_t pixel : gb.Frame().pixels) {
      record.shades.push_back(static_cast<std::uint8_t>(ShadeOf(pixel)));
    }
    record.obp1_sprite = Obp1SpriteBoxes(gb);
    record.registers = {gb.Io(kBgp), gb.Io(kObp0), gb.Io(kObp1), gb.Io(kLcdc)};
    record.counter = gb.Memory(kFrameCounter, 1)[0];
    record.memory = GameMemory(gb);
    const auto obj = gb.ObjPaletteWords();
    std::copy_n(obj.begin() + 4, 4, record.obj1.begin());
    record.last = gb.Memory(kShadesLastValues, 3, kShadesLastBank);
    frames.emplace(record.counter, std::move(record));
  }
  return frames;
}

// The shades the hook maps for these registers: BG (BGP, or with LCDC bit 0 off
// shade BGP & 3 in all four places), OBP0, OBP1.
std::vector<std::uint8_t> Mapped(const Registers& registers) {
  const auto background = static_cast<std::uint8_t>(
      (registers.lcdc & 1) != 0 ? registers.bgp : (registers.bgp & 3) * 0x55);
  return {background, registers.obp0, registers.obp1};
}

// Whether the frames agree shade for shade outside the OBP1 sprites, which the
// Color draws with OBJ palette 0, mapped through OBP0.
bool SameShades(const FrameRecord& dmg, const FrameRecord& color) {
  for (std::size_t i = 0; i < dmg.shades.size(); ++i) {
    if (!dmg.obp1_sprite[i] && dmg.shades[i] != color.shades[i]) return false;
  }
  return true;
}

std::uint16_t GreyWord(int shade) {
  const auto v = static_cast<std::uint16_t>(kGreys[shade]);
  return static_cast<std::uint16_t>(v | v << 5 | v << 10);
}

struct Case {
  Where where;
  bool mbc;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const char* names[] = {"InHandler", "InMainLoop", "NoInterrupt"};
  return std::string(names[static_cast<int>(info.param.where)]) + (info.param.mbc ? "Mbc1" : "");
}

class ShadesGameTest : public ::testing::TestWithParam<Case> {};

// Frame N shows what the hook wrote in the blank before it. With the work in the
// handler that is frame N's own registers, so every frame agrees; with the work
// in the main loop after `halt` it is the registers of frame N - 1, so a frame
// agrees whenever its registers are those of the frame before (a change shows one
// frame late); without the interrupt the hook never runs.
TEST_P(ShadesGameTest, ShowsTheDmgShadesInEveryFrameTheHookServes) {
  const fs::path rom = GameRom(GetParam().where, GetParam().mbc);
  const auto dmg = RunGame(rom, GbModel::kDmg);
  const auto shaded = RunGame(Patched(rom, true), GbModel::kColor);
  const auto plain = RunGame(Patched(rom, false), GbModel::kColor);

  int compared = 0;
  int late = 0;
  for (const auto& [counter, color] : shaded) {
    // The first frames: the screen off, then the loader's palettes before any blank.
    if (counter < 2 || !dmg.contains(counter) || !dmg.contains(counter - 1)) continue;
    const FrameRecord& reference = dmg.at(counter);
    const bool changed = reference.registers != dmg.at(counter - 1).registers;
    ASSERT_EQ(color.memory, plain.at(counter).memory) << "frame " << int{counter};
    switch (GetParam().where) {
      case Where::kHandler:
        EXPECT_TRUE(SameShades(reference, color)) << "frame " << int{counter};
        if (!changed) {
          EXPECT_EQ(color.last, Mapped(reference.registers)) << "frame " << int{counter};
        }
        break;
      case Where::kMainLoop:
        if (!changed) {
          EXPECT_TRUE(SameShades(reference, color)) << "frame " << int{counter};
        }
        late += changed && !SameShades(reference, color);
        break;
      case Where::kNoInterrupt:
        EXPECT_EQ(color.shades, plain.at(counter).shades) << "frame " << int{counter};
        break;
    }
    if (GetParam().where != Where::kNoInterrupt && !changed) {
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(color.obj1[i], GreyWord((reference.registers.obp1 >> (2 * i)) & 3))
            << "frame " << int{counter} << " OBJ 1 colour " << i;
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 200);
  if (GetParam().where == Where::kMainLoop) {
    EXPECT_GT(late, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, ShadesGameTest,
                         ::testing::Values(Case{Where::kHandler, false},
                                           Case{Where::kHandler, true},
                                           Case{Where::kMainLoop, false},
                                           Case{Where::kMainLoop, true},
                                           Case{Where::kNoInterrupt, false}),
                         CaseName);

}  // namespace
}  // namespace chromaforger
