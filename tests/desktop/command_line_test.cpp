// The desktop program's command line: what ends it before its window opens.
#include <gtest/gtest.h>

#include "app/chromaforger.h"
#include "support/driver_run.h"
#include "support/rom_fixtures.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {
namespace {

struct CommandLineCase {
  std::vector<std::string> arguments;
  int exit_code;
  std::string output;
  std::string errors;
};

TEST(DesktopCommandLineTest, HelpVersionAndABadRomEndTheProgramBeforeItsWindowOpens) {
  SharedTempDir dir;
  WriteFileBytes(dir.path() / "opcode.dat", LoaderBytes());
  WriteFileBytes(dir.path() / "game.gb", PatternRom(0x8000));
  const CommandLineCase cases[] = {
      {{"--help"},
       0,
       "usage: chromaforger [--help] [--version] [--shades | --no-shades] [--any-entry] "
       "[GAME.GB]\n",
       ""},
      {{"--version"}, 0, std::string(kFarewellTitle) + "\n", ""},
      {{"nothere.gb"}, 2, "", "chromaforger: nothere.gb: no such file\n"},
      // The check on the others: a ROM that can start the editor reaches the window.
      {{"game.gb"}, 1, "Loading code...\n", "chromaforger: cannot open the window"},
  };
  for (const CommandLineCase& c : cases) {
    // A video driver that does not exist: opening the window fails at once.
    const DriverResult result = RunProgram(CHROMAFORGER_DESKTOP_PROGRAM, dir.path(), c.arguments,
                                           {"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments.front() << ": " << result.errors;
    EXPECT_EQ(result.output.substr(0, c.output.size()), c.output) << c.arguments.front();
    // Nothing on standard error where none is expected.
    EXPECT_EQ(c.errors.empty() ? result.errors : result.errors.substr(0, c.errors.size()), c.errors)
        << c.arguments.front();
  }
}

}  // namespace
}  // namespace chromaforger::test_support
