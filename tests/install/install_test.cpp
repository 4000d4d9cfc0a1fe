// What `cmake --install` puts under a prefix, and the installed programs, started
// from a folder without opcode.dat, finding the installed one and the installed
// preview module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "support/driver_run.h"
#include "support/expected_patch.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

namespace fs = std::filesystem;

const std::string kPrograms[] = {"chromaforger", "chromaforger-patch", "chromaforger-script"};

// The installation the fixture made for all the tests, and a scratch folder of
// this test's own.
struct Installation {
  Installation() { fs::create_directory(work); }
  SharedTempDir scratch;
  fs::path prefix = CHROMAFORGER_INSTALL_PREFIX;
  // The folder the installed programs run in: no opcode.dat unless a test puts one there.
  fs::path work = scratch.path() / "work";
};

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const Installation installation;
    installation_ = &installation;
    ASSERT_TRUE(fs::is_directory(installation.prefix / "bin")) << "the fixture installed nothing";
  }

  const fs::path& Work() const { return installation_->work; }
  fs::path Scratch(const std::string& name) const { return installation_->scratch.path() / name; }
  fs::path Installed(const std::string& relative) const { return installation_->prefix / relative; }

  DriverResult RunInstalled(const std::string& program,
                            const std::vector<std::string>& arguments) const {
    return RunProgram(Installed("bin/" + program).string(), Work(), arguments);
  }

 private:
  const Installation* installation_ = nullptr;
};

TEST_F(InstallTest, ThePaletteFilesToStartFromEachPatchAGame) {
  const fs::path folder = Installed("share/chromaforger/palettes");
  const std::string demo = Installed("share/chromaforger/DEMO.GB").string();
  for (const char* name :
       {"dmg_greys.gpl", "dmg_greys_dark_first.gpl", "dmg_green.gpl", "pocket_greys.gpl"}) {
    const DriverResult patched =
        RunInstalled("chromaforger-patch", {"-p", (folder / name).string(), "-o", "out.gb", demo});
    EXPECT_EQ(patched.exit_code, 0) << name << ": " << patched.errors;
  }
  // The DMG's greys, lightest first, are the Game Boy Color's own greys.
  RunInstalled("chromaforger-patch",
               {"-p", (folder / "dmg_greys.gpl").string(), "-o", "out.gb", demo});
  const DriverResult dump = RunInstalled("chromaforger-patch", {"--dump", "out.gb"});
  EXPECT_NE(dump.output.find("\nBG0  $7FFF $56B5 $294A $0000\n"), std::string::npos) << dump.output;
}

TEST_F(InstallTest, PutsEachFileInItsPlace) {
  for (const std::string& program : kPrograms) {
    EXPECT_EQ(::access(Installed("bin/" + program).c_str(), X_OK), 0) << program;
    const fs::path manual = Installed("share/man/man1/" + program + ".1");
    // groff reads the page without a warning, and its NAME names the program.
    const DriverResult page =
        RunProgram("/usr/bin/groff", Work(), {"-man", "-Tutf8", "-ww", "-P-cbou", manual.string()});
    EXPECT_EQ(page.exit_code, 0) << program;
    EXPECT_EQ(page.errors, "") << program;
    EXPECT_NE(page.output.find("NAME\n       " + program + " "), std::string::npos) << program;
  }
  EXPECT_EQ(ReadFileBytes(Installed("share/chromaforger/opcode.dat")),
            ReadFileBytes(CHROMAFORGER_OPCODE_DAT_FILE));
  EXPECT_EQ(ReadFileBytes(Installed("share/chromaforger/DEMO.GB")),
            ReadFileBytes(CHROMAFORGER_DEMO_ROM_FILE));
  // The palettes for shades, each one chromaforger-patch takes.
  for (const char* palettes :
       {"shades_dmg_greys", "shades_dmg_green", "shades_pocket", "shades_sunset"}) {
    const fs::path file =
        Installed(std::string("share/chromaforger/palettes/") + palettes + ".pal");
    fs::copy_file(CHROMAFORGER_DEMO_ROM_FILE, Work() / "demo.gb",
                  fs::copy_options::overwrite_existing);
    const DriverResult patched =
        RunProgram(Installed("bin/chromaforger-patch"), Work(), {"-p", file.string(), "demo.gb"});
    EXPECT_EQ(patched.exit_code, 0) << palettes << ": " << patched.errors;
  }
  const fs::path entry = Installed("share/applications/chromaforger.desktop");
  const DriverResult validated =
      RunProgram("/usr/bin/desktop-file-validate", Work(), {entry.string()});
  EXPECT_EQ(validated.exit_code, 0) << validated.output;
  EXPECT_EQ(validated.output + validated.errors, "");
  EXPECT_NE(ReadFileText(entry).find("\nExec=chromaforger %f\nIcon=chromaforger\n"),
            std::string::npos);
}

TEST_F(InstallTest, TheIconShowsTheEditorsGrids) {
  const RgbImage icon = ReadPng(Installed("share/icons/hicolor/128x128/apps/chromaforger.png"));
  ASSERT_EQ(icon.width, 128);
  ASSERT_EQ(icon.height, 128);
  // The middles of BG 0's first row of cells, 88 picture pixels over 128: the
  // default levels 0, 15, 23 and 31 as the palette registers' 6 bits show them.
  const std::uint32_t ramp[] = {0x000000, 0x797979, 0xBABABA, 0xFBFBFB};
  for (int color = 0; color < 4; ++color) {
    EXPECT_EQ(icon.At((10 * color + 5) * 128 / 88, 5 * 128 / 88), ramp[color]) << color;
  }
}

TEST_F(InstallTest, TheInstalledProgramsFindTheInstalledLoaderCode) {
  const Bytes demo = ReadFileBytes(CHROMAFORGER_DEMO_ROM_FILE);
  const Bytes opcode_dat = ReadFileBytes(CHROMAFORGER_OPCODE_DAT_FILE);
  WriteFileBytes(Work() / "patched-here.gb", demo);
  WriteFileBytes(Work() / "DEMO.GB", demo);
  ASSERT_FALSE(fs::exists(Work() / "opcode.dat"));

  const DriverResult patch = RunInstalled("chromaforger-patch", {"patched-here.gb"});
  EXPECT_EQ(patch.exit_code, 0) << patch.errors;
  EXPECT_EQ(ReadFileBytes(Work() / "patched-here.gb"), ExpectedPatch(demo, opcode_dat));

  std::ofstream(Work() / "script.txt") << PatchScript("demo") << "key Esc\ntype Y\n";
  const DriverResult editor =
      RunInstalled("chromaforger-script", {"script.txt", "--text", "screen.txt"});
  EXPECT_EQ(editor.exit_code, 0) << editor.errors;
  EXPECT_EQ(editor.output.substr(0, 16), "Loading code...\n");
  EXPECT_EQ(ReadFileBytes(Work() / "DEMO.GB"), ExpectedPatch(demo, opcode_dat));

  const DriverResult version = RunInstalled("chromaforger", {"--version"});
  EXPECT_EQ(version.exit_code, 0) << version.errors;
  EXPECT_EQ(version.output.substr(0, 17), "Chromaforger v1.0");
}

TEST_F(InstallTest, TheInstalledEditorLoadsTheInstalledPreviewModule) {
  const fs::path module = Installed(CHROMAFORGER_INSTALLED_MODULE);
  ASSERT_TRUE(fs::is_regular_file(module));
  WriteFileBytes(Work() / "DEMO.GB", ReadFileBytes(CHROMAFORGER_DEMO_ROM_FILE));
  // No window can open, so the editor ends right after it has made the preview.
  const DriverResult editor =
      RunProgram(Installed("bin/chromaforger").string(), Work(), {"DEMO.GB"},
                 {"LD_DEBUG=files", "SDL_VIDEODRIVER=no-such-driver"});
  EXPECT_NE(editor.errors.find("file=" + fs::canonical(module).string() + " "), std::string::npos)
      << editor.errors;
  EXPECT_EQ(editor.errors.find("no live preview"), std::string::npos) << editor.errors;
}

TEST_F(InstallTest, AnOpcodeDatInTheCurrentFolderComesFirst) {
  const Bytes demo = ReadFileBytes(CHROMAFORGER_DEMO_ROM_FILE);
  const fs::path folder = Scratch("own-loader");
  fs::create_directory(folder);
  WriteFileBytes(folder / "opcode.dat", LoaderBytes());
  WriteFileBytes(folder / "game.gb", demo);
  const DriverResult patch =
      RunProgram(Installed("bin/chromaforger-patch").string(), folder, {"game.gb"});
  EXPECT_EQ(patch.exit_code, 0) << patch.errors;
  EXPECT_EQ(ReadFileBytes(folder / "game.gb"), ExpectedPatch(demo, LoaderBytes()));
}

TEST_F(InstallTest, WithoutAnyOpcodeDatTheEditorSaysSoAndThePatchIsRefused) {
  const fs::path installed = Installed("share/chromaforger/opcode.dat");
  const fs::path aside = Installed("share/chromaforger/opcode.dat.aside");
  fs::rename(installed, aside);
  WriteFileBytes(Work() / "game.gb", ReadFileBytes(CHROMAFORGER_DEMO_ROM_FILE));
  const Bytes before = ReadFileBytes(Work() / "game.gb");
  std::ofstream(Work() / "script.txt") << "key Esc\n";
  const DriverResult editor = RunInstalled("chromaforger-script", {"script.txt"});
  const DriverResult patch = RunInstalled("chromaforger-patch", {"game.gb"});
  fs::rename(aside, installed);
  EXPECT_EQ(editor.exit_code, 0);
  EXPECT_EQ(
      editor.output,
      "Loading code...\nopcode.dat not found\nChromaforger will not work without missing file\n");
  EXPECT_EQ(patch.exit_code, 2);
  EXPECT_EQ(patch.errors,
            "chromaforger-patch: no loader code: opcode.dat is not in the current folder nor at " +
                installed.string() + "; -l names it\n");
  EXPECT_EQ(ReadFileBytes(Work() / "game.gb"), before);
}

}  // namespace
}  // namespace chromaforger::test_support
