#include "frontends/web/rgba.h"

#include <array>
#include <cstring>

namespace chromaforger::platform {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr std::uint8_t kOpaque = 255;

bool BitAt(const std::vector<std::uint8_t>& bits, int width, int x, int y) {
  return (bits[static_cast<std::size_t>(y * (width / 8) + x / 8)] & (0x80 >> (x % 8))) != 0;
}

}  // namespace

void ScreenToRgba(const Screen& screen, std::vector<std::uint8_t>& rgba) {
  std::array<Rgba, 256> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Rgb6& rgb = screen.palette()[i];
    colors[i] = {WidenComponent(rgb.red), WidenComponent(rgb.green), WidenComponent(rgb.blue),
                 kOpaque};
  }
  const auto& attributes = screen.pixels();
  rgba.resize(attributes.size() * 4);
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    std::memcpy(&rgba[i * 4], colors[attributes[i]].data(), 4);
  }
}

std::vector<std::uint8_t> ArrowRgba(const ArrowImage& arrow) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(arrow.width * arrow.height) * 4, 0);
  for (int y = 0; y < arrow.height; ++y) {
    for (int x = 0; x < arrow.width; ++x) {
      if (!BitAt(arrow.mask, arrow.width, x, y)) continue;
      const std::uint8_t shade = BitAt(arrow.data, arrow.width, x, y) ? 0 : 255;
      const Rgba pixel{shade, shade, shade, kOpaque};
      std::memcpy(&rgba[static_cast<std::size_t>(y * arrow.width + x) * 4], pixel.data(), 4);
    }
  }
  return rgba;
}

}  // namespace chromaforger::platform
