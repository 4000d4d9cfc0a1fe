/*
 * Shows a picture of fixed size in a resizable window by way of two textures: frame_ takes the
 * caller's pixels and enlarged_ holds them scaled up by whole factors. Open makes the window, the
 * renderer and the textures in that order, and undoes it all through Close when a step fails.
 * Resize sets the layout that Present draws with, so it has to run after each size change.
 */
#include "frontends/sdl/picture_window.h"

#include "frontends/sdl/renderer_choice.h"

namespace chromaforger::platform {
namespace {

constexpr int kDefaultRefreshRate = 60;

}  // namespace

bool PictureWindow::Open(const std::string& title, const PixelRect& place, PixelSize minimum,
                         std::string& error) {
  window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, minimum.width, minimum.height);
    renderer_ = CreateRenderer(window_, SDL_RENDERER_TARGETTEXTURE);
  }
  // A failed window leaves renderer_ null as well, so this test covers both.
  if (renderer_ == nullptr || !CreateTextures()) {
    // Copied before Close, whose own SDL calls could replace the message.
    error = SDL_GetError();
    Close();
    return false;
  }
  return true;
}

bool PictureWindow::CreateTextures() {
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             shape_.pixels.width, shape_.pixels.height);
  if (frame_ == nullptr) return false;
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  Resize();
  return enlarged_ != nullptr;
}

// Goes from the textures to the renderer to the window, as each needs the next one alive. Clearing
// the pointers lets the destructor run after an explicit Close and find nothing to free.
void PictureWindow::Close() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  enlarged_ = nullptr;
  frame_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  factors_ = {};
}

void PictureWindow::Resize() {
  SDL_GetRendererOutputSize(renderer_, &output_.width, &output_.height);
  picture_ = FitPicture(output_, shape_.aspect);
  const PixelSize factors = PrescaleFactors(picture_, shape_.pixels);
  // While the whole factors stay the same only the layout changes and the texture is kept. The
  // null test covers the first call and a retry after a failed creation.
  if (enlarged_ != nullptr && factors == factors_) return;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                        shape_.pixels.width * factors.width, shape_.pixels.height * factors.height);
  if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  factors_ = factors;
}

void PictureWindow::ToggleFullscreen() {
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test also recognises the mode set
  // below.
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void PictureWindow::Present(const RowFill& fill) {
  if (picture_.width <= 0 || picture_.height <= 0) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < shape_.pixels.height; ++y) {
    // pitch counts bytes and may be more than width * 4, so the step is taken on a byte pointer.
    fill(y, reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch));
  }
  SDL_UnlockTexture(frame_);
  // The first copy goes into enlarged_, unfiltered because frame_ scales by nearest. The target
  // must return to the window before the clear, which paints the black bars, and before the
  // filtered copy.
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  const SDL_Rect picture{picture_.x, picture_.y, picture_.width, picture_.height};
  SDL_RenderCopy(renderer_, enlarged_, nullptr, &picture);
  SDL_RenderPresent(renderer_);
}

Uint32 PictureWindow::RefreshInterval() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  int rate = kDefaultRefreshRate;
  // SDL gives a rate of 0 when it does not know it, which would divide by zero below.
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    rate = mode.refresh_rate;
  }
  // Rounds up: 60 Hz gives 1059 / 60 = 17 ms, where plain division would give 16.
  return static_cast<Uint32>((1000 + rate - 1) / rate);
}

}  // namespace chromaforger::platform
