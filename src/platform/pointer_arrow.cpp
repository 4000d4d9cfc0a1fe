#include "platform/pointer_arrow.h"

#include <array>
#include <cmath>

namespace chromaforger::platform {
namespace {

constexpr int kArrowSize = 16;

// The driver's screen mask (0: the pixel is drawn) and cursor mask (1: white).
constexpr std::array<std::uint16_t, kArrowSize> kScreenMask{
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x00FF, 0x30FF, 0xF87F, 0xF87F, 0xFCFF};
constexpr std::array<std::uint16_t, kArrowSize> kCursorMask{
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

bool Bit(std::uint16_t word, int column) { return ((word >> (kArrowSize - 1 - column)) & 1) != 0; }

int Cover(double pixel_size) { return static_cast<int>(std::ceil(kArrowSize * pixel_size)); }

void SetBit(std::vector<std::uint8_t>& bits, int width, int x, int y) {
  bits[static_cast<std::size_t>(y * (width / 8) + x / 8)] |=
      static_cast<std::uint8_t>(0x80 >> (x % 8));
}

}  // namespace

bool ArrowOpaque(int column, int row) { return !Bit(kScreenMask[row], column); }
bool ArrowWhite(int column, int row) { return Bit(kCursorMask[row], column); }

ArrowImage MakeArrowImage(double pixel_width, double pixel_height) {
  ArrowImage image;
  image.width = (Cover(pixel_width) + 7) / 8 * 8;
  image.height = Cover(pixel_height);
  const auto bytes = static_cast<std::size_t>(image.width / 8 * image.height);
  image.data.assign(bytes, 0);
  image.mask.assign(bytes, 0);
  for (int y = 0; y < image.height; ++y) {
    const int row = static_cast<int>(y / pixel_height);
    for (int x = 0; x < image.width; ++x) {
      const int column = static_cast<int>(x / pixel_width);
      if (row >= kArrowSize || column >= kArrowSize || !ArrowOpaque(column, row)) continue;
      SetBit(image.mask, image.width, x, y);
      if (!ArrowWhite(column, row)) SetBit(image.data, image.width, x, y);
    }
  }
  return image;
}

}  // namespace chromaforger::platform
