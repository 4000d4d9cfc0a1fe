// chromaforger: the editor on the desktop, in a window of its own, and with a ROM
// named, the game running beside it in a live preview window.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "frontends/sdl/preview/preview_window.h"
#include "frontends/sdl/sdl_platform.h"
#include "platform/files.h"
#include "rom/loader_code.h"

namespace {

using chromaforger::platform::PreviewWindow;

// The live preview of the ROM named on the command line, fed by the editor's palette
// table; none without a ROM.
void MakePreview(chromaforger::StartOptions& options, std::optional<PreviewWindow>& preview) {
  if (options.rom_path.empty()) return;
  preview.emplace(std::filesystem::path(options.rom_path).filename().string(),
                  std::move(options.rom_bytes), options.palette_table, options.shades);
  options.on_palette_change = [&preview](const chromaforger::PaletteTable& table) {
    preview->SetPalettes(table);
  };
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before the window opens.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto start =
      chromaforger::ReadCommandLine(arguments, chromaforger::kEditorUsage, std::cout, std::cerr);
  if (const int* exit_code = std::get_if<int>(&start)) return *exit_code;
  auto& options = std::get<chromaforger::StartOptions>(start);
  std::optional<PreviewWindow> preview;
  MakePreview(options, preview);
  options.installed_loader_code = chromaforger::InstalledLoaderCode();
  options.on_note = [](const std::string& note) { std::cerr << "chromaforger: " << note << "\n"; };
  chromaforger::platform::IgnoreFileSizeSignal();
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::SdlPlatform platform(files);
  if (preview) platform.AddSideWindow(*preview);
  return chromaforger::RunChromaforger(platform, options);
}
