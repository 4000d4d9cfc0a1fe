#include "frontends/web/web_platform.h"

#include <string>
#include <utility>

#include "frontends/web/dom_keys.h"
#include "frontends/web/page_calls.h"

namespace chromaforger::platform {
namespace {

constexpr unsigned short kLeftButton = 0;

WebPlatform& PlatformOf(void* platform) { return *static_cast<WebPlatform*>(platform); }

}  // namespace

WebPlatform::~WebPlatform() {
  if (view_.is_open()) OnLeaveGraphicsMode();
}

void WebPlatform::WriteConsole(std::string_view text) { page::WriteConsole(text); }

void WebPlatform::OnEnterGraphicsMode() {
  view_.Open();
  presented_ = false;
  // Keys only while the canvas has the focus; the pointer over the whole stage,
  // whose black bars read as the picture's edges; a release anywhere.
  emscripten_set_keydown_callback(page::kCanvas, this, false, &WebPlatform::OnKeyDown);
  emscripten_set_mousemove_callback(page::kStage, this, false, &WebPlatform::OnMouseMove);
  emscripten_set_mousedown_callback(page::kStage, this, false, &WebPlatform::OnMouseDown);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                  &WebPlatform::OnMouseUp);
  page::FocusCanvas();
}

void WebPlatform::OnLeaveGraphicsMode() {
  emscripten_html5_remove_all_event_listeners();
  view_.Close();
}

void WebPlatform::EndProgram(int exit_code) {
  if (view_.is_open()) OnLeaveGraphicsMode();
  page::ProgramEnded(exit_code);
}

void WebPlatform::TakeInput() {
  if (!view_.is_open()) return;
  PresentIfChanged();
  // Events arrive only while the program sleeps. The one that woke it was taken in the
  // last call, and the program has not looked at the screen since: no sleep this time.
  const bool event_since_call = std::exchange(event_since_call_, false);
  if (!keys_waiting() && !event_since_call) page::WaitForEvent();
}

void WebPlatform::Woken() {
  event_since_call_ = true;
  page::WakeUp();
}

void WebPlatform::PresentIfChanged() {
  if (presented_ && screen().version() == presented_version_) return;
  view_.Present(screen());
  page::FrameShown(!presented_);
  presented_ = true;
  presented_version_ = screen().version();
}

EM_BOOL WebPlatform::OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* platform) {
  WebPlatform& self = PlatformOf(platform);
  const DomKeyDown down{event->key, event->code, event->ctrlKey != 0, event->altKey != 0,
                        event->metaKey != 0};
  if (IsFullscreenToggle(down)) {
    if (event->repeat == 0) page::ToggleFullscreen();
    return EM_TRUE;
  }
  auto key = KeyFromDomKeyDown(down);
  if (!key) return EM_FALSE;
  self.TypeKey(std::move(*key));
  self.Woken();
  return EM_TRUE;
}

EM_BOOL WebPlatform::OnMouseMove(int /*type*/, const EmscriptenMouseEvent* event, void* platform) {
  WebPlatform& self = PlatformOf(platform);
  self.mouse().MovedTo(self.view_.PointOf(event->targetX, event->targetY));
  self.Woken();
  return EM_FALSE;
}

EM_BOOL WebPlatform::OnMouseDown(int /*type*/, const EmscriptenMouseEvent* event, void* platform) {
  WebPlatform& self = PlatformOf(platform);
  self.mouse().MovedTo(self.view_.PointOf(event->targetX, event->targetY));
  if (event->button == kLeftButton) self.mouse().LeftPressed();
  // Held back from the page, the press would not move the focus: the editor takes it.
  page::FocusCanvas();
  self.Woken();
  return EM_TRUE;
}

EM_BOOL WebPlatform::OnMouseUp(int /*type*/, const EmscriptenMouseEvent* event, void* platform) {
  if (event->button != kLeftButton) return EM_FALSE;
  PlatformOf(platform).mouse().LeftReleased();
  PlatformOf(platform).Woken();
  return EM_FALSE;
}

}  // namespace chromaforger::platform
