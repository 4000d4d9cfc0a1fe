#include <gtest/gtest.h>

#include "app/chromaforger.h"
#include "support/memory_files.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace chromaforger {
namespace {

using test_support::Ending;
using test_support::MemoryFileSystem;
using test_support::ProgramRun;

// A folder that holds only an empty opcode.dat.
MemoryFileSystem FolderWithLoader() {
  MemoryFileSystem files;
  files.Add("opcode.dat", {});
  return files;
}

// The first 30 cells of the status row as they stand.
std::string StatusRow(const platform::HeadlessPlatform& platform) {
  return test_support::TextRow(platform.screen(), 17).substr(0, 30);
}

const std::string kFarewell = std::string(kFarewellTitle) + "\n" + kFarewellLine + "\n";

TEST(StartUpTest, WithoutOpcodeDatTheProgramEndsInTextMode) {
  MemoryFileSystem files;
  ProgramRun run(files, "");
  EXPECT_EQ(run.ending(), Ending::kProgramEnded);
  EXPECT_EQ(run.exit_code(), 0);
  EXPECT_EQ(run.platform().exit_code(), 0);
  EXPECT_EQ(
      run.console(),
      "Loading code...\nopcode.dat not found\nChromaforger will not work without missing file\n");
  EXPECT_FALSE(run.platform().in_graphics_mode());
  EXPECT_TRUE(run.platform().mouse_routine().empty());  // the mouse was never called
}

TEST(StartUpTest, ADirectoryNamedOpcodeDatCountsAsMissing) {
  MemoryFileSystem files = FolderWithLoader();
  files.Entry("opcode.dat").directory = true;
  ProgramRun run(files, "");
  EXPECT_EQ(run.ending(), Ending::kProgramEnded);
  EXPECT_NE(run.console().find("opcode.dat not found"), std::string::npos);
}

TEST(StartUpTest, WithOpcodeDatTheEditorWaitsWithThePointerShown) {
  MemoryFileSystem files = FolderWithLoader();
  ProgramRun run(files, "");
  EXPECT_EQ(run.ending(), Ending::kScriptFinished);
  EXPECT_EQ(run.console(), "Loading code...\n");
  EXPECT_TRUE(run.platform().in_graphics_mode());
  EXPECT_TRUE(run.platform().pointer_visible());
  const std::string& shim = run.platform().mouse_routine();
  ASSERT_EQ(shim.size(), 57u);
  EXPECT_EQ(static_cast<std::uint8_t>(shim.front()), 0x55);
  EXPECT_EQ(static_cast<std::uint8_t>(shim[29]), 0xCD);  // int 33h
  EXPECT_EQ(static_cast<std::uint8_t>(shim.back()), 0x00);
  EXPECT_EQ(files.open_files, 0);
}

// Requests from the host at given key reads (counted from 1), as a window's close
// button, Ctrl+C, SIGTERM or SIGHUP make them.
struct HostRequestCase {
  const char* name;
  std::string script;
  std::vector<int> closes;
  std::vector<int> ends;
  bool program_ends;
  std::string status;  // the first 30 cells of row 17 at the end
};

class HostRequestTest : public ::testing::TestWithParam<HostRequestCase> {};

TEST_P(HostRequestTest, ClosingAsksOnceAndEndingEndsAsAfterY) {
  const HostRequestCase& c = GetParam();
  MemoryFileSystem files = FolderWithLoader();
  files.Add("GAME.GB", test_support::MakeRom(0x8000));
  const std::vector<std::uint8_t> rom = files.Entry("GAME.GB").bytes;
  int key_reads = 0;
  ProgramRun run(files, c.script, [&](platform::HeadlessPlatform& platform) {
    platform.on_key_read = [&] {
      ++key_reads;
      for (int at : c.closes) {
        if (at == key_reads) platform.RequestClose();
      }
      for (int at : c.ends) {
        if (at == key_reads) platform.RequestEnd();
      }
    };
  });
  EXPECT_EQ(run.ending(), c.program_ends ? Ending::kProgramEnded : Ending::kScriptFinished);
  if (c.program_ends) {
    EXPECT_EQ(run.exit_code(), 0);
    EXPECT_EQ(run.console(), "Loading code...\n" + kFarewell);
  } else {
    EXPECT_EQ(StatusRow(run.platform()), c.status);
  }
  EXPECT_EQ(files.Entry("GAME.GB").bytes, rom) << "nothing half-done to the ROM";
}

const std::string kIdle = "key F1 F1 F1 F1 F1 F1\n";

INSTANTIATE_TEST_SUITE_P(
    Requests, HostRequestTest,
    ::testing::Values(
        HostRequestCase{"ACloseAsks", kIdle, {1}, {}, false, "Sure you want to quit (Y/N)?  "},
        HostRequestCase{"ASecondCloseAnswers", kIdle, {1, 3}, {}, true, ""},
        HostRequestCase{"TwoClosesAtOnceEnd", kIdle, {1, 1}, {}, true, ""},
        HostRequestCase{"AfterNACloseAsksAgain",
                        "key F1 F1\ntype n\n" + kIdle,
                        {1, 6},
                        {},
                        false,
                        "Sure you want to quit (Y/N)?  "},
        HostRequestCase{"CloseInANameEntryThenAgainEnds", "type p\n" + kIdle, {3, 5}, {}, true, ""},
        HostRequestCase{
            "EndInAValueEntry", "point 50 25\npress\ntype 1\n" + kIdle, {}, {4}, true, ""},
        HostRequestCase{
            "EndInANameEntryPatchesNothing",
            "type p\nkey Backspace Backspace Backspace Backspace\ntype game\nkey Enter\n",
            {},
            {10},
            true,
            ""},
        HostRequestCase{"EndAtTheQuitQuestion", "key Esc\n" + kIdle, {}, {3}, true, ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HostRequestTest, EndingAbandonsAValueEntryWithoutStoringIt) {
  MemoryFileSystem files = FolderWithLoader();
  files.Add("GAME.GB", test_support::MakeRom(0x8000));
  int key_reads = 0;
  ProgramRun run(files, "point 50 25\npress\nkey Backspace Backspace\ntype 9\nkey Enter\ntype 9\n",
                 [&](platform::HeadlessPlatform& platform) {
                   platform.on_key_read = [&] {
                     if (++key_reads == 7) platform.RequestEnd();
                   };
                 });
  EXPECT_EQ(run.ending(), Ending::kProgramEnded);
  // BG palette 2, colour 2 keeps its grey: register 201 shows (46, 46, 46).
  EXPECT_EQ(run.screen().PaletteRegister(201), (platform::Rgb6{46, 46, 46}));
}

TEST(ColorEntryTest, HoldingTheButtonStartsAnotherEntryForTheColourUnderThePointer) {
  MemoryFileSystem files = FolderWithLoader();
  ProgramRun run(files, "point 30 5\npress\nkey Enter Enter Enter\npoint 50 5\ntype 1\n");
  // The second entry is for BG 0 colour 2 and shows its red value, 23, with the 1 refused.
  EXPECT_EQ(run.Row(19).substr(0, 21), "Red Value (0-31): 23#");
  EXPECT_EQ(run.Row(14).substr(0, 21), "Palette: 0  Color: 2 ");
}

}  // namespace
}  // namespace chromaforger
