// The editor started with a ROM on its command line, through the script driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/chromaforger.h"
#include "platform/screen.h"
#include "rom_image/rom_palettes.h"
#include "rom_image/shades.h"
#include "support/driver_run.h"
#include "support/expected_patch.h"
#include "support/palette_fixtures.h"
#include "support/rom_fixtures.h"
#include "support/shades_patch.h"
#include "support/unprivileged.h"

namespace chromaforger {
namespace {

namespace fs = std::filesystem;
using test_support::DriverResult;
using test_support::ReadFileBytes;
using test_support::SharedTempDir;
using test_support::WriteFileBytes;

constexpr const char* kUsageLine =
    "usage: chromaforger-script SCRIPT [--png FILE] [--text FILE] [--help] [--version]\n"
    "                           [--shades | --no-shades] [--any-entry] [GAME.GB]\n";

// `rom` patched with `table` and the tests' opcode.dat.
std::vector<std::uint8_t> Patched(const std::vector<std::uint8_t>& rom, const PaletteTable& table) {
  return test_support::ExpectedPatch(rom, test_support::LoaderBytes(),
                                     test_support::ExpectedPaletteBlock(table));
}

// The palettes as the grids show them: each cell's middle pixel, whose 8-bit
// components widen the register's 6 bits, twice the 5-bit level.
PaletteTable ShownPalettes(const test_support::RgbImage& image) {
  PaletteTable table;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      const int x = (palette < 8 ? 0 : 44) + 10 * color + 5;
      const std::uint32_t rgb = image.At(x, 10 * (palette % 8) + 5);
      const auto level = [rgb](int shift) {
        return static_cast<std::int16_t>((rgb >> shift) >> 3 & 31);
      };
      table.SetColor(palette, color, {level(16), level(8), level(0)});
    }
  }
  return table;
}

class StartRomTest : public ::testing::Test {
 protected:
  StartRomTest() { WriteFileBytes(dir_.path() / "opcode.dat", test_support::LoaderBytes()); }

  // Runs the driver in `folder` (the test's own by default) with the editor's arguments.
  DriverResult Run(const std::string& script, const std::vector<std::string>& editor,
                   const fs::path& folder = {}, bool unprivileged = false) {
    folder_ = folder.empty() ? dir_.path() : folder;
    std::vector<std::string> arguments = {"--text", "screen.txt", "--png", "screen.png"};
    arguments.insert(arguments.end(), editor.begin(), editor.end());
    return test_support::RunDriver(folder_, script, arguments, unprivileged);
  }
  std::string Row(int row) const { return test_support::TextDumpRow(folder_ / "screen.txt", row); }
  // What the ROM name field shows, from row 19 on, for a text of `length` characters.
  std::string Field(std::size_t length) const {
    return (Row(19) + Row(20) + Row(21)).substr(0, std::string("GB Rom: ").size() + length + 1);
  }
  PaletteTable Shown() const {
    return ShownPalettes(test_support::ReadPng(folder_ / "screen.png"));
  }

  SharedTempDir dir_;
  fs::path folder_;
};

TEST_F(StartRomTest, TheEditorStartsWithTheRomsPalettesAndNameInItsField) {
  const PaletteTable colours = test_support::ColorTable(123);
  const std::pair<std::string, std::vector<std::uint8_t>> roms[] = {
      {"patched.gb", Patched(test_support::PatternRom(0x8000), colours)},
      {"Plain.gb", test_support::PatternRom(0x8000)},
  };
  for (const auto& [name, rom] : roms) {
    WriteFileBytes(dir_.path() / name, rom);
    // Point at BG 0 colour 1, then press P: the script ends in the field.
    const DriverResult result = Run("point 30 5\ntype P\n", {name});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, "Loading code...\n");
    const PaletteTable expected = name == "patched.gb" ? colours : DefaultPaletteTable();
    EXPECT_EQ(Shown(), expected) << name;
    const ColorValues readout = expected.GetColor(0, 1);
    const std::string values = "R,G,B: " + std::to_string(readout.red) + " , " +
                               std::to_string(readout.green) + " , " +
                               std::to_string(readout.blue) + " ";
    EXPECT_EQ(Row(15).substr(0, values.size()), values) << name;
    EXPECT_EQ(Row(19), "GB Rom: " + name + "_" + std::string(31 - name.size(), ' ')) << name;
  }
}

TEST_F(StartRomTest, AColourChangedTheNextDayKeepsEveryOtherColourOfTheRom) {
  WriteFileBytes(dir_.path() / "puzzle.gb", test_support::PatternRom(0x8000));
  ASSERT_EQ(Run(test_support::EditColorScript(0, 1, 31, 8, 0) +
                    test_support::PatchScript("puzzle") + "key Esc\ntype Y\n",
                {})
                .exit_code,
            0);
  // The next day: one more colour, then P and Enter on the name the field starts with.
  const DriverResult result =
      Run(test_support::EditColorScript(10, 3, 1, 2, 3) + "type P\nkey Enter\nkey Esc\ntype Y\n",
          {"puzzle.gb"});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  PaletteTable expected = DefaultPaletteTable();
  expected.SetColor(0, 1, {31, 8, 0});
  expected.SetColor(10, 3, {1, 2, 3});
  EXPECT_EQ(PatchedPalettes(ReadFileBytes(dir_.path() / "puzzle.gb")), expected);
}

TEST_F(StartRomTest, HostPathsInTheFieldReachTheRomAgain) {
  const fs::path run = dir_.path() / "run";
  fs::create_directories(run);
  fs::create_directories(dir_.path() / "roms");
  WriteFileBytes(run / "opcode.dat", test_support::LoaderBytes());
  const std::string absolute = (dir_.path() / "roms" / "GAME.GB").string();
  const std::string longest = std::string(77, 'b') + ".gb";
  // File, as the test creates it, and the argument that names it from `run`.
  const std::pair<fs::path, std::string> cases[] = {
      {dir_.path() / "roms" / "Game.gb", "../roms/Game.gb"},
      {absolute, absolute},
      {run / "my-rom #1.gb", "my-rom #1.gb"},  // characters that cannot be typed in the field
      {run / longest, longest},                // exactly the field's 80 characters
  };
  for (const auto& [file, argument] : cases) {
    WriteFileBytes(file, test_support::PatternRom(0x8000));
    const DriverResult shown = Run("type P\n", {argument}, run);
    EXPECT_EQ(shown.errors, "") << argument;
    EXPECT_EQ(Field(argument.size()), "GB Rom: " + argument + "_");
    const DriverResult patched = Run("type P\nkey Enter\n", {argument}, run);
    EXPECT_EQ(patched.exit_code, 0) << patched.errors;
    EXPECT_EQ(Row(17).substr(0, 24), "Click a color to edit it") << argument;
    EXPECT_TRUE(WasPatched(ReadFileBytes(file))) << argument;
    fs::remove(file);
  }
}

TEST_F(StartRomTest, ANameThatPWouldNotReachLeavesTheFieldAtStarGb) {
  const PaletteTable colours = test_support::ColorTable(9);
  const std::string too_long = std::string(78, 'a') + ".gb";
  const std::string reason_other =
      ", which is not this file; the ROM name field starts with *.GB\n";
  // Files to create, the argument, and the note on standard error.
  const std::tuple<std::vector<std::string>, std::string, std::string> cases[] = {
      {{"game"}, "game", "game: P would take this name for GAME.GB" + reason_other},
      {{"GAME.gb", "Game.gb"},
       "Game.gb",
       "Game.gb: P would take this name for GAME.GB" + reason_other},
      {{too_long},
       too_long,
       too_long + ": longer than the 80 characters of the ROM name field; the ROM name field "
                  "starts with *.GB\n"},
  };
  for (const auto& [files, argument, note] : cases) {
    for (const std::string& file : files) {
      WriteFileBytes(dir_.path() / file, Patched(test_support::PatternRom(0x8000), colours));
    }
    const DriverResult result = Run("type P\n", {argument});
    EXPECT_EQ(result.exit_code, 0) << argument;
    EXPECT_EQ(result.errors, "chromaforger-script: " + note);
    EXPECT_EQ(Row(19).substr(0, 14), "GB Rom: *.GB_ ") << argument;
    EXPECT_EQ(Shown(), colours) << argument;  // the palettes come all the same
    for (const std::string& file : files) fs::remove(dir_.path() / file);
  }
}

struct RefusedStart {
  std::vector<std::string> editor;  // the editor's arguments
  std::string errors;
  bool unprivileged = false;
};

TEST_F(StartRomTest, ARomThatCannotStartTheEditorEndsItWithExitCodeTwo) {
  const std::string prefix = "chromaforger-script: ";
  const RefusedStart cases[] = {
      {{"nothere.gb"}, prefix + "nothere.gb: no such file\n"},
      {{"roms"}, prefix + "roms: not a regular file\n"},
      {{"tiny.gb"}, prefix + "tiny.gb: 335 bytes, shorter than a cartridge header (336 bytes)\n"},
      {{"empty.gb"}, prefix + "empty.gb: 0 bytes, shorter than a cartridge header (336 bytes)\n"},
      {{"locked.gb"}, prefix + "locked.gb: cannot be read (Permission denied)\n", true},
      {{"--rom", "tiny.gb"}, prefix + "unknown option --rom\n" + kUsageLine},
      {{"a.gb", "b.gb"}, prefix + "one ROM at most, not a.gb and b.gb\n" + kUsageLine},
  };
  for (const RefusedStart& c : cases) {
    // A folder of its own, so that a run as nobody may write its output there.
    const SharedTempDir folder;
    WriteFileBytes(folder.path() / "opcode.dat", test_support::LoaderBytes());
    fs::create_directory(folder.path() / "roms");
    WriteFileBytes(folder.path() / "tiny.gb", std::vector<std::uint8_t>(0x14F, 0xC3));
    WriteFileBytes(folder.path() / "empty.gb", {});
    WriteFileBytes(folder.path() / "locked.gb", test_support::PatternRom(0x8000));
    ASSERT_EQ(::chmod((folder.path() / "locked.gb").c_str(), 0), 0);
    const DriverResult result = Run("", c.editor, folder.path(), c.unprivileged);
    EXPECT_EQ(result.exit_code, 2) << c.errors;
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.output, "") << c.errors;  // the program never started
    EXPECT_FALSE(fs::exists(folder.path() / "screen.png")) << c.errors;
  }
}

TEST_F(StartRomTest, AnyEntryLetsPPatchTheOtherEntryJumpForms) {
  std::vector<std::uint8_t> rom = test_support::PatternRom(0x8000);
  rom[0x0100] = 0x18;  // jr 0x0150
  rom[0x0101] = 0x4E;
  const fs::path file = dir_.path() / "jr.gb";
  WriteFileBytes(file, rom);
  const DriverResult refused = Run("type P\nkey Enter\n", {"jr.gb"});
  EXPECT_EQ(refused.exit_code, 0) << refused.errors;
  EXPECT_EQ(Row(19).substr(0, 33), "No jump at $0101  (Press any key)");
  EXPECT_EQ(ReadFileBytes(file), rom);
  const DriverResult patched = Run("type P\nkey Enter\n", {"--any-entry", "jr.gb"});
  EXPECT_EQ(patched.exit_code, 0) << patched.errors;
  EXPECT_EQ(Row(17).substr(0, 24), "Click a color to edit it");
  const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  EXPECT_TRUE(WasPatched(bytes));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 0x100, bytes.begin() + 0x103),
            (std::vector<std::uint8_t>{0xC3, 0x80, 0x7F}));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 0x7FCA, bytes.begin() + 0x7FCC),
            (std::vector<std::uint8_t>{0x50, 0x01}));
}

TEST_F(StartRomTest, AGameFlaggedForTheColourBeforeAnyPatchIsWarnedOf) {
  std::vector<std::uint8_t> rom = test_support::PatternRom(0x8000);
  rom[0x0143] = 0xC0;
  WriteFileBytes(dir_.path() / "colour.gb", rom);
  const DriverResult result = Run("", {"colour.gb"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors,
            "chromaforger-script: warning: colour.gb: flagged for the Game Boy Color already "
            "(0x0143 holds 0xC0): such a game sets its own palettes, so these colours may never "
            "show\n");
  // A ROM the editor's own patch flagged is not warned of.
  ASSERT_EQ(Run("type P\nkey Enter\n", {"colour.gb"}).exit_code, 0);
  EXPECT_EQ(Run("", {"colour.gb"}).errors, "");
}

TEST_F(StartRomTest, HelpAndVersionPrintAndEndWithExitCodeZero) {
  const DriverResult help = Run("", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.output.substr(0, std::string(kUsageLine).size()), kUsageLine);
  EXPECT_NE(help.output.find("\n  GAME.GB      start with this ROM's palettes"), std::string::npos);
  const DriverResult version = Run("", {"missing.gb", "--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, std::string(kFarewellTitle) + "\n");
  EXPECT_EQ(version.errors, "");
}

// A game with room for the shades hook in bank 0.
std::vector<std::uint8_t> RoomyGame() {
  std::vector<std::uint8_t> rom = test_support::PatternRom(0x8000);
  std::fill(rom.begin() + 0x3000, rom.begin() + 0x3200, 0xFF);
  const std::uint8_t vector[] = {0xC3, 0x00, 0x20};
  std::copy(std::begin(vector), std::end(vector), rom.begin() + 0x40);
  return rom;
}

// `rom` patched with shades, `table` and an opcode.dat of zeros.
std::vector<std::uint8_t> ShadesPatched(std::vector<std::uint8_t> rom, const PaletteTable& table) {
  return test_support::ProgramPatched(std::move(rom), test_support::LoaderBytes(), table);
}

// P and Enter on the name the field starts with, then quit.
constexpr const char* kPatchAgain = "type P\nkey Enter\nkey Esc\ntype Y\n";

TEST_F(StartRomTest, ARomPatchedWithShadesStartsTheEditorWithShadesOn) {
  const PaletteTable colours = test_support::ColorTable(45);
  const auto shaded = ShadesPatched(RoomyGame(), colours);
  struct Case {
    std::vector<std::string> options;
    std::vector<std::uint8_t> rom;
    std::vector<std::uint8_t> after;
  };
  const Case cases[] = {
      {{}, shaded, shaded},
      {{"--no-shades"}, shaded, Patched(RoomyGame(), colours)},
      {{"--shades"}, Patched(RoomyGame(), colours), shaded},
      {{"--no-shades", "--shades"}, RoomyGame(), ShadesPatched(RoomyGame(), DefaultPaletteTable())},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir_.path() / "game.gb", c.rom);
    std::vector<std::string> editor = c.options;
    editor.push_back("game.gb");
    const DriverResult result = Run(kPatchAgain, editor);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_TRUE(ReadFileBytes(dir_.path() / "game.gb") == c.after) << c.options.size();
  }
}

TEST_F(StartRomTest, AShadesPatchWithoutRoomSaysWhatItNeedsOnTheStatusRow) {
  const auto rom = test_support::PatternRom(0x8000);
  WriteFileBytes(dir_.path() / "game.gb", rom);
  const ShadesRoom room = RoomForShades(rom);
  const DriverResult result = Run("type P\nkey Enter\n", {"--shades", "game.gb"});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  const std::string heading = "Error: shades need " + std::to_string(room.needed) + " bytes, " +
                              std::to_string(room.run.length) + " free";
  EXPECT_EQ(Row(17).substr(0, heading.size()), heading);
  EXPECT_EQ(Row(19).substr(0, 35), "No room for shades  (Press any key)");
  EXPECT_TRUE(ReadFileBytes(dir_.path() / "game.gb") == rom);
}

}  // namespace
}  // namespace chromaforger
