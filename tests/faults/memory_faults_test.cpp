// Faults that a real disk gives only by chance, injected through the in-memory
// file layer: writes that fail from some point on, and a ROM swapped between the
// probe and the open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/expected_patch.h"
#include "support/memory_files.h"
#include "support/program_run.h"

namespace chromaforger {
namespace {

using test_support::kEraseAll;
using test_support::LoaderBytes;
using test_support::MemoryFileSystem;
using test_support::PatchScript;
using test_support::PatternRom;
using test_support::ProgramRun;
using Bytes = std::vector<std::uint8_t>;

Bytes Patched(const Bytes& rom) { return test_support::ExpectedPatch(rom, LoaderBytes()); }

// A disk that stops taking writes part of the way through the patch: the writes
// that would put the ROM back fail as well, so its bytes cannot be promised. What
// holds is the message, the status line after a key, the closed file and the old
// length.
// A device that refuses every write from some point on also refuses the writes
// that put the ROM back; the header goes last, so the game still starts as before.
TEST(MemoryFaultTest, WritesThatKeepFailingLeaveTheGameStartingAsBefore) {
  for (const std::size_t size : {std::size_t{0x8000}, std::size_t{0x4000}}) {
    for (int failing = 1; failing <= 2; ++failing) {
      SCOPED_TRACE(::testing::Message() << "size " << size << ", writes fail from " << failing);
      MemoryFileSystem files;
      files.Add("opcode.dat", LoaderBytes());
      files.Add("rom.gb", PatternRom(size));
      files.failing_write = failing;
      files.writes_keep_failing = true;
      ProgramRun message(files, PatchScript("rom", kEraseAll));
      EXPECT_EQ(message.Row(17), "Error:" + std::string(34, ' '));
      EXPECT_EQ(message.Row(19).substr(0, 37), "Rom can't be written  (Press any key)");
      const Bytes& after = files.Bytes("rom.gb");
      const Bytes original = PatternRom(size);
      EXPECT_EQ(after.size(), size);
      EXPECT_TRUE(std::equal(original.begin(), original.begin() + 0x150, after.begin()));
      if (failing == 1) {
        EXPECT_EQ(after, original);
      }
      EXPECT_EQ(files.open_files, 0);

      files.Add("rom.gb", PatternRom(size));
      files.writes = 0;
      ProgramRun after_key(files, PatchScript("rom", kEraseAll) + "type x\n");
      EXPECT_EQ(after_key.Row(17), "Click a color to edit it" + std::string(16, ' '));
      EXPECT_EQ(after_key.Row(19), std::string(40, ' '));
    }
  }
}

// The ROM the program opens may not be the one it probed: it acts on what it
// opened and leaves every other file alone.
struct SwapCase {
  const char* label;
  std::function<void(MemoryFileSystem&)> swap;
  std::string reason;  // row 19 afterwards; empty when the patch applies
};

TEST(MemoryFaultTest, ARomSwappedBetweenTheProbeAndTheOpenIsHandledAsOpened) {
  Bytes no_jump = PatternRom(0x8000);
  no_jump[0x101] = 0x18;
  const Bytes other = PatternRom(0x6000, 0x0777);
  const std::vector<SwapCase> cases = {
      {"a ROM without a jump", [&](MemoryFileSystem& f) { f.Add("game.gb", no_jump); },
       "No jump at $0101  (Press any key)"},
      {"a different, shorter ROM", [&](MemoryFileSystem& f) { f.Add("game.gb", other); }, ""},
      {"a read-only ROM",
       [&](MemoryFileSystem& f) {
         f.Add("game.gb", other);
         f.Entry("game.gb").writable = false;
       },
       "Rom is read-only  (Press any key)"},
      {"an unreadable ROM",
       [&](MemoryFileSystem& f) {
         f.Add("game.gb", other);
         f.Entry("game.gb").readable = false;
       },
       "Rom doesn't exist  (Press any key)"},
      {"a folder",
       [&](MemoryFileSystem& f) {
         f.Add("game.gb", {});
         f.Entry("game.gb").directory = true;
       },
       "Rom doesn't exist  (Press any key)"},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryFileSystem swapped_in;
    c.swap(swapped_in);
    const Bytes opened = swapped_in.Bytes("game.gb");
    // The message while it shows, then the state after a key and a good patch.
    for (const std::string& after : {std::string(), "type x\n" + PatchScript("good", kEraseAll)}) {
      MemoryFileSystem files;
      files.Add("opcode.dat", LoaderBytes());
      files.Add("good.gb", PatternRom(0x8000));
      files.Add("game.gb", PatternRom(0x8000));
      files.before_update_open = [&] {
        files.before_update_open = nullptr;  // only the first open finds the swap
        c.swap(files);
      };
      ProgramRun run(files, PatchScript("game", kEraseAll) + after);
      EXPECT_EQ(files.Bytes("game.gb"), c.reason.empty() ? Patched(opened) : opened);
      EXPECT_EQ(files.Bytes("opcode.dat"), LoaderBytes());
      EXPECT_EQ(files.open_files, 0);
      if (after.empty() && !c.reason.empty()) {
        EXPECT_EQ(run.Row(17), "Error:" + std::string(34, ' '));
        EXPECT_EQ(run.Row(19), c.reason + std::string(40 - c.reason.size(), ' '));
      } else if (!after.empty()) {
        EXPECT_EQ(files.Bytes("good.gb"), Patched(PatternRom(0x8000)));
        EXPECT_EQ(run.Row(17), "Click a color to edit it           " + std::string(5, ' '));
      }
    }
  }
}

}  // namespace
}  // namespace chromaforger
