// Writes the demo game's frame before and after a patch as demo-before.png and
// demo-after.png into the folder given on the command line, and a frame of the shades
// test game in the middle of a fade to white: on a DMG (shades-dmg.png), patched
// without shades (shades-off.png) and with them (shades-on.png), in the DMG's green.
#include <exception>
#include <filesystem>
#include <iostream>

#include "emulator/gb_harness.h"
#include "emulator/patch_session.h"
#include "support/file_bytes.h"
#include "support/rom_fixtures.h"
#include "support/shades_patch.h"

namespace chromaforger {
namespace {

constexpr int kSettleFrames = 5;

// Colours 0-3 of BG 0, then colours 0-3 of SPR 0.
const std::vector<Rgb> kShowColours = {{31, 31, 24}, {20, 26, 12}, {6, 16, 10}, {2, 4, 8},
                                       {0, 0, 0},    {31, 20, 0},  {31, 6, 6},  {12, 0, 18}};

// A frame of the shades game's step with BGP = 0x40, halfway to white, by the game's
// own frame counter at 0xC000, so that each machine shows the same step.
constexpr std::uint8_t kFadeFrame = 14;
// The green of the DMG's screen, colour k for shade k.
const ColorValues kGreen[] = {{19, 23, 1}, {17, 21, 1}, {6, 12, 6}, {1, 7, 1}};

void Write(const GbHarness& gb, const std::filesystem::path& png) {
  WritePng(gb.Frame(), png);
  std::cout << "wrote " << png.string() << '\n';
}

void Shoot(const std::filesystem::path& rom, const std::filesystem::path& png) {
  GbHarness gb(rom);
  gb.RunFrames(kSettleFrames);
  Write(gb, png);
}

void ShootFade(const std::filesystem::path& rom, const std::filesystem::path& png, GbModel model) {
  GbHarness gb(rom, model);
  while (gb.Memory(0xC000, 1)[0] != kFadeFrame) gb.RunFrames(1);
  Write(gb, png);
}

void ShootShades(const std::filesystem::path& out_dir) {
  const std::filesystem::path game = std::filesystem::path(CHROMAFORGER_SHADES_ROMS) / "SHADES0.GB";
  ShootFade(game, out_dir / "shades-dmg.png", GbModel::kDmg);
  PaletteTable green = DefaultPaletteTable();
  for (const int palette : {0, 8, 9}) {
    for (int color = 0; color < 4; ++color) green.SetColor(palette, color, kGreen[color]);
  }
  for (const bool shades : {false, true}) {
    const auto patched = std::filesystem::temp_directory_path() / "shades-shot.gb";
    test_support::WriteFileBytes(
        patched, test_support::ProgramPatched(test_support::ReadFileBytes(game),
                                              test_support::ReadFileBytes(CHROMAFORGER_OPCODE_DAT),
                                              green, shades));
    ShootFade(patched, out_dir / (shades ? "shades-on.png" : "shades-off.png"), GbModel::kColor);
  }
}

int Run(const std::filesystem::path& out_dir) {
  std::filesystem::create_directories(out_dir);
  Shoot(CHROMAFORGER_DEMO_ROM, out_dir / "demo-before.png");
  PatchFolder folder(CHROMAFORGER_DEMO_ROM, "DEMO.GB");
  if (folder.Run(BgAndSprZeroScript(kShowColours) + test_support::PatchScript("demo")).exit_code !=
      0) {
    std::cerr << "chromaforger-script failed\n";
    return 1;
  }
  Shoot(folder.Rom(), out_dir / "demo-after.png");
  ShootShades(out_dir);
  return 0;
}

}  // namespace
}  // namespace chromaforger

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: chromaforger_emulator_shots OUT_DIR\n";
    return 2;
  }
  try {
    return chromaforger::Run(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
