// What the web backend asks of the page, in JavaScript run by the browser: the
// canvas and its pointer, the wait for the next event, and the page's handlers
// for the console, the frames, the program's end and the game preview.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace chromaforger::platform::page {

// The selectors of the canvas and of the black area it is centred in.
inline constexpr const char* kCanvas = "#screen";
inline constexpr const char* kStage = "#stage";

// Suspends the program to the browser until WakeUp(); the page learns that the
// program waits, for its idle().
void WaitForEvent();
// Ends the wait from an event handler.
void WakeUp();

// Calls `on_resize(context)` whenever the stage changes size, until StopWatchingStage.
void WatchStage(void (*on_resize)(void*), void* context);
void StopWatchingStage();
// The stage's size in device pixels, and how many of them make a CSS pixel.
struct StageSize {
  int width = 0;
  int height = 0;
  double pixel_ratio = 1;
};
StageSize MeasureStage();

// A rectangle of the stage in CSS pixels.
struct CssRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};
// The canvas: `width` x `height` pixels shown at `place` in the stage.
void SizeCanvas(int width, int height, const CssRect& place);
// Keys go to the canvas while it has the focus.
void FocusCanvas();
// Shows a 320 x 200 frame of RGBA bytes enlarged to the whole canvas without
// smoothing; the browser's own smoothing shows the canvas at its CSS size.
void ShowFrame(const std::uint8_t* rgba);
// Draws the last frame again, after the canvas lost its pixels to a resize.
void ShowFrameAgain();
void ClearCanvas();

// The pointer over the stage: an RGBA image with its hot spot at the top left.
void SetPointerImage(const std::uint8_t* rgba, int width, int height);
void ShowPointer(bool visible);

// The stage in full screen and back.
void ToggleFullscreen();

// The page's handlers.
void WriteConsole(std::string_view text);
void FrameShown(bool first);
void ProgramEnded(int exit_code);
// The game preview beside the editor: a ROM to run, with the shades hook or without; the
// palette memory its game is to show and the hook's own colours, from the start and
// after every change.
void OpenPreview(std::string_view rom_name, std::span<const std::uint8_t> rom, bool shades);
void PalettesChanged(std::span<const std::uint8_t> palette_memory,
                     std::span<const std::uint8_t> shades_colors);

}  // namespace chromaforger::platform::page
