// chromaforger: the editor on the desktop, in a window of its own.
#include "app/chromaforger.h"
#include "platform/files.h"
#include "platform/sdl/sdl_platform.h"

int main() {
  chromaforger::platform::IgnoreFileSizeSignal();
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::SdlPlatform platform(files);
  return chromaforger::RunChromaforger(platform);
}
