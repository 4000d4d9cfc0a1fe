#include "host_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace chromaforger {
namespace {

namespace fs = std::filesystem;

std::string Unwritable(const std::string& name) {
  return name + ": cannot be written (" + std::generic_category().message(errno) + ")";
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

// The mode that the file at `path` has, or that a new one gets.
mode_t ModeFor(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary file in the folder of `path`, removed unless it was renamed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    name_ = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkstemp(name_.data());
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!renamed_) ::unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  bool Fill(std::span<const std::uint8_t> bytes, mode_t mode) {
    return ::fchmod(fd_, mode) == 0 && WriteAll(fd_, bytes) && ::fsync(fd_) == 0;
  }
  bool RenameOver(const fs::path& path) {
    renamed_ = ::rename(name_.c_str(), path.c_str()) == 0;
    return renamed_;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool renamed_ = false;
};

}  // namespace

std::optional<std::string> ReplaceFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  TemporaryFile temporary(path);
  if (!temporary.opened() || !temporary.Fill(bytes, ModeFor(path)) || !temporary.RenameOver(path)) {
    return Unwritable(path.string());
  }
  return std::nullopt;
}

std::optional<std::string> WriteStream(int fd, std::span<const std::uint8_t> bytes,
                                       const std::string& name) {
  if (!WriteAll(fd, bytes)) return Unwritable(name);
  return std::nullopt;
}

}  // namespace chromaforger
