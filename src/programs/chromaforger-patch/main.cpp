// chromaforger-patch: the ROM patch of the Chromaforger editor for scripts and
// build pipelines.
//
// Its messages are written straight to the descriptors, without iostreams, whose
// start-up (the locale, eight standard streams) every run would pay for a few lines.
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "host_output.h"
#include "patch_command.h"
#include "patch_options.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kHelp =
    "  -p, --palettes FILE    the palettes of this file (- standard input): own,\n"
    "                         GIMP, JASC, hex list, Adobe colour table, colour words\n"
    "  -f, --from-rom ROM     the palettes of a ROM patched before\n"
    "  -l, --loader FILE      the loader code of this file; else opcode.dat in the\n"
    "                         current folder, else the installed one\n"
    "  -o, --output OUT       write the patched ROM to OUT, leave ROM as it is\n"
    "      --ips OUT.ips      write an IPS patch from ROM to the patched ROM\n"
    "      --bps OUT.bps      write a BPS patch from ROM to the patched ROM\n"
    "      --force            patch even when 0x7F00-0x7FCB holds game data\n"
    "      --shades           add a VBlank hook that follows the game's BGP, OBP0 and\n"
    "                         OBP1 (a patch without it takes the hook out again)\n"
    "      --dry-run          print the byte ranges the patch writes; write nothing\n"
    "  -W [no-]WARNING        turn a warning on or off: overwrite, color-game\n"
    "      --dump             print the palettes of a patched ROM as a palette file\n"
    "      --format F         --dump's form: own (default), gpl, jasc, hex, act, bin\n"
    "  -h, --help             show this help and end\n"
    "  -V, --version          show the version and end\n"
    "\n"
    "ROMs are patched in place, whole or not at all. Exit 0 done, 1 refused, 2 usage.\n";

int UsageError(const std::string& message) {
  chromaforger::PrintText(STDERR_FILENO,
                          std::string(chromaforger::kPatchProgram) + ": " + message +
                              "\nusage: " + std::string(chromaforger::kPatchSynopsis) + "\n");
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
      chromaforger::PrintText(STDOUT_FILENO, "usage: " + std::string(chromaforger::kPatchSynopsis) +
                                                 "\n\n" + std::string(kHelp));
    } else {
      chromaforger::PrintText(STDOUT_FILENO, std::string(chromaforger::kPatchProgram) +
                                                 " (Chromaforger) " CHROMAFORGER_VERSION "\n");
    }
    return chromaforger::kPatchDone;
  }
  // A reader that goes away, or a write beyond the size limit, is a failed write
  // with a message, not the end of the program by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  chromaforger::platform::IgnoreFileSizeSignal();
  return chromaforger::RunPatchCommand(std::get<chromaforger::PatchOptions>(parsed), STDERR_FILENO);
}
