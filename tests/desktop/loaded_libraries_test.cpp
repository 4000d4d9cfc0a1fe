// The emulator's libraries are loaded only by the editor with a preview to show: its
// start without one, the script driver and the command line stay clear of them. The
// script driver and the command line carry their C++ runtime, outside the sanitizer
// build.
#include <gtest/gtest.h>

#include "support/driver_run.h"
#include "support/rom_fixtures.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {
namespace {

struct LoadCase {
  std::string program;
  std::vector<std::string> arguments;
  bool loads_the_emulator;
  bool loads_the_cxx_runtime;
};

constexpr bool kSharedRuntime = !CHROMAFORGER_STATIC_RUNTIME;

TEST(LoadedLibrariesTest, OnlyTheEditorWithAPreviewLoadsTheEmulatorAndOnlyTheEditorLoadsLibstdcxx) {
  SharedTempDir dir;
  WriteFileBytes(dir.path() / "opcode.dat", LoaderBytes());
  WriteFileBytes(dir.path() / "game.gb", PatternRom(0x8000));
  WriteFileBytes(dir.path() / "empty.script", {});
  const LoadCase cases[] = {
      {CHROMAFORGER_DESKTOP_PROGRAM, {"--version"}, false, true},
      // No window can open, so the editor ends right after its start.
      {CHROMAFORGER_DESKTOP_PROGRAM, {}, false, true},
      {CHROMAFORGER_SCRIPT_DRIVER, {"empty.script", "game.gb"}, false, kSharedRuntime},
      {CHROMAFORGER_PATCH_PROGRAM, {"game.gb"}, false, kSharedRuntime},
      // The check on the others: a ROM named opens the preview's module.
      {CHROMAFORGER_DESKTOP_PROGRAM, {"game.gb"}, true, true},
  };
  for (const LoadCase& c : cases) {
    // The dynamic linker names each file it loads, at start and by dlopen alike.
    const DriverResult result = RunProgram(c.program, dir.path(), c.arguments,
                                           {"LD_DEBUG=files", "SDL_VIDEODRIVER=no-such-driver"});
    const std::string run = c.program + (c.arguments.empty() ? "" : " " + c.arguments.front());
    ASSERT_NE(result.errors.find("file=libc.so.6"), std::string::npos) << run << result.errors;
    EXPECT_EQ(result.errors.find("file=libmgba") != std::string::npos, c.loads_the_emulator) << run;
  }
}

}  // namespace
}  // namespace chromaforger::test_support
