// chromaforger: the editor on the desktop, in a window of its own, and with a ROM
// named, the game running beside it in a live preview window.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "frontends/sdl/live_preview/preview_module.h"
#include "frontends/sdl/sdl_platform.h"
#include "platform/files.h"
#include "rom/loader_code.h"

namespace {

using chromaforger::platform::LivePreview;

// The live preview of the ROM named on the command line, fed by the editor's palette
// table; none without a ROM, and none, with a note, when its module cannot be loaded.
std::unique_ptr<LivePreview> MakePreview(chromaforger::StartOptions& options) {
  if (options.rom_path.empty()) return nullptr;
  chromaforger::platform::LivePreviewStart start{
      std::filesystem::path(options.rom_path).filename().string(), std::move(options.rom_bytes),
      options.palette_table, options.shades};
  std::string error = "cannot find the running program";
  const auto module = chromaforger::platform::InstalledPreviewModule();
  auto preview = module ? chromaforger::platform::LoadLivePreview(*module, start, error) : nullptr;
  if (!preview) {
    std::cerr << "chromaforger: no live preview of " << start.rom_name << ": " << error << '\n';
    return nullptr;
  }
  options.on_palette_change = [window = preview.get()](const chromaforger::PaletteTable& table) {
    window->SetPalettes(table);
  };
  return preview;
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before the window opens.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto start =
      chromaforger::ReadCommandLine(arguments, chromaforger::kEditorUsage, std::cout, std::cerr);
  if (const int* exit_code = std::get_if<int>(&start)) return *exit_code;
  auto& options = std::get<chromaforger::StartOptions>(start);
  const auto preview = MakePreview(options);
  options.installed_loader_code = chromaforger::InstalledLoaderCode();
  options.on_note = [](const std::string& note) { std::cerr << "chromaforger: " << note << "\n"; };
  chromaforger::platform::IgnoreFileSizeSignal();
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::SdlPlatform platform(files);
  if (preview) platform.AddSideWindow(*preview);
  return chromaforger::RunChromaforger(platform, options);
}
