#include "patch_command.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host_output.h"
#include "palette/palette_formats.h"
#include "patch_file/patch_file.h"
#include "patch_report.h"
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

void PrintLines(int err, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  PrintText(err, text);
}

std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The command line patches every entry jump form it knows.
PatchPolicy Policy(const PatchOptions& options) {
  return PatchPolicy{.force = options.force, .any_entry = true};
}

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
  FileReading reading = path == kStandardStream ? ReadFileStream(STDIN_FILENO, kStandardInput)
                                                : ReadFileArgument(path);
  if (auto* error = std::get_if<std::string>(&reading)) return Fail(kUsageFailed, *error);
  PaletteFileReading palettes =
      ReadPalettes(std::get<Bytes>(reading), path == kStandardStream ? kStandardInput : path);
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
  if (const auto found = LoadLoaderCode(files, trap, code)) return UsableLoader(*found, code);
  // The program's own file is looked up only when the current folder has none.
  const auto installed = InstalledLoaderCode();
  if (const auto found = installed ? LoadLoaderCodeAt(trap, code, *installed) : std::nullopt) {
    return UsableLoader(*found, code);
  }
  std::string message =
      std::string("no loader code: ") + kLoaderCodeFileName + " is not in the current folder";
  if (installed) message += " nor at " + installed->string();
  return Fail(kUsageFailed, message + "; -l names it");
}

// The note for a game that may never run the shades hook, once it is patched.
void PrintShadesNote(int err, const PatchContent& content, const std::string& rom,
                     std::span<const std::uint8_t> bytes) {
  if (!content.shades || !LacksVBlankHandler(bytes)) return;
  PrintLines(err, {std::string(kPatchProgram) + ": note: " + RomName(rom) +
                   ": no VBlank interrupt handler at 0x0040 (reti), so the game may never run "
                   "the shades hook; its shades stay as the plain patch shows them"});
}

// The ROM patch on the file itself, through the editor's own file steps, so it
// applies whole or leaves the file as it was; the notes on the ROM go to `err`
// between the check and the write.
std::optional<Failure> PatchInPlace(const std::string& path, const PatchContent& content,
                                    const PatchOptions& options, int err) {
  if (const auto refusal = CheckRomArgument(path, RomSizes::kGameBoy)) {
    return Fail(kRomFailed, *refusal);
  }
  platform::HostPathFileSystem files;
  FailureTrap trap;
  std::unique_ptr<platform::File> file;
  RomContents rom;
  auto result = OpenRom(files, trap, path, file);
  if (!result) result = ReadRom(*file, trap, rom);
  if (!result) result = CheckRom(rom.head.bytes, content, Policy(options));
  if (!result) {
    PrintLines(err, PatchNotes(rom.head.bytes, path, options.warnings));
    result = WritePatch(*file, trap, rom, content);
  }
  if (*result == PatchResult::kApplied) {
    PrintShadesNote(err, content, path, rom.head.bytes);
    return std::nullopt;
  }
  return Fail(kRomFailed, path + ": " + ResultText(*result, rom.head.bytes));
}

std::optional<Failure> WriteOutput(const std::string& output, std::span<const std::uint8_t> bytes) {
  const auto error = output == kStandardStream ? WriteStream(STDOUT_FILENO, bytes, kStandardOutput)
                                               : WriteToPath(output, bytes);
  if (error) return Fail(kRomFailed, *error);
  return std::nullopt;
}

// A file to write and its bytes.
struct Output {
  std::string name;
  Bytes bytes;
};

// The copy outputs of one patched ROM, all made before any is written, so a
// patch file that cannot be made leaves every file as it was.
Outcome<std::vector<Output>> CopyOutputs(const PatchOptions& options, const std::string& rom,
                                         const Bytes& original, Bytes patched) {
  std::vector<Output> outputs;
  if (options.ips) {
    auto ips = WriteIps(original, patched);
    if (!ips) {
      return Fail(kRomFailed, RomName(rom) + ": longer than 16 MiB, which IPS offsets cannot " +
                                  "reach; no file written (--bps writes a patch for it)");
    }
    outputs.push_back({*options.ips, std::move(*ips)});
  }
  if (options.bps) outputs.push_back({*options.bps, WriteBps(original, patched)});
  // The ROM "-" goes to standard output unless a patch file is all that is asked for.
  if (options.output || (rom == kStandardStream && !options.ips && !options.bps)) {
    outputs.push_back({options.output.value_or(std::string(kStandardStream)), std::move(patched)});
  }
  return outputs;
}

// The patch on the ROM's bytes in memory: to the copy outputs, or, for a dry
// run, the list of what it would write.
std::optional<Failure> PatchCopy(const std::string& rom, const PatchContent& content,
                                 const PatchOptions& options, int err) {
  Outcome<Bytes> read = ReadRomBytes(rom);
  if (auto* failure = std::get_if<Failure>(&read)) return *failure;
  const Bytes& original = std::get<Bytes>(read);
  if (const auto refused = CheckRom(original, content, Policy(options))) {
    return Fail(kRomFailed, RomName(rom) + ": " + ResultText(*refused, original));
  }
  PrintLines(err, PatchNotes(original, RomName(rom), options.warnings));
  Bytes patched = PatchedHead(RomHead{original}, content).bytes;
  if (options.dry_run) {
    std::string plan;
    for (const std::string& line : PatchPlan(original, patched)) plan += line + "\n";
    return WriteOutput(std::string(kStandardStream), AsBytes(plan));
  }
  Outcome<std::vector<Output>> outputs = CopyOutputs(options, rom, original, std::move(patched));
  if (auto* failure = std::get_if<Failure>(&outputs)) return *failure;
  for (const Output& output : std::get<std::vector<Output>>(outputs)) {
    if (auto failure = WriteOutput(output.name, output.bytes)) return failure;
  }
  PrintShadesNote(err, content, rom, original);
  return std::nullopt;
}

std::optional<Failure> PatchOne(const std::string& rom, const PatchContent& content,
                                const PatchOptions& options, int err) {
  if (options.CopyOutputs() || options.dry_run || rom == kStandardStream) {
    return PatchCopy(rom, content, options, err);
  }
  return PatchInPlace(rom, content, options, err);
}

Outcome<PatchContent> ChooseContent(const PatchOptions& options) {
  Outcome<PaletteTable> palettes = ChoosePalettes(options);
  if (auto* failure = std::get_if<Failure>(&palettes)) return *failure;
  Outcome<LoaderCode> loader = ChooseLoader(options);
  if (auto* failure = std::get_if<Failure>(&loader)) return *failure;
  return PatchContent{BuildPaletteBlock(std::get<PaletteTable>(palettes)),
                      std::get<LoaderCode>(loader), options.shades};
}

std::optional<Failure> Dump(const std::string& rom, PaletteFormat format) {
  Outcome<Bytes> bytes = ReadRomBytes(rom);
  if (auto* failure = std::get_if<Failure>(&bytes)) return *failure;
  Outcome<PaletteTable> palettes =
      PalettesOfPatchedRom(std::get<Bytes>(bytes), RomName(rom), kRomFailed);
  if (auto* failure = std::get_if<Failure>(&palettes)) return *failure;
  Bytes written = WritePalettes(std::get<PaletteTable>(palettes), format);
  // Only the own form has room for the note.
  if (format == PaletteFormat::kOwn && HasShades(std::get<Bytes>(bytes))) {
    const std::string_view shades = kShadesOnLine;
    written.insert(written.begin(), shades.begin(), shades.end());
  }
  return WriteOutput(std::string(kStandardStream), written);
}

// The exit code of a failure, after its lines.
int Report(const std::optional<Failure>& failure, int err) {
  if (!failure) return kPatchDone;
  PrintLines(err, failure->lines);
  return failure->exit_code;
}

}  // namespace

int RunPatchCommand(const PatchOptions& options, int err) {
  if (options.dump) return Report(Dump(options.roms.front(), options.dump_format), err);
  Outcome<PatchContent> content = ChooseContent(options);
  if (auto* failure = std::get_if<Failure>(&content)) return Report(*failure, err);
  // Each ROM is patched as it would be alone; the exit code is the worst one.
  int exit_code = kPatchDone;
  for (const std::string& rom : options.roms) {
    exit_code = std::max(exit_code,
                         Report(PatchOne(rom, std::get<PatchContent>(content), options, err), err));
  }
  return exit_code;
}

}  // namespace chromaforger
