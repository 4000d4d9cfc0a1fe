// Where the 320 x 200 picture lies in the window: shown in 4:3 (pixels 1.2 times
// as tall as wide), as large as fits, centred between black bars.
#pragma once

#include <cstdint>

namespace chromaforger::platform {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The window size at start: 960 x 720, or the largest 4:3 size that fits a smaller desktop.
PixelSize DefaultWindowSize(PixelSize desktop);

// The largest 4:3 rectangle centred in an output of `output` pixels.
PixelRect FitPicture(PixelSize output);

// Whole factors by which the screen is first enlarged without filtering, the
// smallest that reach the picture's size on each axis, so that the final, filtered
// step only shrinks and blends at most one pixel at each screen pixel's edge.
PixelSize PrescaleFactors(const PixelRect& picture);

// The mouse driver's reading of a point of the output: horizontal 0-639, twice
// the pixel column, vertical 0-199; a point outside the picture reads as its edge.
struct DriverPosition {
  std::int16_t horizontal = 320;
  std::int16_t vertical = 100;
  friend bool operator==(const DriverPosition&, const DriverPosition&) = default;
};
DriverPosition PositionInPicture(const PixelRect& picture, double x, double y);

}  // namespace chromaforger::platform
