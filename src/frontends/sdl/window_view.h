// The window that shows the screen: the 320 x 200 picture in 4:3, sharp at any
// size, letterboxed in black, with the driver's arrow as the pointer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "frontends/sdl/picture_window.h"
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
  bool is_open() const { return picture_.is_open(); }

  // After a size change: the layout, the enlarged picture and the pointer follow.
  void Resize();
  void ToggleFullscreen() { picture_.ToggleFullscreen(); }
  void ShowPointer(bool visible);
  // Gives the keyboard back to this window, after another one opened and took it.
  void TakeFocus();

  // Draws the screen and shows it.
  void Present(const Screen& screen);

  // The screen point under a point given in window coordinates.
  ScreenPoint PointOf(int window_x, int window_y) const;
  Uint32 id() const { return picture_.id(); }
  // Where the window lies on the desktop.
  PixelRect Place() const;
  // Moves the window to `place`, its size as it is.
  void MoveTo(const PixelRect& place);

  // How long one display refresh takes, in milliseconds, rounded up.
  Uint32 RefreshInterval() const { return picture_.RefreshInterval(); }

 private:
  void RebuildPointer();

  PictureWindow picture_{{kScreenPixels, kScreenAspect}};
  SDL_Cursor* pointer_ = nullptr;
};

}  // namespace chromaforger::platform
