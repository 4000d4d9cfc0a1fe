#include "frontends/sdl/stale_wake_ups.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace chromaforger::platform {
namespace {

XErrorHandler default_handler = nullptr;

// The program itself sends no X events: a failed send is one of SDL's wake-ups.
int HandleXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return default_handler != nullptr ? default_handler(display, error) : 0;
}

}  // namespace

void IgnoreStaleWakeUps() {
  if (default_handler != nullptr) return;
  default_handler = XSetErrorHandler(HandleXError);
}

}  // namespace chromaforger::platform
