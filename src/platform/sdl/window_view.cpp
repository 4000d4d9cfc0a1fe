#include "platform/sdl/window_view.h"

#include <array>
#include <cstring>

#include "platform/pointer_arrow.h"

namespace chromaforger::platform {
namespace {

constexpr const char* kTitle = "Chromaforger";
// Room left for the title bar when the desktop is too small for the default size.
constexpr int kTitleBarAllowance = 48;
constexpr int kDefaultRefreshRate = 60;
constexpr Uint32 kOpaque = 0xFF000000;

PixelSize UsableDesktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {1 << 16, 1 << 16};
  return {usable.w, usable.h - kTitleBarAllowance};
}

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
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenWidth * 3 / 4);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  }
  if (renderer_ == nullptr || !CreateTextures()) {
    error = SDL_GetError();
    Close();
    return false;
  }
  return true;
}

bool WindowView::CreateTextures() {
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             kScreenWidth, kScreenHeight);
  if (frame_ == nullptr) return false;
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  Resize();
  return enlarged_ != nullptr;
}

void WindowView::Close() {
  if (pointer_ != nullptr) SDL_FreeCursor(pointer_);
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  pointer_ = nullptr;
  enlarged_ = nullptr;
  frame_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  factors_ = {};
}

void WindowView::Resize() {
  SDL_GetRendererOutputSize(renderer_, &output_.width, &output_.height);
  picture_ = FitPicture(output_);
  const PixelSize factors = PrescaleFactors(picture_);
  if (enlarged_ == nullptr || !(factors == factors_)) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth * factors.width, kScreenHeight * factors.height);
    if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    factors_ = factors;
  }
  RebuildPointer();
}

void WindowView::RebuildPointer() {
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  if (picture_.width <= 0 || output_.width <= 0 || output_.height <= 0) return;
  // The cursor is drawn in window units, which differ from output pixels on high-DPI screens.
  const double pixel_width =
      picture_.width * (double{1} * window_width / output_.width) / kScreenWidth;
  const double pixel_height =
      picture_.height * (double{1} * window_height / output_.height) / kScreenHeight;
  const ArrowImage image = MakeArrowImage(pixel_width, pixel_height);
  SDL_Cursor* pointer =
      SDL_CreateCursor(image.data.data(), image.mask.data(), image.width, image.height, 0, 0);
  if (pointer == nullptr) return;
  SDL_SetCursor(pointer);
  if (pointer_ != nullptr) SDL_FreeCursor(pointer_);
  pointer_ = pointer;
}

void WindowView::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowView::ShowPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void WindowView::UpdateFrame(const Screen& screen) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) return;
  const std::array<Uint32, 256> colors = ArgbColors(screen.palette());
  const auto& attributes = screen.pixels();
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colors[attributes[y * kScreenWidth + x]];
  }
  SDL_UnlockTexture(frame_);
}

void WindowView::Present(const Screen& screen) {
  if (picture_.width <= 0 || picture_.height <= 0) return;
  UpdateFrame(screen);
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  const SDL_Rect picture{picture_.x, picture_.y, picture_.width, picture_.height};
  SDL_RenderCopy(renderer_, enlarged_, nullptr, &picture);
  SDL_RenderPresent(renderer_);
}

ScreenPoint WindowView::PointOf(int window_x, int window_y) const {
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  if (window_width <= 0 || window_height <= 0) return {};
  // The middle of the window unit, in output pixels.
  const double x = (window_x + 0.5) * output_.width / window_width;
  const double y = (window_y + 0.5) * output_.height / window_height;
  return PointInPicture(picture_, x, y);
}

Uint32 WindowView::RefreshInterval() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  int rate = kDefaultRefreshRate;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    rate = mode.refresh_rate;
  }
  return static_cast<Uint32>((1000 + rate - 1) / rate);
}

}  // namespace chromaforger::platform
