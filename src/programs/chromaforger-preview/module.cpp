// chromaforger-preview.so: the live preview window with the emulator, which the
// editor loads when a ROM is named.
#include <type_traits>
#include <utility>

#include "frontends/sdl/live_preview/live_preview.h"
#include "frontends/sdl/preview/preview_window.h"

using chromaforger::platform::LivePreview;
using chromaforger::platform::LivePreviewStart;
using chromaforger::platform::MakeLivePreviewFunction;
using chromaforger::platform::PreviewWindow;

extern "C" __attribute__((visibility("default"))) LivePreview* ChromaforgerMakeLivePreview1(
    LivePreviewStart& start) {
  return new PreviewWindow(start.rom_name, std::move(start.rom), start.table, start.shades);
}

// The entry point keeps the type the editor calls it by.
static_assert(std::is_same_v<decltype(&ChromaforgerMakeLivePreview1), MakeLivePreviewFunction>);
