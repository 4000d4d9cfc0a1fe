// chromaforger-patch driven as the field's ROM tools are: several ROMs in one
// call, warnings on the header, a dry run, palettes on a pipe, and the entry
// jump forms other toolchains write.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_folder.h"
#include "palette/palette_table.h"
#include "rom_image/rom_palettes.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

const std::string kName = "chromaforger-patch: ";

Bytes PatchedGame() { return Patched(GameRom(), LoaderBytes(), DefaultPaletteTable()); }

Bytes WithBytes(Bytes rom, std::size_t offset, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(offset));
  return rom;
}

TEST(CommandLineTest, SeveralRomsArePatchedEachAsAloneWithTheWorstExitCode) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string errors;
  };
  const Case cases[] = {
      {{"game.gb", "roms/b.gb", "game.gb"}, 0, ""},
      {{"game.gb", "nojump.gb", "roms/b.gb"},
       1,
       kName + "nojump.gb: no jump at $0101 (the cartridge entry); nothing written\n"},
      {{"none.gb", "game.gb", "roms/b.gb"}, 1, kName + "none.gb: no such file\n"},
  };
  for (const Case& c : cases) {
    const CliFolder folder;
    WriteFileBytes(folder.Path("roms/b.gb"), GameRom());
    const Bytes no_jump = ReadFileBytes(folder.Path("nojump.gb"));
    const DriverResult run = folder.Run(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments[1];
    EXPECT_EQ(run.errors, c.errors) << c.arguments[1];
    // The same file twice gives the bytes of one patch.
    EXPECT_EQ(ReadFileBytes(folder.Path("game.gb")), PatchedGame());
    EXPECT_EQ(ReadFileBytes(folder.Path("roms/b.gb")), PatchedGame());
    EXPECT_EQ(ReadFileBytes(folder.Path("nojump.gb")), no_jump);
  }
}

TEST(CommandLineTest, WarningsNameTheHeaderBytesThatHeldSomething) {
  struct Case {
    std::uint8_t flag;  // 0x0143 before the patch
    std::vector<std::string> options;
    std::string errors;
  };
  const std::string overwrite =
      kName +
      "warning: game.gb: the colour flag overwrites a non-zero byte in the title (0x0143, its "
      "16th character, holds 0x45) [-Woverwrite]\n";
  const auto color_game = [](const std::string& flag) {
    return kName + "warning: game.gb: flagged for the Game Boy Color already (0x0143 holds " +
           flag + "): such a game sets its own palettes, so these colours may never show " +
           "[-Wcolor-game]\n";
  };
  const Case cases[] = {
      {0x00, {}, ""},
      {'E', {}, overwrite},
      {'E', {"-Wno-overwrite"}, ""},
      {'E', {"-W", "no-overwrite"}, ""},
      {'E', {"-Wno-overwrite", "-Woverwrite"}, overwrite},
      {0x80, {}, color_game("0x80")},
      {0xC0, {"-Wno-overwrite"}, color_game("0xC0")},
      {0xC0, {"-Wno-color-game"}, ""},
  };
  for (const Case& c : cases) {
    const CliFolder folder;
    Bytes rom = GameRom();
    rom[0x0143] = c.flag;
    WriteFileBytes(folder.Path("game.gb"), rom);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("game.gb");
    const DriverResult run = folder.Run(arguments);
    EXPECT_EQ(run.exit_code, 0) << int{c.flag};
    EXPECT_EQ(run.errors, c.errors) << int{c.flag};
    // A second patch finds the ROM patched by the first, and says nothing.
    EXPECT_EQ(folder.Run({"game.gb"}).errors, "");
  }
}

TEST(CommandLineTest, ADryRunListsWhatThePatchWritesAndWritesNothing) {
  const CliFolder folder;
  const FolderContents before = folder.Contents();
  const DriverResult run = folder.Run({"--dry-run", "game.gb"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  const Bytes patched = PatchedGame();
  char checksums[96];
  std::snprintf(
      checksums, sizeof checksums,
      "0x014D-0x014D header checksum: 0x%02X\n0x014E-0x014F global checksum: 0x%02X%02X\n",
      patched[0x014D], patched[0x014E], patched[0x014F]);
  EXPECT_EQ(run.output,
            std::string("0x0101-0x0103 entry jump: jp 0x7F80, the loader (was nop; jp nn)\n"
                        "0x0143-0x0143 header flag: 0x80, Game Boy Color\n") +
                checksums +
                "0x7F00-0x7F7F palette block: 16 palettes of 4 colours\n"
                "0x7F80-0x7FC9 loader: 74 bytes of code\n"
                "0x7FCA-0x7FCB saved entry: 0x0150\n");
  EXPECT_TRUE(folder.Contents() == before);
  // A ROM the patch refuses is refused by the dry run too.
  EXPECT_EQ(folder.Run({"--dry-run", "nojump.gb"}).exit_code, 1);
}

TEST(CommandLineTest, PalettesComeFromStandardInput) {
  const CliFolder folder;
  const DriverResult run = folder.Shell("$PATCH -p - -o out.gb game.gb < sunset.pal");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(ReadFileBytes(folder.Path("out.gb")),
            Patched(GameRom(), LoaderBytes(), SunsetPalettes()));
  const DriverResult bad = folder.Shell("echo 'BG9 0,0,0' | $PATCH -p - game.gb");
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.errors.substr(0, 17), "standard input:1:");
}

TEST(CommandLineTest, EntryJumpFormsAreRedirectedWhereTheGameJumpStood) {
  struct Case {
    std::string name;
    Bytes entry;  // 0x0100-0x0103
    std::size_t jump_at;
    Bytes saved;  // the game's entry, low byte first
  };
  const Case cases[] = {
      {"jp nn at 0x0100", {0xC3, 0x50, 0x01, 0x00}, 0x0100, {0x50, 0x01}},
      {"jr e at 0x0100", {0x18, 0x4E, 0x00, 0x00}, 0x0100, {0x50, 0x01}},
      {"jr e at 0x0101", {0x00, 0x18, 0x01, 0x00}, 0x0101, {0x04, 0x01}},
  };
  for (const Case& c : cases) {
    const CliFolder folder;
    const Bytes rom = WithBytes(GameRom(), 0x0100, c.entry);
    WriteFileBytes(folder.Path("game.gb"), rom);
    const DriverResult run = folder.Run({"game.gb"});
    EXPECT_EQ(run.exit_code, 0) << c.name << run.errors;
    const unsigned target = c.saved[0] | (c.saved[1] << 8U);
    char note[160];
    std::snprintf(note, sizeof note,
                  "note: game.gb: the entry is %s to 0x%04X; the jump to the loader takes "
                  "0x%04zX-0x%04zX\n",
                  c.name.c_str(), target, c.jump_at, c.jump_at + 2);
    EXPECT_EQ(run.errors, kName + note) << c.name;
    const Bytes once = ReadFileBytes(folder.Path("game.gb"));
    EXPECT_EQ(Bytes(once.begin() + static_cast<std::ptrdiff_t>(c.jump_at),
                    once.begin() + static_cast<std::ptrdiff_t>(c.jump_at + 3)),
              (Bytes{0xC3, 0x80, 0x7F}))
        << c.name;
    EXPECT_EQ(Bytes(once.begin() + 0x7FCA, once.begin() + 0x7FCC), c.saved) << c.name;
    // Read back, and patched again as a ROM patched before: only the palettes change.
    EXPECT_TRUE(WasPatched(once)) << c.name;
    EXPECT_EQ(folder.Run({"--dump", "game.gb"}).exit_code, 0) << c.name;
    ASSERT_EQ(folder.Run({"-p", "sunset.pal", "game.gb"}).exit_code, 0) << c.name;
    const Bytes twice = ReadFileBytes(folder.Path("game.gb"));
    EXPECT_EQ(Bytes(twice.begin() + 0x7FCA, twice.begin() + 0x7FCC), c.saved) << c.name;
    EXPECT_EQ(Bytes(twice.begin() + 0x100, twice.begin() + 0x104),
              Bytes(once.begin() + 0x100, once.begin() + 0x104))
        << c.name;
  }
}

TEST(CommandLineTest, EntriesTheLoaderCannotStandInForAreRefusedWithTheReason) {
  const std::string short_jr =
      " does not jump forward past 0x0102, the byte the jump to the loader takes; nothing "
      "written\n";
  const std::pair<Bytes, std::string> cases[] = {
      {{0x18, 0xFE, 0x00, 0x00}, kName + "game.gb: the entry's jr at 0x0100" + short_jr},
      {{0x18, 0x00, 0x00, 0x00}, kName + "game.gb: the entry's jr at 0x0100" + short_jr},
      {{0x00, 0x18, 0x00, 0x00},
       kName + "game.gb: the entry's jr at 0x0101 does not jump forward past 0x0103, the byte the "
               "jump to the loader takes; nothing written\n"},
      {{0x00, 0xCD, 0x50, 0x01},
       kName +
           "game.gb: the entry calls the game instead of jumping to it: the game is entered with "
           "a return address on its stack, which the loader does not give; nothing written\n"},
  };
  for (const auto& [entry, errors] : cases) {
    const CliFolder folder;
    const Bytes rom = WithBytes(GameRom(), 0x0100, entry);
    WriteFileBytes(folder.Path("game.gb"), rom);
    const DriverResult run = folder.Run({"game.gb"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, errors);
    EXPECT_EQ(ReadFileBytes(folder.Path("game.gb")), rom);
  }
}

}  // namespace
}  // namespace chromaforger::test_support
