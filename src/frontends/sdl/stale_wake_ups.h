// SDL 2.26 on X11 wakes its own event wait with a message that it sends to a window of
// its choosing through a second connection to the X server. The server may take that
// message after the program has destroyed the window on the first connection, even
// though it was sent before; the error then surfaces when SDL closes down, where
// Xlib's default handler ends the program with exit code 1. The message was
// meaningless by then, so its error is too.
#pragma once

namespace chromaforger::platform {

// Lets X errors pass that a message sent to a window destroyed meanwhile causes, and
// leaves every other error to Xlib's default handler. Call before SDL opens its
// connections, which keep the handler they find.
void IgnoreStaleWakeUps();

}  // namespace chromaforger::platform
