// Where the loader code comes from: opcode.dat in the current folder, else the
// installed copy, else nowhere.
#include "rom/loader_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/file_bytes.h"
#include "support/memory_files.h"
#include "support/rom_fixtures.h"
#include "support/unprivileged.h"

namespace chromaforger {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::MemoryFileSystem;

// One arrangement of the two places to look in. The current folder is in memory, while the
// installed copy is a real file on disk, so set_up receives both.
struct LookupCase {
  const char* label;
  std::function<void(MemoryFileSystem& folder, const fs::path& installed)> set_up;
  bool use_installed;           // whether the installed path is known
  std::optional<Bytes> loaded;  // the first bytes of the code, nullopt when none is found
};

TEST(LoaderCodeTest, TheCurrentFolderComesFirstThenTheInstalledCopy) {
  const Bytes here = test_support::LoaderBytes();
  // Six bytes more than the 74 that are loaded, and one repeated value, so that the result shows
  // which file was read and where reading stopped.
  const Bytes installed_bytes(80, 0x5A);
  const auto install = [&](const fs::path& path) {
    test_support::WriteFileBytes(path, installed_bytes);
  };
  const LookupCase cases[] = {
      {"both: the folder's",
       [&](MemoryFileSystem& f, const fs::path& p) {
         f.Add("opcode.dat", here);
         install(p);
       },
       true, here},
      {"only the installed one: its first 74 bytes",
       [&](MemoryFileSystem&, const fs::path& p) { install(p); }, true, Bytes(74, 0x5A)},
      {"a short installed one: 0x00 after its end",
       [](MemoryFileSystem&, const fs::path& p) {
         test_support::WriteFileBytes(p, {1, 2});
       },
       true,
       [] {
         // The expected code is 01 02 and then 72 zeros. As the buffer is filled with 0xEE before
         // the call, the zeros must come from the loading itself.
         Bytes code(74, 0x00);
         code[0] = 1;
         code[1] = 2;
         return code;
       }()},
      {"a folder named opcode.dat here counts as none",
       [&](MemoryFileSystem& f, const fs::path& p) {
         f.Add("opcode.dat", {});
         // The entry exists under the right name but is marked as a folder, so the search has to
         // go on to the installed copy instead of stopping at the name.
         f.Entry("opcode.dat").directory = true;
         install(p);
       },
       true, Bytes(74, 0x5A)},
      {"the installed path is a folder",
       [](MemoryFileSystem&, const fs::path& p) { fs::create_directory(p); }, true, std::nullopt},
      {"nothing installed", [](MemoryFileSystem&, const fs::path&) {}, true, std::nullopt},
      {"the installed copy cannot be known",
       [&](MemoryFileSystem&, const fs::path& p) { install(p); }, false, std::nullopt},
  };
  for (const LookupCase& c : cases) {
    // A new directory for each case, so that no installed copy from the case before can be found.
    const test_support::SharedTempDir share;
    const fs::path installed = share.path() / "opcode.dat";
    MemoryFileSystem folder;
    c.set_up(folder, installed);
    FailureTrap trap;
    LoaderCode code{};
    // A marker value: where nothing is found the buffer must still hold 0xEE in all 74 places,
    // which is what the value_or below expects.
    code.fill(0xEE);
    const auto found = LoadLoaderCode(folder, trap, code,
                                      c.use_installed ? std::optional(installed) : std::nullopt);
    EXPECT_EQ(found.has_value(), c.loaded.has_value()) << c.label;
    const Bytes expected = c.loaded.value_or(Bytes(74, 0xEE));
    EXPECT_EQ(Bytes(code.begin(), code.end()), expected) << c.label;
    // Every file opened in the memory folder must be closed again, also when the lookup finds
    // nothing.
    EXPECT_EQ(folder.open_files, 0) << c.label;
  }
}

// The length reported is that of the file, not of the code taken from it: 40 for a file too short
// to fill the code, and 80 for one of which only 74 bytes are used. LoaderCodeFault and
// LoaderFileFault judge by this length.
TEST(LoaderCodeTest, TheFileFoundIsNamedWithItsLength) {
  const test_support::SharedTempDir share;
  const fs::path installed = share.path() / "opcode.dat";
  test_support::WriteFileBytes(installed, Bytes(80, 0x5A));
  for (const bool here : {true, false}) {
    MemoryFileSystem folder;
    // The installed copy is there in both rounds, so the first also shows that the folder's file
    // is preferred even when it is too short.
    if (here) folder.Add("opcode.dat", Bytes(40, 0x01));
    FailureTrap trap;
    LoaderCode code{};
    const auto found = LoadLoaderCode(folder, trap, code, installed);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, here ? "opcode.dat" : installed.string());
    EXPECT_EQ(found->length, here ? 40u : 80u);
  }
}

// Loader code leads a patched game to its own entry only when its 74th byte is
// the jump that takes the saved entry behind it; a loader named on purpose must
// be exactly those 74 bytes.
TEST(LoaderCodeTest, CodeThatCannotReachTheGameIsNamedWithItsSize) {
  const Bytes good = test_support::LoaderBytes();
  Bytes bad_end = good;
  // Index 73 is the 74th byte, the place of the jump's opcode.
  bad_end[73] = 0x00;
  Bytes shorter = good;
  shorter.resize(73);
  Bytes longer = good;
  longer.resize(75, 0x00);
  const std::string wrong_end = "and the 74th is not 0xC3, the jump to the game's own entry";
  // The two faults differ only for a file that is too long: the editor's rule accepts it, as its
  // first 74 bytes are good, while the rule for a named file refuses it. Size comes before
  // content, so a file of 73 bytes, which has no 74th byte at all, is reported only as too short.
  const struct {
    Bytes file;
    std::optional<std::string> editor_fault;
    std::optional<std::string> named_fault;
  } cases[] = {
      {good, std::nullopt, std::nullopt},
      {{},
       "L: 0 bytes, shorter than the 74 of loader code",
       "L: 0 bytes, shorter than the 74 of loader code"},
      {shorter, "L: 73 bytes, shorter than the 74 of loader code",
       "L: 73 bytes, shorter than the 74 of loader code"},
      {bad_end, "L: 74 bytes, " + wrong_end, "L: 74 bytes, " + wrong_end},
      {longer, std::nullopt, "L: 75 bytes, longer than the 74 of loader code"},
  };
  for (const auto& c : cases) {
    const LoaderCodeFile file{"L", c.file.size()};
    // The code is cut or filled to 74 bytes here, so only the length kept in `file` still tells a
    // short or long file from a good one.
    const LoaderCode code = LoaderCodeFrom(c.file);
    EXPECT_EQ(LoaderCodeFault(file, code), c.editor_fault) << c.file.size();
    EXPECT_EQ(LoaderFileFault(file, code), c.named_fault) << c.file.size();
  }
}

}  // namespace
}  // namespace chromaforger
