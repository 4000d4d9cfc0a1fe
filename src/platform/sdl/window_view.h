// The window that shows the screen: the 320 x 200 picture in 4:3, sharp at any
// size, letterboxed in black, with the driver's arrow as the pointer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/picture_layout.h"
#include "platform/screen.h"

namespace chromaforger::platform {

class WindowView {
 public:
  WindowView() = default;
  ~WindowView() { Close(); }
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  // Opens the window; on failure gives SDL's reason.
  bool Open(std::string& error);
  void Close();
  bool is_open() const { return window_ != nullptr; }

  // After a size change: the layout, the enlarged picture and the pointer follow.
  void Resize();
  void ToggleFullscreen();
  void ShowPointer(bool visible);

  // Draws the screen and shows it.
  void Present(const Screen& screen);

  // The screen point under a point given in window coordinates.
  ScreenPoint PointOf(int window_x, int window_y) const;
  Uint32 id() const { return SDL_GetWindowID(window_); }

  // How long one display refresh takes, in milliseconds, rounded up.
  Uint32 RefreshInterval() const;

 private:
  bool CreateTextures();
  void UpdateFrame(const Screen& screen);
  void RebuildPointer();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // The screen at its own size, and enlarged by whole factors.
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;
  SDL_Cursor* pointer_ = nullptr;
  PixelSize output_;
  PixelRect picture_;
  PixelSize factors_;
};

}  // namespace chromaforger::platform
