#include "platform/sdl/sdl_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/sdl/key_translation.h"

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
  close_signals_.Block();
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
  signal_event_ = SDL_RegisterEvents(1);
  close_signals_.Start(signal_event_);
  window_opened_ = true;
  refresh_interval_ = view_.RefreshInterval();
  frame_invalid_ = true;
  has_presented_ = false;
  SDL_StartTextInput();
}

void SdlPlatform::OnLeaveGraphicsMode() {
  close_signals_.Stop();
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
  const bool events = HandlePendingEvents();
  PresentIfDue();
  if (!keys_waiting() && !events && !end_requested()) {
    WaitForEvent();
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

// Sleeps until the next event; only a frame held back to the refresh rate sets a deadline.
void SdlPlatform::WaitForEvent() {
  int timeout = -1;
  if (FramePending() && has_presented_) {
    const Uint64 due = last_present_ + refresh_interval_;
    timeout = static_cast<int>(std::max<Uint64>(1, due - std::min(due, SDL_GetTicks64())));
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout) == 1) {
    HandleEvent(event);
    HandlePendingEvents();
  }
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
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
