#include "rom/rom_argument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
// time, and stops once it holds more than `largest`; false on a read error.
bool ReadToEnd(int fd, std::vector<std::uint8_t>& bytes, std::size_t expected,
               std::size_t largest = SIZE_MAX) {
  std::size_t done = bytes.size();
  while (done <= largest) {
    // Room for one byte past `largest` at most: it shows that there are more.
    const std::size_t room = largest - done;
    if (done == bytes.size()) bytes.resize(done + (room < expected ? room + 1 : expected));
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

std::optional<std::string> SizeRefusal(const std::string& name, std::uint64_t size,
                                       RomSizes sizes) {
  if (sizes == RomSizes::kGameBoy && size > kLargestRom) {
    return name + ": larger than 8 MiB (" + std::to_string(kLargestRom) +
           " bytes), the largest Game Boy ROM";
  }
  return ShortRomRefusal(name, static_cast<std::size_t>(std::min<std::uint64_t>(size, SIZE_MAX)));
}

FileReading RefuseSize(const std::string& name, FileReading reading, RomSizes sizes) {
  const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&reading);
  if (bytes == nullptr) return reading;
  if (auto refusal = SizeRefusal(name, bytes->size(), sizes)) return *std::move(refusal);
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

FileReading ReadRomArgument(const std::string& path, RomSizes sizes) {
  // Checked before it is read, so that no memory goes to a file too large.
  if (auto refusal = CheckRomArgument(path, sizes)) return *std::move(refusal);
  return RefuseSize(path, ReadFileArgument(path), sizes);
}

std::optional<std::string> CheckRomArgument(const std::string& path, RomSizes sizes) {
  RegularFile file;
  if (auto refusal = file.Open(path)) return refusal;
  return SizeRefusal(path, file.size(), sizes);
}

FileReading ReadFileStream(int fd, const std::string& name) {
  std::vector<std::uint8_t> bytes;
  if (!ReadToEnd(fd, bytes, kStreamChunk, kLargestRom)) return Unreadable(name);
  return bytes;
}

FileReading ReadRomStream(int fd, const std::string& name) {
  return RefuseSize(name, ReadFileStream(fd, name), RomSizes::kGameBoy);
}

}  // namespace chromaforger
