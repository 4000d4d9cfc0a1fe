// A scratch folder for runs of chromaforger-patch: the files it starts with, and
// what the folder holds after a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "palette/palette_table.h"
#include "support/driver_run.h"
#include "support/file_bytes.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {

// Every regular file under a folder, by its path relative to the folder; links
// are not followed.
using FolderContents = std::map<std::string, Bytes>;

// The program's own usage lines, as every usage error ends.
inline const std::string kPatchUsage =
    "usage: chromaforger-patch [-p PALETTES | -f PATCHED.GB] [-l LOADER] [--force]\n"
    "                          [--shades] [-W [no-]WARNING] [--dry-run] ROM...\n"
    "       chromaforger-patch [options] [-o OUT] [--ips OUT.ips] [--bps OUT.bps] ROM\n"
    "       chromaforger-patch --dump [--format own|gpl|jasc|hex|act|bin] ROM\n";

// The folder's files: opcode.dat (LoaderBytes()), the ROM game.gb and, among
// others, patched.gb, which an earlier patch gave the colours of FolderColours()
// and the loader code OtherLoader().
class CliFolder {
 public:
  CliFolder();

  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path Path(const std::string& name) const { return dir_.path() / name; }

  // Runs chromaforger-patch here; as nobody with `unprivileged`.
  DriverResult Run(const std::vector<std::string>& arguments, bool unprivileged = false) const;
  // Runs a bash command line here with pipefail; $PATCH names chromaforger-patch.
  DriverResult Shell(const std::string& command) const;

  // What the folder holds but the run's own output files.
  FolderContents Contents() const;

 private:
  SharedTempDir dir_;
};

// A 32 KiB ROM with a pattern that shows misplaced bytes, and nothing in the
// area the patch writes nor at 0x0143, as a game leaves them.
Bytes GameRom(std::uint16_t entry = 0x0150);
Bytes OtherLoader();
PaletteTable FolderColours();
// The sunset palette file of the folder, and the palettes it gives.
PaletteTable SunsetPalettes();
// `rom` patched with `loader` and `palettes`, worked out apart from the program.
Bytes Patched(Bytes rom, const Bytes& loader, const PaletteTable& palettes);

}  // namespace chromaforger::test_support
