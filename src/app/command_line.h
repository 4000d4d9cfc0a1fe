// The editor's command line, `[--help] [--version] [--any-entry] [GAME.GB]`, which the desktop
// program and the script driver share.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/chromaforger.h"

namespace chromaforger {

// How a program names itself in its help and its messages.
struct ProgramUsage {
  std::string_view name;
  std::string_view synopsis;     // the usage line without "usage: "
  std::string_view own_options;  // help lines for the program's own options, if any
};

inline constexpr ProgramUsage kEditorUsage = {
    "chromaforger",
    "chromaforger [--help] [--version] [--shades | --no-shades] [--any-entry] [GAME.GB]", ""};

// The exit code for a command line that cannot be followed.
inline constexpr int kCommandLineExit = 2;

// The start that a ROM named on the command line gives, and why the ROM name
// field does not start with its name, when it does not.
struct RomStart {
  StartOptions options;
  std::vector<std::string> notes;
};

// The start for the ROM at host path `path`: its own palettes when it was patched
// before, else the defaults, and shades on when it has the shades hook; the ROM name field starts
// with `path` as given when P, Enter would patch this same file, else with "*.GB". A game flagged
// for the Color before any patch gets a warning among the notes. A ROM that cannot start the
// editor gives a message naming it.
std::variant<RomStart, std::string> StartWithRom(const std::string& path);

// Reads the arguments after the program's name: --help and --version print to
// `out` and give exit code 0; a wrong argument or a ROM that cannot be used
// prints a message to `err` and gives kCommandLineExit. Otherwise gives the start
// options, from the ROM when one is named.
std::variant<StartOptions, int> ReadCommandLine(std::span<const std::string> arguments,
                                                const ProgramUsage& program, std::ostream& out,
                                                std::ostream& err);

}  // namespace chromaforger
