#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace chromaforger::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxOffset = std::numeric_limits<off_t>::max();
// A temporary file's name: "." + the name it is for (cut to fit) + the mark +
// six random characters, within the 255 bytes a name may have.
constexpr std::string_view kTemporaryMark = ".chromaforger-";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kNameMax = 255;
constexpr int kMostNameTries = 100;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The parts between separators; empty parts (doubled or trailing separators) say nothing.
std::vector<std::string_view> SplitParts(std::string_view name) {
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    const auto end = std::find_if(name.begin(), name.end(), IsSeparator) - name.begin();
    if (end > 0) parts.push_back(name.substr(0, end));
    name.remove_prefix(std::min<std::size_t>(end + 1, name.size()));
  }
  return parts;
}

bool HasEntry(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The entry of `dir` that `part` names: the exact one, or else the first in sorted order of
// those that differ from it in case alone, so the choice does not depend on listing order.
std::optional<std::string> MatchEntry(const fs::path& dir, std::string_view part) {
  const fs::path listed = dir.empty() ? fs::path(".") : dir;
  if (HasEntry(listed / part)) return std::string(part);
  std::error_code error;
  std::optional<std::string> best;
  for (fs::directory_iterator it(listed, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (EqualsIgnoringCase(entry, part) && (!best || entry < *best)) best = std::move(entry);
  }
  if (error) return std::nullopt;
  return best;
}

// Calls `call` again while it is interrupted by a signal before it could do anything.
template <typename Call>
auto RetryInterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// Repeats `io` (a pread or pwrite of the bytes from `done` on) until `length` bytes have moved
// or a call moves none; nullopt on an error.
template <typename Io>
std::optional<std::size_t> MoveBytes(std::size_t length, Io io) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t moved = RetryInterrupted([&] { return io(done); });
    if (moved < 0) return std::nullopt;
    if (moved == 0) break;
    done += static_cast<std::size_t>(moved);
  }
  return done;
}

class HostFile final : public File {
 public:
  HostFile(int fd, bool writable) : fd_(fd), writable_(writable) {}
  ~HostFile() override { ::close(fd_); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  bool IsRegular() const {
    struct stat status {};
    return ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
  }

  bool writable() const override { return writable_; }

  bool SetPosition(std::uint64_t offset) override {
    if (offset > kMaxOffset) return false;
    position_ = offset;
    return true;
  }

  bool Read(std::span<std::uint8_t> bytes) override {
    if (!FitsAfterPosition(bytes.size())) return false;
    const auto got = MoveBytes(bytes.size(), [&](std::size_t done) {
      return ::pread(fd_, bytes.data() + done, bytes.size() - done, OffsetOf(done));
    });
    if (!got) return false;
    const auto rest = bytes.subspan(*got);
    std::fill(rest.begin(), rest.end(), std::uint8_t{0});
    position_ += bytes.size();
    return true;
  }

  bool Write(std::span<const std::uint8_t> bytes) override {
    if (!FitsAfterPosition(bytes.size())) return false;
    const auto put = MoveBytes(bytes.size(), [&](std::size_t done) {
      return ::pwrite(fd_, bytes.data() + done, bytes.size() - done, OffsetOf(done));
    });
    if (put != bytes.size()) return false;
    position_ += bytes.size();
    return true;
  }

  std::optional<std::uint64_t> Size() override {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
  }

  bool Resize(std::uint64_t length) override {
    if (length > kMaxOffset) return false;
    return RetryInterrupted([&] { return ::ftruncate(fd_, static_cast<off_t>(length)); }) == 0;
  }

  bool Flush() override {
    return RetryInterrupted([&] { return ::fsync(fd_); }) == 0;
  }

  // flock has no time limit of its own: it is tried again until the deadline.
  bool LockExclusive(std::chrono::milliseconds patience) override {
    constexpr auto kRetry = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK && errno != EINTR) return false;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(kRetry);
    }
  }

 private:
  bool FitsAfterPosition(std::size_t length) const { return length <= kMaxOffset - position_; }
  off_t OffsetOf(std::size_t done) const { return static_cast<off_t>(position_ + done); }

  int fd_;
  bool writable_;
  std::uint64_t position_ = 0;
};

// O_NONBLOCK keeps a FIFO from holding up the open; it changes nothing for a regular file.
int OpenFd(const fs::path& path, int access) {
  return RetryInterrupted(
      [&] { return ::open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
}

std::unique_ptr<File> AdoptRegular(int fd, bool writable) {
  if (fd < 0) return nullptr;
  auto file = std::make_unique<HostFile>(fd, writable);
  if (!file->IsRegular()) return nullptr;
  return file;
}

bool WriteDenied(int error) { return error == EACCES || error == EROFS || error == EPERM; }

// The mode that the file at `path` has, or that a new one gets.
mode_t ModeFor(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // Its owner may always read and write it: the browser's file system has no umask
  // of its own to give.
  return (0666 & ~mask) | S_IRUSR | S_IWUSR;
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
    return ::fchmod(fd_, mode) == 0 && WriteWhole(fd_, bytes) && ::fsync(fd_) == 0;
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

// Makes a rename in `folder` last; the browser's file system stores its folder then.
void FlushFolder(const fs::path& folder) {
  const int fd = OpenFd(folder, O_RDONLY);
  if (fd < 0) return;
  RetryInterrupted([&] { return ::fsync(fd); });
  ::close(fd);
}

// The host path a name typed as on a PC names for a new file: its folder as
// ResolvePcName finds it, its last part as typed.
std::optional<fs::path> ResolvePcNameForWriting(std::string_view name) {
  if (auto existing = ResolvePcName(name)) return existing;
  const std::size_t last = name.find_last_of("\\/");
  const std::string_view file = last == std::string_view::npos ? name : name.substr(last + 1);
  if (file.empty() || file == "." || file == ".." ||
      file.find_first_of("*?") != std::string_view::npos) {
    return std::nullopt;
  }
  if (last == std::string_view::npos) return fs::path(file);
  const auto folder =
      last == 0 ? std::optional(fs::path("/")) : ResolvePcName(name.substr(0, last));
  if (!folder) return std::nullopt;
  return *folder / file;
}

}  // namespace

std::optional<fs::path> ResolvePcName(std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return std::nullopt;
  fs::path path = IsSeparator(name.front()) ? fs::path("/") : fs::path();
  for (const std::string_view part : SplitParts(name)) {
    if (part == ".") continue;
    if (part == "..") {
      path /= "..";
      continue;
    }
    auto entry = MatchEntry(path, part);
    if (!entry) return std::nullopt;
    path /= *entry;
  }
  if (path.empty()) path = ".";
  std::error_code error;
  // A trailing ".." or a dangling link leaves a path that names nothing.
  if (!fs::exists(path, error)) return std::nullopt;
  return path;
}

bool WriteWhole(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return true;
}

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool ReplaceFileWhole(const fs::path& path, std::span<const std::uint8_t> bytes) {
  RemoveLeftTemporaries(path);
  TemporaryFile temporary(path);
  if (!temporary.opened() || !temporary.Fill(bytes, ModeFor(path)) || !temporary.TakeTargetName()) {
    return false;
  }
  FlushFolder(FolderOf(path));
  return true;
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::unique_ptr<File> HostFileSystem::OpenForInput(std::string_view name) {
  const auto path = ResolvePcName(name);
  if (!path) return nullptr;
  return HostPathFileSystem().OpenForInput(path->native());
}

std::unique_ptr<File> HostFileSystem::OpenForUpdate(std::string_view name) {
  const auto path = ResolvePcName(name);
  if (!path) return nullptr;
  return HostPathFileSystem().OpenForUpdate(path->native());
}

bool HostFileSystem::ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
  const auto path = ResolvePcNameForWriting(name);
  return path && ReplaceFileWhole(*path, bytes);
}

bool HostPathFileSystem::ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
  return ReplaceFileWhole(fs::path(name), bytes);
}

bool HostPathFileSystem::HasEntry(std::string_view name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(fs::path(name), error));
}

std::unique_ptr<File> HostPathFileSystem::OpenForInput(std::string_view name) {
  return AdoptRegular(OpenFd(fs::path(name), O_RDONLY), false);
}

std::unique_ptr<File> HostPathFileSystem::OpenForUpdate(std::string_view name) {
  const fs::path path(name);
  const int fd = OpenFd(path, O_RDWR);
  if (fd >= 0) return AdoptRegular(fd, true);
  if (!WriteDenied(errno)) return nullptr;
  return AdoptRegular(OpenFd(path, O_RDONLY), false);
}

std::optional<fs::path> BesideProgram(const fs::path& from_program) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return (program.parent_path() / from_program).lexically_normal();
}

std::optional<fs::path> InstalledDataFolder() {
  // Only the build tree's program folder holds the link; an installed one never does.
  const auto build_tree_data = BesideProgram(kBuildTreeDataLink);
  std::error_code error;
  if (build_tree_data && fs::is_directory(*build_tree_data, error)) return build_tree_data;
  return BesideProgram(CHROMAFORGER_DATA_FROM_BIN);
}

}  // namespace chromaforger::platform
