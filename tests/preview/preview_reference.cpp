// The desktop preview's picture for the browser tests: frame N of a ROM as GamePreview
// runs it, with the ROM's own palettes when it was patched, else the defaults, as the
// editor starts with it; or with the palettes of a palette file. With --shades the game
// runs with the shades hook, as the preview of an editor that follows the game's shades.
//
//   preview_reference [--corrected] [--shades] [--palettes FILE] ROM FRAMES OUT.png
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "emulator/gb_harness.h"
#include "palette/palette_formats.h"
#include "preview/game_preview.h"
#include "rom_image/rom_palettes.h"
#include "support/file_bytes.h"

namespace {

constexpr const char* kUsage =
    "usage: preview_reference [--corrected] [--shades] [--palettes FILE] ROM FRAMES OUT.png\n";

struct Options {
  bool corrected = false;
  bool shades = false;
  std::optional<std::string> palettes;
  std::vector<std::string> operands;  // ROM, FRAMES, OUT.png
};

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--corrected") {
      options.corrected = true;
    } else if (argument == "--shades") {
      options.shades = true;
    } else if (argument == "--palettes" && i + 1 < argc) {
      options.palettes = argv[++i];
    } else {
      options.operands.emplace_back(argument);
    }
  }
  if (options.operands.size() != 3) return std::nullopt;
  return options;
}

std::optional<chromaforger::PaletteTable> Palettes(const Options& options,
                                                   const std::vector<std::uint8_t>& rom) {
  if (!options.palettes) {
    return chromaforger::PatchedPalettes(rom).value_or(chromaforger::DefaultPaletteTable());
  }
  const auto file = chromaforger::test_support::ReadFileBytes(*options.palettes);
  auto reading = chromaforger::ReadPalettes(file, *options.palettes);
  if (auto* table = std::get_if<chromaforger::PaletteTable>(&reading)) return *table;
  for (const std::string& message : std::get<std::vector<std::string>>(reading)) {
    std::cerr << "preview_reference: " << message << "\n";
  }
  return std::nullopt;
}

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
  const auto options = ReadOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return EXIT_FAILURE;
  }
  const auto rom = chromaforger::test_support::ReadFileBytes(options->operands[0]);
  const auto table = Palettes(*options, rom);
  if (!table) return EXIT_FAILURE;
  chromaforger::GamePreview preview;
  if (const auto problem = preview.Load(rom, *table, options->shades)) {
    std::cerr << "preview_reference: " << *problem << "\n";
    return EXIT_FAILURE;
  }
  if (options->corrected) preview.SetColorView(chromaforger::ColorView::kCorrected);
  for (int frame = std::stoi(options->operands[1]); frame > 0; --frame) preview.RunFrame();
  chromaforger::WritePng(HarnessFrame(preview.Frame()), options->operands[2]);
  return EXIT_SUCCESS;
}
