// Faults of real files under the real chromaforger-script driver: file modes,
// folders, opcode.dat of every awkward size, a file size limit, and ROMs of
// every awkward length. Each faulty ROM is checked byte for byte and in length,
// and the program must go on working after the message.
//
// CI runs the tests as root, for whom file modes do not hold; the cases that
// depend on modes run the driver as nobody (RunDriver's `unprivileged`).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "faults/awkward_roms.h"
#include "support/driver_run.h"
#include "support/expected_patch.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

namespace fs = std::filesystem;
using test_support::AwkwardLengths;
using test_support::DriverResult;
using test_support::ExpectedPatch;
using test_support::kEraseAll;
using test_support::KeyAfterName;
using test_support::LengthCase;
using test_support::LoaderBytes;
using test_support::PatchScript;
using test_support::PatternRom;
using test_support::RomOf;
using test_support::RunInChild;
using test_support::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

const std::string kStatus = "Click a color to edit it" + std::string(16, ' ');
const std::string kBlankRow(40, ' ');
// Attributes 4, 7 and 15 of the standard palette, as the PNG shows them.
constexpr std::uint32_t kRed = 0xAA0000;
constexpr std::uint32_t kGrey = 0xAAAAAA;
constexpr std::uint32_t kWhite = 0xFFFFFF;

void WriteWithMode(const fs::path& path, const Bytes& bytes, fs::perms mode) {
  WriteFileBytes(path, bytes);
  fs::permissions(path, mode);
}

// A driver folder with opcode.dat and a good ROM.
class FaultFolder : public test_support::DriverFolder {
 public:
  FaultFolder() {
    Write("opcode.dat", LoaderBytes());
    // Anyone may write it, so the unprivileged runs can patch it too.
    WriteWithMode(Path("good.gb"), PatternRom(0x8000), fs::perms::all);
  }

  // Checks that a patch of the good ROM, later in the run, applied whole.
  void ExpectGoodRomPatched() const {
    EXPECT_EQ(Read("good.gb"), ExpectedPatch(PatternRom(0x8000), LoaderBytes()));
    EXPECT_EQ(Row(17), kStatus);
  }
};

constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kWriteOnly =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

struct FaultCase {
  const char* label;
  std::function<void(FaultFolder& folder)> set_up;
  std::string typed;   // the name typed at the prompt
  std::string file;    // the file that must stay as it was, if any
  std::string reason;  // row 19 while the message shows
  bool unprivileged;
};

// The names that cannot be patched, each with its message. The message shows,
// a key brings the status line back and blanks the prompt row, the file stays
// as it was, and a good ROM patched next in the same run applies.
TEST(RomFileFaultTest, EachBadRomGetsItsMessageAndTheProgramGoesOn) {
  const Bytes rom = PatternRom(0x8000);
  const std::string missing = "Rom doesn't exist  (Press any key)";
  const std::vector<FaultCase> cases = {
      {"read-only ROM", [&](FaultFolder& f) { WriteWithMode(f.Path("ro.gb"), rom, kReadOnly); },
       "ro", "ro.gb", "Rom is read-only  (Press any key)", true},
      {"ROM without read permission",
       [&](FaultFolder& f) { WriteWithMode(f.Path("secret.gb"), rom, kWriteOnly); }, "secret",
       "secret.gb", missing, true},
      {"ROM in a folder that cannot be entered",
       [&](FaultFolder& f) {
         fs::create_directory(f.Path("closed"));
         WriteWithMode(f.Path("closed/game.gb"), rom, fs::perms::all);
         fs::permissions(f.Path("closed"), fs::perms::owner_all);
       },
       "closed/game", "closed/game.gb", missing, true},
      {"directory typed as the ROM name",
       [](FaultFolder& f) { fs::create_directory(f.Path("folder.gb")); }, "folder", "", missing,
       false},
      {"path through a missing folder", [](FaultFolder&) {}, "nowhere/game", "", missing, false},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.label);
    FaultFolder folder;
    c.set_up(folder);
    const auto expect_file_kept = [&] {
      if (!c.file.empty()) {
        EXPECT_EQ(folder.Read(c.file), rom);
      }
    };
    const std::string ask = PatchScript(c.typed, kEraseAll);

    DriverResult result = folder.Run(ask, {}, c.unprivileged);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(folder.Row(17), "Error:" + std::string(34, ' '));
    EXPECT_EQ(folder.RowColor(17), kRed);
    EXPECT_EQ(folder.Row(19), c.reason + std::string(40 - c.reason.size(), ' '));
    EXPECT_EQ(folder.RowColor(19), kWhite);
    expect_file_kept();

    result = folder.Run(ask + "type x\n", {}, c.unprivileged);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(folder.Row(17), kStatus);
    EXPECT_EQ(folder.RowColor(17), kGrey);
    EXPECT_EQ(folder.Row(19), kBlankRow);
    expect_file_kept();

    result = folder.Run(ask + "type x\n" + PatchScript("good", kEraseAll), {}, c.unprivileged);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    folder.ExpectGoodRomPatched();
    expect_file_kept();
  }
}

// The patch writes in place and never creates a file, so a folder that denies
// writing does not stop it: a writable ROM in it is patched, lengthened included.
TEST(RomFileFaultTest, AWritableRomInAFolderWithoutWritePermissionIsPatchedInPlace) {
  FaultFolder folder;
  const Bytes rom = PatternRom(0x4000);
  fs::create_directory(folder.Path("locked"));
  WriteWithMode(folder.Path("locked/game.gb"), rom, fs::perms::all);
  fs::permissions(folder.Path("locked"), fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
  const DriverResult result = folder.Run(PatchScript("locked/game", kEraseAll), {}, true);
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  const Bytes patched = folder.Read("locked/game.gb");
  EXPECT_EQ(patched.size(), 0x7FCCu);
  EXPECT_EQ(patched, ExpectedPatch(rom, LoaderBytes()));
  EXPECT_EQ(folder.Row(17), "Click a color to edit it           " + std::string(5, ' '));
  EXPECT_EQ(folder.Row(19), kBlankRow);
}

// opcode.dat of every awkward size: its first 74 bytes land at 0x7F80-0x7FC9,
// 0x00 where the file is shorter; a 75th byte is never used. Loader code whose
// 74th byte is not the jump to the game is taken all the same, with one line on
// standard error that says so; the screen shows nothing of it.
TEST(RomFileFaultTest, OpcodeDatOfAnyLengthFillsTheLoaderAreaWithZerosBehind) {
  const std::string note = ": games patched with it will not start\n";
  const std::string no_jump = "and the 74th is not 0xC3, the jump to the game's own entry";
  const struct {
    std::size_t length;
    std::uint8_t last;  // the 74th byte, where there is one
    std::string errors;
  } cases[] = {
      {0, 0, "chromaforger-script: opcode.dat: 0 bytes, shorter than the 74 of loader code" + note},
      {1, 0, "chromaforger-script: opcode.dat: 1 bytes, shorter than the 74 of loader code" + note},
      {73, 0,
       "chromaforger-script: opcode.dat: 73 bytes, shorter than the 74 of loader code" + note},
      {74, 0xC3, ""},
      {74, 0xF9, "chromaforger-script: opcode.dat: 74 bytes, " + no_jump + note},
      {75, 0xC3, ""},
      {75, 0x00, "chromaforger-script: opcode.dat: 75 bytes, " + no_jump + note},
  };
  for (const auto& c : cases) {
    const std::size_t length = c.length;
    SCOPED_TRACE(length);
    FaultFolder folder;
    Bytes opcode(length);
    for (std::size_t i = 0; i < length; ++i) opcode[i] = static_cast<std::uint8_t>(0xB0 + i);
    if (length >= 74) opcode[73] = c.last;
    folder.Write("opcode.dat", opcode);
    const DriverResult result = folder.Run(PatchScript("good", kEraseAll));
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(folder.Row(17), kStatus);
    EXPECT_EQ(folder.Row(19), kBlankRow);
    const Bytes patched = folder.Read("good.gb");
    ASSERT_EQ(patched.size(), 0x8000u);
    Bytes loader_area(patched.begin() + 0x7F80, patched.begin() + 0x7FCA);
    Bytes expected(74, 0x00);
    std::copy_n(opcode.begin(), std::min<std::size_t>(length, 74), expected.begin());
    EXPECT_EQ(loader_area, expected);
    EXPECT_EQ(patched, ExpectedPatch(PatternRom(0x8000), opcode));
    EXPECT_EQ(folder.Read("opcode.dat"), opcode);
  }
}

TEST(RomFileFaultTest, AnOpcodeDatThatIsAFolderOrUnreadableEndsTheProgramWithTwoLines) {
  const std::string lines =
      "Loading code...\nopcode.dat not found\nChromaforger will not work without missing file\n";
  const std::vector<std::pair<const char*, std::function<void(FaultFolder&)>>> cases = {
      {"folder",
       [](FaultFolder& f) {
         fs::remove(f.Path("opcode.dat"));
         fs::create_directory(f.Path("opcode.dat"));
       }},
      {"unreadable", [](FaultFolder& f) { fs::permissions(f.Path("opcode.dat"), kWriteOnly); }},
  };
  for (const auto& [label, set_up] : cases) {
    SCOPED_TRACE(label);
    FaultFolder folder;
    set_up(folder);
    // The script would patch good.gb if the editor started.
    const DriverResult result = folder.Run(PatchScript("good", kEraseAll), {}, true);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(result.output, lines);
    EXPECT_EQ(folder.Read("good.gb"), PatternRom(0x8000));
  }
}

// A process file size limit below 0x7FCC leaves no room to lengthen a short ROM.
// The write fails (SIGXFSZ is ignored, so it does not end the program), the ROM
// keeps its bytes and its length, and the editor goes on: a colour edit works.
TEST(RomFileFaultTest, NoRoomToLengthenAShortRomLeavesItAsItWasAndTheProgramRunsOn) {
  FaultFolder folder;
  const Bytes rom = PatternRom(0x4000);
  folder.Write("short.gb", rom);
  const auto run_limited = [&](const std::string& script) {
    return RunInChild([&] {
      // Room for the driver's own output files, not for the lengthened ROM.
      const rlimit limit{0x7000, 0x7000};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 200;
      return folder.Run(script).exit_code;
    });
  };
  const std::string ask = PatchScript("short", kEraseAll);
  int exit_code = run_limited(ask);
  EXPECT_EQ(exit_code, 0) << (exit_code == 128 + SIGXFSZ ? "ended by SIGXFSZ" : "");
  EXPECT_EQ(folder.Row(17), "Error:" + std::string(34, ' '));
  EXPECT_EQ(folder.Row(19), "Rom can't be written  (Press any key)   ");
  EXPECT_EQ(folder.Read("short.gb"), rom);

  exit_code = run_limited(ask + "type x\n" + test_support::EditColorScript(2, 1, 9, 8, 7) +
                          "point 25 25\n");
  EXPECT_EQ(exit_code, 0) << (exit_code == 128 + SIGXFSZ ? "ended by SIGXFSZ" : "");
  EXPECT_EQ(folder.Read("short.gb"), rom);
  EXPECT_EQ(folder.Row(17), kStatus);
  EXPECT_EQ(folder.Row(19), kBlankRow);
  EXPECT_EQ(folder.Row(14).substr(0, 20), "Palette: 2  Color: 1");
  EXPECT_EQ(folder.Row(15).substr(0, 17), "R,G,B: 9 , 8 , 7 ");
}

// A program that the test runs from a file, ended with the test.
class RunningProgram {
 public:
  explicit RunningProgram(const fs::path& file) {
    std::string path = file.string();
    std::string seconds = "300";
    char* argv[] = {path.data(), seconds.data(), nullptr};
    // posix_spawn returns once the program runs, so the file is busy from here on.
    if (::posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~RunningProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A file that is being run as a program cannot be opened for writing (ETXTBSY),
// whatever its permissions: it exists, so it is reported as not writable.
TEST(RomFileFaultTest, ARomThatIsARunningProgramCannotBeWritten) {
  FaultFolder folder;
  fs::copy_file("/bin/sleep", folder.Path("busy.gb"));
  fs::permissions(folder.Path("busy.gb"), fs::perms::owner_all);
  const Bytes before = folder.Read("busy.gb");
  const RunningProgram program(folder.Path("busy.gb"));
  ASSERT_TRUE(program.running());
  const DriverResult result = folder.Run(PatchScript("busy", kEraseAll));
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(folder.Row(17), "Error:" + std::string(34, ' '));
  EXPECT_EQ(folder.Row(19), "Rom can't be written  (Press any key)   ");
  EXPECT_EQ(folder.Read("busy.gb"), before);
}

// ROMs of every awkward length, through the real file layer, in one run: each
// patch is followed by the key of KeyAfterName.
TEST(RomFileFaultTest, RomsOfEveryAwkwardLengthGetTheirExactOutcome) {
  const std::vector<LengthCase>& cases = AwkwardLengths();
  FaultFolder folder;
  std::string script;
  std::vector<Bytes> originals;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Bytes rom = RomOf(cases[i]);
    folder.Write("rom" + std::to_string(i) + ".gb", rom);
    originals.push_back(std::move(rom));
    script += PatchScript("rom" + std::to_string(i), kEraseAll) + KeyAfterName(cases[i]);
  }
  const DriverResult result = folder.Run(script);
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const LengthCase& c = cases[i];
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " entry " << c.entry);
    const Bytes after = folder.Read("rom" + std::to_string(i) + ".gb");
    ASSERT_EQ(after.size(), c.length_after);
    if (!c.jump) {
      EXPECT_EQ(after, originals[i]);
      continue;
    }
    EXPECT_EQ(Bytes(after.begin() + 0x7FCA, after.begin() + 0x7FCC), c.saved_entry);
    EXPECT_EQ(Bytes(after.begin() + 0x102, after.begin() + 0x104), (Bytes{0x80, 0x7F}));
    // A lengthened ROM keeps its bytes and gets 0x00 up to the patched area.
    for (std::size_t offset = 0x150; offset < std::min<std::size_t>(c.size, 0x7F00); ++offset) {
      ASSERT_EQ(after[offset], originals[i][offset]) << offset;
    }
    for (std::size_t offset = std::max<std::size_t>(c.size, 0x150); offset < 0x7F00; ++offset) {
      ASSERT_EQ(after[offset], 0x00) << offset;
    }
    EXPECT_EQ(after, ExpectedPatch(originals[i], LoaderBytes()));
  }
  EXPECT_EQ(folder.Row(17), kStatus);
  EXPECT_EQ(folder.Row(19), kBlankRow);
}

}  // namespace
}  // namespace chromaforger
