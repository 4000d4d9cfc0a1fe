// Patch files from chromaforger-patch, applied by appliers written apart from
// the program: each must give the bytes the program writes in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/cli_folder.h"
#include "faults/awkward_roms.h"
#include "support/patch_appliers.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

const std::string kName = "chromaforger-patch: ";

// The ROM `name` as the program patches it in place, from a copy.
Bytes PatchedInPlace(const CliFolder& folder, const std::string& name,
                     const std::vector<std::string>& options = {}) {
  std::filesystem::copy_file(folder.Path(name), folder.Path("in-place-" + name),
                             std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> arguments = options;
  arguments.push_back("in-place-" + name);
  EXPECT_EQ(folder.Run(arguments).exit_code, 0) << name;
  return ReadFileBytes(folder.Path("in-place-" + name));
}

void ExpectPatchFilesGive(const CliFolder& folder, const std::string& name, const Bytes& expected) {
  const Bytes original = ReadFileBytes(folder.Path(name));
  EXPECT_EQ(ApplyIps(original, ReadFileBytes(folder.Path("out.ips"))), expected) << name;
  EXPECT_EQ(ApplyBps(original, ReadFileBytes(folder.Path("out.bps"))), expected) << name;
}

TEST(PatchFilesTest, IpsAndBpsGiveThePatchedRomForEveryRomLength) {
  for (const LengthCase& c : AwkwardLengths()) {
    const CliFolder folder;
    WriteFileBytes(folder.Path("rom.gb"), RomOf(c));
    WriteFileBytes(folder.Path("in-place.gb"), RomOf(c));
    const DriverResult run =
        folder.Run({"-Wno-overwrite", "--ips", "out.ips", "--bps", "out.bps", "rom.gb"});
    EXPECT_EQ(ReadFileBytes(folder.Path("rom.gb")), RomOf(c)) << "the ROM is never written";
    // What the program refuses to patch in place, it refuses to write a patch file for.
    const DriverResult in_place = folder.Run({"-Wno-overwrite", "in-place.gb"});
    EXPECT_EQ(run.exit_code, in_place.exit_code) << c.size << run.errors;
    if (run.exit_code != 0) {
      EXPECT_FALSE(std::filesystem::exists(folder.Path("out.ips"))) << c.size;
      EXPECT_FALSE(std::filesystem::exists(folder.Path("out.bps"))) << c.size;
      continue;
    }
    ExpectPatchFilesGive(folder, "rom.gb", ReadFileBytes(folder.Path("in-place.gb")));
  }
}

TEST(PatchFilesTest, ARomPatchedBeforeGivesPatchFilesFromItsOwnBytes) {
  const CliFolder folder;
  ASSERT_EQ(folder
                .Run({"-p", "sunset.pal", "-o", "out.gb", "--ips", "out.ips", "--bps", "out.bps",
                      "patched.gb"})
                .exit_code,
            0);
  const Bytes again = PatchedInPlace(folder, "patched.gb", {"-p", "sunset.pal"});
  EXPECT_EQ(ReadFileBytes(folder.Path("out.gb")), again);
  ExpectPatchFilesGive(folder, "patched.gb", again);
}

// The shades hook comes and goes through patch files too, whatever the entry form.
TEST(PatchFilesTest, TheShadesPatchAndThePatchThatTakesItOutGiveThePatchedRom) {
  for (const Bytes& entry : {Bytes{0x00, 0xC3, 0x50, 0x01}, Bytes{0x18, 0x4E, 0x00, 0x00}}) {
    const CliFolder folder;
    Bytes rom = GameRom();
    std::fill(rom.begin() + 0x3000, rom.begin() + 0x3200, 0xFF);  // room for the hook
    const Bytes vector = {0xC3, 0x00, 0x20};
    std::copy(vector.begin(), vector.end(), rom.begin() + 0x40);
    std::copy(entry.begin(), entry.end(), rom.begin() + 0x100);
    WriteFileBytes(folder.Path("roomy.gb"), rom);
    const std::vector<std::string> files = {"--ips", "out.ips", "--bps", "out.bps"};
    std::vector<std::string> arguments = files;
    arguments.insert(arguments.end(), {"--shades", "roomy.gb"});
    ASSERT_EQ(folder.Run(arguments).exit_code, 0);
    const Bytes hooked = PatchedInPlace(folder, "roomy.gb", {"--shades"});
    ASSERT_NE(hooked, PatchedInPlace(folder, "roomy.gb")) << "the hook is in";
    ExpectPatchFilesGive(folder, "roomy.gb", hooked);
    WriteFileBytes(folder.Path("hooked.gb"), hooked);
    arguments = files;
    arguments.push_back("hooked.gb");
    ASSERT_EQ(folder.Run(arguments).exit_code, 0);
    ExpectPatchFilesGive(folder, "hooked.gb", PatchedInPlace(folder, "hooked.gb"));
  }
}

// IPS offsets reach 16 MiB; the program takes no ROM above the largest Game Boy
// ROM, 8 MiB, so the patch files of such a ROM are refused before either is made.
TEST(PatchFilesTest, ARomOver16MiBIsRefusedForPatchFilesAndNothingIsWritten) {
  const CliFolder folder;
  Bytes big = GameRom();
  big.resize((std::size_t{16} << 20) + 1, 0x00);
  WriteFileBytes(folder.Path("big.gb"), big);
  const FolderContents before = folder.Contents();
  for (const char* format : {"--ips", "--bps"}) {
    const DriverResult run = folder.Run({format, "out", "-o", "out.gb", "big.gb"});
    EXPECT_EQ(run.exit_code, 1) << format;
    EXPECT_EQ(run.errors,
              kName + "big.gb: larger than 8 MiB (8388608 bytes), the largest Game Boy ROM\n");
    EXPECT_TRUE(folder.Contents() == before) << format;
  }
}

TEST(PatchFilesTest, ThePatchOfStandardInputGoesToTheFileAloneOrBesideStandardOutput) {
  const CliFolder folder;
  const DriverResult alone = folder.Shell("$PATCH --bps out.bps - < game.gb");
  EXPECT_EQ(alone.exit_code, 0) << alone.errors;
  EXPECT_EQ(alone.output, "");
  const Bytes patched = PatchedInPlace(folder, "game.gb");
  EXPECT_EQ(ApplyBps(GameRom(), ReadFileBytes(folder.Path("out.bps"))), patched);
  const DriverResult beside = folder.Shell("$PATCH --ips - -o out.gb - < game.gb");
  EXPECT_EQ(beside.exit_code, 0) << beside.errors;
  EXPECT_EQ(ApplyIps(GameRom(), Bytes(beside.output.begin(), beside.output.end())), patched);
  EXPECT_EQ(ReadFileBytes(folder.Path("out.gb")), patched);
}

}  // namespace
}  // namespace chromaforger::test_support
