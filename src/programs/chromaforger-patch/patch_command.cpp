#include "patch_command.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host_output.h"
#include "palette/palette_formats.h"
#include "rom/loader_code.h"
#include "rom/rom_argument.h"
#include "rom/rom_file.h"
#include "rom_image/rom_palettes.h"
#include "rom_image/shades.h"

namespace chromaforger {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kStandardInput = "standard input";
constexpr const char* kStandardOutput = "standard output";
// --dump's first line for a ROM patched with shades; a comment to a palette file.
constexpr const char* kShadesOnLine = "; shades: on (the ROM follows the game's shades)\n";

// Why the command stops: its exit code and the lines for standard error.
struct Failure {
  int exit_code;
  std::vector<std::string> lines;
};

Failure Fail(int exit_code, const std::string& message) {
  return {exit_code, {std::string(kPatchProgram) + ": " + message}};
}

template <typename T>
using Outcome = std::variant<T, Failure>;

std::string RomName(const std::string& rom) {
  return rom == kStandardStream ? kStandardInput : rom;
}

Outcome<Bytes> ReadRomBytes(const std::string& rom) {
  FileReading reading = rom == kStandardStream ? ReadRomStream(STDIN_FILENO, kStandardInput)
                                               : ReadRomArgument(rom, RomSizes::kGameBoy);
  if (auto* error = std::get_if<std::string>(&reading)) return Fail(kRomFailed, *error);
  return std::get<Bytes>(std::move(reading));
}

Outcome<PaletteTable> PalettesOfPatchedRom(std::span<const std::uint8_t> rom,
                                           const std::string& name, int exit_code) {
  if (auto palettes = PatchedPalettes(rom)) return *palettes;
  if (!JumpsToLoader(rom)) {
    return Fail(exit_code, name + ": not patched before: its entry does not jump to the loader " +
                               "at 0x7F80, so it holds no palettes");
  }
  return Fail(exit_code, name + ": not a patched ROM: its entry jumps to 0x7F80, but no loader " +
                             "with a saved entry in ROM lies there, so it holds no palettes");
}

Outcome<PaletteTable> PalettesOfFile(const std::string& path) {
  FileReading reading = ReadFileArgument(path);
  if (auto* error = std::get_if<std::string>(&reading)) return Fail(kUsageFailed, *error);
  const Bytes& bytes = std::get<Bytes>(reading);
  PaletteFileReading palettes = ReadPalettes(bytes, path);
  if (auto* errors = std::get_if<std::vector<std::string>>(&palettes)) {
    return Failure{kUsageFailed, std::move(*errors)};
  }
  return std::get<PaletteTable>(palettes);
}

Outcome<PaletteTable> ChoosePalettes(const PatchOptions& options) {
  if (options.palette_file) return PalettesOfFile(*options.palette_file);
  if (!options.palette_rom) return DefaultPaletteTable();
  FileReading reading = ReadRomArgument(*options.palette_rom, RomSizes::kGameBoy);
  if (auto* error = std::get_if<std::string>(&reading)) return Fail(kUsageFailed, *error);
  return PalettesOfPatchedRom(std::get<Bytes>(reading), *options.palette_rom, kUsageFailed);
}

// Loader code that brings the patched game to its own entry, refusing any other.
Outcome<LoaderCode> UsableLoader(const LoaderCodeFile& file, const LoaderCode& code) {
  if (const auto fault = LoaderFileFault(file, code)) return Fail(kUsageFailed, *fault);
  return code;
}

// The loader code of -l, else of opcode.dat found as the editor finds it.
Outcome<LoaderCode> ChooseLoader(const PatchOptions& options) {
  if (options.loader) {
    FileReading reading = ReadFileArgument(*options.loader);
    if (auto* error = std::get_if<std::string>(&reading)) return Fail(kUsageFailed, *error);
    const Bytes& bytes = std::get<Bytes>(reading);
    return UsableLoader({*options.loader, bytes.size()}, LoaderCodeFrom(bytes));
  }
  platform::HostFileSystem files;
  FailureTrap trap;
  LoaderCode code{};
  const auto installed = InstalledLoaderCode();
  if (const auto found = LoadLoaderCode(files, trap, code, installed)) {
    return UsableLoader(*found, code);
  }
  std::string message =
      std::string("no loader code: ") + kLoaderCodeFileName + " is not in the current folder";
  if (installed) message += " nor at " + installed->string();
  return Fail(kUsageFailed, message + "; -l names it");
}

std::string NoRoomText(std::span<const std::uint8_t> rom) {
  const ShadesRoom room = RoomForShades(rom);
  return "no room for the shades hook: it needs " + std::to_string(room.needed) +
         " bytes of one filler (0x00 or 0xFF) in a row in bank 0, and the longest such run "
         "has " +
         std::to_string(room.run.length) + "; nothing written";
}

std::string ResultText(PatchResult result, std::span<const std::uint8_t> rom) {
  switch (result) {
    case PatchResult::kApplied:
      return "patched";
    case PatchResult::kRomMissing:
      return "cannot be opened";
    case PatchResult::kUnreadable:
      return "cannot be read";
    case PatchResult::kNoJump:
      return "no jump at $0101 (the cartridge entry); nothing written";
    case PatchResult::kAreaInUse:
      return "game code or data at 0x7F00-0x7FCB, where the patch writes; nothing written "
             "(--force patches over it)";
    case PatchResult::kReadOnly:
      return "read-only; nothing written";
    case PatchResult::kCannotOpenForWriting:
      return "cannot be opened for writing; nothing written";
    case PatchResult::kUnwritable:
      return "a write failed; the ROM is put back as it was";
    case PatchResult::kColorGame:
      return "already flagged for the Game Boy Color (0x0143 bit 7): it sets colours of its "
             "own, which the shades hook would overwrite; nothing written";
    case PatchResult::kVectorCode:
      return "the code at 0x0040 (the VBlank interrupt) cannot be moved into the shades hook "
             "whole: it begins with a relative jump or no instruction; nothing written";
    case PatchResult::kNoRoom:
      return NoRoomText(rom);
    case PatchResult::kInUse:
      return "in use by another patch; nothing written";
  }
  return "";
}

// The ROM patch on the file itself, through the editor's own file steps, so it
// applies whole or leaves the file as it was.
PatchResult PatchInPlace(const std::string& path, const PatchContent& content,
                         const PatchPolicy& policy) {
  platform::HostPathFileSystem files;
  FailureTrap trap;
  std::unique_ptr<platform::File> file;
  if (const auto refused = OpenRom(files, trap, path, file)) return *refused;
  return PatchRomFile(*file, trap, content, policy);
}

// The same patch on bytes in memory, refusing what the file steps refuse.
PatchResult PatchInMemory(Bytes& rom, const PatchContent& content, const PatchPolicy& policy) {
  if (const auto refused = CheckRom(rom, content, policy)) return *refused;
  RomHead whole{std::move(rom)};
  ApplyPatch(whole, content.loader_code, GameEntryTarget(whole.bytes), content.palette_block,
             content.shades);
  rom = std::move(whole.bytes);
  return PatchResult::kApplied;
}

std::optional<Failure> PatchFile(const std::string& rom, const PatchContent& content,
                                 const PatchPolicy& policy) {
  if (const auto refusal = CheckRomArgument(rom, RomSizes::kGameBoy))
    return Fail(kRomFailed, *refusal);
  const PatchResult result = PatchInPlace(rom, content, policy);
  if (result == PatchResult::kApplied) return std::nullopt;
  // Only the message of a ROM without room reads its bytes: the figures.
  FileReading reading = result == PatchResult::kNoRoom ? ReadRomArgument(rom) : Bytes{};
  const Bytes* bytes = std::get_if<Bytes>(&reading);
  return Fail(kRomFailed, rom + ": " + ResultText(result, bytes ? *bytes : Bytes{}));
}

std::optional<Failure> WriteOutput(const std::string& output, std::span<const std::uint8_t> bytes) {
  const auto error = output == kStandardStream ? WriteStream(STDOUT_FILENO, bytes, kStandardOutput)
                                               : WriteToPath(output, bytes);
  if (error) return Fail(kRomFailed, *error);
  return std::nullopt;
}

// The note for a game that may never run the shades hook.
std::optional<std::string> ShadesNote(const std::string& rom, std::span<const std::uint8_t> bytes) {
  if (!LacksVBlankHandler(bytes)) return std::nullopt;
  return std::string(kPatchProgram) + ": note: " + RomName(rom) +
         ": no VBlank interrupt handler at 0x0040 (reti), so the game may never run the "
         "shades hook; its shades stay as the plain patch shows them";
}

// The patched copy goes to -o's file, or to standard output for the ROM "-".
std::optional<Failure> PatchCopy(const PatchOptions& options, const PatchContent& content,
                                 std::vector<std::string>& notes) {
  Outcome<Bytes> rom = ReadRomBytes(options.rom);
  if (auto* failure = std::get_if<Failure>(&rom)) return *failure;
  Bytes& bytes = std::get<Bytes>(rom);
  const auto note = content.shades ? ShadesNote(options.rom, bytes) : std::nullopt;
  const PatchResult result = PatchInMemory(bytes, content, PatchPolicy{options.force});
  if (result != PatchResult::kApplied) {
    return Fail(kRomFailed, RomName(options.rom) + ": " + ResultText(result, bytes));
  }
  if (note) notes.push_back(*note);
  return WriteOutput(options.output.value_or(std::string(kStandardStream)), bytes);
}

std::optional<Failure> Patch(const PatchOptions& options, std::vector<std::string>& notes) {
  Outcome<PaletteTable> palettes = ChoosePalettes(options);
  if (auto* failure = std::get_if<Failure>(&palettes)) return *failure;
  Outcome<LoaderCode> loader = ChooseLoader(options);
  if (auto* failure = std::get_if<Failure>(&loader)) return *failure;
  const PatchContent content{BuildPaletteBlock(std::get<PaletteTable>(palettes)),
                             std::get<LoaderCode>(loader), options.shades};
  if (options.output || options.rom == kStandardStream) return PatchCopy(options, content, notes);
  FileReading before = options.shades ? ReadRomArgument(options.rom) : Bytes{};
  const Bytes* bytes = std::get_if<Bytes>(&before);
  const auto note = bytes ? ShadesNote(options.rom, *bytes) : std::nullopt;
  auto failure = PatchFile(options.rom, content, PatchPolicy{options.force});
  if (!failure && note) notes.push_back(*note);
  return failure;
}

std::optional<Failure> Dump(const std::string& rom, PaletteFormat format) {
  Outcome<Bytes> bytes = ReadRomBytes(rom);
  if (auto* failure = std::get_if<Failure>(&bytes)) return *failure;
  Outcome<PaletteTable> palettes =
      PalettesOfPatchedRom(std::get<Bytes>(bytes), RomName(rom), kRomFailed);
  if (auto* failure = std::get_if<Failure>(&palettes)) return *failure;
  const PaletteTable& table = std::get<PaletteTable>(palettes);
  Bytes written = WritePalettes(table, format);
  // Only the own form has room for the note.
  if (format == PaletteFormat::kOwn && HasShades(std::get<Bytes>(bytes))) {
    const std::string_view shades = kShadesOnLine;
    written.insert(written.begin(), shades.begin(), shades.end());
  }
  return WriteOutput(std::string(kStandardStream), written);
}

}  // namespace

int RunPatchCommand(const PatchOptions& options, std::ostream& err) {
  std::vector<std::string> notes;
  const std::optional<Failure> failure =
      options.dump ? Dump(options.rom, options.dump_format) : Patch(options, notes);
  for (const std::string& line : notes) err << line << "\n";
  if (!failure) return kPatchDone;
  for (const std::string& line : failure->lines) err << line << "\n";
  return failure->exit_code;
}

}  // namespace chromaforger
