// The demo game with the entry jumps other toolchains write, patched by
// chromaforger-patch: it still enters the loader and then its own entry.
#include <gtest/gtest.h>

#include <string>

#include "emulator/gb_harness.h"
#include "support/driver_run.h"
#include "support/file_bytes.h"

namespace chromaforger {
namespace {

constexpr std::uint16_t kLoaderEntry = 0x7F80;
constexpr std::uint16_t kDemoEntry = 0x0150;
constexpr int kMaxSteps = 200000;

struct EntryCase {
  const char* form;
  test_support::Bytes entry;  // 0x0100-0x0103, each reaching 0x0150
};

TEST(EntryFormsTest, EachFormEntersTheLoaderThenTheGamesOwnEntryInColour) {
  const EntryCase cases[] = {
      {"jp nn at 0x0100", {0xC3, 0x50, 0x01, 0x00}},
      {"jr e at 0x0100", {0x18, 0x4E, 0x00, 0x00}},
      {"jr e at 0x0101", {0x00, 0x18, 0x4D, 0x00}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.form);
    test_support::SharedTempDir dir;
    test_support::Bytes rom = test_support::ReadFileBytes(CHROMAFORGER_DEMO_ROM);
    std::copy(c.entry.begin(), c.entry.end(), rom.begin() + 0x0100);
    test_support::WriteFileBytes(dir.path() / "game.gb", rom);
    {
      GbHarness unpatched(dir.path() / "game.gb");
      ASSERT_TRUE(unpatched.RunUntilPc(kDemoEntry, kMaxSteps)) << "the form as the game has it";
    }
    const auto run = test_support::RunProgram(CHROMAFORGER_PATCH_PROGRAM, dir.path(),
                                              {"-l", CHROMAFORGER_OPCODE_DAT, "game.gb"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    GbHarness gb(dir.path() / "game.gb");
    ASSERT_TRUE(gb.RunUntilPc(kLoaderEntry, kMaxSteps));
    ASSERT_TRUE(gb.RunUntilPc(kDemoEntry, kMaxSteps));
    EXPECT_EQ(gb.Registers().sp, 0xFFFE);
    EXPECT_TRUE(gb.ColorMode());
  }
}

}  // namespace
}  // namespace chromaforger
