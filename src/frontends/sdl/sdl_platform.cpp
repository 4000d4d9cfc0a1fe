#include "frontends/sdl/sdl_platform.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "frontends/sdl/key_translation.h"
#include "frontends/sdl/stale_wake_ups.h"

namespace chromaforger::platform {
namespace {

constexpr const char* kTitle = "Chromaforger";

bool StartedFromTerminal() { return isatty(STDIN_FILENO) != 0 || isatty(STDOUT_FILENO) != 0; }

// Without a display SDL falls back to drivers that draw nowhere; only a user who
// names one in SDL_VIDEODRIVER means to run that way.
std::string InvisibleVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return "";
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (requested != nullptr && SDL_strcasecmp(requested, driver) == 0) return "";
  return name;
}

// The window an event with a window of its own is bound for; 0 for the others.
Uint32 EventWindow(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return event.key.windowID;
    case SDL_TEXTINPUT:
      return event.text.windowID;
    case SDL_TEXTEDITING:
      return event.edit.windowID;
    case SDL_MOUSEMOTION:
      return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event.button.windowID;
    case SDL_MOUSEWHEEL:
      return event.wheel.windowID;
    case SDL_WINDOWEVENT:
      return event.window.windowID;
    default:
      return 0;
  }
}

// Whole milliseconds until `deadline`, rounded up so a wait never ends before it.
int MillisecondsUntil(SideWindow::Clock::time_point deadline) {
  const auto left = deadline - SideWindow::Clock::now();
  if (left <= SideWindow::Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

[[noreturn]] void FailToOpen(const std::string& message) {
  std::fprintf(stderr, "chromaforger: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace

SdlPlatform::~SdlPlatform() {
  if (view_.is_open()) OnLeaveGraphicsMode();
}

void SdlPlatform::WriteConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (!window_opened_) console_text_ += text;
}

void SdlPlatform::OnEnterGraphicsMode() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A close button asks through its window's own event; no second request may follow.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // X11 drops a press that comes within moments of a focus change between the editor
  // and the preview window unless it is let through: a click counts the first time.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  close_signals_.Block();
  IgnoreStaleWakeUps();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    FailToOpen(std::string("cannot open the window: ") + SDL_GetError());
  }
  if (const std::string driver = InvisibleVideoDriver(); !driver.empty()) {
    FailToOpen("no display to open the window on (SDL would draw into its \"" + driver +
               "\" driver, where nobody sees it). Run it on a desktop, or set DISPLAY or "
               "WAYLAND_DISPLAY; SDL_VIDEODRIVER=" +
               driver + " runs it without a display on purpose.");
  }
  if (std::string error; !view_.Open(error)) FailToOpen("cannot open the window: " + error);
  OpenSideWindows();
  signal_event_ = SDL_RegisterEvents(1);
  close_signals_.Start(signal_event_);
  window_opened_ = true;
  refresh_interval_ = view_.RefreshInterval();
  frame_invalid_ = true;
  has_presented_ = false;
  SDL_StartTextInput();
}

void SdlPlatform::OpenSideWindows() {
  bool opened = false;
  for (SideWindow* side : side_windows_) {
    std::string error;
    PixelRect editor = view_.Place();
    if (side->Open(editor, error)) {
      opened = true;
      if (editor != view_.Place()) view_.MoveTo(editor);
    } else {
      std::fprintf(stderr, "chromaforger: %s\n", error.c_str());
    }
  }
  // A window opened last takes the keyboard; the editor is where the user starts.
  if (opened) view_.TakeFocus();
}

void SdlPlatform::OnLeaveGraphicsMode() {
  // The signal thread is the only other one that wakes SDL's wait: it stops before
  // any window is destroyed (see also stale_wake_ups.h).
  close_signals_.Stop();
  for (SideWindow* side : side_windows_) side->Close();
  view_.Close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlPlatform::EndProgram(int /*exit_code: the program returns it from its run*/) {
  if (view_.is_open()) OnLeaveGraphicsMode();
  ShowUnseenConsole();
}

void SdlPlatform::ShowUnseenConsole() {
  if (window_opened_ || console_text_.empty() || StartedFromTerminal()) return;
  std::string message = console_text_;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  // Fails at once where there is no display; then standard output was all there was.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), nullptr);
}

void SdlPlatform::TakeInput() {
  if (!view_.is_open()) return;
  // The event that ended the last call's wait counts too: the program has not had
  // its pass after it yet.
  const bool event_in_wait = std::exchange(event_in_wait_, false);
  const bool events = HandlePendingEvents() || event_in_wait;
  ServeSideWindows();
  PresentIfDue();
  if (!keys_waiting() && !events && !end_requested()) {
    WaitForEvent();
    ServeSideWindows();
    PresentIfDue();
  }
}

bool SdlPlatform::HandlePendingEvents() {
  SDL_Event event;
  bool any = false;
  while (SDL_PollEvent(&event) == 1) {
    HandleEvent(event);
    any = true;
  }
  return any;
}

// Sleeps until the next event; only a frame held back to the refresh rate and the side
// windows' deadlines end the sleep before one.
void SdlPlatform::WaitForEvent() {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, WaitTimeout()) == 1) {
    HandleEvent(event);
    HandlePendingEvents();
    event_in_wait_ = true;
  }
}

int SdlPlatform::WaitTimeout() const {
  int timeout = -1;
  if (FramePending() && has_presented_) {
    const Uint64 due = last_present_ + refresh_interval_;
    timeout = static_cast<int>(std::max<Uint64>(1, due - std::min(due, SDL_GetTicks64())));
  }
  for (const SideWindow* side : side_windows_) {
    if (const auto deadline = side->Deadline()) {
      const int until = MillisecondsUntil(*deadline);
      timeout = timeout < 0 ? until : std::min(timeout, until);
    }
  }
  return timeout;
}

void SdlPlatform::ServeSideWindows() {
  const SideWindow::Clock::time_point now = SideWindow::Clock::now();
  for (SideWindow* side : side_windows_) {
    if (const auto deadline = side->Deadline(); deadline && *deadline <= now) side->Tick(now);
  }
}

SideWindow* SdlPlatform::SideWindowOf(const SDL_Event& event) const {
  const Uint32 window = EventWindow(event);
  if (window == 0) return nullptr;
  for (SideWindow* side : side_windows_) {
    if (side->WindowId() == window) return side;
  }
  return nullptr;
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  if (SideWindow* side = SideWindowOf(event)) {
    side->HandleEvent(event);
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      RequestClose();
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      if (alt_text_) break;
      for (std::string& key : KeysFromText(event.text.text)) TypeKey(std::move(key));
      break;
    case SDL_MOUSEMOTION:
      mouse().MovedTo(view_.PointOf(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      mouse().MovedTo(view_.PointOf(event.button.x, event.button.y));
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouse().LeftPressed();
      } else {
        mouse().LeftReleased();
      }
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    default:
      if (event.type == signal_event_ && signal_event_ != 0) {
        if (event.user.code == CloseSignals::kClose) {
          RequestClose();
        } else {
          RequestEnd();
        }
      }
      break;
  }
}

void SdlPlatform::HandleKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const Uint16 modifiers = key.keysym.mod;
  alt_text_ = (modifiers & KMOD_LALT) != 0;
  if (IsFullscreenToggle(code, modifiers)) {
    if (key.repeat == 0) view_.ToggleFullscreen();
    return;
  }
  if (auto text = KeyFromKeyDown(code, modifiers)) TypeKey(std::move(*text));
}

void SdlPlatform::HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      view_.Resize();
      refresh_interval_ = view_.RefreshInterval();
      frame_invalid_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      frame_invalid_ = true;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (window.windowID == view_.id()) RequestClose();
      break;
    default:
      break;
  }
}

bool SdlPlatform::FramePending() const {
  return frame_invalid_ || screen().version() != presented_version_;
}

void SdlPlatform::PresentIfDue() {
  if (!FramePending()) return;
  const Uint64 now = SDL_GetTicks64();
  if (has_presented_ && now < last_present_ + refresh_interval_) return;
  view_.Present(screen());
  presented_version_ = screen().version();
  frame_invalid_ = false;
  has_presented_ = true;
  last_present_ = now;
}

}  // namespace chromaforger::platform
