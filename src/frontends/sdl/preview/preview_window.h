// The live preview window: the game running beside the editor at its own speed,
// with the editor's palettes, played with the keys while the window has the focus.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/sdl/live_preview/live_preview.h"
#include "frontends/sdl/picture_window.h"
#include "frontends/sdl/preview/frame_pacer.h"
#include "palette/palette_table.h"
#include "preview/game_preview.h"

namespace chromaforger::platform {

// "NAME preview - " and the keys; "NAME preview, shades - " with the shades hook.
std::string PreviewTitle(const std::string& rom_name, bool shades = false);

class PreviewWindow final : public LivePreview {
 public:
  // The game in `rom`, the bytes of the ROM called `rom_name`, with the palette table,
  // and with the shades hook as the shades patch would place it when `shades`.
  PreviewWindow(const std::string& rom_name, std::vector<std::uint8_t> rom,
                const PaletteTable& table, bool shades = false)
      : rom_name_(rom_name),
        title_(PreviewTitle(rom_name, shades)),
        rom_(std::move(rom)),
        table_(table),
        shades_(shades) {}
  ~PreviewWindow() override { Close(); }

  void SetPalettes(const PaletteTable& table) override;

  // Starts the game on a copy of the ROM and opens at the largest whole size that
  // fits beside (or below) the editor, moving the editor aside where that makes room;
  // fails without a window when the emulator cannot run it.
  bool Open(PixelRect& editor, std::string& error) override;
  void Close() override { picture_.Close(); }
  Uint32 WindowId() const override { return picture_.id(); }
  void HandleEvent(const SDL_Event& event) override;
  // The next frame's, while the window shows.
  std::optional<Clock::time_point> Deadline() const override;
  // Runs the frame that is due and shows it. A frame that does not end within the
  // game preview's budget stops the game for good, with a note in the window and on
  // standard error; the editor goes on.
  void Tick(Clock::time_point now) override;

 private:
  void HandleKey(const SDL_KeyboardEvent& key);
  void HandleWindowEvent(const SDL_WindowEvent& window);
  void SetButtons(GameButtons buttons);
  void Stop();
  void Present();

  std::string rom_name_;
  std::string title_;
  // Kept until the game starts, when the window opens.
  std::vector<std::uint8_t> rom_;
  PaletteTable table_;
  bool shades_;
  GamePreview game_;
  PictureWindow picture_{{{PreviewFrame::kWidth, PreviewFrame::kHeight},
                          {PreviewFrame::kWidth, PreviewFrame::kHeight}}};
  FramePacer pacer_;
  GameButtons buttons_;
  // From the opening until the user closes it: the window is then only hidden.
  bool showing_ = false;
  // Once a frame did not end: no frame runs again.
  bool stopped_ = false;
};

}  // namespace chromaforger::platform
