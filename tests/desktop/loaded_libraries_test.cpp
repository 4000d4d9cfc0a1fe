// The emulator's libraries are loaded only by the editor with a preview to show: its
// start without one, the script driver and the command line stay clear of them.
// Outside the sanitizer build the script driver carries its C++ runtime, and the
// command line is linked whole, loading nothing.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/driver_run.h"
#include "support/rom_fixtures.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {
namespace {

constexpr bool kSharedRuntime = !CHROMAFORGER_STATIC_RUNTIME;

// Whether the program's file names a dynamic loader (a PT_INTERP header), without
// which it loads no shared object at all.
bool HasDynamicLoader(const std::string& program) {
  std::ifstream file(program, std::ios::binary);
  Elf64_Ehdr header{};
  file.read(reinterpret_cast<char*>(&header), sizeof header);
  for (int i = 0; file && i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    file.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
    file.read(reinterpret_cast<char*>(&segment), sizeof segment);
    if (file && segment.p_type == PT_INTERP) return true;
  }
  return false;
}

struct LoadCase {
  std::string program;
  std::vector<std::string> arguments;
  bool loads_the_emulator;
  bool loads_the_cxx_runtime;
};

TEST(LoadedLibrariesTest, OnlyTheEditorWithAPreviewLoadsTheEmulator) {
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
    const std::string run = c.program + (c.arguments.empty() ? "" : " " + c.arguments.front());
    if (!HasDynamicLoader(c.program)) {
      EXPECT_FALSE(c.loads_the_emulator || c.loads_the_cxx_runtime) << run;
      continue;
    }
    // The dynamic linker names each file it loads, at start and by dlopen alike.
    const DriverResult result = RunProgram(c.program, dir.path(), c.arguments,
                                           {"LD_DEBUG=files", "SDL_VIDEODRIVER=no-such-driver"});
    ASSERT_NE(result.errors.find("file=libc.so.6"), std::string::npos) << run << result.errors;
    EXPECT_EQ(result.errors.find("file=libmgba") != std::string::npos, c.loads_the_emulator) << run;
    EXPECT_EQ(result.errors.find("file=libstdc++") != std::string::npos, c.loads_the_cxx_runtime)
        << run;
  }
}

TEST(LoadedLibrariesTest, TheCommandLineIsLinkedWholeOutsideTheSanitizerBuild) {
  EXPECT_EQ(HasDynamicLoader(CHROMAFORGER_PATCH_PROGRAM), kSharedRuntime);
  EXPECT_TRUE(HasDynamicLoader(CHROMAFORGER_DESKTOP_PROGRAM));
}

}  // namespace
}  // namespace chromaforger::test_support
