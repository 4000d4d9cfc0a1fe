// Where a picture lies in its window: shown in its aspect, as large as fits, centred
// between black bars. The editor's 320 x 200 screen shows in 4:3 (pixels 1.2 times as
// tall as wide).
#pragma once

#include "platform/mouse_driver.h"
#include "platform/screen.h"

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

// The editor's screen: its pixels and the shape it shows in.
inline constexpr PixelSize kScreenPixels{kScreenWidth, kScreenHeight};
inline constexpr PixelSize kScreenAspect{4, 3};

// The window size at start: 960 x 720, or the largest 4:3 size that fits a smaller desktop.
PixelSize DefaultWindowSize(PixelSize desktop);

// The largest rectangle of the aspect (width : height) centred in an output of
// `output` pixels.
PixelRect FitPicture(PixelSize output, PixelSize aspect = kScreenAspect);

// Whole factors by which a picture of `pixels` is first enlarged without filtering,
// the smallest that reach the picture's size on each axis, so that the final,
// filtered step only shrinks and blends at most one pixel at each pixel's edge.
PixelSize PrescaleFactors(const PixelRect& picture, PixelSize pixels = kScreenPixels);

// Where a window showing `pixels` at a whole factor (at most `largest_factor`) goes
// beside the window at `editor` on the usable `desktop`: to its right at the largest
// factor that fits there, else to its left, else at factor 1 against the desktop's
// right edge; level with its top as far as the desktop allows.
PixelRect PlaceBeside(const PixelRect& editor, const PixelRect& desktop, PixelSize pixels,
                      int largest_factor);

// The screen point under a point of the output; outside the picture it lies off the screen.
ScreenPoint PointInPicture(const PixelRect& picture, double x, double y);

}  // namespace chromaforger::platform
