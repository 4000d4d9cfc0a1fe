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

struct SidePlacement {
  PixelRect editor;  // the editor's window, moved only as far as room for the other needs
  PixelRect side;
  friend bool operator==(const SidePlacement&, const SidePlacement&) = default;
};

// Where a window showing `pixels` at a whole factor (at most `largest_factor`) goes
// beside the editor's window at `editor` on the usable `desktop`, both on the desktop:
// at the largest factor at which the two fit side by side, or one below the other
// where that gives a larger one. To the editor's right (below it), else to its left
// (above it), else to its right (below it) with the editor moved aside as far as
// needed; level with the editor's top (left edge) as far as the desktop allows. Where
// they fit neither way, at factor 1 against the desktop's right edge, over the editor.
SidePlacement PlaceBeside(const PixelRect& editor, const PixelRect& desktop, PixelSize pixels,
                          int largest_factor);

// The screen point under a point of the output; outside the picture it lies off the screen.
ScreenPoint PointInPicture(const PixelRect& picture, double x, double y);

}  // namespace chromaforger::platform
