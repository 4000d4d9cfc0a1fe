// Writes the README's window picture: the real program in its 960 x 720 window on
// a private X display, given the keys and pointer moves of a driver script through
// xdotool. After each click, and at the end, it waits until the window shows what
// the headless driver shows for the script so far: there both wait for a key in
// the same place, so no key reaches the program before the entry it is for.
//
//   chromaforger_window_shot SCRIPT OUT.png
#include <png.h>

#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "desktop/x_session.h"
#include "support/driver_run.h"

namespace chromaforger::test_support {
namespace {

// The driver's key names as X names them.
std::string XKeyName(const std::string& name) {
  static const std::map<std::string, std::string> names = {
      {"Enter", "Return"}, {"Esc", "Escape"}, {"Backspace", "BackSpace"}, {"PgUp", "Prior"},
      {"PgDn", "Next"},    {"Ins", "Insert"}, {"Del", "Delete"}};
  const auto found = names.find(name);
  return found == names.end() ? name : found->second;
}

// Gives one script line to the window as a user's hands would; returns its command.
std::string Play(const VirtualDisplay& display, Window window, const std::string& line) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::string command;
  if (!(words >> command)) return command;
  if (command == "point") {
    int horizontal = 0;
    int vertical = 0;
    words >> horizontal >> vertical;
    PointAt(display, window, horizontal / 2, vertical);
  } else if (command == "press") {
    // A script holds the button through a colour entry and lets go after it; a
    // held button would start the next entry at once, so the window gets a
    // click, which the program sees at its next pointer reading all the same.
    display.Xdotool("click 1");
  } else if (command == "type") {
    std::string text;
    std::getline(words >> std::ws, text);
    display.Xdotool("type --delay 1 '" + text + "'");
  } else if (command == "key") {
    for (std::string name; words >> name;) display.Xdotool("key " + XKeyName(name));
  }
  return command;
}

bool WritePng(const Screenshot& shot, const std::string& path) {
  std::vector<std::uint8_t> rgb;
  for (std::uint32_t pixel : shot.pixels) {
    rgb.insert(rgb.end(),
               {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)});
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(shot.width);
  image.height = static_cast<png_uint_32>(shot.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

int Shoot(const std::string& script_path, const std::string& out) {
  std::ifstream script(script_path);
  if (!script) throw std::runtime_error("cannot read " + script_path);
  const VirtualDisplay display;
  if (!display.ok()) throw std::runtime_error("Xvfb did not start");
  DriverFolder window_folder;
  DriverFolder headless;
  for (const DriverFolder* folder : {&window_folder, &headless}) {
    std::filesystem::copy_file(CHROMAFORGER_OPCODE_DAT, folder->Path("opcode.dat"));
  }
  ProgramProcess program(CHROMAFORGER_DESKTOP_PROGRAM, window_folder.Path(""), display.name());
  const auto window = display.FindWindow("Chromaforger");
  if (!window) throw std::runtime_error("no window: " + program.Errors());
  const ScreenRect geometry = display.Geometry(*window);
  std::string played;
  const auto wait_for_driver_picture = [&] {
    if (headless.Run(played).exit_code != 0) throw std::runtime_error("the driver failed");
    if (WaitForPicture(display, geometry, headless.Picture()) != 0) {
      throw std::runtime_error("the window does not show the driver's picture after:\n" + played);
    }
  };
  for (std::string line; std::getline(script, line);) {
    played += line + "\n";
    if (Play(display, *window, line) == "press") wait_for_driver_picture();
  }
  wait_for_driver_picture();
  if (!WritePng(display.Capture(geometry), out)) throw std::runtime_error("cannot write " + out);
  std::cout << "wrote " << out << '\n';
  return 0;
}

}  // namespace
}  // namespace chromaforger::test_support

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: chromaforger_window_shot SCRIPT OUT.png\n";
    return 2;
  }
  try {
    return chromaforger::test_support::Shoot(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
