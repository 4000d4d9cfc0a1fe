// Where the 320 x 200 picture lies in the window: shown in 4:3 (pixels 1.2 times
// as tall as wide), as large as fits, centred between black bars.
#pragma once

#include "platform/mouse_driver.h"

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

// The screen point under a point of the output; outside the picture it lies off the screen.
ScreenPoint PointInPicture(const PixelRect& picture, double x, double y);

}  // namespace chromaforger::platform
