// chromaforger-script: runs the program in the current folder against a script
// of keys and pointer readings, and writes what the screen shows.
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "frontends/headless/headless_platform.h"
#include "frontends/headless/screen_image.h"
#include "rom/loader_code.h"

namespace {

using chromaforger::platform::HeadlessPlatform;

constexpr int kUsageExit = 2;
constexpr int kStalledExit = 3;

constexpr chromaforger::ProgramUsage kUsage = {
    "chromaforger-script",
    "chromaforger-script SCRIPT [--png FILE] [--text FILE] [--help] [--version]\n"
    "                           [--shades | --no-shades] [--any-entry] [GAME.GB]",
    "Runs the editor with the keys and pointer readings of SCRIPT.\n"
    "  --png FILE   write the screen as a PNG at the end\n"
    "  --text FILE  write the text grid as UTF-8 text at the end\n\n"};

struct Options {
  std::string script;
  std::optional<std::string> png;
  std::optional<std::string> text;
  // The editor's own arguments.
  std::vector<std::string> editor;
};

// The driver's own options; the first other word is the script, and the rest
// belong to the editor.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--png" || arg == "--text") {
      if (i + 1 == argc) return std::nullopt;
      (arg == "--png" ? options.png : options.text) = argv[++i];
    } else if (options.script.empty() && !arg.starts_with("-")) {
      options.script = arg;
    } else {
      options.editor.push_back(arg);
    }
  }
  return options;
}

int UsageError() {
  std::cerr << "usage: " << kUsage.synopsis << "\n";
  return kUsageExit;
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
  if (!options) return UsageError();
  const auto start = chromaforger::ReadCommandLine(options->editor, kUsage, std::cout, std::cerr);
  if (const int* exit_code = std::get_if<int>(&start)) return *exit_code;
  auto start_options = std::get<chromaforger::StartOptions>(start);
  start_options.installed_loader_code = chromaforger::InstalledLoaderCode();
  start_options.on_note = [](const std::string& note) {
    std::cerr << "chromaforger-script: " << note << "\n";
  };
  if (options->script.empty()) return UsageError();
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
    exit_code = chromaforger::RunChromaforger(platform, start_options);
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
