// The desktop preview's picture for the browser tests: frame N of a ROM as GamePreview
// runs it, with the ROM's own palettes when it was patched, else the defaults, as the
// editor starts with it.
//
//   preview_reference ROM FRAMES OUT.png [corrected]
#include <cstdlib>
#include <iostream>
#include <string>

#include "emulator/gb_harness.h"
#include "preview/game_preview.h"
#include "rom_image/rom_palettes.h"
#include "support/file_bytes.h"

namespace {

// GamePreview's 0x00RRGGBB as the harness's 0x00BBGGRR, for its PNG writer.
chromaforger::GbFrame HarnessFrame(const chromaforger::PreviewFrame& frame) {
  chromaforger::GbFrame out;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const std::uint32_t pixel = frame.pixels[i];
    out.pixels[i] = (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: preview_reference ROM FRAMES OUT.png [corrected]\n";
    return EXIT_FAILURE;
  }
  const auto rom = chromaforger::test_support::ReadFileBytes(argv[1]);
  const chromaforger::PaletteTable table =
      chromaforger::PatchedPalettes(rom).value_or(chromaforger::DefaultPaletteTable());
  chromaforger::GamePreview preview;
  if (const auto problem = preview.Load(rom, table)) {
    std::cerr << "preview_reference: " << *problem << "\n";
    return EXIT_FAILURE;
  }
  if (argc == 5) preview.SetColorView(chromaforger::ColorView::kCorrected);
  for (int frame = std::stoi(argv[2]); frame > 0; --frame) preview.RunFrame();
  chromaforger::WritePng(HarnessFrame(preview.Frame()), argv[3]);
  return EXIT_SUCCESS;
}
