// The browser edition's working folder: the files of another file layer, and a
// call after every flush that reached it, so that the page stores the folder in
// the browser (IndexedDB) as soon as a patch is complete.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace chromaforger::platform {

class SavedFileSystem final : public FileSystem {
 public:
  SavedFileSystem(FileSystem& files, std::function<void()> on_flushed)
      : files_(files), on_flushed_(std::move(on_flushed)) {}

  std::unique_ptr<File> OpenForInput(std::string_view name) override;
  std::unique_ptr<File> OpenForUpdate(std::string_view name) override;

 private:
  std::unique_ptr<File> Wrap(std::unique_ptr<File> file);

  FileSystem& files_;
  std::function<void()> on_flushed_;
};

}  // namespace chromaforger::platform
