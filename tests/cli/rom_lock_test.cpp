// Two patches of one ROM at the same moment, by chromaforger-patch and by the
// editor's P in any pairing: the first holds the ROM's lock from before it
// reads until it has written, the second waits for it briefly and then says the
// ROM is in use, changing nothing. The first is held right before its first
// write, so both are truly at work together.
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <fstream>
#include <memory>

#include "cli/cli_folder.h"
#include "support/rom_fixtures.h"
#include "support/traced_program.h"

namespace chromaforger::test_support {
namespace {

const std::string kInUse =
    "chromaforger-patch: game.gb: in use by another patch; nothing written\n";
const std::string kInUseRow = "Rom is in use  (Press any key)          ";

// The first patch: chromaforger-patch with the sunset palettes, or P in the editor
// after it took the same colours from sunset-patched.gb.
struct FirstPatch {
  const char* label;
  std::string program;
  std::vector<std::string> arguments;
};

std::vector<FirstPatch> FirstPatches() {
  return {
      {"chromaforger-patch", CHROMAFORGER_PATCH_PROGRAM, {"-p", "sunset.pal", "game.gb"}},
      {"the editor",
       CHROMAFORGER_SCRIPT_DRIVER,
       {"script.txt", "--text", "first.txt", "sunset-patched.gb"}},
  };
}

// Starts the first patch in `folder`, with the editor's script and a ROM with
// the sunset palettes for it to start from, and holds it right before its first write.
std::unique_ptr<TracedProgram> HoldFirst(const FirstPatch& first, const CliFolder& folder) {
  WriteFileBytes(folder.Path("sunset-patched.gb"),
                 Patched(GameRom(0x0300), LoaderBytes(), SunsetPalettes()));
  std::ofstream(folder.Path("script.txt")) << PatchScript("game", kEraseAll);
  auto running = std::make_unique<TracedProgram>(first.program, folder.path(), first.arguments);
  if (!running->RunToCall({SYS_pwrite64})) {
    ADD_FAILURE() << first.label << " ended before its first write: " << running->errors();
  }
  return running;
}

// The editor's P on game.gb as the second patch, its screen in screen.txt.
DriverResult SecondInTheEditor(const CliFolder& folder) {
  std::ofstream(folder.Path("second.txt")) << PatchScript("game", kEraseAll);
  return RunProgram(CHROMAFORGER_SCRIPT_DRIVER, folder.path(),
                    {"second.txt", "--text", "screen.txt"});
}

TEST(RomLockTest, ASecondPatchWhileTheFirstWritesSaysTheRomIsInUseAndChangesNothing) {
  for (const FirstPatch& first : FirstPatches()) {
    SCOPED_TRACE(first.label);
    const CliFolder folder;
    const auto running = HoldFirst(first, folder);

    const DriverResult patch = folder.Run({"game.gb"});
    EXPECT_EQ(patch.exit_code, 1);
    EXPECT_EQ(patch.errors, kInUse);
    EXPECT_EQ(ReadFileBytes(folder.Path("game.gb")), GameRom());
    const DriverResult editor = SecondInTheEditor(folder);
    EXPECT_EQ(editor.exit_code, 0) << editor.errors;
    EXPECT_EQ(TextDumpRow(folder.Path("screen.txt"), 17), "Error:" + std::string(34, ' '));
    EXPECT_EQ(TextDumpRow(folder.Path("screen.txt"), 19), kInUseRow);
    EXPECT_EQ(ReadFileBytes(folder.Path("game.gb")), GameRom());

    // The first goes on and applies whole.
    EXPECT_EQ(running->Finish(), 0) << running->errors();
    EXPECT_EQ(ReadFileBytes(folder.Path("game.gb")),
              Patched(GameRom(), LoaderBytes(), SunsetPalettes()));
  }
}

// A second patch that finds the lock taken waits for it, and applies once the
// first has ended: the ROM holds the second's palettes over the first's patch.
TEST(RomLockTest, ASecondPatchWaitsForTheFirstToEnd) {
  for (const FirstPatch& first : FirstPatches()) {
    SCOPED_TRACE(first.label);
    const CliFolder folder;
    const auto running = HoldFirst(first, folder);
    TracedProgram second(CHROMAFORGER_PATCH_PROGRAM, folder.path(), {"game.gb"});
    // The second try of the lock: the first found it taken.
    ASSERT_TRUE(second.RunToCall({SYS_flock}));
    ASSERT_TRUE(second.RunToCall({SYS_flock}));
    EXPECT_EQ(running->Finish(), 0) << running->errors();
    EXPECT_EQ(second.Finish(), 0) << second.errors();
    EXPECT_EQ(ReadFileBytes(folder.Path("game.gb")),
              Patched(GameRom(), LoaderBytes(), DefaultPaletteTable()));
  }
}

}  // namespace
}  // namespace chromaforger::test_support
