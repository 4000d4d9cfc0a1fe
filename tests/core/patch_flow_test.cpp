#include <gtest/gtest.h>

#include "palette/palette_table.h"
#include "support/expected_patch.h"
#include "support/memory_files.h"
#include "support/program_run.h"
#include "support/shades_patch.h"
#include "ui/patch_rom.h"

namespace chromaforger {
namespace {

using test_support::EditColorScript;
using test_support::kEraseAll;
using test_support::LoaderBytes;
using test_support::MakeRom;
using test_support::MemoryFileSystem;
using test_support::PatchScript;
using test_support::ProgramRun;

class PatchFlowTest : public ::testing::Test {
 protected:
  PatchFlowTest() {
    files_.Add("opcode.dat", LoaderBytes());
    files_.Add("puzzle.gb", MakeRom(0x8000, 0x0150));
  }
  MemoryFileSystem files_;
};

struct NameCase {
  std::string typed;
  std::string normalised;
};

TEST(RomNameTest, UpperCasesAndAddsTheExtensionOnlyWithoutAFullStop) {
  for (const NameCase& c : {NameCase{"puzzle", "PUZZLE.GB"}, NameCase{"Puzzle.gbc", "PUZZLE.GBC"},
                            NameCase{"../roms/tetris", "../ROMS/TETRIS"}, NameCase{"", ".GB"},
                            NameCase{"sub\\game_1~", "SUB\\GAME_1~.GB"}}) {
    EXPECT_EQ(NormaliseRomName(c.typed), c.normalised) << c.typed;
  }
}

TEST_F(PatchFlowTest, PuzzleIsPatchedWithTheEditedColours) {
  const auto original = files_.Bytes("puzzle.gb");
  ProgramRun run(files_, EditColorScript(8, 1, 31, 0, 7) + PatchScript("puzzle"));
  PaletteTable table = DefaultPaletteTable();
  table.Set(8, 1, kRed, 31);
  table.Set(8, 1, kGreen, 0);
  table.Set(8, 1, kBlue, 7);
  EXPECT_EQ(files_.Bytes("puzzle.gb"),
            test_support::ExpectedPatch(original, LoaderBytes(),
                                        test_support::ExpectedPaletteBlock(table)));
  EXPECT_EQ(run.Row(17).substr(0, 35), "Click a color to edit it           ");
  EXPECT_EQ(run.Row(19), std::string(40, ' '));
  EXPECT_EQ(run.screen().TextColor(), 15);
  EXPECT_EQ(files_.open_files, 0);
}

TEST_F(PatchFlowTest, AFailedWriteIsReportedNotTakenForSuccess) {
  files_.failing_write = 1;
  ProgramRun run(files_, PatchScript("puzzle"));
  EXPECT_EQ(run.Row(17), "Error:                                  ");
  EXPECT_EQ(run.Row(19).substr(0, 37), "Rom can't be written  (Press any key)");
}

// A ROM that another patch holds is an error like the others: the heading, the
// reason and a key; nothing is written, and the status line comes back.
TEST_F(PatchFlowTest, ARomThatAnotherPatchHoldsIsInUse) {
  const auto original = files_.Bytes("puzzle.gb");
  files_.Entry("puzzle.gb").locked_elsewhere = true;
  ProgramRun run(files_, PatchScript("puzzle"));
  EXPECT_EQ(run.Row(17), "Error:                                  ");
  EXPECT_EQ(run.Row(19), "Rom is in use  (Press any key)          ");
  EXPECT_EQ(run.RowColors(17)[0], 4);
  EXPECT_EQ(files_.Bytes("puzzle.gb"), original);
  EXPECT_EQ(files_.open_files, 0);
  ProgramRun after_key(files_, PatchScript("puzzle") + "type x\n");
  EXPECT_EQ(after_key.Row(17), "Click a color to edit it                ");
  EXPECT_EQ(after_key.Row(19), std::string(40, ' '));
}

TEST_F(PatchFlowTest, ARomWithoutAJumpIsRefusedAndLeftAlone) {
  std::vector<std::uint8_t> rom = MakeRom(0x8000);
  rom[0x101] = 0x18;
  files_.Add("nojump.gb", rom);
  ProgramRun run(files_, PatchScript("nojump") + "type x\n");
  EXPECT_EQ(files_.Bytes("nojump.gb"), rom);
  EXPECT_EQ(run.Row(17).substr(0, 28), "Click a color to edit it    ");
  EXPECT_EQ(run.Row(19), std::string(40, ' '));
  EXPECT_EQ(files_.open_files, 0);
}

TEST_F(PatchFlowTest, AReadOnlyRomIsReportedAndLeftAlone) {
  files_.Entry("puzzle.gb").writable = false;
  const auto original = files_.Bytes("puzzle.gb");
  ProgramRun run(files_, PatchScript("puzzle"));
  EXPECT_EQ(run.Row(19).substr(0, 33), "Rom is read-only  (Press any key)");
  EXPECT_EQ(files_.Bytes("puzzle.gb"), original);
}

TEST_F(PatchFlowTest, AFailedWriteInTheMiddleRestoresEveryByte) {
  const auto original = files_.Bytes("puzzle.gb");
  ProgramRun counting(files_, PatchScript("puzzle"));
  const int patch_writes = files_.writes;
  ASSERT_GE(patch_writes, 2);
  for (int failing = 1; failing <= patch_writes; ++failing) {
    MemoryFileSystem files;
    files.Add("opcode.dat", LoaderBytes());
    files.Add("puzzle.gb", original);
    files.failing_write = failing;
    ProgramRun run(files, PatchScript("puzzle") + "type x\n");
    EXPECT_EQ(files.Bytes("puzzle.gb"), original) << "write " << failing;
    EXPECT_EQ(run.Row(17).substr(0, 24), "Click a color to edit it") << "write " << failing;
  }
}

// The shades patch, and the plain patch that takes the hook out again: all of
// 0x0040-0x7FFF goes in one write, and any failed write puts every byte back.
TEST_F(PatchFlowTest, AFailedWriteOfAShadesPatchOrOfItsRemovalRestoresEveryByte) {
  const auto plain = MakeRom(0x8000);
  const auto shaded = test_support::ProgramPatched(plain, LoaderBytes(), DefaultPaletteTable());
  for (const bool shades : {true, false}) {
    const auto& original = shades ? plain : shaded;
    StartOptions options;
    options.shades = shades;
    MemoryFileSystem counting;
    counting.Add("opcode.dat", LoaderBytes());
    counting.Add("shady.gb", original);
    ProgramRun done(counting, PatchScript("shady"), {}, options);
    EXPECT_EQ(counting.Bytes("shady.gb"),
              test_support::ProgramPatched(plain, LoaderBytes(), DefaultPaletteTable(), shades));
    for (int failing = 1; failing <= counting.writes; ++failing) {
      MemoryFileSystem files;
      files.Add("opcode.dat", LoaderBytes());
      files.Add("shady.gb", original);
      files.failing_write = failing;
      ProgramRun run(files, PatchScript("shady") + "type x\n", {}, options);
      EXPECT_EQ(files.Bytes("shady.gb"), original) << shades << " write " << failing;
    }
  }
}

TEST_F(PatchFlowTest, NoRoomToLengthenAShortRomKeepsItsLength) {
  const auto short_rom = MakeRom(0x4000);
  files_.Add("short.gb", short_rom);
  files_.size_limit = 0x7000;
  ProgramRun run(files_, PatchScript("short") + "type x\n" + PatchScript("puzzle", 8));
  EXPECT_EQ(files_.Bytes("short.gb"), short_rom);
  // The program goes on working: the next patch of a good ROM applies.
  EXPECT_EQ(files_.Bytes("puzzle.gb")[0x143], 0x80);
}

TEST_F(PatchFlowTest, ALongNameLeavesNoTextBelowTheStatusLine) {
  const std::string name(60, 'a');
  files_.Add(name + ".gb", MakeRom(0x8000));
  ProgramRun patched(files_, PatchScript(name));
  EXPECT_EQ(patched.Row(18), std::string(40, ' '));
  EXPECT_EQ(files_.Bytes(name + ".gb")[0x143], 0x80);
  files_.Entry(name + ".gb").writable = false;
  ProgramRun refused(files_, PatchScript(name, 63));
  EXPECT_EQ(refused.Row(18), std::string(40, ' '));
  EXPECT_EQ(refused.Row(19).substr(0, 33), "Rom is read-only  (Press any key)");
}

TEST_F(PatchFlowTest, ARomRemovedAfterTheProbeIsReportedMissing) {
  files_.before_update_open = [this] { files_.Remove("puzzle.gb"); };
  ProgramRun run(files_, PatchScript("puzzle"));
  EXPECT_EQ(run.Row(19).substr(0, 34), "Rom doesn't exist  (Press any key)");
}

// A game with code of its own where the patch would write.
class GameDataTest : public PatchFlowTest {
 protected:
  GameDataTest() {
    rom_ = MakeRom(0x8000, 0x0150);
    for (std::size_t at = 0x7F00; at < 0x7FC3; ++at) rom_[at] = static_cast<std::uint8_t>(at);
    files_.Add("game.gb", rom_);
  }
  std::vector<std::uint8_t> rom_;
};

TEST_F(GameDataTest, AnyKeyButYLeavesTheRomAsItWas) {
  for (const char* answer : {"type n\n", "type x\n", "key Esc\n", "key Enter\n", "key F1\n"}) {
    SCOPED_TRACE(answer);
    ProgramRun run(files_, PatchScript("game", kEraseAll) + answer);
    EXPECT_EQ(files_.Bytes("game.gb"), rom_);
    EXPECT_EQ(run.Row(17), "Click a color to edit it" + std::string(16, ' '));
    EXPECT_EQ(run.RowColors(17)[0], 7);
    EXPECT_EQ(run.Row(19), std::string(40, ' '));
    EXPECT_EQ(run.screen().TextColor(), 15);
    EXPECT_EQ(files_.open_files, 0);
  }
}

TEST_F(GameDataTest, YPatchesAnyway) {
  for (const char* answer : {"type Y\n", "type y\n"}) {
    SCOPED_TRACE(answer);
    files_.Add("game.gb", rom_);
    ProgramRun run(files_, PatchScript("game", kEraseAll) + answer);
    EXPECT_EQ(files_.Bytes("game.gb"), test_support::ExpectedPatch(rom_, LoaderBytes()));
    EXPECT_EQ(run.Row(17), "Click a color to edit it" + std::string(16, ' '));
    EXPECT_EQ(run.Row(19), std::string(40, ' '));
    EXPECT_EQ(run.screen().TextColor(), 15);
  }
}

}  // namespace
}  // namespace chromaforger
