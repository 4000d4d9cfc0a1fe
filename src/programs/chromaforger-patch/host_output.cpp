#include "host_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>
#include <variant>

#include "platform/files.h"

namespace chromaforger {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one name.
constexpr int kMostLinks = 40;
// A temporary file's name: "." + the name it is for (cut to fit) + the mark +
// six random characters, within the 255 bytes a name may have.
constexpr std::string_view kTemporaryMark = ".chromaforger-";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kNameMax = 255;
constexpr int kMostNameTries = 100;

std::string Unwritable(const std::string& name) {
  return name + ": cannot be written (" + std::generic_category().message(errno) + ")";
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The descriptor that a link in this process's /proc/PID/fd stands for, as
// /dev/stdout and /dev/fd/N lead there: writing to it keeps what the shell
// made of it, a pipe, a terminal or a file opened for appending.
std::optional<int> OwnOpenFile(const fs::path& link) {
  std::error_code error;
  const fs::path folder = fs::canonical(FolderOf(link), error);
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
    path = target.is_absolute() ? target : FolderOf(path) / target;
  }
  errno = ELOOP;
  return std::nullopt;
}

// The mode that the file at `path` has, or that a new one gets.
mode_t ModeFor(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// What the names of the temporary files for `target` begin with.
std::string TemporaryPrefix(const fs::path& target) {
  std::string name = target.filename().string();
  name.resize(std::min(name.size(), kNameMax - 1 - kTemporaryMark.size() - kRandomLength));
  return "." + name + std::string(kTemporaryMark);
}

std::string RandomCharacters() {
  constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kCharacters.size() - 1);
  std::string text;
  for (std::size_t i = 0; i < kRandomLength; ++i) text += kCharacters[pick(random)];
  return text;
}

// Removes the temporary files that runs for `target` left when they were
// killed. A run at work holds the lock of its own, so only those left are taken.
void RemoveLeftTemporaries(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code error;
  for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kRandomLength || !name.starts_with(prefix)) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(it->path().c_str());
    }
    ::close(fd);
  }
}

// The temporary file for `target`, in its folder: unnamed where the file system
// has such files, so that a killed run leaves nothing; else named, and removed
// unless it took the target's name. Locked while it is at work.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) : target_(target) {
    fd_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      name_ = (FolderOf(target) / (TemporaryPrefix(target) + "XXXXXX")).string();
      fd_ = ::mkstemp(name_.data());
      if (fd_ < 0) name_.clear();
    }
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~TemporaryFile() {
    const int error = errno;
    if (!name_.empty()) ::unlink(name_.c_str());
    if (fd_ >= 0) ::close(fd_);
    errno = error;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  bool Fill(std::span<const std::uint8_t> bytes, mode_t mode) {
    return ::fchmod(fd_, mode) == 0 && platform::WriteWhole(fd_, bytes) && ::fsync(fd_) == 0;
  }
  // Gives the file the target's name: a new name at once, an existing one by a
  // rename over it from a name of its own.
  bool TakeTargetName() {
    if (name_.empty()) {
      if (LinkAs(target_)) return true;
      if (errno != EEXIST || !LinkAsTemporary()) return false;
    }
    if (::rename(name_.c_str(), target_.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  bool LinkAs(const fs::path& name) const {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  bool LinkAsTemporary() {
    for (int tries = 0; tries < kMostNameTries; ++tries) {
      const fs::path name = FolderOf(target_) / (TemporaryPrefix(target_) + RandomCharacters());
      if (LinkAs(name)) {
        name_ = name.string();
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  fs::path target_;
  std::string name_;
  int fd_ = -1;
};

bool ReplaceWhole(const fs::path& target, std::span<const std::uint8_t> bytes) {
  RemoveLeftTemporaries(target);
  TemporaryFile temporary(target);
  return temporary.opened() && temporary.Fill(bytes, ModeFor(target)) && temporary.TakeTargetName();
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
    return ReplaceWhole(path, bytes);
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
