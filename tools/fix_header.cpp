// Build-time tool: turns the assembled demo image into a cartridge file.
//
//   fix_header IN OUT [CART_TYPE ROM_SIZE_CODE]
//
// It writes the logo the boot ROM checks (0x0104-0x0133), without which a Game Boy
// refuses the cartridge. With a cartridge type and ROM size code (0x0147, 0x0148) it
// writes them and pads the file with 0xFF to 32 KiB << code. It then fills in the header checksum
// (0x014D) and the global checksum (0x014E-0x014F), and refuses an image that
// holds anything but filler in the area the ROM patch writes (0x7F00-0x7FCB). The checksums
// are the program's own; the tests check them with code of their own.
#include <algorithm>
#include <array>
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
constexpr std::size_t kLogo = 0x0104;
// The Nintendo logo as the boot ROM compares it (Pan Docs, "The Cartridge Header").
constexpr std::array<std::uint8_t, 48> kLogoBytes = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};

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
  std::copy(kLogoBytes.begin(), kLogoBytes.end(), rom.begin() + kLogo);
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
