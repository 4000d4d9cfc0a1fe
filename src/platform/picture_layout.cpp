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
  const Span editor_x{editor.x, editor.width};
  const Span editor_y{editor.y, editor.height};
  const Span desktop_x{desktop.x, desktop.width};
  const Span desktop_y{desktop.y, desktop.height};
  const int beside = std::min({largest_factor, (desktop.width - editor.width) / pixels.width,
                               desktop.height / pixels.height});
  const int below = std::min({largest_factor, desktop.width / pixels.width,
                              (desktop.height - editor.height) / pixels.height});
  SidePlacement placement{editor, {}};
  PixelRect& side = placement.side;
  if (beside >= 1 && beside >= below) {
    side.width = pixels.width * beside;
    side.height = pixels.height * beside;
    const auto [side_x, moved_x] = NextTo(editor_x, desktop_x, side.width);
    side.x = side_x;
    placement.editor.x = moved_x;
    side.y = Level(editor.y, desktop_y, side.height);
  } else if (below >= 1) {
    side.width = pixels.width * below;
    side.height = pixels.height * below;
    const auto [side_y, moved_y] = NextTo(editor_y, desktop_y, side.height);
    side.y = side_y;
    placement.editor.y = moved_y;
    side.x = Level(editor.x, desktop_x, side.width);
  } else {
    side = {desktop.x + desktop.width - pixels.width, Level(editor.y, desktop_y, pixels.height),
            pixels.width, pixels.height};
  }
  return placement;
}

ScreenPoint PointInPicture(const PixelRect& picture, double x, double y) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  return {(x - picture.x) * kScreenWidth / picture.width,
          (y - picture.y) * kScreenHeight / picture.height};
}

}  // namespace chromaforger::platform
