// chromaforger-script: runs the program in the current folder against a script
// of keys and pointer readings, and writes what the screen shows.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/chromaforger.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/screen_image.h"

namespace {

using chromaforger::platform::HeadlessPlatform;

constexpr int kUsageExit = 2;
constexpr int kStalledExit = 3;

struct Options {
  std::string script;
  std::optional<std::string> png;
  std::optional<std::string> text;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--png" || arg == "--text") && i + 1 < argc) {
      (arg == "--png" ? options.png : options.text) = argv[++i];
    } else if (options.script.empty() && !arg.starts_with("--")) {
      options.script = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.script.empty()) return std::nullopt;
  return options;
}

bool WriteOutputs(const Options& options, const chromaforger::platform::Screen& screen) {
  bool written = true;
  if (options.png && !chromaforger::platform::WriteScreenPng(screen, *options.png)) {
    std::cerr << "chromaforger-script: cannot write " << *options.png << "\n";
    written = false;
  }
  if (options.text) {
    std::ofstream out(*options.text, std::ios::binary);
    out << chromaforger::platform::ScreenTextDump(screen);
    if (!out) {
      std::cerr << "chromaforger-script: cannot write " << *options.text << "\n";
      written = false;
    }
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) {
    std::cerr << "usage: chromaforger-script SCRIPT [--png FILE] [--text FILE]\n";
    return kUsageExit;
  }
  std::ifstream script_file(options->script);
  if (!script_file) {
    std::cerr << "chromaforger-script: cannot read " << options->script << "\n";
    return kUsageExit;
  }
  auto parsed = chromaforger::platform::ParseScript(script_file);
  if (const auto* error = std::get_if<chromaforger::platform::ScriptError>(&parsed)) {
    std::cerr << options->script << ":" << error->line << ": " << error->message << "\n";
    return kUsageExit;
  }
  chromaforger::platform::IgnoreFileSizeSignal();
  chromaforger::platform::HostFileSystem files;
  HeadlessPlatform platform(files, std::get<0>(std::move(parsed)), std::cout);
  int exit_code = 0;
  try {
    exit_code = chromaforger::RunChromaforger(platform);
  } catch (const chromaforger::platform::ScriptFinished&) {
    exit_code = 0;
  } catch (const chromaforger::platform::ScriptStalled& stalled) {
    std::cerr << options->script << ":" << stalled.line
              << ": stalled: the program waits for another kind of input\n";
    exit_code = kStalledExit;
  }
  if (!WriteOutputs(*options, platform.screen()) && exit_code == 0) exit_code = 1;
  return exit_code;
}
