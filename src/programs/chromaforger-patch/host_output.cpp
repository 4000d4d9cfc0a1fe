#include "host_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>
#include <variant>

#include "platform/files.h"

namespace chromaforger {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;

std::string Unwritable(const std::string& name) {
  return name + ": cannot be written (" + std::generic_category().message(errno) + ")";
}

// The descriptor that a link in this process's /proc/PID/fd stands for, as
// /dev/stdout and /dev/fd/N lead there: writing to it keeps what the shell
// made of it, a pipe, a terminal or a file opened for appending.
std::optional<int> OwnOpenFile(const fs::path& link) {
  std::error_code error;
  const fs::path folder = fs::canonical(platform::FolderOf(link), error);
  if (error || folder != fs::path("/proc") / std::to_string(::getpid()) / "fd") return std::nullopt;
  const std::string name = link.filename().string();
  int fd = -1;
  const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), fd);
  if (failure != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return fd;
}

// Where a name leads once its links are followed: the last name, or one of the
// program's own open files.
using Destination = std::variant<fs::path, int>;

std::optional<Destination> Follow(fs::path path) {
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    // A name that cannot be looked at is left for the write to fail on, with its reason.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (const auto fd = OwnOpenFile(path)) return *fd;
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) {
      errno = error.value();
      return std::nullopt;
    }
    path = target.is_absolute() ? target : platform::FolderOf(path) / target;
  }
  errno = ELOOP;
  return std::nullopt;
}

// A FIFO or a device takes the bytes as they come; nothing is replaced.
bool WriteToSpecialFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = platform::WriteWhole(fd, bytes);
  const int error = errno;
  ::close(fd);
  errno = error;
  return written;
}

bool WriteTo(const fs::path& path, std::span<const std::uint8_t> bytes) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
    return platform::ReplaceFileWhole(path, bytes);
  }
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return WriteToSpecialFile(path, bytes);
}

}  // namespace

std::optional<std::string> WriteToPath(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const auto destination = Follow(path);
  if (!destination) return Unwritable(path.string());
  if (const int* fd = std::get_if<int>(&*destination)) {
    return WriteStream(*fd, bytes, path.string());
  }
  if (!WriteTo(std::get<fs::path>(*destination), bytes)) return Unwritable(path.string());
  return std::nullopt;
}

std::optional<std::string> WriteStream(int fd, std::span<const std::uint8_t> bytes,
                                       const std::string& name) {
  if (!platform::WriteWhole(fd, bytes)) return Unwritable(name);
  return std::nullopt;
}

void PrintText(int fd, std::string_view text) {
  platform::WriteWhole(fd, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace chromaforger
