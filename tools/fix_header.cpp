// Build-time tool: turns the assembled demo image into a cartridge file.
//
//   fix_header IN OUT [CART_TYPE ROM_SIZE_CODE]
//
// With a cartridge type and ROM size code (0x0147, 0x0148) it writes them and pads
// the file with 0xFF to 32 KiB << code. It then fills in the header checksum
// (0x014D) and the global checksum (0x014E-0x014F), and refuses an image that
// holds anything but filler in the area the ROM patch writes (0x7F00-0x7FCB). The checksums
// are the program's own; the tests check them with code of their own.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "rom_image/rom_image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kBankPair = 0x8000;
constexpr std::size_t kCartType = 0x0147;
constexpr std::size_t kRomSize = 0x0148;

int Fail(const std::string& message) {
  std::cerr << "fix_header: " << message << '\n';
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    return Fail("usage: fix_header IN OUT [CART_TYPE ROM_SIZE_CODE]");
  }
  std::ifstream in(argv[1], std::ios::binary);
  Bytes rom{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (rom.size() != kBankPair) {
    return Fail(std::string("expected a 32 KiB image in ") + argv[1]);
  }
  if (!chromaforger::PatchAreaHoldsFiller(rom)) {
    return Fail("0x7F00-0x7FCB must hold only filler (all 0x00 or all 0xFF) for the ROM patch");
  }
  if (argc == 5) {
    const auto size_code = std::stoul(argv[4], nullptr, 0);
    if (size_code > 8) {
      return Fail("ROM size code out of range");
    }
    rom[kCartType] = static_cast<std::uint8_t>(std::stoul(argv[3], nullptr, 0));
    rom[kRomSize] = static_cast<std::uint8_t>(size_code);
    rom.resize(kBankPair << size_code, 0xFF);
  }
  chromaforger::SetChecksums(rom);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
  return out ? EXIT_SUCCESS : Fail(std::string("cannot write ") + argv[2]);
}
