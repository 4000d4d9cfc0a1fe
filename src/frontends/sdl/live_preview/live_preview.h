// The live preview as the editor sees it: a side window fed with the palette table.
// The preview runs the emulator, so it lives in a module of its own that the editor
// loads only when a ROM is named (preview_module.h); this is the whole of what the
// two share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/sdl/side_window.h"
#include "palette/palette_table.h"

namespace chromaforger::platform {

class LivePreview : public SideWindow {
 public:
  // The table from now on: the next frame shows it.
  virtual void SetPalettes(const PaletteTable& table) = 0;
};

// What a preview starts from: the bytes of the ROM called `rom_name`, the table, and
// whether the game runs with the shades hook.
struct LivePreviewStart {
  std::string rom_name;
  std::vector<std::uint8_t> rom;
  PaletteTable table;
  bool shades = false;
};

// The module's one entry point, by this name: a new preview, which the caller owns,
// taking `start`'s ROM bytes. The name changes whenever this interface does, so a
// module built against another one is not found rather than called wrongly.
inline constexpr const char* kLivePreviewEntry = "ChromaforgerMakeLivePreview1";
using MakeLivePreviewFunction = LivePreview* (*)(LivePreviewStart& start);

}  // namespace chromaforger::platform
