/*
 * Shows the program's screen in the editor's window and turns window positions back into screen
 * points. Three units meet here: window units, in which SDL reports the mouse and the window's
 * size, output pixels, in which the picture is laid out, and the screen's own pixels. Open comes
 * first, since the other methods use its window. The mouse cursor is an arrow scaled to the
 * picture, so it is rebuilt on opening and after each resize.
 */
#include "frontends/sdl/window_view.h"

#include <array>

#include "platform/pointer_arrow.h"

namespace chromaforger::platform {
namespace {

constexpr const char* kTitle = "Chromaforger";
// Room left for the title bar when the desktop is too small for the default size.
constexpr int kTitleBarAllowance = 48;
constexpr Uint32 kOpaque = 0xFF000000;

PixelSize UsableDesktop() {
  SDL_Rect usable{};
  // A desktop of 65536 by 65536 stands for an unknown one, so that its size sets no practical
  // limit.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {1 << 16, 1 << 16};
  return {usable.w, usable.h - kTitleBarAllowance};
}

// Converts the palette once for each painted frame, leaving Present a single lookup per pixel.
std::array<Uint32, 256> ArgbColors(const std::array<Rgb6, 256>& palette) {
  std::array<Uint32, 256> colors{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const Rgb6& rgb = palette[i];
    colors[i] = kOpaque | Uint32{WidenComponent(rgb.red)} << 16 |
                Uint32{WidenComponent(rgb.green)} << 8 | Uint32{WidenComponent(rgb.blue)};
  }
  return colors;
}

}  // namespace

bool WindowView::Open(std::string& error) {
  const PixelSize size = DefaultWindowSize(UsableDesktop());
  const PixelRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height};
  // The height comes from the width at four to three, not from kScreenHeight, so screen pixels
  // need not be square.
  if (!picture_.Open(kTitle, place, {kScreenWidth, kScreenWidth * 3 / 4}, error)) return false;
  RebuildPointer();
  return true;
}

void WindowView::Close() {
  if (pointer_ != nullptr) SDL_FreeCursor(pointer_);
  pointer_ = nullptr;
  picture_.Close();
}

void WindowView::Resize() {
  picture_.Resize();
  RebuildPointer();
}

void WindowView::RebuildPointer() {
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(picture_.window(), &window_width, &window_height);
  const PixelRect& picture = picture_.picture();
  const PixelSize& output = picture_.output();
  // A picture or output without size would divide by zero below or give an arrow of no size; the
  // old cursor stays.
  if (picture.width <= 0 || output.width <= 0 || output.height <= 0) return;
  // The cursor is drawn in window units, which differ from output pixels on high-DPI screens.
  const double pixel_width =
      picture.width * (double{1} * window_width / output.width) / kScreenWidth;
  const double pixel_height =
      picture.height * (double{1} * window_height / output.height) / kScreenHeight;
  // A picture 1280 pixels wide, in an output as wide but a window of 640 units, covers 640 units,
  // which are shared among kScreenWidth columns.
  const ArrowImage image = MakeArrowImage(pixel_width, pixel_height);
  SDL_Cursor* pointer =
      SDL_CreateCursor(image.data.data(), image.mask.data(), image.width, image.height, 0, 0);
  if (pointer == nullptr) return;
  // The new cursor is set before the old one is freed, so the cursor in use is not pulled away. If
  // creation failed, the old one is still there.
  SDL_SetCursor(pointer);
  if (pointer_ != nullptr) SDL_FreeCursor(pointer_);
  pointer_ = pointer;
}

void WindowView::ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void WindowView::TakeFocus() {
  SDL_RaiseWindow(picture_.window());
  // Without a window manager, raising gives no keyboard focus.
  SDL_SetWindowInputFocus(picture_.window());
}

PixelRect WindowView::Place() const {
  PixelRect place;
  SDL_GetWindowPosition(picture_.window(), &place.x, &place.y);
  SDL_GetWindowSize(picture_.window(), &place.width, &place.height);
  return place;
}

// Only the position is applied; the size in `place` is ignored.
void WindowView::MoveTo(const PixelRect& place) {
  SDL_SetWindowPosition(picture_.window(), place.x, place.y);
}

void WindowView::Present(const Screen& screen) {
  const std::array<Uint32, 256> colors = ArgbColors(screen.palette());
  const auto& attributes = screen.pixels();
  picture_.Present([&](int y, Uint32* row) {
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colors[attributes[y * kScreenWidth + x]];
  });
}

ScreenPoint WindowView::PointOf(int window_x, int window_y) const {
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(picture_.window(), &window_width, &window_height);
  if (window_width <= 0 || window_height <= 0) return {};
  // The middle of the window unit, in output pixels.
  const PixelSize& output = picture_.output();
  // With 640 units over 1280 pixels, unit 10 covers pixels 20 and 21, and 10.5 * 1280 / 640 = 21
  // is the border between them.
  const double x = (window_x + 0.5) * output.width / window_width;
  const double y = (window_y + 0.5) * output.height / window_height;
  return PointInPicture(picture_.picture(), x, y);
}

}  // namespace chromaforger::platform
