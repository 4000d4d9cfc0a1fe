#include "host_output.h"

#include <cerrno>
#include <system_error>

#include "platform/files.h"

namespace chromaforger {
namespace {

namespace fs = std::filesystem;

std::string Unwritable(const std::string& name) {
  return name + ": cannot be written (" + std::generic_category().message(errno) + ")";
}

}  // namespace

std::optional<std::string> ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  if (!platform::ReplaceFileWhole(path, bytes)) return Unwritable(path.string());
  return std::nullopt;
}

std::optional<std::string> WriteStream(int fd, std::span<const std::uint8_t> bytes,
                                       const std::string& name) {
  if (!platform::WriteWhole(fd, bytes)) return Unwritable(name);
  return std::nullopt;
}

}  // namespace chromaforger
