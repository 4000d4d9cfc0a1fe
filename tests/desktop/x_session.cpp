#include "desktop/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

namespace chromaforger::test_support {
namespace {

using namespace std::chrono_literals;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The voluntary context switches of the thread whose /proc folder is `task`; -1
// once it is gone.
long VoluntarySwitchesOf(const std::filesystem::path& task) {
  constexpr std::string_view kField = "\nvoluntary_ctxt_switches:";
  const std::string status = ReadText(task / "status");
  const std::size_t at = status.find(kField);
  return at == std::string::npos ? -1 : std::stol(status.substr(at + kField.size()));
}

std::string RunCapture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
    output += buffer.data();
  }
  pclose(pipe);
  return output;
}

// Xvfb writes the display number it chose to the pipe once it accepts clients.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') number += c;
  return number;
}

// The program's windows vanish when it ends, also between finding and asking about one.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

ScreenRect PictureIn(int width, int height, int aspect_width, int aspect_height) {
  const int picture_width = std::min(width, height * aspect_width / aspect_height);
  const int picture_height = std::min(height, picture_width * aspect_height / aspect_width);
  return {(width - picture_width) / 2, (height - picture_height) / 2, picture_width,
          picture_height};
}

int CentreOf(int index, int offset, int length, int count) {
  return offset + static_cast<int>(std::floor((index + 0.5) * length / count));
}

int WaitForPicture(const VirtualDisplay& display, const ScreenRect& geometry,
                   const RgbImage& expected) {
  const ScreenRect picture = PictureIn(geometry.width, geometry.height);
  const auto mismatches = [&] {
    const Screenshot shot = display.Capture(geometry);
    int count = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      const int window_y = CentreOf(y, picture.y, picture.height, kScreenHeight);
      for (int x = 0; x < kScreenWidth; ++x) {
        const int window_x = CentreOf(x, picture.x, picture.width, kScreenWidth);
        if (shot.At(window_x, window_y) != expected.At(x, y)) ++count;
      }
    }
    return count;
  };
  int count = mismatches();
  for (const auto end = std::chrono::steady_clock::now() + 10s;
       count != 0 && std::chrono::steady_clock::now() < end; count = mismatches()) {
    std::this_thread::sleep_for(20ms);
  }
  return count;
}

void PointAt(const VirtualDisplay& display, Window window, int x, int y) {
  const ScreenRect geometry = display.Geometry(window);
  const ScreenRect picture = PictureIn(geometry.width, geometry.height);
  display.Xdotool("mousemove --window " + std::to_string(window) + " " +
                  std::to_string(CentreOf(x, picture.x, picture.width, kScreenWidth)) + " " +
                  std::to_string(CentreOf(y, picture.y, picture.height, kScreenHeight)));
}

VirtualDisplay::VirtualDisplay(int width, int height) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    // A test that dies leaves no server behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  const std::string number = server_ > 0 ? ReadDisplayNumber(fds[0]) : "";
  close(fds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  XSetErrorHandler(IgnoreXError);
}

VirtualDisplay::~VirtualDisplay() {
  if (display_ != nullptr) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

std::string VirtualDisplay::Xdotool(const std::string& arguments) const {
  return RunCapture("DISPLAY=" + name_ + " timeout 20 xdotool " + arguments);
}

std::optional<Window> VirtualDisplay::FindWindow(const std::string& title) const {
  const std::string found = Xdotool("search --sync --onlyvisible --name '^" + title + "$'");
  if (found.empty()) return std::nullopt;
  return static_cast<Window>(std::stoul(found));
}

ScreenRect VirtualDisplay::Geometry(Window window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

bool VirtualDisplay::Viewable(Window window) const {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display_, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

Screenshot VirtualDisplay::Capture(const ScreenRect& rect) const {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y,
                            static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height),
                            AllPlanes, ZPixmap);
  // Nothing, where the part does not lie wholly on the screen.
  if (image == nullptr) return {};
  Screenshot shot{rect.width, rect.height, {}};
  shot.pixels.reserve(static_cast<std::size_t>(rect.width * rect.height));
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return shot;
}

void VirtualDisplay::RequestClose(Window window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

PresentedFrames::PresentedFrames(const std::string& display, Window window)
    : display_(XOpenDisplay(display.c_str())) {
  int error_base = 0;
  if (display_ == nullptr || !XDamageQueryExtension(display_, &event_base_, &error_base)) return;
  // Reported once until taken back: one report for each present.
  damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
  XSync(display_, False);
}

PresentedFrames::~PresentedFrames() {
  if (damage_ != 0) XDamageDestroy(display_, damage_);
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<PresentedFrames::Clock::time_point> PresentedFrames::Record(
    std::chrono::milliseconds span) {
  return Take(Clock::now() + span, SIZE_MAX);
}

bool PresentedFrames::WaitFor(int count, std::chrono::milliseconds limit) {
  const auto wanted = static_cast<std::size_t>(count);
  return Take(Clock::now() + limit, wanted).size() == wanted;
}

std::vector<PresentedFrames::Clock::time_point> PresentedFrames::Take(Clock::time_point end,
                                                                      std::size_t count) {
  // The damage of frames before now is dropped with its reports.
  XDamageSubtract(display_, damage_, None, None);
  XSync(display_, True);
  std::vector<Clock::time_point> times;
  const int fd = ConnectionNumber(display_);
  while (times.size() < count && Clock::now() < end) {
    if (XPending(display_) == 0) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(fd, &readable);
      const auto left = std::max<long>(
          0, std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now()).count());
      timeval timeout{static_cast<time_t>(left / 1000000),
                      static_cast<suseconds_t>(left % 1000000)};
      select(fd + 1, &readable, nullptr, nullptr, &timeout);
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != event_base_ + XDamageNotify) continue;
    times.push_back(Clock::now());
    XDamageSubtract(display_, damage_, None, None);
  }
  return times;
}

ProgramProcess::ProgramProcess(const std::string& program, const std::filesystem::path& folder,
                               const std::string& display, const Environment& environment,
                               const std::vector<std::string>& arguments)
    : folder_(folder) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ != 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (chdir(folder.c_str()) != 0) _exit(127);
  const int input = open("/dev/null", O_RDONLY);
  const int output = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(errors, STDERR_FILENO);
  if (display.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", display.c_str(), 1);
  }
  // The software renderer draws the same pixels everywhere; it shows them without
  // a GL driver, which would leave allocations behind for LeakSanitizer.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  const char* leak_options = getenv("LSAN_OPTIONS");
  const std::string suppressions = std::string(leak_options != nullptr ? leak_options : "") +
                                   ":suppressions=" + CHROMAFORGER_DESKTOP_LEAK_SUPPRESSIONS;
  setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
  for (const auto& [name, value] : environment) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  execv(program.c_str(), argv.data());
  _exit(127);
}

ProgramProcess::~ProgramProcess() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ProgramProcess::Signal(int signal_number) const { kill(pid_, signal_number); }

bool ProgramProcess::running() {
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  return !status_;
}

std::optional<int> ProgramProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
  if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
  return WEXITSTATUS(*status_);
}

std::filesystem::path ProgramProcess::TaskFolder() const {
  return "/proc/" + std::to_string(pid_) + "/task";
}

int ProgramProcess::ThreadCount() const {
  std::error_code error;
  const auto tasks = std::filesystem::directory_iterator(TaskFolder(), error);
  return error ? 0 : static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

bool ProgramProcess::WaitUntilWaiting(std::chrono::milliseconds limit) const {
  // A frame held back to the display's refresh is a sleep in poll too, one that
  // ends within a refresh: waiting means asleep in poll and not woken for longer.
  constexpr auto kQuiet = 50ms;
  const std::filesystem::path main_thread = TaskFolder() / std::to_string(pid_);
  // The state is the field after the name, which is in parentheses; none once it
  // has ended.
  const auto state = [&] {
    const std::string stat = ReadText(main_thread / "stat");
    const std::size_t name_end = stat.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= stat.size() ? 'Z' : stat[name_end + 2];
  };
  const auto end = std::chrono::steady_clock::now() + limit;
  long since = -1;
  auto quiet_from = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    const long switches = VoluntarySwitchesOf(main_thread);
    const auto now = std::chrono::steady_clock::now();
    const char now_in = state();
    if (now_in == 'Z' || now_in == 'X') return false;
    const bool asleep_in_poll =
        now_in == 'S' && ReadText(main_thread / "wchan").find("poll") != std::string::npos;
    if (!asleep_in_poll || switches != since) {
      since = switches;
      quiet_from = now;
    } else if (now - quiet_from >= kQuiet) {
      return true;
    }
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

long ProgramProcess::VoluntarySwitches() const {
  long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(TaskFolder(), error)) {
    total += std::max(0L, VoluntarySwitchesOf(task.path()));
  }
  return total;
}

std::string ProgramProcess::Output() const { return ReadText(folder_ / "stdout.txt"); }
std::string ProgramProcess::Errors() const { return ReadText(folder_ / "stderr.txt"); }

}  // namespace chromaforger::test_support
