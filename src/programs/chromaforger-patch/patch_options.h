// The command line of chromaforger-patch: which palettes, which loader code,
// where the patched ROM goes, and the ROM.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "palette/palette_formats.h"

namespace chromaforger {

inline constexpr std::string_view kPatchProgram = "chromaforger-patch";
inline constexpr std::string_view kPatchSynopsis =
    "chromaforger-patch [-p PALETTES | -f PATCHED.GB] [-l LOADER] [-o OUT] [--force] [--shades] "
    "ROM\n"
    "       chromaforger-patch --dump [--format own|gpl|jasc|hex|act|bin] ROM";

// A ROM or output named "-" is standard input or standard output.
inline constexpr std::string_view kStandardStream = "-";

struct PatchOptions {
  std::optional<std::string> palette_file;          // -p: the palettes of a palette file
  std::optional<std::string> palette_rom;           // -f: the palettes of a ROM patched before
  std::optional<std::string> loader;                // -l: the loader code of this file
  std::optional<std::string> output;                // -o: the patched ROM goes here, ROM stays
  bool force = false;                               // patch over game data at 0x7F00-0x7FCB
  bool shades = false;                              // add the hook that follows the game's shades
  bool dump = false;                                // print ROM's palettes and write nothing
  PaletteFormat dump_format = PaletteFormat::kOwn;  // --format: the form --dump prints
  std::string rom;
};

enum class InfoRequest { kHelp, kVersion };

// What is wrong with the command line, without the program's name.
struct UsageError {
  std::string message;
};

using ParsedOptions = std::variant<PatchOptions, InfoRequest, UsageError>;

// Reads the arguments after the program's name, in order: the first help or
// version request, or the first error, ends the reading. Options may come before
// or after the ROM; "--" ends them.
ParsedOptions ParsePatchOptions(std::span<const std::string> arguments);

}  // namespace chromaforger
