#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/unprivileged.h"

namespace chromaforger::platform {
namespace {

namespace fs = std::filesystem;
using test_support::RunInChild;
using test_support::RunUnprivileged;
using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Each test works in its own scratch directory, which is also the current directory, so
// relative names resolve inside it.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_dir_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(previous_dir_); }

  fs::path Make(const fs::path& relative, std::string_view contents) {
    const fs::path path = dir_.path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  std::string Contents(const fs::path& relative) {
    std::ifstream in(dir_.path() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test_support::SharedTempDir dir_;
  fs::path previous_dir_;
  HostFileSystem files_;
};

class ResolvePcNameTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    Make("puzzle.gb", "P");
    Make("Game.gb", "G");
    Make("game.gb", "g");
    Make("sub/rom.gb", "R");
  }

  // The directory's own path written as on a PC, with backslashes.
  std::string PcDirName() const {
    std::string name = dir_.path().string();
    std::ranges::replace(name, '/', '\\');
    return name;
  }
};

TEST_F(ResolvePcNameTest, FindsNamesRegardlessOfCaseAndSeparator) {
  const struct {
    std::string name;
    fs::path expected;
  } cases[] = {
      {"PUZZLE.GB", "puzzle.gb"},
      {"game.gb", "game.gb"},  // an exact match wins over Game.gb
      {"Game.gb", "Game.gb"},
      {"GAME.GB", "Game.gb"},  // no exact match: the first in sorted order
      {"gAmE.gB", "Game.gb"},
      {"Sub\\Rom.GB", "sub/rom.gb"},
      {"SUB/ROM.GB", "sub/rom.gb"},
      {"sub", "sub"},
      {".\\SUB\\..\\Puzzle.GB", "puzzle.gb"},
      {".", "."},
      {PcDirName() + "\\PUZZLE.GB", "puzzle.gb"},
      {"..\\" + dir_.path().filename().string() + "\\sub\\ROM.gb", "sub/rom.gb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = ResolvePcName(c.name);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(fs::equivalent(*found, dir_.path() / c.expected)) << *found;
  }
}

TEST_F(ResolvePcNameTest, RefusesWildcardsEmptyAndMissingNames) {
  for (const std::string_view name : {"", "*.GB", "PUZ?LE.GB", "sub\\*", "?", "missing.gb",
                                      "missing\\rom.gb", "puzzle.gb\\rom.gb", "puzzle.gb\\.."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ResolvePcName(name).has_value());
  }
}

TEST_F(FilesTest, OpensRegularFilesOnly) {
  Make("sub/rom.gb", "R");
  fs::create_symlink("sub", dir_.path() / "dirlink");
  fs::create_symlink("sub/rom.gb", dir_.path() / "romlink");
  fs::create_symlink("nowhere", dir_.path() / "dangling");
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe").c_str(), 0666), 0);

  for (const std::string_view name : {"SUB", "sub\\", "DirLink", "pipe", "dangling", "nope"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files_.OpenForInput(name), nullptr);
    EXPECT_EQ(files_.OpenForUpdate(name), nullptr);
  }
  for (const std::string_view name : {"Sub\\Rom.gb", "ROMLINK"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(files_.OpenForInput(name), nullptr);
    EXPECT_NE(files_.OpenForUpdate(name), nullptr);
  }
}

TEST_F(FilesTest, InputReadsInOrderAndGivesZerosPastTheEnd) {
  Make("puzzle.gb", "ABC");
  const auto file = files_.OpenForInput("PUZZLE.GB");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->writable());
  EXPECT_EQ(file->Size(), 3u);

  Bytes bytes(2);
  ASSERT_TRUE(file->Read(bytes));
  EXPECT_EQ(bytes, BytesOf("AB"));
  bytes.assign(4, 0xFF);
  ASSERT_TRUE(file->Read(bytes));
  EXPECT_EQ(bytes, (Bytes{'C', 0, 0, 0}));
  ASSERT_TRUE(file->SetPosition(1000));
  bytes.assign(3, 0xFF);
  ASSERT_TRUE(file->Read(bytes));
  EXPECT_EQ(bytes, Bytes(3, 0));

  EXPECT_FALSE(file->Write(BytesOf("X")));
  EXPECT_EQ(Contents("puzzle.gb"), "ABC");
}

TEST_F(FilesTest, UpdateWritesInPlaceAndLengthensPastTheEnd) {
  Make("rom.gb", "ABCD");
  const auto file = files_.OpenForUpdate("Rom.GB");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->writable());

  ASSERT_TRUE(file->SetPosition(1));
  ASSERT_TRUE(file->Write(BytesOf("xy")));
  ASSERT_TRUE(file->Write(BytesOf("z")));  // the position moved on past "xy"
  ASSERT_TRUE(file->SetPosition(6));
  ASSERT_TRUE(file->Write(BytesOf("Q")));
  ASSERT_TRUE(file->Flush());
  EXPECT_EQ(file->Size(), 7u);
  EXPECT_EQ(Contents("rom.gb"), std::string("Axyz\0\0Q", 7));

  Bytes bytes(3);
  ASSERT_TRUE(file->SetPosition(2));
  ASSERT_TRUE(file->Read(bytes));
  EXPECT_EQ(bytes, (Bytes{'y', 'z', 0}));
}

TEST_F(FilesTest, ResizeCutsAndLengthens) {
  Make("rom.gb", "ABCD");
  const auto file = files_.OpenForUpdate("rom.gb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(file->Resize(2));
  EXPECT_EQ(Contents("rom.gb"), "AB");
  ASSERT_TRUE(file->Resize(5));
  EXPECT_EQ(file->Size(), 5u);
  EXPECT_EQ(Contents("rom.gb"), std::string("AB\0\0\0", 5));
}

TEST_F(FilesTest, ReadOnlyFileOpensForUpdateWithoutWriting) {
  fs::permissions(Make("rom.gb", "ABC"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const int result = RunUnprivileged([&] {
    HostFileSystem files;
    const auto file = files.OpenForUpdate("ROM.GB");
    if (file == nullptr) return 1;
    if (file->writable()) return 2;
    if (file->Write(BytesOf("X"))) return 3;
    Bytes bytes(3);
    if (!file->SetPosition(0) || !file->Read(bytes) || bytes != BytesOf("ABC")) return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Contents("rom.gb"), "ABC");
}

TEST_F(FilesTest, UnreadableFileIsRefusedByBothOpens) {
  // Writable but not readable: the update open must not settle for writing alone.
  fs::permissions(Make("rom.gb", "ABC"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  const int result = RunUnprivileged([&] {
    HostFileSystem files;
    if (files.OpenForInput("rom.gb") != nullptr) return 1;
    if (files.OpenForUpdate("rom.gb") != nullptr) return 2;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(FilesTest, WriteBeyondFileSizeLimitFailsInsteadOfEndingTheProgram) {
  Make("rom.gb", "");
  const int result = RunInChild([&] {
    IgnoreFileSizeSignal();
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    HostFileSystem files;
    const auto file = files.OpenForUpdate("rom.gb");
    if (file == nullptr) return 2;
    if (!file->Write(Bytes(32, 'a'))) return 3;
    // Crosses the limit: the first 32 bytes go, then the rest is refused.
    if (file->Write(Bytes(64, 'b'))) return 4;
    if (!file->SetPosition(100) || file->Write(Bytes(1, 'c'))) return 5;
    return 0;
  });
  EXPECT_EQ(result, 0) << (result == 128 + SIGXFSZ ? "ended by SIGXFSZ" : "");
  EXPECT_EQ(Contents("rom.gb").substr(0, 32), std::string(32, 'a'));
}

// The names in the scratch folder and its sub-folders, to see that nothing is left behind.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::ranges::sort(names);
  return names;
}

TEST_F(FilesTest, ReplaceWholeWritesNewFilesInFoldersTypedAsOnAPc) {
  Make("Sub/Keep.pal", "old");
  EXPECT_TRUE(files_.ReplaceWhole("SUB\\KEEP.PAL", BytesOf("new")));
  EXPECT_TRUE(files_.ReplaceWhole("sub/New.gpl", BytesOf("made")));
  EXPECT_TRUE(files_.ReplaceWhole("top.hex", BytesOf("top")));
  EXPECT_EQ(Contents("Sub/Keep.pal"), "new");
  EXPECT_EQ(Contents("Sub/New.gpl"), "made");
  EXPECT_EQ(Listing(dir_.path()),
            (std::vector<std::string>{"Sub", "Sub/Keep.pal", "Sub/New.gpl", "top.hex"}));
  // No folder to put it in, no name, or a wildcard.
  for (const char* name : {"none/a.pal", "", "sub/", "a*.pal", "..", "sub"}) {
    EXPECT_FALSE(files_.ReplaceWhole(name, BytesOf("x"))) << name;
  }
  EXPECT_EQ(Listing(dir_.path()).size(), 4U);
}

TEST_F(FilesTest, ReplaceWholeOnAFullDiskLeavesTheFileAsItWasAndNothingBehind) {
  Make("keep.pal", "old palettes");
  fs::permissions(dir_.path() / "keep.pal", fs::perms(0640));
  const int result = RunInChild([&] {
    IgnoreFileSizeSignal();
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    if (files_.ReplaceWhole("keep.pal", Bytes(100, 'n'))) return 2;
    if (errno != EFBIG) return 3;
    if (files_.ReplaceWhole("other.pal", Bytes(100, 'n'))) return 4;
    // What fits is written, with the mode the file had.
    if (!files_.ReplaceWhole("KEEP.PAL", Bytes(60, 'f'))) return 5;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Contents("keep.pal"), std::string(60, 'f'));
  EXPECT_EQ(fs::status(dir_.path() / "keep.pal").permissions(), fs::perms(0640));
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"keep.pal"});
}

}  // namespace
}  // namespace chromaforger::platform
