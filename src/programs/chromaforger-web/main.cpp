// chromaforger in a web page. The working folder is the page's, at /work in
// Emscripten's file system, kept in IndexedDB: with ASYNCIFY a file's flush
// returns once IndexedDB holds the folder, so a patch completes only when stored.
// The page passes --shades when its "Follow the game's shades" box is ticked, and
// the ROM its Open names, which starts the editor as the desktop's command line
// does; what there is to say about it goes to the page's console. (C++ streams
// would double the module's size.)
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "frontends/web/web_platform.h"
#include "platform/files.h"

namespace {

// The start with the ROM `path`, or the exit code after its message.
std::variant<chromaforger::StartOptions, int> StartWith(chromaforger::platform::Platform& platform,
                                                        const std::string& path) {
  const std::string program = std::string(chromaforger::kEditorUsage.name) + ": ";
  auto start = chromaforger::StartWithRom(path);
  if (const auto* error = std::get_if<std::string>(&start)) {
    platform.PrintLine(program + *error);
    return chromaforger::kCommandLineExit;
  }
  auto& rom_start = std::get<chromaforger::RomStart>(start);
  if (rom_start.note) platform.PrintLine(program + *rom_start.note);
  return std::move(rom_start.options);
}

}  // namespace

int main(int argc, char** argv) {
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::WebPlatform platform(files);
  bool shades = false;
  std::optional<std::string> rom;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--shades") {
      shades = true;
    } else {
      rom = argv[i];
    }
  }
  auto start = rom ? StartWith(platform, *rom) : chromaforger::StartOptions{};
  if (const int* exit_code = std::get_if<int>(&start)) {
    platform.EndProgram(*exit_code);
    return *exit_code;
  }
  auto& options = std::get<chromaforger::StartOptions>(start);
  options.shades = options.shades || shades;
  return chromaforger::RunChromaforger(platform, options);
}
