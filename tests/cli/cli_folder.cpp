#include "cli/cli_folder.h"

#include <algorithm>
#include <fstream>

#include "support/expected_patch.h"
#include "support/palette_fixtures.h"
#include "support/rom_fixtures.h"

#ifndef CHROMAFORGER_PATCH_PROGRAM
#error "CHROMAFORGER_PATCH_PROGRAM must name the chromaforger-patch binary"
#endif

namespace chromaforger::test_support {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSunset =
    "; Sunset for the demo game\n"
    "BG0   #FFFFFF  31,20,8  $1CE7  0,0,0   ; the bands\n"
    "SPR0  $7FFF    31, 0, 0 $0000  #101010 ; the sprites\n";

bool IsRunOutput(const fs::path& name) {
  return name == "driver-stdout.txt" || name == "driver-stderr.txt";
}

}  // namespace

Bytes GameRom(std::uint16_t entry) {
  Bytes rom = PatternRom(0x8000, entry);
  std::fill(rom.begin() + 0x7F00, rom.begin() + 0x7FCC, 0x00);
  rom[0x0143] = 0x00;  // a title of 15 characters at most, as most Game Boy games have
  return rom;
}

Bytes OtherLoader() {
  Bytes loader(74, 0xA5);
  loader.back() = 0xC3;
  return loader;
}

PaletteTable FolderColours() { return ColorTable(77); }

PaletteTable SunsetPalettes() {
  PaletteTable table = DefaultPaletteTable();
  table.SetColor(0, 0, {31, 31, 31});
  table.SetColor(0, 1, {31, 20, 8});
  table.SetColor(0, 2, {7, 7, 7});
  table.SetColor(0, 3, {0, 0, 0});
  table.SetColor(8, 0, {31, 31, 31});
  table.SetColor(8, 1, {31, 0, 0});
  table.SetColor(8, 2, {0, 0, 0});
  table.SetColor(8, 3, {2, 2, 2});
  return table;
}

Bytes Patched(Bytes rom, const Bytes& loader, const PaletteTable& palettes) {
  return ExpectedPatch(std::move(rom), loader, ExpectedPaletteBlock(palettes));
}

CliFolder::CliFolder() {
  WriteFileBytes(Path("opcode.dat"), LoaderBytes());
  WriteFileBytes(Path("other.bin"), OtherLoader());
  WriteFileBytes(Path("game.gb"), GameRom());
  WriteFileBytes(Path("patched.gb"), Patched(GameRom(0x0234), OtherLoader(), FolderColours()));
  Bytes no_jump = GameRom();
  no_jump[0x0101] = 0x00;
  WriteFileBytes(Path("nojump.gb"), no_jump);
  WriteFileBytes(Path("tiny.gb"), Bytes(0x14F, 0xC3));
  std::ofstream(Path("sunset.pal")) << kSunset;
  std::ofstream(Path("bad.pal")) << "BG0 $7FFF $0000\n; fine\nBG9 0,0,0 0,0,0 0,0,0 0,0,0\n";
  fs::create_directory(Path("roms"));
  // Anyone may write the folder and its files, so runs as nobody may patch too.
  for (const auto& entry : fs::recursive_directory_iterator(path())) {
    fs::permissions(entry.path(), fs::perms::all);
  }
}

DriverResult CliFolder::Run(const std::vector<std::string>& arguments, bool unprivileged) const {
  const std::string program = unprivileged ? ProgramForAnyone(CHROMAFORGER_PATCH_PROGRAM)
                                           : std::string(CHROMAFORGER_PATCH_PROGRAM);
  return RunProgram(program, path(), arguments, {}, unprivileged);
}

DriverResult CliFolder::Shell(const std::string& command) const {
  return RunProgram("/bin/bash", path(), {"-c", "set -o pipefail; " + command},
                    {std::string("PATCH=") + CHROMAFORGER_PATCH_PROGRAM});
}

FolderContents CliFolder::Contents() const {
  FolderContents contents;
  for (const auto& entry : fs::recursive_directory_iterator(path())) {
    const fs::path relative = entry.path().lexically_relative(path());
    // A link is no file of its own: its target is listed where it lies.
    if (!entry.is_symlink() && entry.is_regular_file() && !IsRunOutput(relative)) {
      contents[relative.string()] = ReadFileBytes(entry.path());
    }
  }
  return contents;
}

}  // namespace chromaforger::test_support
