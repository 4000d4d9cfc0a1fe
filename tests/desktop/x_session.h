// A private X display for tests of the desktop program: a fresh Xvfb server,
// screenshots, xdotool for the user's hands, and the program as a child process.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/png_reader.h"

namespace chromaforger::test_support {

// The program's screen, which the window shows as a 4:3 picture.
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A part of the X screen as 0xRRGGBB pixels.
struct Screenshot {
  // What a point outside the shot reads as: no colour at all.
  static constexpr std::uint32_t kOutside = 0xFF000000;

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kOutside;
    return pixels[static_cast<std::size_t>(y * width + x)];
  }
};

class VirtualDisplay {
 public:
  // Starts Xvfb with a screen of width x height on a display number it picks itself.
  explicit VirtualDisplay(int width = 1280, int height = 1024);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }

  // Runs xdotool with `arguments` (shell words) on this display; its standard output.
  std::string Xdotool(const std::string& arguments) const;
  // The first top-level window with exactly this title, waiting up to 10 s.
  std::optional<Window> FindWindow(const std::string& title) const;
  ScreenRect Geometry(Window window) const;
  // Whether the window is mapped and can be seen; false once it is gone.
  bool Viewable(Window window) const;
  // Empty unless the part lies wholly on the screen.
  Screenshot Capture(const ScreenRect& rect) const;
  // What the window manager's close button sends.
  void RequestClose(Window window) const;
  // Returns once the server has dealt with every request sent to it so far, those
  // of xdotool's runs included: their events are then on their way to the clients.
  void Sync() const { XSync(display_, False); }

 private:
  pid_t server_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

// Every frame a window presents, as the X server's damage reports on it.
class PresentedFrames {
 public:
  using Clock = std::chrono::steady_clock;
  PresentedFrames(const std::string& display, Window window);
  ~PresentedFrames();
  PresentedFrames(const PresentedFrames&) = delete;
  PresentedFrames& operator=(const PresentedFrames&) = delete;

  bool ok() const { return damage_ != 0; }
  // The times of the frames presented within `span` from now.
  std::vector<Clock::time_point> Record(std::chrono::milliseconds span);
  // Whether `count` frames are presented from now within `limit`.
  bool WaitFor(int count, std::chrono::milliseconds limit);

 private:
  // The times of the frames presented from now until `end`, at most `count`.
  std::vector<Clock::time_point> Take(Clock::time_point end, std::size_t count);

  Display* display_ = nullptr;
  Damage damage_ = 0;
  int event_base_ = 0;
};

// The largest picture of the aspect (width : height), 4:3 unless given, centred in a
// window of the given size.
ScreenRect PictureIn(int width, int height, int aspect_width = 4, int aspect_height = 3);

// The window pixel under the centre of screen pixel `index` of `count`, along a
// side of the picture that starts at `offset` and is `length` long.
int CentreOf(int index, int offset, int length, int count);

// The window shows frames as the program draws them: captures the window (at
// `geometry`) until its picture matches `expected`, at most 10 s, and gives the
// number of screen pixels that still differ.
int WaitForPicture(const VirtualDisplay& display, const ScreenRect& geometry,
                   const RgbImage& expected);

// Moves the pointer over the centre of screen pixel (x, y) in the window.
void PointAt(const VirtualDisplay& display, Window window, int x, int y);

// The program started with `arguments` in `folder` on `display` (none when empty),
// with standard input from /dev/null, standard output and error into files there,
// and the extra environment variables given (an empty value unsets one).
class ProgramProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;
  ProgramProcess(const std::string& program, const std::filesystem::path& folder,
                 const std::string& display, const Environment& environment = {},
                 const std::vector<std::string>& arguments = {});
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal_number) const;
  // The exit code, or nullopt when it has not ended within `limit` (or was killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  bool running();
  int ThreadCount() const;
  // Voluntary context switches of all its threads: each one is a sleep it woke from.
  long VoluntarySwitches() const;
  // Waits, up to `limit`, until its main thread sleeps in poll: the program has
  // taken every event it had and waits for the next. False when it did not, or
  // has ended.
  bool WaitUntilWaiting(std::chrono::milliseconds limit) const;
  std::string Output() const;
  std::string Errors() const;

 private:
  std::filesystem::path TaskFolder() const;

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path folder_;
};

}  // namespace chromaforger::test_support
