// chromaforger-patch writes exactly the bytes that the editor's P writes for the
// same palettes and loader code: the real opcode.dat and the demo ROM, patched
// once through the script driver and once through each way in of the program, as it
// is linked and on the shared runtimes.
#include <gtest/gtest.h>

#include <fstream>

#include "cli/cli_folder.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

namespace fs = std::filesystem;

struct Edit {
  int palette, color, red, green, blue;
};

constexpr Edit kEdits[] = {
    {0, 1, 31, 8, 0}, {0, 3, 1, 2, 3}, {5, 2, 17, 0, 30}, {8, 2, 0, 20, 31}, {15, 0, 9, 9, 9},
};

TEST(SameBytesTest, TheProgramWritesTheEditorsBytes) {
  const CliFolder folder;
  fs::copy_file(CHROMAFORGER_OPCODE_DAT_FILE, folder.Path("opcode.dat"),
                fs::copy_options::overwrite_existing);
  for (const char* name : {"DEMO.GB", "EDITOR.GB", "cli.gb"}) {
    fs::copy_file(CHROMAFORGER_DEMO_ROM_FILE, folder.Path(name));
  }
  std::string script;
  for (const Edit& e : kEdits)
    script += EditColorScript(e.palette, e.color, e.red, e.green, e.blue);
  // The same colours as a palette file, the others as the defaults are.
  std::ofstream(folder.Path("colours.pal")) << "BG0  0,0,0 31,8,0    23,23,23 1,2,3\n"
                                               "BG5  0,0,0 15,15,15 17,0,30  31,31,31\n"
                                               "SPR0 0,0,0 15,15,15 0,20,31  31,31,31\n"
                                               "SPR7 9,9,9 15,15,15 23,23,23 31,31,31\n";
  const DriverResult editor =
      RunDriver(folder.path(), script + PatchScript("editor") + "key Esc\ntype Y\n");
  ASSERT_EQ(editor.exit_code, 0) << editor.errors;
  const Bytes expected = ReadFileBytes(folder.Path("EDITOR.GB"));
  ASSERT_NE(expected, ReadFileBytes(folder.Path("DEMO.GB")));

  const std::string ways[] = {
      "$PATCH -p colours.pal cli.gb",
      "$PATCH -p colours.pal -o out.gb DEMO.GB && mv out.gb cli.gb",
      "$PATCH -f EDITOR.GB -o cli.gb DEMO.GB",
      "cat DEMO.GB | $PATCH -p colours.pal - > cli.gb",
  };
  // The program as it is linked, and on the shared runtimes.
  for (const char* program : {CHROMAFORGER_PATCH_PROGRAM, CHROMAFORGER_PATCH_SHARED_RUNTIME}) {
    for (const std::string& way : ways) {
      fs::copy_file(CHROMAFORGER_DEMO_ROM_FILE, folder.Path("cli.gb"),
                    fs::copy_options::overwrite_existing);
      const DriverResult result = folder.Shell(std::string("PATCH=") + program + "; " + way);
      ASSERT_EQ(result.exit_code, 0) << program << ": " << way << "\n" << result.errors;
      EXPECT_EQ(ReadFileBytes(folder.Path("cli.gb")), expected) << program << ": " << way;
    }
  }
}

}  // namespace
}  // namespace chromaforger::test_support
