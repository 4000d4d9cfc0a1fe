// Loading the live preview's module, which brings the emulator with it, so that an
// editor without a preview never loads the emulator's libraries.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontends/sdl/live_preview/live_preview.h"

namespace chromaforger::platform {

inline constexpr const char* kPreviewModuleFileName = "chromaforger-preview.so";

// Where the installed module lies: in <prefix>/lib/chromaforger beside <prefix>/bin,
// and in the build tree as there; nullopt when the running program cannot be found.
std::optional<std::filesystem::path> InstalledPreviewModule();

// A preview made by the module at `module`, which stays loaded for the rest of the
// run; nullptr when the module cannot be loaded or has no entry point, with the
// reason in `error`.
std::unique_ptr<LivePreview> LoadLivePreview(const std::filesystem::path& module,
                                             LivePreviewStart& start, std::string& error);

}  // namespace chromaforger::platform
