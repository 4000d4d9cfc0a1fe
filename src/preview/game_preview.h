// The game running beside the editor: libmgba as a Game Boy Color runs the patched
// ROM, with the editor's palettes in palette memory as the loader loads them. No window
// here: a front end calls RunFrame once every kFramePeriod, shows Frame() and passes
// the player's buttons on. One thread drives it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "palette/palette_table.h"
#include "rom_image/palette_memory.h"

namespace chromaforger {

// The Game Boy's clock: 4194304 dots a second, 70224 a frame (154 lines of 456 dots).
inline constexpr std::int64_t kDotsPerSecond = 4194304;
inline constexpr std::int64_t kDotsPerFrame = 70224;

// The game time of `frames` frames, to the nanosecond below: a window that paces frame n
// at start + GameTime(n) keeps the game's speed without drifting.
constexpr std::chrono::nanoseconds GameTime(std::int64_t frames) {
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  const std::int64_t dots = frames * kDotsPerFrame;
  return std::chrono::nanoseconds(dots / kDotsPerSecond * kNanosecondsPerSecond +
                                  dots % kDotsPerSecond * kNanosecondsPerSecond / kDotsPerSecond);
}

// 16.742706 ms: 59.7275 frames a second.
inline constexpr std::chrono::nanoseconds kFramePeriod = GameTime(1);

// The most game time one call of RunFrame runs: a frame that has not ended by then is
// cut off. A game that turns the screen off ends its frames on the clock alone, within
// two frames; only a broken one (the screen turned on and off faster than a frame is
// drawn) never ends one.
inline constexpr std::int64_t kFrameBudgetFrames = 10;

// The joypad's buttons, in the order of its bits.
enum class GameButton { kA, kB, kSelect, kStart, kRight, kLeft, kUp, kDown };

// The buttons held down. Opposite directions held at once reach the game as neither, as
// a d-pad cannot press both (libmgba's rule).
class GameButtons {
 public:
  void Set(GameButton button, bool down);
  bool Down(GameButton button) const;
  std::uint8_t Bits() const { return bits_; }  // bit n for GameButton n

  bool operator==(const GameButtons&) const = default;

 private:
  std::uint8_t bits_ = 0;
};

// One picture of the game, pixels 0x00RRGGBB row by row from the top left.
struct PreviewFrame {
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 144;
  std::array<std::uint32_t, kWidth * kHeight> pixels{};

  std::uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
};

// How the frame shows colour words: as the game chose them, or as the Color's own LCD
// shows them (see CorrectedRgb).
enum class ColorView { kDirect, kCorrected };

class GamePreview {
 public:
  GamePreview();
  ~GamePreview();
  GamePreview(GamePreview&&) noexcept;
  GamePreview& operator=(GamePreview&&) noexcept;

  // Starts a copy of `rom` from the beginning as a Game Boy Color runs the patched ROM:
  // Color model, header flag 0x143 = 0x80 in the copy, no boot ROM, `table` in palette
  // memory as the loader loads it. Nothing is ever written to a file: no save, no
  // configuration. Gives the reason when the emulator cannot run it; a game already
  // running then runs on unchanged. With `shades` the copy holds the shades hook too, as
  // the shades patch places it, when that patch would take the ROM.
  [[nodiscard]] std::optional<std::string> Load(std::span<const std::uint8_t> rom,
                                                const PaletteTable& table, bool shades = false);
  bool Loaded() const { return emulator_ != nullptr; }

  // Puts the table into palette memory as the loader would, at once, when it differs
  // from the table last put: the next frame shows it. A game that writes palette memory
  // itself overrides it, as on the hardware, until the table changes again. With the
  // shades hook the hook's colours in the copy change too, and the hook maps them at the
  // next blank.
  void SetPalettes(const PaletteTable& table);
  // Whether the game runs with the shades hook.
  bool Shades() const { return shades_colors_.has_value(); }
  void SetButtons(GameButtons buttons);
  // Changes the view of the last frame too.
  void SetColorView(ColorView view);
  ColorView View() const { return view_; }

  // Back to the start of the game, with the palettes last set, as a new load would.
  void Restart();
  // Runs the game up to its next vertical blank: one frame, kFramePeriod of game time.
  // False when the frame did not end within kFrameBudgetFrames of game time and was cut
  // off there; Frame() then shows what the game drew by then.
  bool RunFrame();

  // The last frame run, in the current view; black before the first.
  const PreviewFrame& Frame() const { return frame_; }
  // What palette memory holds now; empty without a game.
  PaletteMemory Palettes() const;

 private:
  struct Emulator;

  void PutPalettes();
  void PutShadesColors(const PaletteTable& table);
  void ShowFrame();

  std::unique_ptr<Emulator> emulator_;
  PaletteMemory palettes_;
  std::optional<std::size_t> shades_colors_;  // where the hook's colours lie in the copy
  GameButtons buttons_;
  ColorView view_ = ColorView::kDirect;
  PreviewFrame frame_;
};

}  // namespace chromaforger
