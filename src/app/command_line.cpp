#include "app/command_line.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "rom/rom_argument.h"
#include "rom_image/rom_palettes.h"
#include "rom_image/shades.h"
#include "ui/read_field.h"

namespace chromaforger {
namespace {

constexpr std::string_view kEditorHelp =
    "The Game Boy Color palette editor: P patches a Game Boy ROM with its palettes.\n"
    "It runs in the current folder and reads opcode.dat, the Game Boy loader code,\n"
    "from there, else from the installed share/chromaforger.\n"
    "\n"
    "Keys: a click edits a colour; P patches a ROM; L loads palettes from a file (any\n"
    "form chromaforger-patch -p reads, or a patched ROM); S saves them (.gpl GIMP,\n"
    ".pal JASC, .hex, .act, .bin, else Chromaforger's own form); Ctrl+Z undoes and\n"
    "Ctrl+Y redoes an entry, load or paste; Ctrl+C copies the palette under the\n"
    "pointer and Ctrl+V pastes it over another; Esc, then Y, quits.\n"
    "\n"
    "  GAME.GB      start with this ROM's palettes when it was patched before, and\n"
    "               with its name in the ROM name field\n"
    "  --shades     P adds the hook that follows the game's shades: where the DMG\n"
    "               shows shade k, BG 0, SPR 0 and SPR 1 show their colour k; on\n"
    "               by itself for a GAME.GB patched with it before\n"
    "  --no-shades  P makes the plain patch, and takes the hook out of a ROM\n"
    "  --any-entry  let P patch the entry forms jp nn and jr e at 0x0100 and jr e\n"
    "               at 0x0101 too, as chromaforger-patch does\n"
    "  --help       show this help and end\n"
    "  --version    show the version and end\n";

// Why the ROM name field cannot start with `path`, if it cannot: the field holds
// 80 characters, and P, Enter resolves the typed name as on a PC.
std::optional<std::string> NameFieldRefusal(const std::string& path) {
  if (path.size() > static_cast<std::size_t>(kFieldMaxLength)) {
    return "longer than the " + std::to_string(kFieldMaxLength) +
           " characters of the ROM name field";
  }
  const std::string typed = NormaliseRomName(path);
  const auto resolved = platform::ResolvePcName(typed);
  std::error_code error;
  if (!resolved || !std::filesystem::equivalent(*resolved, path, error)) {
    return "P would take this name for " + typed + ", which is not this file";
  }
  return std::nullopt;
}

std::string HexByte(std::uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

int CommandLineError(const ProgramUsage& program, std::ostream& err, const std::string& message) {
  err << program.name << ": " << message << "\nusage: " << program.synopsis << "\n";
  return kCommandLineExit;
}

}  // namespace

std::variant<RomStart, std::string> StartWithRom(const std::string& path) {
  auto rom = ReadRomArgument(path);
  if (auto* error = std::get_if<std::string>(&rom)) return std::move(*error);
  RomStart start;
  start.options.rom_path = path;
  start.options.rom_bytes = std::move(std::get<std::vector<std::uint8_t>>(rom));
  if (auto palettes = PatchedPalettes(start.options.rom_bytes)) {
    start.options.palette_table = *palettes;
  }
  start.options.shades = HasShades(start.options.rom_bytes);
  if (const std::uint8_t flag = ByteAt(start.options.rom_bytes, kColorFlagOffset);
      (flag & kColorFlag) != 0 && !WasPatched(start.options.rom_bytes)) {
    start.notes.push_back("warning: " + path + ": flagged for the Game Boy Color already (0x0143 " +
                          "holds " + HexByte(flag) +
                          "): such a game sets its own palettes, so these colours may never show");
  }
  if (const auto refusal = NameFieldRefusal(path)) {
    start.notes.push_back(path + ": " + *refusal + "; the ROM name field starts with " +
                          std::string(kInitialRomName));
  } else {
    start.options.rom_name = path;
  }
  return start;
}

std::variant<StartOptions, int> ReadCommandLine(std::span<const std::string> arguments,
                                                const ProgramUsage& program, std::ostream& out,
                                                std::ostream& err) {
  std::optional<std::string> rom;
  std::optional<bool> shades;
  bool any_entry = false;
  for (const std::string& argument : arguments) {
    if (argument == "--any-entry") {
      any_entry = true;
      continue;
    }
    if (argument == "--help") {
      out << "usage: " << program.synopsis << "\n" << program.own_options << kEditorHelp;
      return 0;
    }
    if (argument == "--version") {
      out << kFarewellTitle << "\n";
      return 0;
    }
    if (argument == "--shades" || argument == "--no-shades") {
      shades = argument == "--shades";
      continue;
    }
    if (argument.starts_with("-"))
      return CommandLineError(program, err, "unknown option " + argument);
    if (rom)
      return CommandLineError(program, err, "one ROM at most, not " + *rom + " and " + argument);
    rom = argument;
  }
  if (!rom) {
    StartOptions options;
    options.shades = shades.value_or(false);
    options.any_entry = any_entry;
    return options;
  }
  auto start = StartWithRom(*rom);
  if (auto* error = std::get_if<std::string>(&start)) {
    err << program.name << ": " << *error << "\n";
    return kCommandLineExit;
  }
  RomStart& rom_start = std::get<RomStart>(start);
  for (const std::string& note : rom_start.notes) err << program.name << ": " << note << "\n";
  if (shades) rom_start.options.shades = *shades;
  rom_start.options.any_entry = any_entry;
  return std::move(rom_start.options);
}

}  // namespace chromaforger
