// chromaforger: the editor on the desktop, in a window of its own, and with a ROM
// named, the game running beside it in a live preview window.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "platform/files.h"
#include "platform/sdl/preview/preview_window.h"
#include "platform/sdl/sdl_platform.h"
#include "preview/game_preview.h"
#include "rom/rom_argument.h"

namespace {

// Starts the ROM named on the command line in `game` from a copy of its bytes; when
// the emulator cannot run it, says why and the editor goes on without a preview.
bool StartGame(const chromaforger::StartOptions& options, chromaforger::GamePreview& game) {
  if (options.rom_path.empty()) return false;
  auto rom = chromaforger::ReadRomArgument(options.rom_path);
  std::optional<std::string> problem;
  if (auto* error = std::get_if<std::string>(&rom)) {
    problem = *error;
  } else {
    problem = game.Load(std::get<std::vector<std::uint8_t>>(rom), options.palette_table);
  }
  if (problem)
    std::cerr << "chromaforger: no live preview of " << options.rom_path << ": " << *problem
              << "\n";
  return !problem;
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before the window opens.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto start =
      chromaforger::ReadCommandLine(arguments, chromaforger::kEditorUsage, std::cout, std::cerr);
  if (const int* exit_code = std::get_if<int>(&start)) return *exit_code;
  auto& options = std::get<chromaforger::StartOptions>(start);
  chromaforger::GamePreview game;
  std::optional<chromaforger::platform::PreviewWindow> preview;
  if (StartGame(options, game)) {
    preview.emplace(game, std::filesystem::path(options.rom_path).filename().string());
    options.on_palette_change = [&game](const chromaforger::PaletteTable& table) {
      game.SetPalettes(table);
    };
  }
  chromaforger::platform::IgnoreFileSizeSignal();
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::SdlPlatform platform(files);
  if (preview) platform.AddSideWindow(*preview);
  return chromaforger::RunChromaforger(platform, options);
}
