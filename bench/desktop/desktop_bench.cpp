// The desktop program's costs as a user feels them, measured on the real binary
// in a private Xvfb: processor time while it sits idle, the time from start to
// the first frame on screen, and from a key press to the frame that shows it.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/x_session.h"
#include "support/file_bytes.h"
#include "support/rom_fixtures.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kProgram = CHROMAFORGER_DESKTOP_PROGRAM;

// Key presses through the XTEST extension, as xdotool sends them, without the
// start-up time of an xdotool process in the measured interval.
class FakeKeyboard {
 public:
  explicit FakeKeyboard(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    library_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (library_ != nullptr) {
      fake_key_ = reinterpret_cast<FakeKeyEvent>(dlsym(library_, "XTestFakeKeyEvent"));
    }
  }
  ~FakeKeyboard() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (library_ != nullptr) dlclose(library_);
  }
  FakeKeyboard(const FakeKeyboard&) = delete;
  FakeKeyboard& operator=(const FakeKeyboard&) = delete;

  bool ok() const { return display_ != nullptr && fake_key_ != nullptr; }
  void Tap(KeySym key) {
    const unsigned code = XKeysymToKeycode(display_, key);
    fake_key_(display_, code, True, 0);
    fake_key_(display_, code, False, 0);
    XFlush(display_);
  }

 private:
  using FakeKeyEvent = int (*)(Display*, unsigned, Bool, unsigned long);
  Display* display_ = nullptr;
  void* library_ = nullptr;
  FakeKeyEvent fake_key_ = nullptr;
};

void WriteRunFolder(const std::filesystem::path& folder) {
  WriteFileBytes(folder / "opcode.dat", LoaderBytes());
  WriteFileBytes(folder / "test.gb", MakeRom(0x8000));
}

// utime + stime of a process, in seconds.
double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which ends at the last ')'; utime and stime are 14 and 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool AnyLit(const Screenshot& shot) {
  for (const std::uint32_t pixel : shot.pixels) {
    if (pixel != 0) return true;
  }
  return false;
}

// The first top-level window of the display, once one is mapped.
std::optional<Window> MappedWindow(Display* display) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::optional<Window> found;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes{};
      XGetWindowAttributes(display, children[i], &attributes);
      if (attributes.map_state == IsViewable) found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// A window can vanish between listing it and asking about it.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

void BM_StartToFirstFrame(benchmark::State& state) {
  VirtualDisplay display;
  Display* client = XOpenDisplay(display.name().c_str());
  if (!display.ok() || client == nullptr) return state.SkipWithError("Xvfb did not start");
  XSetErrorHandler(IgnoreXError);
  for (auto _ : state) {
    SharedTempDir dir;
    WriteRunFolder(dir.path());
    const auto start = Clock::now();
    ProgramProcess program(kProgram, dir.path(), display.name());
    bool shown = false;
    while (!shown && Clock::now() - start < 10s) {
      if (const auto window = MappedWindow(client)) {
        shown = AnyLit(display.Capture(display.Geometry(*window)));
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!shown) return state.SkipWithError("no frame within 10 s");
    program.Signal(SIGKILL);
    program.WaitForExit(5s);
    while (MappedWindow(client)) std::this_thread::sleep_for(5ms);
  }
  XCloseDisplay(client);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The program started and shown, with the pointer away from the window.
struct RunningEditor {
  VirtualDisplay display;
  SharedTempDir dir;
  std::optional<ProgramProcess> program;
  Window window = 0;
  ScreenRect geometry;

  bool Start() {
    if (!display.ok()) return false;
    WriteRunFolder(dir.path());
    program.emplace(kProgram, dir.path(), display.name());
    const auto found = display.FindWindow("Chromaforger");
    if (!found) return false;
    window = *found;
    geometry = display.Geometry(window);
    const auto start = Clock::now();
    while (!AnyLit(display.Capture(geometry)) && Clock::now() - start < 10s) {
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
};

void BM_IdleProcessorTime(benchmark::State& state) {
  RunningEditor editor;
  if (!editor.Start()) return state.SkipWithError("the editor did not start");
  double percent = 0;
  double wake_ups = 0;
  for (auto _ : state) {
    const double before = ProcessorSeconds(editor.program->pid());
    const long switches_before = editor.program->VoluntarySwitches();
    const auto start = Clock::now();
    std::this_thread::sleep_for(10s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    percent = 100.0 * (ProcessorSeconds(editor.program->pid()) - before) / seconds;
    wake_ups = static_cast<double>(editor.program->VoluntarySwitches() - switches_before) / seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_percent_of_one_core"] = percent;
  state.counters["wake_ups_per_second"] = wake_ups;
}
BENCHMARK(BM_IdleProcessorTime)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_KeyToFrame(benchmark::State& state) {
  RunningEditor editor;
  if (!editor.Start()) return state.SkipWithError("the editor did not start");
  FakeKeyboard keyboard(editor.display.name());
  if (!keyboard.ok()) return state.SkipWithError("no XTEST");
  // The colour entry of a cell: every Backspace or digit redraws the entry field.
  editor.display.Xdotool("mousemove --window " + std::to_string(editor.window) + " 45 54 click 1");
  std::this_thread::sleep_for(200ms);
  // Row 19 of the text grid (pixel rows 144-151), where the field is drawn; the
  // 960 x 720 window has no bars.
  const int top = editor.geometry.height * 144 / 200;
  const ScreenRect field{editor.geometry.x, editor.geometry.y + top, editor.geometry.width,
                         editor.geometry.height * 8 / 200};
  bool erase = true;
  for (auto _ : state) {
    const Screenshot before = editor.display.Capture(field);
    const auto start = Clock::now();
    keyboard.Tap(erase ? XK_BackSpace : XK_5);
    bool changed = false;
    while (!changed && Clock::now() - start < 5s) {
      changed = editor.display.Capture(field).pixels != before.pixels;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!changed) return state.SkipWithError("the key never showed");
    erase = !erase;
    std::this_thread::sleep_for(30ms);  // typing pace, so the key is not joined with the last frame
  }
}
BENCHMARK(BM_KeyToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace chromaforger::test_support

BENCHMARK_MAIN();
