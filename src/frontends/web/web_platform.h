// The browser backend: the screen on the page's canvas, the keyboard and the
// mouse through the browser's events, and the text console under the canvas.
// The program's key read suspends it to the browser (ASYNCIFY) until an event
// comes, so its polling loops stay as they are.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>

#include "frontends/web/canvas_view.h"
#include "platform/platform.h"

namespace chromaforger::platform {

class WebPlatform final : public Platform {
 public:
  explicit WebPlatform(FileSystem& files) : Platform(files) {}
  ~WebPlatform() override;

  void EndProgram(int exit_code) override;

 protected:
  // Shows a changed frame, then sleeps until the next event, but only when no key
  // waits and no event came since the last call: the program has its pass after each.
  void TakeInput() override;
  void ShowPointer(bool visible) override { view_.ShowPointer(visible); }
  void WriteConsole(std::string_view text) override;
  void OnEnterGraphicsMode() override;
  void OnLeaveGraphicsMode() override;

 private:
  static EM_BOOL OnKeyDown(int type, const EmscriptenKeyboardEvent* event, void* platform);
  static EM_BOOL OnMouseMove(int type, const EmscriptenMouseEvent* event, void* platform);
  static EM_BOOL OnMouseDown(int type, const EmscriptenMouseEvent* event, void* platform);
  static EM_BOOL OnMouseUp(int type, const EmscriptenMouseEvent* event, void* platform);
  void PresentIfChanged();
  // An event came: the sleeping program wakes, and its next call takes no sleep.
  void Woken();

  CanvasView view_;
  bool event_since_call_ = false;
  bool presented_ = false;
  std::uint64_t presented_version_ = 0;
};

}  // namespace chromaforger::platform
