// Writes the demo game's frame before and after a patch as demo-before.png and
// demo-after.png into the folder given on the command line.
#include <exception>
#include <filesystem>
#include <iostream>

#include "emulator/gb_harness.h"
#include "emulator/patch_session.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

constexpr int kSettleFrames = 5;

// Colours 0-3 of BG 0, then colours 0-3 of SPR 0.
const std::vector<Rgb> kShowColours = {{31, 31, 24}, {20, 26, 12}, {6, 16, 10}, {2, 4, 8},
                                       {0, 0, 0},    {31, 20, 0},  {31, 6, 6},  {12, 0, 18}};

void Shoot(const std::filesystem::path& rom, const std::filesystem::path& png) {
  GbHarness gb(rom);
  gb.RunFrames(kSettleFrames);
  WritePng(gb.Frame(), png);
  std::cout << "wrote " << png.string() << '\n';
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
