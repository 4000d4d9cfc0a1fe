// Runs one case of the editor's behaviour (a folder of tests/cases, see
// CONTRIBUTING) on a backend and compares what it left with the case's expected
// outcome, or writes that outcome from a run of the script driver.
//
//   case_runner headless CASE   the script driver, in a scratch folder
//   case_runner desktop CASE    the desktop program in a window under Xvfb, the
//                               script played with xdotool
//   case_runner refresh CASE    writes CASE/expected from the script driver's run
//
// Exit code 0 when the outcome is the expected one, 1 with the differences on
// standard error otherwise, 2 on a case that cannot be read.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/chromaforger.h"
#include "desktop/x_session.h"
#include "support/driver_run.h"
#include "support/file_bytes.h"
#include "support/png_reader.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kText = "screen.txt";
constexpr const char* kPicture = "screen.png";

// What a case holds: its script, the program's arguments, the files its folder
// starts with besides the built loader code and demo game, and what is expected.
struct Case {
  fs::path folder;
  std::string script;
  std::vector<std::string> arguments;
  fs::path expected() const { return folder / "expected"; }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

Case ReadCase(const fs::path& folder) {
  if (!fs::is_regular_file(folder / "script")) {
    throw std::runtime_error(folder.string() + ": no script");
  }
  return {folder, ReadFileText(folder / "script"), Lines(ReadFileText(folder / "args"))};
}

// The folder a run starts in: opcode.dat and DEMO.GB as built, then the case's files.
void LayOut(const Case& the_case, const fs::path& folder) {
  WriteFileBytes(folder / "opcode.dat", ReadFileBytes(CHROMAFORGER_CASE_OPCODE_DAT));
  WriteFileBytes(folder / "DEMO.GB", ReadFileBytes(CHROMAFORGER_CASE_DEMO_ROM));
  if (fs::is_directory(the_case.folder / "files")) {
    fs::copy(the_case.folder / "files", folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

// What a run left: the console, the text grid and picture when it has them, and
// every file of the folder but those the run itself or its harness wrote.
struct Outcome {
  std::string console;
  std::optional<std::string> text;
  std::optional<RgbImage> picture;
  std::map<std::string, Bytes> files;
  Bytes png;  // the picture's file, from the script driver
};

std::map<std::string, Bytes> FilesIn(const fs::path& folder) {
  static const std::vector<std::string> harness_files = {
      "script.txt",        kText,        kPicture,    "driver-stdout.txt",
      "driver-stderr.txt", "stdout.txt", "stderr.txt"};
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() &&
        std::find(harness_files.begin(), harness_files.end(), name) == harness_files.end()) {
      files[name] = ReadFileBytes(entry.path());
    }
  }
  return files;
}

Outcome RunHeadless(const Case& the_case) {
  SharedTempDir scratch;
  LayOut(the_case, scratch.path());
  std::vector<std::string> arguments = {"--text", kText, "--png", kPicture};
  arguments.insert(arguments.end(), the_case.arguments.begin(), the_case.arguments.end());
  const DriverResult result = RunDriver(scratch.path(), the_case.script, arguments);
  if (result.exit_code != 0) {
    throw std::runtime_error("the script driver ended with " + std::to_string(result.exit_code) +
                             ": " + result.errors);
  }
  return {result.output, ReadFileText(scratch.path() / kText), ReadPng(scratch.path() / kPicture),
          FilesIn(scratch.path()), ReadFileBytes(scratch.path() / kPicture)};
}

// The script's key names as xdotool names them.
std::string XKey(const std::string& name) {
  static const std::map<std::string, std::string> names = {
      {"Esc", "Escape"}, {"Enter", "Return"}, {"Backspace", "BackSpace"}, {"Tab", "Tab"},
      {"Up", "Up"},      {"Down", "Down"},    {"Left", "Left"},           {"Right", "Right"},
      {"Home", "Home"},  {"End", "End"},      {"PgUp", "Prior"},          {"PgDn", "Next"},
      {"Ins", "Insert"}, {"Del", "Delete"},   {"Space", "space"},
  };
  if (const auto found = names.find(name); found != names.end()) return found->second;
  if (name.size() >= 2 && name[0] == 'F') return name;  // F1-F12
  throw std::runtime_error("no X key for the script's key \"" + name + "\"");
}

// Plays one line of the script in the window, as a user's hands would.
void Play(const VirtualDisplay& display, Window window, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command.empty() || command[0] == '#') return;
  if (command == "type") {
    const std::string text = line.substr(line.find("type") + 5);
    display.Xdotool("type --delay 0 '" + text + "'");
  } else if (command == "key") {
    std::string keys;
    for (std::string name; words >> name;) keys += " " + XKey(name);
    display.Xdotool("key --delay 0" + keys);
  } else if (command == "point") {
    int half_column = 0;
    int row = 0;
    words >> half_column >> row;
    const ScreenRect geometry = display.Geometry(window);
    const ScreenRect picture = PictureIn(geometry.width, geometry.height);
    display.Xdotool("mousemove --window " + std::to_string(window) + " " +
                    std::to_string(CentreOf(half_column, picture.x, picture.width, 640)) + " " +
                    std::to_string(CentreOf(row, picture.y, picture.height, kScreenHeight)));
  } else if (command == "press") {
    // The program reads the button when it reads the pointer: the driver's press
    // is seen at the next reading, and its release, which a script gives after the
    // entry the press opened, at the reading after that. A click, at once, gives
    // the program both in the same order.
    display.Xdotool("click 1");
  } else if (command == "release") {
    return;
  } else {
    throw std::runtime_error("cannot play the script line \"" + line + "\" in a window");
  }
}

// Whether the window comes to show the yellow frame at the grids' top left corner,
// within 10 s.
bool WaitForGrids(const VirtualDisplay& display, Window window) {
  constexpr std::uint32_t kFrameYellow = 0xFFFF55;
  const auto end = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    const ScreenRect geometry = display.Geometry(window);
    const ScreenRect picture = PictureIn(geometry.width, geometry.height);
    const Screenshot shot = display.Capture(geometry);
    const int x = CentreOf(0, picture.x, picture.width, kScreenWidth);
    const int y = CentreOf(0, picture.y, picture.height, kScreenHeight);
    if (shot.At(x, y) == kFrameYellow) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// A case whose script ends the program: the farewell is its console's last line.
bool EndsTheProgram(const std::string& console) {
  return console.find(kFarewellLine) != std::string::npos;
}

Outcome RunDesktop(const Case& the_case, const std::string& expected_console,
                   const RgbImage& expected_picture) {
  VirtualDisplay display;
  if (!display.ok()) throw std::runtime_error("Xvfb did not start");
  SharedTempDir scratch;
  LayOut(the_case, scratch.path());
  ProgramProcess program(CHROMAFORGER_CASE_DESKTOP_PROGRAM, scratch.path(), display.name(),
                         {{"SDL_RENDER_DRIVER", "software"}}, the_case.arguments);
  const auto window = display.FindWindow("Chromaforger");
  if (!window) throw std::runtime_error("no window: " + program.Errors());
  // Input is played once the editor shows its grids: the window is then in its
  // place, under the pointer, and the program reads what comes.
  if (!WaitForGrids(display, *window)) throw std::runtime_error("the editor never showed");
  // Each line is played once the program has taken the last one's events, as the
  // script driver takes them: a click made while the program still reads the keys
  // of an entry would be no click.
  for (const std::string& line : Lines(the_case.script)) {
    Play(display, *window, line);
    display.Sync();
    if (!program.WaitUntilWaiting(10s)) break;  // it ended, or takes no more: the outcome tells
  }
  Outcome outcome;
  if (EndsTheProgram(expected_console)) {
    const std::optional<int> code = program.WaitForExit(10s);
    if (code != 0) throw std::runtime_error("the program did not end with 0: " + program.Errors());
  } else {
    // The window shows each frame once drawn: the picture is there when it matches,
    // else none is, and that differs.
    const int wrong = WaitForPicture(display, display.Geometry(*window), expected_picture);
    if (wrong != 0) std::cerr << wrong << " of the window's screen pixels differ\n";
    outcome.picture = wrong == 0 ? expected_picture : RgbImage{};
  }
  outcome.console = program.Output();
  outcome.files = FilesIn(scratch.path());
  return outcome;
}

int Differences(const Outcome& expected, const Outcome& outcome) {
  int differences = 0;
  const auto differ = [&](const std::string& what) {
    std::cerr << "differs: " << what << "\n";
    ++differences;
  };
  if (outcome.console != expected.console) {
    differ("the console:\n--- expected\n" + expected.console + "--- got\n" + outcome.console);
  }
  if (outcome.text && expected.text && *outcome.text != *expected.text) {
    differ("the text grid:\n--- expected\n" + *expected.text + "--- got\n" + *outcome.text);
  }
  if (outcome.picture && expected.picture && outcome.picture->rgb != expected.picture->rgb) {
    differ("the picture");
  }
  // Every file is as expected, the unchanged ones too, and the run made no other.
  for (const auto& [name, bytes] : outcome.files) {
    const auto found = expected.files.find(name);
    if (found == expected.files.end()) differ("the run made the file " + name);
    if (found != expected.files.end() && found->second != bytes) differ("the bytes of " + name);
  }
  for (const auto& [name, bytes] : expected.files) {
    if (outcome.files.count(name) == 0) differ("the file " + name + " is missing");
  }
  return differences;
}

// The files a run starts with.
std::map<std::string, Bytes> StartingFiles(const Case& the_case) {
  SharedTempDir start;
  LayOut(the_case, start.path());
  return FilesIn(start.path());
}

// What the case expects: its files are those it starts with, as the run made or
// changed them.
Outcome ReadExpected(const Case& the_case) {
  const fs::path expected = the_case.expected();
  Outcome outcome{ReadFileText(expected / "console.txt"),
                  ReadFileText(expected / kText),
                  ReadPng(expected / kPicture),
                  {},
                  {}};
  outcome.files = StartingFiles(the_case);
  if (fs::is_directory(expected / "files")) {
    for (auto& [name, bytes] : FilesIn(expected / "files")) outcome.files[name] = std::move(bytes);
  }
  return outcome;
}

// Writes what the script driver shows as the case's expected outcome: the files
// kept are those the run made or changed.
void Refresh(const Case& the_case) {
  const Outcome outcome = RunHeadless(the_case);
  const std::map<std::string, Bytes> before = StartingFiles(the_case);
  const fs::path expected = the_case.expected();
  fs::remove_all(expected);
  fs::create_directories(expected);
  std::ofstream(expected / "console.txt") << outcome.console;
  std::ofstream(expected / kText) << *outcome.text;
  WriteFileBytes(expected / kPicture, outcome.png);
  for (const auto& [name, bytes] : outcome.files) {
    const auto found = before.find(name);
    if (found != before.end() && found->second == bytes) continue;
    fs::create_directories(expected / "files");
    WriteFileBytes(expected / "files" / name, bytes);
  }
}

int Main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: case_runner headless|desktop|refresh CASE\n";
    return 2;
  }
  const std::string backend = argv[1];
  const Case the_case = ReadCase(fs::absolute(argv[2]));
  if (backend == "refresh") {
    Refresh(the_case);
    return 0;
  }
  const Outcome expected = ReadExpected(the_case);
  if (backend == "headless") return Differences(expected, RunHeadless(the_case)) == 0 ? 0 : 1;
  if (backend == "desktop") {
    return Differences(expected, RunDesktop(the_case, expected.console, *expected.picture)) == 0
               ? 0
               : 1;
  }
  std::cerr << "case_runner: no backend \"" << backend << "\"\n";
  return 2;
}

}  // namespace
}  // namespace chromaforger::test_support

int main(int argc, char** argv) {
  try {
    return chromaforger::test_support::Main(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "case_runner: " << error.what() << "\n";
    return 2;
  }
}
