#include "rom/loader_code.h"

#include <algorithm>
#include <string>

namespace chromaforger {
namespace {

std::optional<LoaderCodeFile> LoadFrom(platform::FileSystem& files, FailureTrap& trap,
                                       const std::string& name, LoaderCode& code) {
  if (ProbeFile(files, trap, name) == 1) return std::nullopt;
  // Reading alone is enough: nothing is ever written to opcode.dat.
  const auto file = files.OpenForInput(name);
  LoaderCodeFile found{name};
  LoaderCode bytes{};
  if (trap.Step(file != nullptr) && trap.Step(file->Read(bytes))) {
    code = bytes;
    found.length = file->Size().value_or(0);
  }
  return found;
}

std::string Named(const LoaderCodeFile& file) {
  return file.name + ": " + std::to_string(file.length) + " bytes, ";
}

}  // namespace

std::optional<LoaderCodeFile> LoadLoaderCode(
    platform::FileSystem& files, FailureTrap& trap, LoaderCode& code,
    const std::optional<std::filesystem::path>& installed) {
  if (auto found = LoadFrom(files, trap, kLoaderCodeFileName, code)) return found;
  if (!installed) return std::nullopt;
  return LoadLoaderCodeAt(trap, code, *installed);
}

std::optional<LoaderCodeFile> LoadLoaderCodeAt(FailureTrap& trap, LoaderCode& code,
                                               const std::filesystem::path& path) {
  platform::HostPathFileSystem host_paths;
  return LoadFrom(host_paths, trap, path.native(), code);
}

std::optional<std::string> LoaderCodeFault(const LoaderCodeFile& file, const LoaderCode& code) {
  if (file.length < kLoaderCodeSize) return Named(file) + "shorter than the 74 of loader code";
  if (IsLoaderCode(code)) return std::nullopt;
  return Named(file) + "and the 74th is not 0xC3, the jump to the game's own entry";
}

std::optional<std::string> LoaderFileFault(const LoaderCodeFile& file, const LoaderCode& code) {
  if (file.length > kLoaderCodeSize) return Named(file) + "longer than the 74 of loader code";
  return LoaderCodeFault(file, code);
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
