#include "rom/rom_argument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace chromaforger {
namespace {

std::string Unreadable(const std::string& path) {
  return path + ": cannot be read (" + std::generic_category().message(errno) + ")";
}

// Closes the file on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Fills `bytes` up to the end of the file and cuts it there; false on a read error.
bool ReadAll(int fd, std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

}  // namespace

std::variant<std::vector<std::uint8_t>, std::string> ReadRomArgument(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from holding up the open; the type test refuses it.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return errno == ENOENT ? path + ": no such file" : Unreadable(path);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return Unreadable(path);
  if (!S_ISREG(status.st_mode)) return path + ": not a regular file";
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
  if (!ReadAll(file.get(), bytes)) return Unreadable(path);
  if (bytes.size() < kCartridgeHeaderEnd) {
    return path + ": " + std::to_string(bytes.size()) +
           " bytes, shorter than a cartridge header (" + std::to_string(kCartridgeHeaderEnd) +
           " bytes)";
  }
  return bytes;
}

}  // namespace chromaforger
