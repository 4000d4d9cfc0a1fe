#include "frontends/web/page_calls.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/screen.h"

namespace chromaforger::platform::page {
namespace {

// The JavaScript keeps to double quotes: EM_JS bodies pass through the C preprocessor.

// The page may start the program before its working folder is read: what the user did
// meanwhile reaches the program once Module.folderRead has settled.
EM_ASYNC_JS(void, WaitInBrowser, (), {
  Module["onWaiting"](true);
  await new Promise(function(resolve) { Module.chromaforgerWake = resolve; });
  Module.chromaforgerWake = null;
  Module["onWaiting"](false);
  await Module["folderRead"];
});

EM_JS(void, WakeInBrowser, (), {
  var wake = Module.chromaforgerWake;
  Module.chromaforgerWake = null;
  if (wake) wake();
});

// EM_JS takes each parameter's name from its last word.
using ResizeCallback = void (*)(void*);

EM_JS(void, WatchStageInBrowser, (const char* stage, ResizeCallback on_resize, void* context), {
  var callback = getWasmTableEntry(on_resize);
  Module.chromaforgerStage = document.querySelector(UTF8ToString(stage));
  Module.chromaforgerStageWatch = new ResizeObserver(function() { callback(context); });
  Module.chromaforgerStageWatch.observe(Module.chromaforgerStage);
});

EM_JS(void, StopWatchingStageInBrowser, (), {
  if (Module.chromaforgerStageWatch) Module.chromaforgerStageWatch.disconnect();
  Module.chromaforgerStageWatch = null;
});

EM_JS(void, SizeCanvasInBrowser,
      (const char* selector, int width, int height, double x, double y, double css_width,
       double css_height),
      {
        var canvas = document.querySelector(UTF8ToString(selector));
        Module.chromaforgerCanvas = canvas;
        if (canvas.width != width || canvas.height != height) {
          canvas.width = width;
          canvas.height = height;
        }
        canvas.style.left = x + "px";
        canvas.style.top = y + "px";
        canvas.style.width = css_width + "px";
        canvas.style.height = css_height + "px";
      });

// The page's canvas takes the focus when the page loads (autofocus); a focus() that
// finds it there would still lay the page out.
EM_JS(void, FocusCanvasInBrowser, (), {
  var canvas = Module.chromaforgerCanvas;
  if (canvas && document.activeElement != canvas) canvas.focus();
});

// The frame at the screen's own size, kept for redrawing after a resize.
EM_JS(void, KeepFrameInBrowser, (const std::uint8_t* rgba, int width, int height), {
  var frame = Module.chromaforgerFrame;
  if (!frame) {
    frame = Module.chromaforgerFrame = document.createElement("canvas");
    frame.width = width;
    frame.height = height;
  }
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  frame.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
});

EM_JS(void, DrawFrameInBrowser, (), {
  var frame = Module.chromaforgerFrame;
  var canvas = Module.chromaforgerCanvas;
  if (!frame || !canvas) return;
  var context = canvas.getContext("2d");
  context.imageSmoothingEnabled = false;
  context.drawImage(frame, 0, 0, canvas.width, canvas.height);
});

EM_JS(void, ClearCanvasInBrowser, (), {
  var canvas = Module.chromaforgerCanvas;
  if (!canvas) return;
  canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
  Module.chromaforgerStage.style.cursor = "";
});

EM_JS(void, SetPointerImageInBrowser, (const std::uint8_t* rgba, int width, int height), {
  var image = document.createElement("canvas");
  image.width = width;
  image.height = height;
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  image.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
  Module.chromaforgerPointer = "url(" + image.toDataURL() + ") 0 0, default";
  var stage = Module.chromaforgerStage;
  if (stage.style.cursor != "none") stage.style.cursor = Module.chromaforgerPointer;
});

EM_JS(void, ShowPointerInBrowser, (bool visible), {
  Module.chromaforgerStage.style.cursor = visible ? Module.chromaforgerPointer || "" : "none";
});

EM_JS(void, ToggleFullscreenInBrowser, (const char* stage), {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.querySelector(UTF8ToString(stage)).requestFullscreen().catch(function(){});
  }
});

EM_JS(void, WriteConsoleInBrowser, (const char* text, int length),
      { Module["onConsole"](UTF8ToString(text, length)); });

EM_JS(void, FrameShownInBrowser, (bool first), { Module["onFrame"](first); });
EM_JS(void, ProgramEndedInBrowser, (int exit_code), { Module["onProgramEnd"](exit_code); });

// The page keeps copies: the program's memory may move as it grows.
EM_JS(void, OpenPreviewInBrowser,
      (const char* name, int name_length, const std::uint8_t* rom, int size, bool shades), {
        Module["onPreviewOpen"](UTF8ToString(name, name_length), HEAPU8.slice(rom, rom + size),
                                shades);
      });
EM_JS(void, PalettesChangedInBrowser,
      (const std::uint8_t* memory, int memory_size, const std::uint8_t* shades, int shades_size), {
        Module["onPalettes"](HEAPU8.slice(memory, memory + memory_size),
                             HEAPU8.slice(shades, shades + shades_size));
      });

}  // namespace

void WaitForEvent() { WaitInBrowser(); }
void WakeUp() { WakeInBrowser(); }
void WatchStage(void (*on_resize)(void*), void* context) {
  WatchStageInBrowser(kStage, on_resize, context);
}
void StopWatchingStage() { StopWatchingStageInBrowser(); }

StageSize MeasureStage() {
  double css_width = 0;
  double css_height = 0;
  emscripten_get_element_css_size(kStage, &css_width, &css_height);
  StageSize size;
  size.pixel_ratio = emscripten_get_device_pixel_ratio();
  size.width = static_cast<int>(std::lround(css_width * size.pixel_ratio));
  size.height = static_cast<int>(std::lround(css_height * size.pixel_ratio));
  return size;
}

void SizeCanvas(int width, int height, const CssRect& place) {
  SizeCanvasInBrowser(kCanvas, width, height, place.x, place.y, place.width, place.height);
}

void FocusCanvas() { FocusCanvasInBrowser(); }
void ShowFrame(const std::uint8_t* rgba) {
  KeepFrameInBrowser(rgba, kScreenWidth, kScreenHeight);
  DrawFrameInBrowser();
}
void ShowFrameAgain() { DrawFrameInBrowser(); }
void ClearCanvas() { ClearCanvasInBrowser(); }
void SetPointerImage(const std::uint8_t* rgba, int width, int height) {
  SetPointerImageInBrowser(rgba, width, height);
}
void ShowPointer(bool visible) { ShowPointerInBrowser(visible); }
void ToggleFullscreen() { ToggleFullscreenInBrowser(kStage); }
void WriteConsole(std::string_view text) {
  WriteConsoleInBrowser(text.data(), static_cast<int>(text.size()));
}
void FrameShown(bool first) { FrameShownInBrowser(first); }
void ProgramEnded(int exit_code) { ProgramEndedInBrowser(exit_code); }
void OpenPreview(std::string_view rom_name, std::span<const std::uint8_t> rom, bool shades) {
  OpenPreviewInBrowser(rom_name.data(), static_cast<int>(rom_name.size()), rom.data(),
                       static_cast<int>(rom.size()), shades);
}
void PalettesChanged(std::span<const std::uint8_t> palette_memory,
                     std::span<const std::uint8_t> shades_colors) {
  PalettesChangedInBrowser(palette_memory.data(), static_cast<int>(palette_memory.size()),
                           shades_colors.data(), static_cast<int>(shades_colors.size()));
}

}  // namespace chromaforger::platform::page
