// chromaforger: the editor on the desktop, in a window of its own.
#include <iostream>
#include <string>
#include <vector>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "platform/files.h"
#include "platform/sdl/sdl_platform.h"
#include "rom/loader_code.h"

int main(int argc, char** argv) {
  // The command line is read before the window opens.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto start =
      chromaforger::ReadCommandLine(arguments, chromaforger::kEditorUsage, std::cout, std::cerr);
  if (const int* exit_code = std::get_if<int>(&start)) return *exit_code;
  auto options = std::get<chromaforger::StartOptions>(start);
  options.installed_loader_code = chromaforger::InstalledLoaderCode();
  chromaforger::platform::IgnoreFileSizeSignal();
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::SdlPlatform platform(files);
  return chromaforger::RunChromaforger(platform, options);
}
