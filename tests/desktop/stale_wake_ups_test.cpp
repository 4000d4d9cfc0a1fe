// The X error handler of the desktop backend, in a child process on a private X
// display: a message sent to a window that is gone passes, as SDL's late wake-ups
// must; every other error still ends the program as Xlib's own handler does.
#include "frontends/sdl/stale_wake_ups.h"

#include <gtest/gtest.h>

// Xlib too, after GoogleTest, whose names its macros would hit.
#include "desktop/x_session.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {
namespace {

enum class Mistake { kSendToAWindowThatIsGone, kAskAboutAWindowThatIsGone };

// The child's exit code after the mistake.
int ExitCodeAfter(const VirtualDisplay& display, Mistake mistake) {
  return RunInChild([&] {
    XSetErrorHandler(nullptr);  // Xlib's own, as a program starts with
    platform::IgnoreStaleWakeUps();
    Display* connection = XOpenDisplay(display.name().c_str());
    if (connection == nullptr) return 2;
    const Window gone =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(connection, gone);
    if (mistake == Mistake::kSendToAWindowThatIsGone) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.format = 8;
      XSendEvent(connection, gone, False, NoEventMask, &event);
    } else {
      XWindowAttributes attributes{};
      XGetWindowAttributes(connection, gone, &attributes);
    }
    XSync(connection, False);
    XCloseDisplay(connection);
    return 0;
  });
}

TEST(StaleWakeUpsTest, ASendToAWindowThatIsGonePassesAndOtherErrorsEndTheProgram) {
  VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  EXPECT_EQ(ExitCodeAfter(display, Mistake::kSendToAWindowThatIsGone), 0);
  EXPECT_EQ(ExitCodeAfter(display, Mistake::kAskAboutAWindowThatIsGone), 1);
}

}  // namespace
}  // namespace chromaforger::test_support
