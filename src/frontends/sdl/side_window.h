// Another window that the desktop backend serves beside the editor's, on the
// editor's thread: it gets every event bound for its own window and none of the
// editor's, and its Tick runs when its deadline comes, inside the backend's waits.
// The backend knows nothing else of it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/picture_layout.h"

namespace chromaforger::platform {

class SideWindow {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~SideWindow() = default;

  // Opens the window beside the editor's, which lies at `editor` on the desktop, and
  // may move `editor` to make room, where the backend then moves the editor's window;
  // on failure says why in `error`, and the editor goes on without it.
  virtual bool Open(PixelRect& editor, std::string& error) = 0;
  // Destroys the window. The backend calls it only once no other thread can send
  // SDL's wake-ups any more, so closing the window itself must only hide it.
  virtual void Close() = 0;
  // The id of its window while it has one, else 0.
  virtual Uint32 WindowId() const = 0;
  // A key, text, mouse or window event of its window.
  virtual void HandleEvent(const SDL_Event& event) = 0;
  // When Tick is due next; nullopt while nothing is, and then the backend's waits
  // need no timeout for it.
  virtual std::optional<Clock::time_point> Deadline() const = 0;
  virtual void Tick(Clock::time_point now) = 0;
};

}  // namespace chromaforger::platform
