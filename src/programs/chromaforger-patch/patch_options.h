// The command line of chromaforger-patch: which palettes, which loader code,
// where the patched ROM and the patch files go, which warnings, and the ROMs.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palette/palette_formats.h"

namespace chromaforger {

inline constexpr std::string_view kPatchProgram = "chromaforger-patch";
inline constexpr std::string_view kPatchSynopsis =
    "chromaforger-patch [-p PALETTES | -f PATCHED.GB] [-l LOADER] [--force]\n"
    "                          [--shades] [-W [no-]WARNING] [--dry-run] ROM...\n"
    "       chromaforger-patch [options] [-o OUT] [--ips OUT.ips] [--bps OUT.bps] ROM\n"
    "       chromaforger-patch --dump [--format own|gpl|jasc|hex|act|bin] ROM";

// A ROM, palette file or output named "-" is standard input or standard output.
inline constexpr std::string_view kStandardStream = "-";

// The warnings -W turns on and off; all are on unless silenced.
struct Warnings {
  bool overwrite = true;   // a header byte that held something, overwritten
  bool color_game = true;  // a game flagged for the Color before, which sets its own palettes
};

struct PatchOptions {
  std::optional<std::string> palette_file;          // -p: the palettes of a palette file
  std::optional<std::string> palette_rom;           // -f: the palettes of a ROM patched before
  std::optional<std::string> loader;                // -l: the loader code of this file
  std::optional<std::string> output;                // -o: the patched ROM goes here, ROM stays
  std::optional<std::string> ips;                   // --ips: an IPS patch goes here, ROM stays
  std::optional<std::string> bps;                   // --bps: a BPS patch goes here, ROM stays
  std::optional<std::string> format;                // --format: the form --dump prints, as given
  bool force = false;                               // patch over game data at 0x7F00-0x7FCB
  bool shades = false;                              // add the hook that follows the game's shades
  bool dump = false;                                // print ROM's palettes and write nothing
  bool dry_run = false;                             // print what would be written, write nothing
  PaletteFormat dump_format = PaletteFormat::kOwn;  // the form of --format
  Warnings warnings;
  std::vector<std::string> roms;

  // Whether the patched bytes go anywhere but into the ROM itself.
  bool CopyOutputs() const { return output || ips || bps; }
};

enum class InfoRequest { kHelp, kVersion };

// What is wrong with the command line, without the program's name.
struct UsageError {
  std::string message;
};

using ParsedOptions = std::variant<PatchOptions, InfoRequest, UsageError>;

// Reads the arguments after the program's name, in order: the first help or
// version request, or the first error, ends the reading. Options may come before
// or after the ROMs; "--" ends them.
ParsedOptions ParsePatchOptions(std::span<const std::string> arguments);

}  // namespace chromaforger
