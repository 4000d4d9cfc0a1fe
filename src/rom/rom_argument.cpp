#include "rom/rom_argument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace chromaforger {
namespace {

// A pipe is read this much at a time at least.
constexpr std::size_t kStreamChunk = 64 * 1024;

std::string Unreadable(const std::string& name) {
  return name + ": cannot be read (" + std::generic_category().message(errno) + ")";
}

// An open regular file, closed on every way out.
class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Opens `path`; a message naming it when it is missing, unreadable or no regular file.
  std::optional<std::string> Open(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from holding up the open; the type test refuses it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return errno == ENOENT ? path + ": no such file" : Unreadable(path);
    if (::fstat(fd_, &status_) != 0) return Unreadable(path);
    if (!S_ISREG(status_.st_mode)) return path + ": not a regular file";
    return std::nullopt;
  }
  int fd() const { return fd_; }
  std::size_t size() const { return static_cast<std::size_t>(status_.st_size); }

 private:
  int fd_ = -1;
  struct stat status_ {};
};

// Appends what `fd` gives up to its end to `bytes`, room for `expected` more at a
// time; false on a read error.
bool ReadToEnd(int fd, std::vector<std::uint8_t>& bytes, std::size_t expected) {
  std::size_t done = bytes.size();
  for (;;) {
    if (done == bytes.size()) bytes.resize(done + expected);
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

std::optional<std::string> ShortRomRefusal(const std::string& name, std::size_t size) {
  if (size >= kCartridgeHeaderEnd) return std::nullopt;
  return name + ": " + std::to_string(size) + " bytes, shorter than a cartridge header (" +
         std::to_string(kCartridgeHeaderEnd) + " bytes)";
}

FileReading RefuseShort(const std::string& name, FileReading reading) {
  const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&reading);
  if (bytes == nullptr) return reading;
  if (auto refusal = ShortRomRefusal(name, bytes->size())) return *std::move(refusal);
  return reading;
}

}  // namespace

FileReading ReadFileArgument(const std::string& path) {
  RegularFile file;
  if (auto refusal = file.Open(path)) return *std::move(refusal);
  std::vector<std::uint8_t> bytes;
  // One more byte than the file holds, so the read that finds its end is the second.
  if (!ReadToEnd(file.fd(), bytes, file.size() + 1)) return Unreadable(path);
  return bytes;
}

FileReading ReadRomArgument(const std::string& path) {
  return RefuseShort(path, ReadFileArgument(path));
}

std::optional<std::string> CheckRomArgument(const std::string& path) {
  RegularFile file;
  if (auto refusal = file.Open(path)) return refusal;
  return ShortRomRefusal(path, file.size());
}

FileReading ReadRomStream(int fd, const std::string& name) {
  std::vector<std::uint8_t> bytes;
  if (!ReadToEnd(fd, bytes, kStreamChunk)) return Unreadable(name);
  return RefuseShort(name, std::move(bytes));
}

}  // namespace chromaforger
