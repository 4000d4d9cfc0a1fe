#include "platform/web/saved_files.h"

namespace chromaforger::platform {
namespace {

// Passes every operation on; a flush that succeeded also reports that the files changed.
class SavedFile final : public File {
 public:
  SavedFile(std::unique_ptr<File> file, const std::function<void()>& on_flushed)
      : file_(std::move(file)), on_flushed_(on_flushed) {}

  bool writable() const override { return file_->writable(); }
  bool SetPosition(std::uint64_t offset) override { return file_->SetPosition(offset); }
  bool Read(std::span<std::uint8_t> bytes) override { return file_->Read(bytes); }
  bool Write(std::span<const std::uint8_t> bytes) override { return file_->Write(bytes); }
  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  bool Resize(std::uint64_t length) override { return file_->Resize(length); }
  bool Flush() override {
    if (!file_->Flush()) return false;
    on_flushed_();
    return true;
  }

 private:
  std::unique_ptr<File> file_;
  const std::function<void()>& on_flushed_;
};

}  // namespace

std::unique_ptr<File> SavedFileSystem::Wrap(std::unique_ptr<File> file) {
  if (file == nullptr) return nullptr;
  return std::make_unique<SavedFile>(std::move(file), on_flushed_);
}

std::unique_ptr<File> SavedFileSystem::OpenForInput(std::string_view name) {
  return Wrap(files_.OpenForInput(name));
}

std::unique_ptr<File> SavedFileSystem::OpenForUpdate(std::string_view name) {
  return Wrap(files_.OpenForUpdate(name));
}

}  // namespace chromaforger::platform
