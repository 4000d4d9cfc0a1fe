// The program: start-up, the polling main loop, the quit question and the shutdown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "palette/palette_table.h"
#include "platform/platform.h"
#include "ui/patch_rom.h"

namespace chromaforger {

inline constexpr const char* kFarewellTitle =
    "Chromaforger v1.0 - Game Boy Color palettes for Game Boy games";
inline constexpr const char* kFarewellLine = "Your ROMs stay patched. Happy colouring!";

// What the editor starts with.
struct StartOptions {
  // The ROM name field's first text; afterwards it holds the last normalised name.
  std::string rom_name{kInitialRomName};
  PaletteTable palette_table = DefaultPaletteTable();
  // Whether P adds the hook that follows the game's shades (rom_image/shades.h).
  bool shades = false;
  // Where the user can change that while the editor runs (the page's box): asked at
  // each P in its place.
  std::function<bool()> shades_choice;
  // The ROM named on the command line, as given (a host path), and its bytes as read
  // at the start; both empty when none.
  std::string rom_path;
  std::vector<std::uint8_t> rom_bytes;
  // Told the palette table the editor starts with, and the table after each colour entry.
  std::function<void(const PaletteTable&)> on_palette_change;
  // Where the loader code is read from when the current folder holds no
  // opcode.dat: the installed program's copy.
  std::optional<std::filesystem::path> installed_loader_code;
  // Told a line for standard error at start-up: loader code that patched games
  // will not start through. The editor takes it all the same, as it always did.
  std::function<void(const std::string&)> on_note;
  // P redirects every entry jump form the command-line patcher knows, not only
  // the header's own `nop; jp nn`.
  bool any_entry = false;
};

// Runs the program on `platform` and returns its exit code.
int RunChromaforger(platform::Platform& platform, const StartOptions& options = {});

}  // namespace chromaforger
