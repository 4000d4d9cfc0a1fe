#include "platform/picture_layout.h"

#include <algorithm>
#include <utility>

namespace chromaforger::platform {
namespace {

constexpr PixelSize kDefaultWindow{960, 720};

// A window's extent along one axis of the desktop.
struct Span {
  int start;
  int length;
  int end() const { return start + length; }
};

// Where a window `length` long starts next to `editor` on `desktop` along one axis, and
// where the editor then starts: after it, else before it, else after it with the editor
// moved back as far as that needs.
std::pair<int, int> NextTo(Span editor, Span desktop, int length) {
  if (desktop.end() - editor.end() >= length) return {editor.end(), editor.start};
  if (editor.start - desktop.start >= length) return {editor.start - length, editor.start};
  const int moved = desktop.end() - length - editor.length;
  return {moved + editor.length, moved};
}

// Level with `start` as far as the desktop allows a window `length` long.
int Level(int start, Span desktop, int length) {
  return std::max(desktop.start, std::min(start, desktop.end() - length));
}

// One axis of the desktop: across (x, width) or down (y, height).
struct Axis {
  int PixelRect::*start;
  int PixelRect::*length;
};
constexpr Axis kAcross{&PixelRect::x, &PixelRect::width};
constexpr Axis kDown{&PixelRect::y, &PixelRect::height};

Span SpanOf(const PixelRect& rect, Axis axis) { return {rect.*axis.start, rect.*axis.length}; }

// A window of `size` next to the editor along one axis, level with it along the other.
SidePlacement PlaceAlong(Axis along, Axis level, const PixelRect& editor, const PixelRect& desktop,
                         PixelSize size) {
  SidePlacement placement{editor, {0, 0, size.width, size.height}};
  PixelRect& side = placement.side;
  const auto [side_start, editor_start] =
      NextTo(SpanOf(editor, along), SpanOf(desktop, along), side.*along.length);
  side.*along.start = side_start;
  placement.editor.*along.start = editor_start;
  side.*level.start = Level(editor.*level.start, SpanOf(desktop, level), side.*level.length);
  return placement;
}

}  // namespace

PixelSize DefaultWindowSize(PixelSize desktop) {
  if (desktop.width >= kDefaultWindow.width && desktop.height >= kDefaultWindow.height) {
    return kDefaultWindow;
  }
  const PixelRect fitted = FitPicture(desktop);
  return {fitted.width, fitted.height};
}

PixelRect FitPicture(PixelSize output, PixelSize aspect) {
  // Rounded down so the picture never spills over.
  const int width = std::min(output.width, output.height * aspect.width / aspect.height);
  const int height = std::min(output.height, width * aspect.height / aspect.width);
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

PixelSize PrescaleFactors(const PixelRect& picture, PixelSize pixels) {
  const auto factor = [](int length, int count) {
    return std::max(1, (length + count - 1) / count);
  };
  return {factor(picture.width, pixels.width), factor(picture.height, pixels.height)};
}

SidePlacement PlaceBeside(const PixelRect& editor, const PixelRect& desktop, PixelSize pixels,
                          int largest_factor) {
  const int beside = std::min({largest_factor, (desktop.width - editor.width) / pixels.width,
                               desktop.height / pixels.height});
  const int below = std::min({largest_factor, desktop.width / pixels.width,
                              (desktop.height - editor.height) / pixels.height});
  if (beside >= 1 && beside >= below) {
    return PlaceAlong(kAcross, kDown, editor, desktop,
                      {pixels.width * beside, pixels.height * beside});
  }
  if (below >= 1) {
    return PlaceAlong(kDown, kAcross, editor, desktop,
                      {pixels.width * below, pixels.height * below});
  }
  const PixelRect side{desktop.x + desktop.width - pixels.width,
                       Level(editor.y, SpanOf(desktop, kDown), pixels.height), pixels.width,
                       pixels.height};
  return {editor, side};
}

ScreenPoint PointInPicture(const PixelRect& picture, double x, double y) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  return {(x - picture.x) * kScreenWidth / picture.width,
          (y - picture.y) * kScreenHeight / picture.height};
}

}  // namespace chromaforger::platform
