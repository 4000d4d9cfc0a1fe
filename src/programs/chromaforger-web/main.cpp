// chromaforger in a web page. The working folder is the page's, at /work in
// Emscripten's file system, kept in IndexedDB: with ASYNCIFY a file's flush
// returns once IndexedDB holds the folder, so a patch completes only when stored.
// The page passes the editor's command line: --shades when its "Follow the game's
// shades" box is ticked, and the ROM of the folder named in its address, which starts
// the editor as on the desktop while the page shows the game running beside it, fed
// the palettes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "frontends/web/page_calls.h"
#include "frontends/web/web_platform.h"
#include "platform/files.h"
#include "rom_image/palette_memory.h"

namespace {

namespace page = chromaforger::platform::page;

void FeedPreview(const chromaforger::PaletteTable& table) {
  const chromaforger::PaletteMemory memory = chromaforger::LoadedPalettes(table);
  std::array<std::uint8_t, 2 * chromaforger::kPaletteMemoryBytes> bytes{};
  std::copy(memory.bg.begin(), memory.bg.end(), bytes.begin());
  std::copy(memory.obj.begin(), memory.obj.end(), bytes.begin() + memory.bg.size());
  page::PalettesChanged(bytes);
}

// The start the page's arguments give (--shades, and a ROM name), its messages in the
// console; a ROM that cannot be read leaves the editor's usual start. No streams: the
// command line's own reader would bring the C++ streams into the page's program.
chromaforger::StartOptions StartOptionsFor(const std::vector<std::string>& arguments) {
  chromaforger::StartOptions options;
  const auto rom =
      std::find_if(arguments.begin(), arguments.end(),
                   [](const std::string& argument) { return !argument.starts_with("-"); });
  if (rom != arguments.end()) {
    auto start = chromaforger::StartWithRom(*rom);
    if (auto* rom_start = std::get_if<chromaforger::RomStart>(&start)) {
      if (rom_start->note) page::WriteConsole(*rom_start->note + "\n");
      options = std::move(rom_start->options);
    } else {
      page::WriteConsole(*rom + ": " + std::get<std::string>(start) + "\n");
    }
  }
  if (std::find(arguments.begin(), arguments.end(), "--shades") != arguments.end()) {
    options.shades = true;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  chromaforger::StartOptions options = StartOptionsFor({argv + 1, argv + argc});
  if (!options.rom_path.empty()) {
    page::OpenPreview(std::filesystem::path(options.rom_path).filename().string(),
                      options.rom_bytes);
  }
  // The page feeds a preview it opens later, too: it is told the palettes from the start.
  options.on_palette_change = FeedPreview;
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::WebPlatform platform(files);
  return chromaforger::RunChromaforger(platform, options);
}
