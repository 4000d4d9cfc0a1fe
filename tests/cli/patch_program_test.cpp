// chromaforger-patch as a build pipeline runs it: each command line with its exit
// code, its messages, its output and what it leaves in the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "cli/cli_folder.h"
#include "palette/palette_file.h"
#include "palette/palette_formats.h"
#include "rom_image/rom_palettes.h"
#include "support/palette_fixtures.h"
#include "support/rom_fixtures.h"
#include "support/shades_patch.h"

namespace chromaforger::test_support {
namespace {

namespace fs = std::filesystem;

// Expected messages are written out in full behind this prefix, since CliCase::errors is compared
// with standard error as a whole and not searched for a part.
const std::string kName = "chromaforger-patch: ";

// The defaults stand for a run without -p, -f or -l, so a case names just what its options change:
// -o out.gb alone expects PatchedGame(), and -l other.bin expects the default palettes with
// OtherLoader().
Bytes PatchedGame(const PaletteTable& palettes = DefaultPaletteTable(),
                  const Bytes& loader = LoaderBytes()) {
  return Patched(GameRom(), loader, palettes);
}

// Built from the iterator range, so the zero bytes of a ROM or a binary palette form are kept and
// the text can be compared with a run's whole standard output.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Filled by position, with defaults behind the first three fields. A case that needs set_up
// therefore has to spell out written and output before it, if only as {} and "".
struct CliCase {
  std::vector<std::string> arguments;
  int exit_code;
  // Compared in full, so a case with "" here also fails on a stray warning.
  std::string errors;  // standard error, exactly
  // The files the run writes, with what they then hold; every other file stays.
  FolderContents written = {};
  std::string output = "";  // standard output, exactly
  // Called on the new folder before its contents are recorded. The files it makes therefore count
  // as there before the run and must stay as they are unless written names them.
  std::function<void(const CliFolder&)> set_up = {};
  // Handed on to CliFolder::Run. The cases about file permissions set it because root passes the
  // permission checks that they rely on.
  bool unprivileged = false;
};

// Runs one case in a folder of its own, so the order of the cases in a table does not matter and
// no case sees the files of another. The exit code, both output streams and the whole folder are
// checked.
void ExpectCase(const CliCase& c) {
  const CliFolder folder;
  if (c.set_up) c.set_up(folder);
  // Has to come after set_up and before the run: any earlier and the files of set_up would look
  // like the program's own, any later and the program's writes would be taken as expected.
  FolderContents expected = folder.Contents();
  // Replaces the bytes of a file that is there or adds a new one. For -o out.gb game.gb it adds
  // out.gb while game.gb keeps its old bytes, so the comparison at the end also shows that the ROM
  // was left alone. With written empty, the folder must not change.
  for (const auto& [name, bytes] : c.written) expected[name] = bytes;
  const DriverResult result = folder.Run(c.arguments, c.unprivileged);
  // The command line goes into each failure message, because all the cases of a table fail at the
  // same source lines.
  std::string label;
  for (const std::string& argument : c.arguments) label += argument + " ";
  EXPECT_EQ(result.exit_code, c.exit_code) << label << "\n" << result.errors;
  EXPECT_EQ(result.errors, c.errors) << label;
  EXPECT_EQ(result.output, c.output) << label;
  // Nothing else is written, and no temporary file is left behind.
  EXPECT_TRUE(folder.Contents() == expected) << label;
}

TEST(PatchProgramTest, PatchesInPlaceOrToAnotherFileFromEachPaletteSource) {
  // Where game.gb is listed as written the run patches in place; where another file is listed,
  // ExpectCase holds game.gb to its old bytes.
  const CliCase cases[] = {
      {{"-psunset.pal", "game.gb"}, 0, "", {{"game.gb", PatchedGame(SunsetPalettes())}}},
      {{"-f", "patched.gb", "game.gb"}, 0, "", {{"game.gb", PatchedGame(FolderColours())}}},
      {{"-l", "other.bin", "game.gb"},
       0,
       "",
       {{"game.gb", PatchedGame(DefaultPaletteTable(), OtherLoader())}}},
      // -o leaves the ROM as it is, also with the options behind the ROM.
      {{"-o", "out.gb", "game.gb"}, 0, "", {{"out.gb", PatchedGame()}}},
      {{"game.gb", "-p", "sunset.pal", "-o", "roms/out.gb"},
       0,
       "",
       {{"roms/out.gb", PatchedGame(SunsetPalettes())}}},
      {{"-o", "-", "game.gb"}, 0, "", {}, AsText(PatchedGame())},
      // Every option's long form, with its value apart or after "=".
      {{"--palettes", "sunset.pal", "--output=out.gb", "game.gb"},
       0,
       "",
       {{"out.gb", PatchedGame(SunsetPalettes())}}},
      {{"--from-rom=patched.gb", "--loader", "other.bin", "--force", "game.gb"},
       0,
       "",
       {{"game.gb", PatchedGame(FolderColours(), OtherLoader())}}},
      {{"--", "-game.gb"},
       0,
       "",
       {{"-game.gb", PatchedGame()}},
       "",
       [](const CliFolder& f) { WriteFileBytes(f.Path("-game.gb"), GameRom()); }},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

TEST(PatchProgramTest, TakesPalettesInEveryFormAndDumpsThemInTheFormAsked) {
  // The set_up functions below hold this by reference. That works because the loop at the end runs
  // them while the locals of this test are still alive.
  const auto in_form = [](PaletteFormat format) { return WritePalettes(SunsetPalettes(), format); };
  // What --dump prints for patched.gb, whose palettes are FolderColours(). Some forms are binary,
  // hence AsText and not a C string.
  const auto dumped = [](PaletteFormat format) {
    return AsText(WritePalettes(FolderColours(), format));
  };
  // The names say nothing of the form: the content does.
  const CliCase cases[] = {
      {{"-p", "sunset.gpl", "game.gb"},
       0,
       "",
       {{"game.gb", PatchedGame(SunsetPalettes())}},
       "",
       [&](const CliFolder& f) {
         // JASC text under a .gpl name: a program that went by the ending would read it as the
         // wrong form.
         WriteFileBytes(f.Path("sunset.gpl"), in_form(PaletteFormat::kJasc));
       }},
      {{"-p", "sunset", "game.gb"},
       0,
       "",
       {{"game.gb", PatchedGame(SunsetPalettes())}},
       "",
       [&](const CliFolder& f) {
         WriteFileBytes(f.Path("sunset"), in_form(PaletteFormat::kAdobe));
       }},
      {{"--dump", "--format", "gpl", "patched.gb"}, 0, "", {}, dumped(PaletteFormat::kGimp)},
      {{"--format=hex", "--dump", "patched.gb"}, 0, "", {}, dumped(PaletteFormat::kHex)},
      {{"--dump", "--format", "bin", "patched.gb"}, 0, "", {}, dumped(PaletteFormat::kColorWords)},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

TEST(PatchProgramTest, AnOutputFileThatWasThereKeepsItsPermissions) {
  const CliFolder folder;
  WriteFileBytes(folder.Path("out.gb"), Bytes(10, 1));
  // A mode that a new file would not get under the common umask of 022, which gives 0644, so
  // finding 0640 afterwards shows that the old mode was carried over.
  fs::permissions(folder.Path("out.gb"), fs::perms(0640));
  ASSERT_EQ(folder.Run({"-o", "out.gb", "game.gb"}).exit_code, 0);
  EXPECT_EQ(fs::status(folder.Path("out.gb")).permissions(), fs::perms(0640));
  // A new one gets what the umask allows.
  ASSERT_EQ(folder.Shell("umask 027 && $PATCH -o new.gb game.gb").exit_code, 0);
  // 0666 without the bits of 027 is 0640.
  EXPECT_EQ(fs::status(folder.Path("new.gb")).permissions(), fs::perms(0640));
  ASSERT_EQ(folder.Shell("umask 002 && $PATCH -o newer.gb game.gb").exit_code, 0);
  // 0666 without the bits of 002 is 0664. Two umasks with different results rule out a fixed mode
  // for new files.
  EXPECT_EQ(fs::status(folder.Path("newer.gb")).permissions(), fs::perms(0664));
}

TEST(PatchProgramTest, ABadCommandLineEndsWithExitCodeTwoAndTheUsage) {
  // The usage follows the message on standard error here, while --help prints it on standard
  // output. As no case lists a written file, each also checks that the command line is refused
  // before any output is made. A long option is reported under its short name where it has one, as
  // --palettes is under -p, and a ROM named twice counts as two.
  const CliCase cases[] = {
      {{}, 2, kName + "no ROM named\n" + kPatchUsage},
      {{"-x", "game.gb"}, 2, kName + "unknown option -x\n" + kPatchUsage},
      {{"--outputs=x", "game.gb"}, 2, kName + "unknown option --outputs=x\n" + kPatchUsage},
      {{"-o", "out.gb", "game.gb", "patched.gb"},
       2,
       kName + "-o, --ips, --bps and --dump take one ROM, not game.gb and patched.gb\n" +
           kPatchUsage},
      {{"--ips", "out.ips", "game.gb", "game.gb"},
       2,
       kName + "-o, --ips, --bps and --dump take one ROM, not game.gb and game.gb\n" + kPatchUsage},
      {{"--bps", "-", "-o", "-", "game.gb"},
       2,
       kName + "only one output can be standard output\n" + kPatchUsage},
      {{"-p", "-", "-"},
       2,
       kName + "-p - and the ROM - cannot both be standard input\n" + kPatchUsage},
      {{"--dry-run", "--bps", "out.bps", "game.gb"},
       2,
       kName + "--dry-run writes nothing; -o, --ips and --bps cannot go with it\n" + kPatchUsage},
      {{"-W", "no-colour", "game.gb"},
       2,
       kName + "unknown warning no-colour (overwrite, color-game)\n" + kPatchUsage},
      {{"game.gb", "-W"}, 2, kName + "-W needs a warning\n" + kPatchUsage},
      {{"--palettes"}, 2, kName + "-p needs a file name\n" + kPatchUsage},
      {{"--ips"}, 2, kName + "--ips needs a file name\n" + kPatchUsage},
      {{"game.gb", "-p"}, 2, kName + "-p needs a file name\n" + kPatchUsage},
      {{"-o", "a.gb", "-o", "b.gb", "game.gb"}, 2, kName + "-o is given twice\n" + kPatchUsage},
      {{"-p", "sunset.pal", "-f", "patched.gb", "game.gb"},
       2,
       kName + "-p and -f both name the palettes; give one of them\n" + kPatchUsage},
      {{"--dump", "--force", "patched.gb"},
       2,
       kName + "--dump writes nothing and takes no other option than the ROM\n" + kPatchUsage},
      {{"--format", "gpl", "game.gb"},
       2,
       kName + "--format is the form of --dump's palettes; give --dump too\n" + kPatchUsage},
      {{"--dump", "--format=png", "patched.gb"},
       2,
       kName + "unknown palette form png: own, gpl, jasc, hex, act or bin\n" + kPatchUsage},
      {{"--dump", "patched.gb", "--format"},
       2,
       kName + "--format needs a form: own, gpl, jasc, hex, act or bin\n" + kPatchUsage},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

TEST(PatchProgramTest, PalettesOrLoaderCodeThatCannotBeUsedEndWithExitCodeTwo) {
  // For a ROM whose entry jumps somewhere other than 0x7F80. A ROM that does jump there but holds
  // no usable loader gets another message, tested further down.
  const std::string not_patched =
      ": not patched before: its entry does not jump to the loader at 0x7F80, so it holds no "
      "palettes\n";
  // The copy that runs as nobody lies outside the build tree, whose programs find the
  // run folder's opcode.dat: it looks where an installed one does.
  const std::string installed =
      (fs::path(ProgramForAnyone(CHROMAFORGER_PATCH_PROGRAM)).parent_path() /
       "../share/chromaforger/opcode.dat")
          .lexically_normal()
          .string();
  // Exit code 2 means that the palettes or the loader code are at fault, even when the fault is
  // one of reading a file: the folder roms gives 2 as the value of -p, but 1 as the ROM in the
  // next test. The path in installed is folded as text, so /a/bin/../share becomes /a/share
  // whether or not the file exists, and it must match the program's message letter for letter.
  const CliCase cases[] = {
      // Every malformed line, in the palette file's own terms.
      {{"-p", "roms", "game.gb"}, 2, kName + "roms: not a regular file\n"},
      {{"-f", "game.gb", "patched.gb"}, 2, kName + "game.gb" + not_patched},
      {{"-f", "tiny.gb", "game.gb"},
       2,
       kName + "tiny.gb: 335 bytes, shorter than a cartridge header (336 bytes)\n"},
      // Loader code that would not lead the patched game to its entry.
      {{"-l", "short.bin", "game.gb"},
       2,
       kName + "short.bin: 40 bytes, shorter than the 74 of loader code\n",
       {},
       "",
       [](const CliFolder& f) { WriteFileBytes(f.Path("short.bin"), Bytes(40, 0xC3)); }},
      {{"-l", "empty.bin", "game.gb"},
       2,
       kName + "empty.bin: 0 bytes, shorter than the 74 of loader code\n",
       {},
       "",
       [](const CliFolder& f) { WriteFileBytes(f.Path("empty.bin"), {}); }},
      {{"-l", "long.bin", "game.gb"},
       2,
       kName + "long.bin: 90 bytes, longer than the 74 of loader code\n",
       {},
       "",
       [](const CliFolder& f) { WriteFileBytes(f.Path("long.bin"), Bytes(90, 0xC3)); }},
      {{"-l", "noend.bin", "-o", "out.gb", "game.gb"},
       2,
       kName + "noend.bin: 74 bytes, and the 74th is not 0xC3, the jump to the game's own entry\n",
       {},
       "",
       [](const CliFolder& f) { WriteFileBytes(f.Path("noend.bin"), Bytes(74, 0x00)); }},
      {{"game.gb"},
       2,
       kName + "opcode.dat: 73 bytes, shorter than the 74 of loader code\n",
       {},
       "",
       [](const CliFolder& f) {
         // Without -l the loader code comes from opcode.dat in the run folder. Cut to 73 bytes it
         // is one short of the 74 needed, the closest length that must be refused.
         Bytes loader = LoaderBytes();
         loader.resize(73);
         WriteFileBytes(f.Path("opcode.dat"), loader);
       }},
      {{"game.gb"},
       2,
       kName + "no loader code: opcode.dat is not in the current folder nor at " + installed +
           "; -l names it\n",
       {},
       "",
       [](const CliFolder& f) { fs::remove(f.Path("opcode.dat")); },
       true},
      {{"-p", "locked.pal", "game.gb"},
       2,
       kName + "locked.pal: cannot be read (Permission denied)\n",
       {},
       "",
       [](const CliFolder& f) {
         // The contents do not matter, as the run has to fail on opening the file. The mode is
         // taken away last, since a file without any permission could not be written by an
         // ordinary user.
         WriteFileBytes(f.Path("locked.pal"), {});
         fs::permissions(f.Path("locked.pal"), fs::perms::none);
       },
       true},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

TEST(PatchProgramTest, ARomThatCannotBePatchedEndsWithExitCodeOneAndStaysAsItWas) {
  // Exit code 1 is for a ROM that cannot be read or patched, or an output that cannot be written.
  // No case lists a written file, so the ROM must keep its bytes and a missing folder such as none
  // must not be created.
  const CliCase cases[] = {
      {{"roms"}, 1, kName + "roms: not a regular file\n"},
      {{"-o", "out.gb", "nojump.gb"},
       1,
       kName + "nojump.gb: no jump at $0101 (the cartridge entry); nothing written\n"},
      {{"-o", "roms", "game.gb"}, 1, kName + "roms: cannot be written (Is a directory)\n"},
      {{"-o", "none/out.gb", "game.gb"},
       1,
       kName + "none/out.gb: cannot be written (No such file or directory)\n"},
      {{"locked.gb"},
       1,
       kName + "locked.gb: cannot be read (Permission denied)\n",
       {},
       "",
       [](const CliFolder& f) {
         WriteFileBytes(f.Path("locked.gb"), GameRom());
         // Mode 0200 gives no one the right to read, so reading fails whoever owns the file.
         fs::permissions(f.Path("locked.gb"), fs::perms::owner_write);
       },
       true},
      {{"ro.gb"},
       1,
       kName + "ro.gb: read-only; nothing written\n",
       {},
       "",
       [](const CliFolder& f) {
         WriteFileBytes(f.Path("ro.gb"), GameRom());
         // Mode 0444 lets the program read the ROM but not write it, so the run gets past reading
         // and has to stop at the check for a read-only file.
         fs::permissions(f.Path("ro.gb"), fs::perms(0444));
       },
       true},
      {{"-o", "closed/out.gb", "game.gb"},
       1,
       kName + "closed/out.gb: cannot be written (Permission denied)\n",
       {},
       "",
       [](const CliFolder& f) {
         fs::create_directory(f.Path("closed"));
         // Mode 0555 lets the folder be entered and listed, but no file can be created in it.
         fs::permissions(f.Path("closed"), fs::perms(0555));
       },
       true},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

TEST(PatchProgramTest, HelpPrintsAndEndsWithExitCodeZero) {
  const CliFolder folder;
  for (const char* help : {"-h", "--help"}) {
    // Help is asked for behind a ROM name, and still nothing may be patched: the check after the
    // loop finds game.gb unchanged.
    const DriverResult result = folder.Run({"game.gb", help});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output.substr(0, kPatchUsage.size()), kPatchUsage);
    // Every option, on one screen of 80 x 40.
    for (const char* option :
         {"--palettes", "--from-rom", "--loader", "--output", "--ips", "--bps", "--force",
          "--shades", "--dry-run", "-W", "--dump", "--help", "--version"}) {
      // The space behind the name keeps a longer word from passing for the option: "--dump's" does
      // not count as "--dump ".
      EXPECT_NE(result.output.find(std::string(option) + " "), std::string::npos) << option;
    }
    EXPECT_LE(std::ranges::count(result.output, '\n'), 40);
    std::istringstream lines(result.output);
    // getline drops the newline, so the 80 columns are all text.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
    EXPECT_EQ(result.errors, "");
  }
  EXPECT_EQ(folder.Contents().at("game.gb"), GameRom());
}

// 8 MiB is 8 x 1024 x 1024 = 8388608 bytes, or 0x800000. The text has no newline or file name, so
// that it serves for files and for standard input.
const std::string kTooLarge = "larger than 8 MiB (8388608 bytes), the largest Game Boy ROM";

// A Game Boy ROM holds 8 MiB at most: a larger file is refused before it is read,
// in place, to a copy and as the palettes' source; exactly 8 MiB is patched.
TEST(PatchProgramTest, ARomLargerThan8MiBIsRefused) {
  const auto large = [](const CliFolder& f) {
    // One byte over the limit, the smallest size that must be refused.
    WriteFileBytes(f.Path("large.gb"), PatternRom(0x800001));
  };
  // The same file gives exit code 1 as the ROM and 2 as the source of the palettes.
  const CliCase cases[] = {
      {{"large.gb"}, 1, kName + "large.gb: " + kTooLarge + "\n", {}, "", large},
      {{"-o", "out.gb", "large.gb"}, 1, kName + "large.gb: " + kTooLarge + "\n", {}, "", large},
      {{"--dump", "large.gb"}, 1, kName + "large.gb: " + kTooLarge + "\n", {}, "", large},
      {{"-f", "large.gb", "game.gb"}, 2, kName + "large.gb: " + kTooLarge + "\n", {}, "", large},
  };
  for (const CliCase& c : cases) ExpectCase(c);
  const CliFolder folder;
  WriteFileBytes(folder.Path("full.gb"), PatternRom(0x800000));
  // Exactly at the limit, and through standard input, where the size cannot be taken from the
  // command line's file name.
  ASSERT_EQ(folder.Shell("$PATCH - < full.gb > out.gb").exit_code, 0);
  EXPECT_EQ(ReadFileBytes(folder.Path("out.gb")),
            Patched(PatternRom(0x800000), LoaderBytes(), DefaultPaletteTable()));
}

TEST(PatchProgramTest, StandardInputAndOutputThroughPipes) {
  const CliFolder folder;
  const Bytes sunset = PatchedGame(SunsetPalettes());
  // With cat at both ends the program has pipes for input and output, neither of which can seek.
  // Unless the shell sets pipefail, the exit code is that of the last cat, so it is the comparison
  // of the bytes that tests the program.
  ASSERT_EQ(folder.Shell("cat game.gb | $PATCH -p sunset.pal - | cat > piped.gb").exit_code, 0);
  EXPECT_EQ(ReadFileBytes(folder.Path("piped.gb")), sunset);
  // -o takes the patched copy of standard input too.
  ASSERT_EQ(folder.Shell("cat game.gb | $PATCH -p sunset.pal -o out.gb -").exit_code, 0);
  EXPECT_EQ(ReadFileBytes(folder.Path("out.gb")), sunset);
  const DriverResult dump = folder.Shell("cat patched.gb | $PATCH --dump - | cat");
  EXPECT_EQ(dump.exit_code, 0);
  EXPECT_EQ(dump.output, FormatPaletteFile(FolderColours()));
  EXPECT_EQ(ReadFileBytes(folder.Path("game.gb")), GameRom());

  // What cannot be read or written ends with exit code 1 and a message naming it.
  const std::pair<std::string, std::string> failures[] = {
      {"cat tiny.gb | $PATCH -",
       "standard input: 335 bytes, shorter than a cartridge header (336 bytes)"},
      {"$PATCH - < /dev/null",
       "standard input: 0 bytes, shorter than a cartridge header (336 bytes)"},
      {"cat nojump.gb | $PATCH -",
       "standard input: no jump at $0101 (the cartridge entry); "
       "nothing written"},
      {"$PATCH - < game.gb > /dev/full",
       "standard output: cannot be written (No space left on "
       "device)"},
      {"$PATCH --dump patched.gb >&-", "standard output: cannot be written (Bad file descriptor)"},
      // No more than the largest Game Boy ROM is read of an endless stream.
      {"$PATCH - < /dev/zero", "standard input: " + kTooLarge},
      {"head -c 8388609 /dev/zero | $PATCH -", "standard input: " + kTooLarge},
      {"$PATCH --dump - < /dev/zero", "standard input: " + kTooLarge},
  };
  // The program is the last command of each pipeline here, so the exit code checked is its own.
  for (const auto& [command, message] : failures) {
    const DriverResult result = folder.Shell(command);
    EXPECT_EQ(result.exit_code, 1) << command;
    EXPECT_EQ(result.errors, kName + message + "\n") << command;
  }
}

TEST(PatchProgramTest, TheDumpReadsBackToTheSamePalettesAndTheSameRom) {
  const CliFolder folder;
  // The first table, one from the middle and the last.
  for (int n : {0, 200, kColorTables - 1}) {
    const PaletteTable colours = ColorTable(n);
    WriteFileBytes(folder.Path("coloured.gb"), PatchedGame(colours));
    ASSERT_EQ(folder.Shell("$PATCH --dump coloured.gb > dumped.pal").exit_code, 0);
    const PaletteFileReading dumped =
        ParsePaletteFile(ReadFileText(folder.Path("dumped.pal")), "dumped.pal");
    // An assertion and not an expectation, because std::get on the next line throws if the reading
    // holds an error instead of a table.
    ASSERT_TRUE(std::holds_alternative<PaletteTable>(dumped)) << n;
    EXPECT_EQ(std::get<PaletteTable>(dumped), colours) << n;
    ASSERT_EQ(folder.Run({"-p", "dumped.pal", "-o", "again.gb", "game.gb"}).exit_code, 0);
    // Closes the circle: game.gb patched with the dumped palettes must equal coloured.gb, the ROM
    // they were dumped from, byte for byte.
    EXPECT_EQ(ReadFileBytes(folder.Path("again.gb")), PatchedGame(colours)) << n;
  }
}

TEST(PatchProgramTest, AFileSizeLimitLeavesTheRomAndTheOutputAsTheyWere) {
  const CliFolder folder;
  // A short ROM must grow to 0x7FCC bytes, beyond a limit of 16 KiB.
  const Bytes short_rom = PatternRom(0x2000);
  // 0x2000 is 8192 bytes and fits within the limit, while 0x7FCC is 32716 and does not, so the
  // write that makes the ROM grow fails and the old bytes have to be put back.
  WriteFileBytes(folder.Path("short.gb"), short_rom);
  WriteFileBytes(folder.Path("out.gb"), Bytes(100, 7));
  // The limit binds this shell and what it starts, not the test. Linux sends SIGXFSZ for a write
  // beyond it, which ends a process by default, so exit code 1 with a message takes a program that
  // outlives the signal. -Wno-overwrite keeps that warning out of the errors, which are compared
  // whole.
  const DriverResult in_place = folder.Shell("ulimit -f 16 && $PATCH -Wno-overwrite short.gb");
  EXPECT_EQ(in_place.exit_code, 1);
  EXPECT_EQ(in_place.errors, kName + "short.gb: a write failed; the ROM is put back as it was\n");
  EXPECT_EQ(ReadFileBytes(folder.Path("short.gb")), short_rom);
  // Taken after the first run, so that it holds out.gb with its 100 old bytes. The comparison
  // below then fails for a changed out.gb as well as for a temporary file left behind.
  const FolderContents before = folder.Contents();
  const DriverResult copy = folder.Shell("ulimit -f 16 && $PATCH -o out.gb game.gb");
  EXPECT_EQ(copy.exit_code, 1);
  EXPECT_EQ(copy.errors, kName + "out.gb: cannot be written (File too large)\n");
  EXPECT_TRUE(folder.Contents() == before);
}

// A ROM whose area 0x7F00-0x7FCB holds game data is refused, in place, to a file
// and through a pipe, unless --force is given.
TEST(PatchProgramTest, GameDataInThePatchedAreaIsRefusedUnlessForced) {
  const CliFolder folder;
  Bytes data = GameRom();
  // 32 bytes, 0x7F40 to 0x7F5F, well inside the area that the patch writes.
  std::fill(data.begin() + 0x7F40, data.begin() + 0x7F60, 0x3C);
  WriteFileBytes(folder.Path("data.gb"), data);
  const FolderContents before = folder.Contents();
  for (const char* command :
       {"$PATCH data.gb", "$PATCH -o out.gb data.gb", "$PATCH - < data.gb > out.gb"}) {
    const DriverResult refused = folder.Shell(command);
    EXPECT_EQ(refused.exit_code, 1) << command;
    EXPECT_NE(refused.errors.find("0x7F00-0x7FCB"), std::string::npos) << refused.errors;
    EXPECT_NE(refused.errors.find("--force"), std::string::npos) << refused.errors;
    // In the third command the shell itself creates out.gb for the redirection, before the program
    // refuses. For a file that is not there, remove does nothing and reports no error.
    fs::remove(folder.Path("out.gb"));
    EXPECT_TRUE(folder.Contents() == before) << command;
  }
  // The forced copy comes first because it leaves data.gb as it is; the run in place after it
  // needs the same starting bytes.
  ASSERT_EQ(folder.Run({"--force", "-o", "out.gb", "data.gb"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(folder.Path("out.gb")),
            Patched(data, LoaderBytes(), DefaultPaletteTable()));
  ASSERT_EQ(folder.Run({"data.gb", "--force"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(folder.Path("data.gb")),
            Patched(data, LoaderBytes(), DefaultPaletteTable()));
}

// The game with a run of filler for the shades hook in bank 0 and `vector` at
// 0x0040 (a jump to its handler unless given).
Bytes RoomyGame(Bytes vector = {0xC3, 0x00, 0x20}) {
  Bytes rom = GameRom();
  // 0x3000 to 0x31FF, 512 bytes of 0xFF, below the end of bank 0 at 0x3FFF.
  std::fill(rom.begin() + 0x3000, rom.begin() + 0x3200, 0xFF);
  // The default is the jump opcode 0xC3 followed by its address, low byte first: 00 20 is 0x2000.
  std::copy(vector.begin(), vector.end(), rom.begin() + 0x40);
  return rom;
}

// The expected result of --shades with the loader and palettes of a run that names neither. The
// ROM is taken by value so that a temporary can be moved through without a copy.
Bytes ShadesPatched(Bytes rom) {
  return ProgramPatched(std::move(rom), LoaderBytes(), DefaultPaletteTable());
}

TEST(PatchProgramTest, ShadesToAnOutputFileButNotWithTheDump) {
  const auto files = [](std::map<std::string, Bytes> roms) {
    // Holds the map by value: the argument is a temporary that is gone by the time ExpectCase
    // calls the function.
    return [roms](const CliFolder& folder) {
      for (const auto& [name, bytes] : roms) WriteFileBytes(folder.Path(name), bytes);
    };
  };
  const CliCase cases[] = {
      {{"room.gb", "--shades", "-o", "out.gb"},
       0,
       "",
       {{"out.gb", ShadesPatched(RoomyGame())}},
       "",
       files({{"room.gb", RoomyGame()}})},
      {{"--dump", "--shades", "game.gb"},
       2,
       kName + "--dump writes nothing and takes no other option than the ROM\n" + kPatchUsage},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

// A game whose own entry jumps to 0x7F80 is no patched ROM, however its area
// looks: the patch asks for --force, and --dump and -f find no palettes.
TEST(PatchProgramTest, AGamesOwnJumpTo0x7F80IsNoPatch) {
  const std::string not_patched =
      ": not a patched ROM: its entry jumps to 0x7F80, but no loader with a saved entry in ROM "
      "lies there, so it holds no palettes\n";
  const std::string in_use =
      ": game code or data at 0x7F00-0x7FCB, where the patch writes; nothing written (--force "
      "patches over it)\n";
  Bytes entry_in_ram = PatchedGame();
  // The loader's 74 bytes start at 0x7F80 and end at 0x7FC9 with the jump opcode, so the saved
  // entry lies at 0x7FCA and 0x7FCB, low byte first. A high byte of 0x90 makes it 0x90xx, beyond
  // the end of ROM at 0x7FFF, and so the area no longer counts as a patch although the loader is
  // intact.
  entry_in_ram[0x7FCB] = 0x90;
  const auto with = [](const char* name, const Bytes& rom) {
    return [name, rom](const CliFolder& f) { WriteFileBytes(f.Path(name), rom); };
  };
  // --dump and -f fail on the same ROM with the same words but with exit codes 1 and 2, as the
  // file is the ROM in one and the source of palettes in the other.
  const CliCase cases[] = {
      {{"--dump", "own.gb"},
       1,
       kName + "own.gb" + not_patched,
       {},
       "",
       with("own.gb", GameRom(0x7F80))},
      {{"-f", "own.gb", "game.gb"},
       2,
       kName + "own.gb" + not_patched,
       {},
       "",
       with("own.gb", GameRom(0x7F80))},
      {{"--dump", "ram.gb"},
       1,
       kName + "ram.gb" + not_patched,
       {},
       "",
       with("ram.gb", entry_in_ram)},
      {{"own.gb"}, 1, kName + "own.gb" + in_use, {}, "", with("own.gb", GameRom(0x7F80))},
      {{"-o", "out.gb", "ram.gb"},
       1,
       kName + "ram.gb" + in_use,
       {},
       "",
       with("ram.gb", entry_in_ram)},
      // Forced, the patch writes what it always did: the slot behind the loader is
      // taken for the game's entry.
      {{"--force", "own.gb"},
       0,
       "",
       {{"own.gb", Patched(GameRom(0x7F80), LoaderBytes(), DefaultPaletteTable())}},
       "",
       with("own.gb", GameRom(0x7F80))},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

// A patch stopped between its two writes leaves the original header over the new
// area; a plain retry recognises that area as its own and patches.
TEST(PatchProgramTest, ARetryAfterAStoppedPatchPatchesWithoutForce) {
  // Colours that neither retry asks for, so bytes left over from the stopped patch cannot pass for
  // the result of the new one.
  const PaletteTable colours = ColorTable(12);
  const Bytes original = GameRom(0x0234);
  Bytes stopped = original;
  const Bytes area = Patched(original, OtherLoader(), colours);
  // Only the area 0x7F00-0x7FCB is taken over, 204 bytes. The header keeps the game's own entry
  // jump, as if the run had ended before its second write.
  std::copy(area.begin() + 0x7F00, area.begin() + 0x7FCC, stopped.begin() + 0x7F00);
  const auto with = [stopped](const CliFolder& f) {
    WriteFileBytes(f.Path("stopped.gb"), stopped);
  };
  // The expected ROMs are made from original and not from stopped: a retry must give the same
  // bytes as a patch that was never interrupted, here also with another loader or other palettes
  // than the stopped one had.
  const CliCase cases[] = {
      {{"stopped.gb"},
       0,
       "",
       {{"stopped.gb", Patched(original, LoaderBytes(), DefaultPaletteTable())}},
       "",
       with},
      {{"-l", "other.bin", "-p", "sunset.pal", "-o", "out.gb", "stopped.gb"},
       0,
       "",
       {{"out.gb", Patched(original, OtherLoader(), SunsetPalettes())}},
       "",
       with},
  };
  for (const CliCase& c : cases) ExpectCase(c);
}

}  // namespace
}  // namespace chromaforger::test_support
