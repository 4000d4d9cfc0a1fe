// What -o OUT does with what OUT names: a symlink is followed and its target
// replaced whole; a FIFO, a device or the program's own standard output takes
// the bytes as a stream and stays what it is; a directory is refused; names as
// long as a file system takes work; and a run killed at any file call leaves OUT
// as it was or whole, and no temporary file that the next run does not remove.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <set>

#include "cli/cli_folder.h"
#include "support/rom_fixtures.h"
#include "support/traced_program.h"

namespace chromaforger::test_support {
namespace {

namespace fs = std::filesystem;

const std::string kName = "chromaforger-patch: ";

Bytes PatchedGame() { return Patched(GameRom(), LoaderBytes(), DefaultPaletteTable()); }

// The folder's files as they should be after a run: `before` with `path` holding `bytes`.
FolderContents With(FolderContents before, const std::string& path, const Bytes& bytes) {
  before[path] = bytes;
  return before;
}

TEST(OutputTargetTest, ASymlinkIsFollowedAndItsTargetReplacedWhole) {
  const struct {
    const char* output;
    const char* target;  // the file that gets the patched ROM
  } cases[] = {
      {"link.gb", "target.gb"},  {"chain.gb", "target.gb"},    {"roms/up.gb", "target.gb"},
      {"dangling.gb", "new.gb"}, {"absolute.gb", "target.gb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const CliFolder folder;
    WriteFileBytes(folder.Path("target.gb"), Bytes(10, 1));
    fs::permissions(folder.Path("target.gb"), fs::perms(0640));
    fs::create_symlink("target.gb", folder.Path("link.gb"));
    fs::create_symlink("link.gb", folder.Path("chain.gb"));
    fs::create_symlink("../target.gb", folder.Path("roms/up.gb"));
    fs::create_symlink("new.gb", folder.Path("dangling.gb"));
    fs::create_symlink(folder.Path("target.gb"), folder.Path("absolute.gb"));
    const FolderContents before = folder.Contents();
    const DriverResult result = folder.Run({"-o", c.output, "game.gb"});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_TRUE(fs::is_symlink(folder.Path(c.output)));
    EXPECT_TRUE(folder.Contents() == With(before, c.target, PatchedGame()));
    if (std::string(c.target) == "target.gb") {
      EXPECT_EQ(fs::status(folder.Path("target.gb")).permissions(), fs::perms(0640));
    }
  }
}

TEST(OutputTargetTest, ADirectoryOrALinkLoopIsRefused) {
  const CliFolder folder;
  fs::create_directory_symlink("roms", folder.Path("dirlink"));
  fs::create_symlink("loop2", folder.Path("loop1"));
  fs::create_symlink("loop1", folder.Path("loop2"));
  const FolderContents before = folder.Contents();
  const std::pair<const char*, std::string> cases[] = {
      {"roms", "roms: cannot be written (Is a directory)"},
      {"dirlink", "dirlink: cannot be written (Is a directory)"},
      {"loop1", "loop1: cannot be written (Too many levels of symbolic links)"},
  };
  for (const auto& [output, message] : cases) {
    const DriverResult result = folder.Run({"-o", output, "game.gb"});
    EXPECT_EQ(result.exit_code, 1) << output;
    EXPECT_EQ(result.errors, kName + message + "\n");
    EXPECT_TRUE(folder.Contents() == before) << output;
  }
}

// Standard output is named through a link of the scratch folder's own, or
// through /proc: should a run replace what it names, it replaces that link, and
// /proc takes no files, so no run can touch /dev.
TEST(OutputTargetTest, AFifoOrTheProgramsOwnStandardOutputIsWrittenAsAStream) {
  const CliFolder folder;
  fs::create_symlink("/dev/stdout", folder.Path("stdout"));
  fs::create_symlink("/dev/fd/1", folder.Path("fd1"));
  const Bytes patched_bytes = PatchedGame();
  const std::string patched(patched_bytes.begin(), patched_bytes.end());
  const std::pair<const char*, std::string> cases[] = {
      // The reader is ended should the FIFO be gone, so that no run waits on it.
      {"mkfifo pipe && { cat pipe > got.gb & reader=$!; }; $PATCH -o pipe game.gb; code=$?; "
       "[ -p pipe ] || kill $reader; wait $reader; exit $code",
       patched},
      {"$PATCH -o stdout game.gb > got.gb", patched},
      {"$PATCH -o stdout game.gb | cat > got.gb", patched},
      {"$PATCH -o fd1 game.gb > got.gb", patched},
      {"$PATCH -o /proc/self/fd/1 game.gb > got.gb", patched},
      // Appended where the shell opened standard output for appending.
      {"printf before > got.gb && $PATCH -o stdout game.gb >> got.gb", "before" + patched},
  };
  for (const auto& [command, got] : cases) {
    const DriverResult result = folder.Shell(command);
    EXPECT_EQ(result.exit_code, 0) << command << "\n" << result.errors;
    EXPECT_EQ(ReadFileText(folder.Path("got.gb")), got) << command;
  }
  EXPECT_TRUE(fs::is_fifo(folder.Path("pipe")));
  for (const char* link : {"stdout", "fd1"}) EXPECT_TRUE(fs::is_symlink(folder.Path(link)));
}

// Device nodes of the scratch folder's own, never those of /dev.
TEST(OutputTargetTest, ADeviceIsWrittenAndStaysADevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "making device nodes takes root";
  const CliFolder folder;
  ASSERT_EQ(::mknod(folder.Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod(folder.Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  fs::create_symlink("null", folder.Path("nulllink"));
  const std::tuple<const char*, int, std::string> cases[] = {
      {"null", 0, ""},
      {"nulllink", 0, ""},
      {"full", 1, kName + "full: cannot be written (No space left on device)\n"},
  };
  for (const auto& [output, exit_code, errors] : cases) {
    const DriverResult result = folder.Run({"-o", output, "game.gb"});
    EXPECT_EQ(result.exit_code, exit_code) << output;
    EXPECT_EQ(result.errors, errors) << output;
  }
  for (const char* node : {"null", "full"}) {
    EXPECT_TRUE(fs::is_character_file(folder.Path(node))) << node;
  }
  EXPECT_TRUE(fs::is_symlink(folder.Path("nulllink")));
}

TEST(OutputTargetTest, NamesAsLongAsAFileSystemTakesWork) {
  for (const std::size_t length : {200u, 248u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const CliFolder folder;
    const std::string name = std::string(length - 3, 'n') + ".gb";
    const FolderContents before = folder.Contents();
    for (int run = 0; run < 2; ++run) {  // a new file, then one that is there
      const DriverResult result = folder.Run({"-o", name, "game.gb"});
      EXPECT_EQ(result.exit_code, 0) << result.errors;
      EXPECT_TRUE(folder.Contents() == With(before, name, PatchedGame()));
    }
  }
}

// Whether out.gb in `left` holds what it held in `before`, or is still missing
// as it was, or holds all of `patched`.
bool IsWhole(const FolderContents& left, const FolderContents& before, const Bytes& patched) {
  const auto out = left.find("out.gb");
  const auto old = before.find("out.gb");
  if (out == left.end()) return old == before.end();
  return out->second == patched || (old != before.end() && out->second == old->second);
}

bool IsRename(long call) {
  return call == SYS_rename || call == SYS_renameat || call == SYS_renameat2;
}

// Killed right before each call that changes a file, in turn: OUT holds what it
// held (or is not there) or the whole patched ROM, a temporary file is left only
// by a kill at the rename that would give it OUT's name, and the next run for
// OUT removes it.
TEST(OutputTargetTest, AKillAtAnyFileCallLeavesOutWholeAndNoTemporaryFileBehind) {
  const Bytes rom = PatternRom(0x100000);
  const Bytes patched = Patched(rom, LoaderBytes(), DefaultPaletteTable());
  for (const bool out_was_there : {false, true}) {
    SCOPED_TRACE(out_was_there ? "OUT was there" : "a new OUT");
    const CliFolder folder;
    WriteFileBytes(folder.Path("big.gb"), rom);
    if (out_was_there) WriteFileBytes(folder.Path("out.gb"), Bytes(100, 7));
    const FolderContents before = folder.Contents();
    const FolderContents after = With(before, "out.gb", patched);
    bool completed = false;
    for (int kill_at = 1; !completed; ++kill_at) {
      ASSERT_LT(kill_at, 1000) << "the run never ended";
      TracedProgram run(CHROMAFORGER_PATCH_PROGRAM, folder.path(), {"-o", "out.gb", "big.gb"});
      for (int call = 0; call < kill_at && !completed; ++call) {
        completed = !run.RunToCall(FileChangingCalls());
      }
      if (completed) {
        EXPECT_EQ(run.Finish(), 0) << run.errors();
        EXPECT_TRUE(folder.Contents() == after);
        break;
      }
      const long held = run.held_call();
      run.Kill();
      FolderContents left = folder.Contents();
      EXPECT_TRUE(IsWhole(left, before, patched)) << "killed at call " << kill_at;
      left.erase("out.gb");
      FolderContents others = before;
      others.erase("out.gb");
      if (left != others) {
        EXPECT_TRUE(IsRename(held))
            << "a file left by a kill at call " << kill_at << " (" << held << ")";
      }
      const DriverResult next = folder.Run({"-o", "out.gb", "big.gb"});
      EXPECT_EQ(next.exit_code, 0) << next.errors;
      EXPECT_TRUE(folder.Contents() == after) << "after a kill at call " << kill_at;
      // Back to the start for the next kill.
      fs::remove(folder.Path("out.gb"));
      if (out_was_there) WriteFileBytes(folder.Path("out.gb"), Bytes(100, 7));
    }
  }
}

}  // namespace
}  // namespace chromaforger::test_support
