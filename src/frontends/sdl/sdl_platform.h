// The desktop backend: the screen in a window, the keyboard and the mouse through
// SDL, and the text console on standard output.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/sdl/close_signals.h"
#include "frontends/sdl/side_window.h"
#include "frontends/sdl/window_view.h"
#include "platform/platform.h"

namespace chromaforger::platform {

class SdlPlatform final : public Platform {
 public:
  explicit SdlPlatform(FileSystem& files) : Platform(files) {}
  ~SdlPlatform() override;

  void EndProgram(int exit_code) override;

  // Serves `window` beside the editor's from when that opens to when it closes;
  // `window` must outlive the platform.
  void AddSideWindow(SideWindow& window) { side_windows_.push_back(&window); }

 protected:
  // Gives time back only when nothing happened since the last call: it shows a
  // changed frame when one is due and then sleeps until the next event.
  void TakeInput() override;
  void TakePointerInput() override { HandlePendingEvents(); }
  void ShowPointer(bool visible) override { view_.ShowPointer(visible); }
  void WriteConsole(std::string_view text) override;
  void OnEnterGraphicsMode() override;
  void OnLeaveGraphicsMode() override;

 private:
  // Takes every waiting event; returns whether there was any.
  bool HandlePendingEvents();
  void HandleEvent(const SDL_Event& event);
  // The side window an event is bound for, if any.
  SideWindow* SideWindowOf(const SDL_Event& event) const;
  void OpenSideWindows();
  // Ticks the side windows whose deadline has come.
  void ServeSideWindows();
  // Milliseconds to the earliest deadline of the editor's frame and the side
  // windows, or -1 when there is none.
  int WaitTimeout() const;
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void HandleWindowEvent(const SDL_WindowEvent& window);
  void WaitForEvent();
  // Shows the screen when it changed and the last frame is a refresh old.
  void PresentIfDue();
  bool FramePending() const;
  // Started without a terminal, the console's lines would go unseen: show them in a box.
  void ShowUnseenConsole();

  CloseSignals close_signals_;
  std::vector<SideWindow*> side_windows_;
  Uint32 signal_event_ = 0;
  WindowView view_;
  // Text typed while the left Alt key is held belongs to a shortcut, not to the program.
  bool alt_text_ = false;
  bool frame_invalid_ = true;
  std::uint64_t presented_version_ = 0;
  Uint64 last_present_ = 0;
  bool has_presented_ = false;
  Uint32 refresh_interval_ = 17;
  bool window_opened_ = false;
  // An event ended the last wait: the next call takes no sleep.
  bool event_in_wait_ = false;
  std::string console_text_;
};

}  // namespace chromaforger::platform
