// The whole program through the chromaforger-script driver, as a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/driver_run.h"
#include "support/expected_patch.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

using test_support::DriverResult;
using test_support::LoaderBytes;

// A 32 KiB ROM whose entry jumps to 0x0150, with a pattern that shows misplaced bytes.
std::vector<std::uint8_t> PuzzleRom() { return test_support::PatternRom(0x8000, 0x0150); }

class DriverTest : public ::testing::Test {
 protected:
  DriverTest() {
    folder_.Write("opcode.dat", LoaderBytes());
    folder_.Write("puzzle.gb", PuzzleRom());
  }
  DriverResult Run(const std::string& script, bool unprivileged = false) {
    return folder_.Run(script, {}, unprivileged);
  }
  std::string Row(int row) const { return folder_.Row(row); }
  test_support::DriverFolder folder_;
};

TEST_F(DriverTest, TheBuildTreesDriverFindsTheRunFoldersOpcodeDatFromAnyFolder) {
  std::filesystem::remove(folder_.Path("opcode.dat"));
  const DriverResult result = Run("key Esc\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "Loading code...\n") << "it found build/run/opcode.dat";
  EXPECT_EQ(Row(23), "<P> Patch ROM   <Esc> Exit Chromaforger ");
}

TEST_F(DriverTest, EndsWithTwoLinesWhenOpcodeDatIsMissing) {
  std::filesystem::remove(folder_.Path("opcode.dat"));
  // As nobody, a copy outside the build tree runs, which has no run folder to fall back on.
  const DriverResult result = Run("key Esc\n", true);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(
      result.output,
      "Loading code...\nopcode.dat not found\nChromaforger will not work without missing file\n");
}

TEST_F(DriverTest, PPatchesPuzzleWithExactlyTheExpectedBytes) {
  const DriverResult result =
      Run("type P\nkey Backspace Backspace Backspace Backspace\ntype puzzle\nkey Enter\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(folder_.Read("puzzle.gb"), test_support::ExpectedPatch(PuzzleRom(), LoaderBytes()));
  EXPECT_EQ(Row(17), "Click a color to edit it                ");
}

TEST_F(DriverTest, AReadOnlyRomIsReportedAndUntouched) {
  const auto rom_path = folder_.Path("puzzle.gb");
  ASSERT_EQ(::chmod(rom_path.c_str(), 0444), 0);
  // Root may write any file, so the driver runs as nobody there.
  const DriverResult result =
      Run("type P\nkey Backspace Backspace Backspace Backspace\ntype puzzle\nkey Enter\n", true);
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(Row(17), "Error:                                  ");
  EXPECT_EQ(Row(19), "Rom is read-only  (Press any key)       ");
  EXPECT_EQ(folder_.Read("puzzle.gb"), PuzzleRom());
}

struct ExitCase {
  std::string script;
  int exit_code;
  std::string message;  // part of standard error
};

TEST_F(DriverTest, BadAndStalledScriptsEndWithTheirExitCodes) {
  for (const ExitCase& c :
       {ExitCase{"point 1\n", 2, "script.txt:1:"},
        ExitCase{"# fine\nkey Nope\n", 2, "script.txt:2:"},
        ExitCase{"point 30 5\npress\n# the entry wants keys\npoint 40 5\n", 3, "script.txt:4:"}}) {
    const DriverResult result = Run(c.script);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.script;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
  }
}

}  // namespace
}  // namespace chromaforger
