/*
 * Works out where the preview module should lie, loads it as a shared library and calls its entry
 * point to make a preview. The path is built without looking for the file, so an absent module
 * shows up only when loading fails.
 */
#include "frontends/sdl/live_preview/preview_module.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace chromaforger::platform {

std::optional<std::filesystem::path> InstalledPreviewModule() {
  const auto folder = BesideProgram(CHROMAFORGER_MODULES_FROM_BIN);
  if (!folder) return std::nullopt;
  return *folder / kPreviewModuleFileName;
}

std::unique_ptr<LivePreview> LoadLivePreview(const std::filesystem::path& module,
                                             LivePreviewStart& start, std::string& error) {
  // Never closed: the preview's code runs until the program ends.
  void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves the module's functions at once, so an unresolved one fails here with a
  // message instead of at a later call.
  if (library == nullptr) {
    error = dlerror();
    return nullptr;
  }
  const auto make = reinterpret_cast<MakeLivePreviewFunction>(dlsym(library, kLivePreviewEntry));
  if (make == nullptr) {
    error = module.string() + " has no " + kLivePreviewEntry;
    return nullptr;
  }
  return std::unique_ptr<LivePreview>(make(start));
}

}  // namespace chromaforger::platform
