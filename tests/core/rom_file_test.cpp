// The ROM patch on a file, without a screen: each kind of ROM gets its result
// code, and the file is patched whole or left byte for byte as it was.
#include "rom/rom_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/expected_patch.h"
#include "support/memory_files.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

using test_support::MemoryFileSystem;
using test_support::PatternRom;
using Bytes = std::vector<std::uint8_t>;

PatchContent Content() {
  return {BuildPaletteBlock(DefaultPaletteTable()),
          test_support::LoaderFrom(test_support::LoaderBytes())};
}

Bytes Patched(const Bytes& rom) {
  return test_support::ExpectedPatch(rom, test_support::LoaderBytes());
}

struct ResultCase {
  const char* label;
  Bytes rom;
  std::function<void(MemoryFileSystem&)> fault;
  PatchResult result;
  PatchPolicy policy = {};
};

Bytes WithoutJump() {
  Bytes rom = PatternRom(0x8000);
  rom[0x101] = 0x18;
  return rom;
}

// A game with code of its own at 0x7F40.
Bytes WithCodeInTheArea() {
  Bytes rom = PatternRom(0x8000);
  rom[0x7F40] = 0xC9;
  return rom;
}

void NoFault(MemoryFileSystem&) {}

TEST(RomFileTest, EachRomGetsItsResultAndIsPatchedWholeOrNotAtAll) {
  const std::vector<ResultCase> cases = {
      {"a good ROM", PatternRom(0x8000), NoFault, PatchResult::kApplied},
      {"a short ROM", PatternRom(0x4000), NoFault, PatchResult::kApplied},
      {"a 1 MiB ROM", PatternRom(0x100000), NoFault, PatchResult::kApplied},
      {"no jump", WithoutJump(), NoFault, PatchResult::kNoJump},
      {"game code in the area", WithCodeInTheArea(), NoFault, PatchResult::kAreaInUse},
      {"game code in the area, forced", WithCodeInTheArea(), NoFault, PatchResult::kApplied,
       PatchPolicy{.force = true}},
      {"no jump, forced", WithoutJump(), NoFault, PatchResult::kNoJump, PatchPolicy{.force = true}},
      {"read-only", PatternRom(0x8000),
       [](MemoryFileSystem& f) { f.Entry("rom.gb").writable = false; }, PatchResult::kReadOnly},
      {"the first write fails", PatternRom(0x8000),
       [](MemoryFileSystem& f) { f.failing_write = 1; }, PatchResult::kUnwritable},
      {"the header write fails", PatternRom(0x8000),
       [](MemoryFileSystem& f) { f.failing_write = 2; }, PatchResult::kUnwritable},
      {"no room to lengthen", PatternRom(0x4000),
       [](MemoryFileSystem& f) { f.size_limit = 0x7000; }, PatchResult::kUnwritable},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileSystem files;
    files.Add("rom.gb", c.rom);
    c.fault(files);
    FailureTrap trap;
    std::unique_ptr<platform::File> file;
    ASSERT_EQ(OpenRom(files, trap, "rom.gb", file), std::nullopt);
    EXPECT_EQ(PatchRomFile(*file, trap, Content(), c.policy), c.result);
    const bool applied = c.result == PatchResult::kApplied;
    EXPECT_EQ(files.Bytes("rom.gb"), applied ? Patched(c.rom) : c.rom);
    // Only a failed file step counts as a failure absorbed by the trap.
    EXPECT_EQ(trap.ProbeFlag, c.result == PatchResult::kUnwritable ? 1 : 0);
  }
}

TEST(RomFileTest, ARomThatCannotBeOpenedIsMissing) {
  MemoryFileSystem files;
  files.Add("folder.gb", {});
  files.Entry("folder.gb").directory = true;
  files.Add("secret.gb", PatternRom(0x8000));
  files.Entry("secret.gb").readable = false;
  for (const char* name : {"nothere.gb", "folder.gb", "secret.gb", "*.GB"}) {
    SCOPED_TRACE(name);
    FailureTrap trap;
    std::unique_ptr<platform::File> file;
    EXPECT_EQ(OpenRom(files, trap, name, file), PatchResult::kRomMissing);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(trap.ProbeFlag, 1);
  }
}

}  // namespace
}  // namespace chromaforger
