// chromaforger in a web page. The working folder is the page's, at /work in
// Emscripten's file system, kept in IndexedDB: with ASYNCIFY a file's flush
// returns once IndexedDB holds the folder, so a patch completes only when stored.
// The page passes --shades when its "Follow the game's shades" box is ticked.
#include <string_view>

#include "app/chromaforger.h"
#include "frontends/web/web_platform.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::WebPlatform platform(files);
  chromaforger::StartOptions options;
  options.shades = argc > 1 && std::string_view(argv[1]) == "--shades";
  return chromaforger::RunChromaforger(platform, options);
}
