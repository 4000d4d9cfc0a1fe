// The mouse driver's default graphics pointer: the arrow, white with a black
// outline, 16 x 16 screen pixels with its hot spot at the tip.
#pragma once

#include <cstdint>
#include <vector>

namespace chromaforger::platform {

// A pointer image as cursor masks take it (SDL_CreateCursor's format): one bit per window pixel,
// rows of width / 8 bytes, most significant bit first.
struct ArrowImage {
  int width = 0;  // a multiple of 8
  int height = 0;
  std::vector<std::uint8_t> data;  // 1: black where the mask is set
  std::vector<std::uint8_t> mask;  // 1: the pixel is drawn
};

// The arrow drawn with each screen pixel `pixel_width` x `pixel_height` window
// pixels large, so that it is as large as on the PC's monitor.
ArrowImage MakeArrowImage(double pixel_width, double pixel_height);

// Whether a pixel of the 16 x 16 arrow is drawn, and whether it is white.
bool ArrowOpaque(int column, int row);
bool ArrowWhite(int column, int row);

}  // namespace chromaforger::platform
