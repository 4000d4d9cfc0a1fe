// The live preview window: the game running beside the editor at its own speed,
// with the editor's palettes, played with the keys while the window has the focus.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/sdl/picture_window.h"
#include "platform/sdl/preview/frame_pacer.h"
#include "platform/sdl/side_window.h"
#include "preview/game_preview.h"

namespace chromaforger::platform {

// "NAME preview - " and the keys.
std::string PreviewTitle(const std::string& rom_name);

class PreviewWindow final : public SideWindow {
 public:
  // Shows `game`, the ROM called `rom_name`; the game must outlive the window.
  PreviewWindow(GamePreview& game, const std::string& rom_name)
      : game_(game), title_(PreviewTitle(rom_name)) {}
  ~PreviewWindow() override { Close(); }

  // Opens at the largest whole size that fits beside the editor and starts the game's
  // frames from there.
  bool Open(const PixelRect& editor, std::string& error) override;
  void Close() override { picture_.Close(); }
  Uint32 WindowId() const override { return picture_.id(); }
  void HandleEvent(const SDL_Event& event) override;
  // The next frame's, while the window shows.
  std::optional<Clock::time_point> Deadline() const override;
  // Runs the frame that is due and shows it.
  void Tick(Clock::time_point now) override;

 private:
  void HandleKey(const SDL_KeyboardEvent& key);
  void HandleWindowEvent(const SDL_WindowEvent& window);
  void SetButtons(GameButtons buttons);
  void Present();

  GamePreview& game_;
  std::string title_;
  PictureWindow picture_{{{PreviewFrame::kWidth, PreviewFrame::kHeight},
                          {PreviewFrame::kWidth, PreviewFrame::kHeight}}};
  FramePacer pacer_;
  GameButtons buttons_;
  // From the opening until the user closes it: the window is then only hidden.
  bool showing_ = false;
};

}  // namespace chromaforger::platform
