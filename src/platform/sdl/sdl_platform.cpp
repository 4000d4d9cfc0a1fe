#include "platform/sdl/sdl_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/sdl/key_translation.h"

namespace chromaforger::platform {
namespace {

// The longest wait for an event while the screen has nothing new to show; events
// end it early, SIGINT and SIGTERM among them (see CloseSignals).
constexpr int kIdleWaitMs = 500;
constexpr const char* kTitle = "Chromaforger";

bool StartedFromTerminal() { return isatty(STDIN_FILENO) != 0 || isatty(STDOUT_FILENO) != 0; }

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
  std::string error;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  close_signals_.Block();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
  } else {
    view_.Open(error);
  }
  if (!view_.is_open()) {
    std::fprintf(stderr, "chromaforger: cannot open the window: %s\n", error.c_str());
    std::exit(EXIT_FAILURE);
  }
  close_signals_.Start();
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

std::string SdlPlatform::ReadKey() {
  if (!view_.is_open()) return "";
  const bool events = HandlePendingEvents();
  PresentIfDue();
  if (keys_.empty() && !events) {
    WaitForEvent();
    PresentIfDue();
  }
  return keys_.Pop();
}

void SdlPlatform::CallMouseDriver(const std::string& routine, MouseDriverRegisters& registers) {
  // Without real mode the routine cannot run; it is kept as the data it is.
  mouse_routine_ = routine;
  switch (registers.ax) {
    case kShowPointer:
      view_.ShowPointer(true);
      break;
    case kHidePointer:
      view_.ShowPointer(false);
      break;
    case kReadPointer: {
      HandlePendingEvents();
      const PointerReading reading = pointer_.Read();
      registers.bx = reading.buttons;
      registers.cx = reading.position.horizontal;
      registers.dx = reading.position.vertical;
      break;
    }
    default:
      break;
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

void SdlPlatform::WaitForEvent() {
  int timeout = kIdleWaitMs;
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
      keys_.Push(close_key());
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      if (alt_text_) break;
      for (std::string& key : KeysFromText(event.text.text)) keys_.Push(std::move(key));
      break;
    case SDL_MOUSEMOTION:
      pointer_.MoveTo(view_.PositionOf(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        pointer_.PressLeft(view_.PositionOf(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        pointer_.ReleaseLeft(view_.PositionOf(event.button.x, event.button.y));
      }
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    default:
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
  if (auto text = KeyFromKeyDown(code, modifiers)) keys_.Push(std::move(*text));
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
