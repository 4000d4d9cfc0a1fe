#include "patch_work.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "ui/editor_screen.h"
#include "ui/patch_rom.h"

namespace chromaforger::bench {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr off_t kAreaOffset = 0x7F00;
constexpr std::size_t kAreaBytes = 210;

}  // namespace

std::vector<std::uint8_t> BenchRom(std::size_t size) {
  std::vector<std::uint8_t> rom(size);
  for (std::size_t i = 0; i < size; ++i) rom[i] = static_cast<std::uint8_t>(i * 31);
  std::fill(rom.begin() + kPaletteBlockOffset, rom.begin() + kPatchedAreaEnd, std::uint8_t{0xFF});
  rom[kEntryOpcodeOffset] = kJumpOpcode;
  return rom;
}

PatchCommand::PatchCommand() : platform_(files_) { DrawEditor(platform_); }

void PatchCommand::Run() { PatchRom(platform_, trap_, rom_name_, table_, loader_code_); }

bool RomPatched() {
  std::vector<std::uint8_t> flag(1);
  const auto file = platform::HostFileSystem().OpenForInput(kRomName);
  return file && file->SetPosition(kColorFlagOffset) && file->Read(flag) && flag[0] == kColorFlag;
}

std::optional<std::uint32_t> FloorPass(const char* path) {
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> chunk(kChunkSize);
  std::array<std::uint8_t, kAreaBytes> area{};
  std::uint32_t sum = 0;
  bool ok = true;
  for (off_t at = 0;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    sum = std::accumulate(chunk.begin(), chunk.begin() + got, sum);
    if (at <= kAreaOffset && at + got >= kAreaOffset + static_cast<off_t>(kAreaBytes)) {
      std::copy_n(chunk.begin() + (kAreaOffset - at), kAreaBytes, area.begin());
    }
    at += got;
  }
  ok = ok &&
       ::pwrite(fd, area.data(), area.size(), kAreaOffset) == static_cast<ssize_t>(area.size()) &&
       ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  return sum;
}

}  // namespace chromaforger::bench
