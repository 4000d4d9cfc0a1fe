// chromaforger in a web page. The working folder is the page's, at /work in
// Emscripten's file system, kept in IndexedDB: with ASYNCIFY a file's flush
// returns once IndexedDB holds the folder, so a patch completes only when stored.
#include "app/chromaforger.h"
#include "frontends/web/web_platform.h"
#include "platform/files.h"

int main() {
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::WebPlatform platform(files);
  return chromaforger::RunChromaforger(platform);
}
