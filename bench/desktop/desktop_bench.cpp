// The desktop program's costs as a user feels them, measured on the real binary
// in a private Xvfb: processor time while it sits idle, the time from start to
// the first frame on screen, and from a key press to the frame that shows it; with
// the live preview running beside it, the preview's processor time, its frame
// pacing, and the time from a colour entry's last Enter to the preview showing it.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/x_session.h"
#include "preview/game_preview.h"
#include "support/file_bytes.h"
#include "support/rom_fixtures.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kProgram = CHROMAFORGER_DESKTOP_PROGRAM;
// The build tree's own ROMs, never the run folder's working copy of DEMO.GB.
constexpr const char* kBuiltDemo = CHROMAFORGER_BUILT_DEMO;
constexpr const char* kJoypadRom = CHROMAFORGER_JOYPAD_ROM;
constexpr const char* kBareWindow = CHROMAFORGER_BARE_WINDOW;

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

// The renderer SDL would take by itself, as a user without SDL settings gets it.
const ProgramProcess::Environment kDefaultRenderer = {{"SDL_RENDER_DRIVER", ""},
                                                      {"SDL_FRAMEBUFFER_ACCELERATION", ""}};

// From the start of `program` to its first frame on screen, as the X server holds
// it; nullopt when none showed within 10 s.
std::optional<double> StartToFirstFrame(VirtualDisplay& display, Display* client,
                                        const char* program) {
  SharedTempDir dir;
  WriteRunFolder(dir.path());
  const auto start = Clock::now();
  ProgramProcess process(program, dir.path(), display.name(), kDefaultRenderer);
  bool shown = false;
  while (!shown && Clock::now() - start < 10s) {
    if (const auto window = MappedWindow(client)) {
      shown = AnyLit(display.Capture(display.Geometry(*window)));
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  process.Signal(SIGKILL);
  process.WaitForExit(5s);
  while (MappedWindow(client)) std::this_thread::sleep_for(5ms);
  if (!shown) return std::nullopt;
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The editor's start to its first frame beside a bare SDL2 program's opening the
// same window (bench/desktop/bare_window.c), interleaved, both on the default
// renderer: medians in milliseconds.
void BM_StartToFirstFrame(benchmark::State& state) {
  VirtualDisplay display;
  Display* client = XOpenDisplay(display.name().c_str());
  if (!display.ok() || client == nullptr) return state.SkipWithError("Xvfb did not start");
  std::vector<double> editor;
  std::vector<double> bare;
  for (auto _ : state) {
    const auto editor_start = StartToFirstFrame(display, client, kProgram);
    const auto bare_start = StartToFirstFrame(display, client, kBareWindow);
    if (!editor_start || !bare_start) return state.SkipWithError("no frame within 10 s");
    editor.push_back(*editor_start);
    bare.push_back(*bare_start);
    state.SetIterationTime(*editor_start);
  }
  XCloseDisplay(client);
  state.counters["editor_ms"] = Median(editor) * 1000;
  state.counters["bare_sdl2_ms"] = Median(bare) * 1000;
  state.counters["editor_per_bare"] = Median(editor) / Median(bare);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// The program started and shown, with the pointer away from the window; with a ROM
// (a copy of one from the build tree), its preview beside it.
struct RunningEditor {
  VirtualDisplay display;
  SharedTempDir dir;
  std::optional<ProgramProcess> program;
  Window window = 0;
  ScreenRect geometry;
  Window preview = 0;
  // Beside the software renderer that the tests force unless this says otherwise.
  ProgramProcess::Environment environment;

  bool Start(const char* rom = nullptr) {
    if (!display.ok()) return false;
    WriteRunFolder(dir.path());
    std::vector<std::string> arguments;
    if (rom != nullptr) {
      const std::string name = std::filesystem::path(rom).filename().string();
      std::filesystem::copy_file(rom, dir.path() / name);
      arguments.push_back(name);
    }
    program.emplace(kProgram, dir.path(), display.name(), environment, arguments);
    const auto found = display.FindWindow("Chromaforger");
    if (!found) return false;
    window = *found;
    geometry = display.Geometry(window);
    if (rom != nullptr) {
      const auto found_preview = display.FindWindow(arguments.front() + " preview - .*");
      if (!found_preview) return false;
      preview = *found_preview;
    }
    const auto start = Clock::now();
    while (!AnyLit(display.Capture(geometry)) && Clock::now() - start < 10s) {
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
};

void BM_IdleProcessorTime(benchmark::State& state) {
  RunningEditor editor;
  editor.environment = kDefaultRenderer;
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

void BM_KeyToFrame(benchmark::State& state, const char* rom) {
  RunningEditor editor;
  editor.environment = kDefaultRenderer;
  if (!editor.Start(rom)) return state.SkipWithError("the editor did not start");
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
BENCHMARK_CAPTURE(BM_KeyToFrame, Alone, nullptr)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_KeyToFrame, WithThePreviewRunning, kJoypadRom)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// The program's processor time with the preview running, per second of game: the
// preview runs at the game's own speed, so a second of game is a second of time.
// The renderer is the one the tests force (SDL_RENDER_DRIVER=software,
// SDL_FRAMEBUFFER_ACCELERATION=0); the editor itself sits idle meanwhile.
void BM_PreviewProcessorTime(benchmark::State& state, const char* rom, int factor) {
  RunningEditor editor;
  if (!editor.Start(rom)) return state.SkipWithError("the editor did not start");
  // The window at a whole factor, as it opens beside the editor on a larger desktop.
  const std::string preview = std::to_string(editor.preview);
  editor.display.Xdotool("windowmove " + preview + " 0 0 windowsize " + preview + " " +
                         std::to_string(PreviewFrame::kWidth * factor) + " " +
                         std::to_string(PreviewFrame::kHeight * factor));
  double percent = 0;
  for (auto _ : state) {
    const double before = ProcessorSeconds(editor.program->pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(10s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    percent = 100.0 * (ProcessorSeconds(editor.program->pid()) - before) / seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_percent_of_one_core"] = percent;
}
BENCHMARK_CAPTURE(BM_PreviewProcessorTime, Demo, kBuiltDemo, 1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PreviewProcessorTime, JoypadNeverResting, kJoypadRom, 1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PreviewProcessorTime, JoypadNeverRestingAt480x432, kJoypadRom, 3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The intervals between the preview's presented frames over 10 s: their mean (the
// game's 16.74 ms), their spread and largest, and the frames dropped (an interval
// of n periods, rounded, drops n - 1).
void BM_PreviewFramePacing(benchmark::State& state) {
  RunningEditor editor;
  if (!editor.Start(kJoypadRom)) return state.SkipWithError("the editor did not start");
  PresentedFrames frames(editor.display.name(), editor.preview);
  if (!frames.ok()) return state.SkipWithError("no DAMAGE extension");
  const double period = std::chrono::duration<double, std::milli>(kFramePeriod).count();
  std::vector<double> intervals;
  for (auto _ : state) {
    const std::vector<Clock::time_point> times = frames.Record(10s);
    for (std::size_t i = 1; i < times.size(); ++i) {
      intervals.push_back(
          std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    }
    state.SetIterationTime(10);
  }
  if (intervals.empty()) return state.SkipWithError("no frames presented");
  double sum = 0;
  double dropped = 0;
  for (const double interval : intervals) {
    sum += interval;
    dropped += std::max(0.0, std::round(interval / period) - 1);
  }
  const double mean = sum / static_cast<double>(intervals.size());
  double squares = 0;
  for (const double interval : intervals) squares += (interval - mean) * (interval - mean);
  state.counters["frames"] = static_cast<double>(intervals.size() + 1);
  state.counters["mean_ms"] = mean;
  state.counters["stddev_ms"] = std::sqrt(squares / static_cast<double>(intervals.size()));
  state.counters["max_ms"] = *std::max_element(intervals.begin(), intervals.end());
  state.counters["min_ms"] = *std::min_element(intervals.begin(), intervals.end());
  state.counters["dropped"] = dropped;
}
BENCHMARK(BM_PreviewFramePacing)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The program with the demo's preview running for 30 s on a renderer: its processor
// time, threads, wake-ups (voluntary context switches of all threads) and the
// intervals between the preview's presented frames. The renderer SDL takes by
// itself (on Xvfb's software GL), beside the software renderer forced by the
// user's settings and the GL renderer they name.
void BM_PreviewOnARenderer(benchmark::State& state, const ProgramProcess::Environment& renderer) {
  RunningEditor editor;
  editor.environment = renderer;
  if (!editor.Start(kBuiltDemo)) return state.SkipWithError("the editor did not start");
  PresentedFrames frames(editor.display.name(), editor.preview);
  if (!frames.ok()) return state.SkipWithError("no DAMAGE extension");
  double percent = 0;
  double wake_ups = 0;
  std::vector<double> intervals;
  for (auto _ : state) {
    const double before = ProcessorSeconds(editor.program->pid());
    const long switches_before = editor.program->VoluntarySwitches();
    const auto start = Clock::now();
    const std::vector<Clock::time_point> times = frames.Record(30s);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    percent = 100.0 * (ProcessorSeconds(editor.program->pid()) - before) / seconds;
    wake_ups = static_cast<double>(editor.program->VoluntarySwitches() - switches_before) / seconds;
    for (std::size_t i = 1; i < times.size(); ++i) {
      intervals.push_back(
          std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count());
    }
    state.SetIterationTime(seconds);
  }
  if (intervals.empty()) return state.SkipWithError("no frames presented");
  state.counters["cpu_percent_of_one_core"] = percent;
  state.counters["threads"] = editor.program->ThreadCount();
  state.counters["wake_ups_per_second"] = wake_ups;
  state.counters["intervals_over_25_ms"] = static_cast<double>(
      std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 25; }));
  state.counters["max_interval_ms"] = *std::max_element(intervals.begin(), intervals.end());
}
BENCHMARK_CAPTURE(BM_PreviewOnARenderer, DefaultRenderer, kDefaultRenderer)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PreviewOnARenderer, SoftwareForcedByTheUser, ProgramProcess::Environment{})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PreviewOnARenderer, OpenGlNamedByTheUser,
                  ProgramProcess::Environment{{"SDL_RENDER_DRIVER", "opengl"},
                                              {"SDL_FRAMEBUFFER_ACCELERATION", ""}})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// From the Enter that ends a colour entry's blue value to the preview showing the new
// colour, in the demo's band of BG 0 colour 1; the counter `frames` gives it in game
// frames.
void BM_ColourEntryToPreview(benchmark::State& state) {
  RunningEditor editor;
  if (!editor.Start(kBuiltDemo)) return state.SkipWithError("the editor did not start");
  FakeKeyboard keyboard(editor.display.name());
  if (!keyboard.ok()) return state.SkipWithError("no XTEST");
  const ScreenRect preview = editor.display.Geometry(editor.preview);
  // The middle of band 1 at x 40-79, in a window showing the game at a whole factor.
  const int factor = preview.width / PreviewFrame::kWidth;
  const ScreenRect band{preview.x + 60 * factor, preview.y + 136 * factor, 1, 1};
  // BG 0 colour 1, at pixel (15, 5) of the 960 x 720 editor window.
  const std::string click =
      "mousemove --window " + std::to_string(editor.window) + " 46 18 click 1";
  double total_ms = 0;
  bool red = true;
  for (auto _ : state) {
    editor.display.Xdotool(click);
    editor.display.Xdotool(std::string("key BackSpace BackSpace ") + (red ? "3 1" : "0") +
                           " Return BackSpace BackSpace 0 Return BackSpace BackSpace " +
                           (red ? "0" : "3 1"));
    std::this_thread::sleep_for(50ms);  // the digits on screen before the Enter
    const std::uint32_t before = editor.display.Capture(band).At(0, 0);
    const auto start = Clock::now();
    keyboard.Tap(XK_Return);
    bool changed = false;
    while (!changed && Clock::now() - start < 5s) {
      changed = editor.display.Capture(band).At(0, 0) != before;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!changed) return state.SkipWithError("the colour never showed");
    state.SetIterationTime(seconds);
    total_ms += seconds * 1000;
    red = !red;
  }
  const double period = std::chrono::duration<double, std::milli>(kFramePeriod).count();
  state.counters["frames"] = total_ms / static_cast<double>(state.iterations()) / period;
}
BENCHMARK(BM_ColourEntryToPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace chromaforger::test_support

BENCHMARK_MAIN();
