#include "rom/loader_code.h"

#include <algorithm>
#include <string>

namespace chromaforger {
namespace {

bool LoadFrom(platform::FileSystem& files, FailureTrap& trap, const std::string& name,
              LoaderCode& code) {
  if (ProbeFile(files, trap, name) == 1) return false;
  // Reading alone is enough: nothing is ever written to opcode.dat.
  const auto file = files.OpenForInput(name);
  LoaderCode bytes{};
  if (trap.Step(file != nullptr) && trap.Step(file->Read(bytes))) code = bytes;
  return true;
}

}  // namespace

bool LoadLoaderCode(platform::FileSystem& files, FailureTrap& trap, LoaderCode& code,
                    const std::optional<std::filesystem::path>& installed) {
  if (LoadFrom(files, trap, kLoaderCodeFileName, code)) return true;
  platform::HostPathFileSystem host_paths;
  return installed && LoadFrom(host_paths, trap, installed->native(), code);
}

std::optional<std::filesystem::path> InstalledLoaderCode() {
  const auto folder = platform::InstalledDataFolder();
  if (!folder) return std::nullopt;
  return *folder / kLoaderCodeFileName;
}

LoaderCode LoaderCodeFrom(std::span<const std::uint8_t> bytes) {
  LoaderCode code{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), code.size()), code.begin());
  return code;
}

}  // namespace chromaforger
