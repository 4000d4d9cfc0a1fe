// chromaforger-patch: the ROM patch of the Chromaforger editor for scripts and
// build pipelines.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "patch_command.h"
#include "patch_options.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kHelp =
    "Patches a Game Boy ROM so that it boots in colour on the Game Boy Color, with\n"
    "the same bytes as the Chromaforger editor's P.\n"
    "\n"
    "  -p PALETTES    the palettes of this palette file: Chromaforger's own, GIMP\n"
    "                 (.gpl), JASC (.pal), a hex list (RRGGBB or #RRGGBB lines),\n"
    "                 an Adobe colour table (.act) or colour words (.bin), told\n"
    "                 apart by what the file holds; palettes it does not reach\n"
    "                 keep their defaults\n"
    "  -f PATCHED.GB  the palettes of a ROM patched before\n"
    "  -l LOADER      the loader code of this file; else opcode.dat in the current\n"
    "                 folder, else the installed one\n"
    "  -o OUT         write the patched ROM to OUT and leave ROM as it is\n"
    "  --force        patch even when 0x7F00-0x7FCB holds game data\n"
    "  --shades       add a VBlank hook that follows the game's BGP, OBP0 and OBP1:\n"
    "                 colour k of BG 0, SPR 0 and SPR 1 shows where the DMG shows\n"
    "                 shade k (a patch without it takes the hook out again)\n"
    "  --dump         print the palettes of a patched ROM as a palette file (in the\n"
    "                 own form its first line says so when the ROM has the shades hook)\n"
    "  --format F     the form --dump prints: own (the default), gpl, jasc, hex,\n"
    "                 act or bin\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "Without -p or -f the palettes are the defaults. Without -o the ROM is patched in\n"
    "place, whole or not at all. The ROM - is standard input, and the patched ROM\n"
    "then goes to standard output.\n"
    "\n"
    "Exit status: 0 done; 1 the ROM refused, or not read or written; 2 bad usage, or\n"
    "palettes or loader code that cannot be used. Nothing is changed unless it is 0.\n";

int UsageError(const std::string& message) {
  std::cerr << chromaforger::kPatchProgram << ": " << message
            << "\nusage: " << chromaforger::kPatchSynopsis << "\n";
  return chromaforger::kUsageFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const chromaforger::ParsedOptions parsed = chromaforger::ParsePatchOptions(arguments);
  if (const auto* error = std::get_if<chromaforger::UsageError>(&parsed)) {
    return UsageError(error->message);
  }
  if (const auto* request = std::get_if<chromaforger::InfoRequest>(&parsed)) {
    if (*request == chromaforger::InfoRequest::kHelp) {
      std::cout << "usage: " << chromaforger::kPatchSynopsis << "\n\n" << kHelp;
    } else {
      std::cout << chromaforger::kPatchProgram << " (Chromaforger) " << CHROMAFORGER_VERSION
                << "\n";
    }
    return chromaforger::kPatchDone;
  }
  // A reader that goes away, or a write beyond the size limit, is a failed write
  // with a message, not the end of the program by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  chromaforger::platform::IgnoreFileSizeSignal();
  return chromaforger::RunPatchCommand(std::get<chromaforger::PatchOptions>(parsed), std::cerr);
}
