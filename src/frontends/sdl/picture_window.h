// A window that shows a picture of a fixed number of pixels in its own aspect, as
// large as fits between black bars and sharp at any size: enlarged by whole factors
// without filtering first, then fitted with filtering, which blends at most one pixel
// at each pixel's edge.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "platform/picture_layout.h"

namespace chromaforger::platform {

struct PictureShape {
  PixelSize pixels;  // the picture's own size
  PixelSize aspect;  // width : height as it is shown
};

class PictureWindow {
 public:
  explicit PictureWindow(PictureShape shape) : shape_(shape) {}
  ~PictureWindow() { Close(); }
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // Opens a resizable window at `place` on the desktop (SDL_WINDOWPOS_CENTERED centres
  // it), no smaller than `minimum`; on failure gives SDL's reason.
  bool Open(const std::string& title, const PixelRect& place, PixelSize minimum,
            std::string& error);
  void Close();
  bool is_open() const { return window_ != nullptr; }

  // After a size change: the layout and the enlarged picture follow.
  void Resize();
  void ToggleFullscreen();

  // Has `fill(y, row)` write the 0xAARRGGBB pixels of each row y, then shows the picture.
  using RowFill = std::function<void(int y, Uint32* row)>;
  void Present(const RowFill& fill);

  SDL_Window* window() const { return window_; }
  Uint32 id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }
  // Where the picture lies in the renderer's output, and the output's size, in pixels.
  const PixelRect& picture() const { return picture_; }
  const PixelSize& output() const { return output_; }
  // How long one display refresh takes, in milliseconds, rounded up.
  Uint32 RefreshInterval() const;

 private:
  bool CreateTextures();

  PictureShape shape_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The picture at its own size, and enlarged by whole factors.
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;
  PixelSize output_;
  PixelRect picture_;
  PixelSize factors_;
};

}  // namespace chromaforger::platform
