#include "support/memory_files.h"

#include <algorithm>
#include <stdexcept>

#include "platform/platform.h"

namespace chromaforger::test_support {

class MemoryHandle final : public platform::File {
 public:
  MemoryHandle(MemoryFileSystem& files, MemoryFile& file, bool writable)
      : files_(files), file_(file), writable_(writable) {
    ++files_.open_files;
    ++files_.opens;
  }
  ~MemoryHandle() override { --files_.open_files; }

  bool writable() const override { return writable_; }
  bool SetPosition(std::uint64_t offset) override {
    position_ = offset;
    return true;
  }
  bool Read(std::span<std::uint8_t> bytes) override {
    for (std::uint8_t& byte : bytes) {
      byte = position_ < file_.bytes.size() ? file_.bytes[position_] : 0x00;
      ++position_;
    }
    return true;
  }
  bool Write(std::span<const std::uint8_t> bytes) override {
    ++files_.writes;
    if (!writable_ || Faulty() || !Fits(position_ + bytes.size())) return false;
    if (file_.bytes.size() < position_ + bytes.size()) file_.bytes.resize(position_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              file_.bytes.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += bytes.size();
    return true;
  }
  std::optional<std::uint64_t> Size() override { return file_.bytes.size(); }
  bool Resize(std::uint64_t length) override {
    if (!writable_ || !Fits(length)) return false;
    file_.bytes.resize(length);
    return true;
  }
  bool Flush() override { return true; }
  bool LockExclusive(std::chrono::milliseconds /*patience*/) override {
    return !file_.locked_elsewhere;
  }

 private:
  bool Faulty() const { return files_.WriteFails(); }
  bool Fits(std::uint64_t length) const { return files_.Fits(length, file_.bytes.size()); }

  MemoryFileSystem& files_;
  MemoryFile& file_;
  bool writable_;
  std::uint64_t position_ = 0;
};

void MemoryFileSystem::Add(std::string_view name, std::vector<std::uint8_t> bytes) {
  files_[platform::UpperCase(name)] = MemoryFile{std::move(bytes)};
}

MemoryFile& MemoryFileSystem::Entry(std::string_view name) {
  const auto found = files_.find(platform::UpperCase(name));
  if (found == files_.end()) throw std::out_of_range("no file " + std::string(name));
  return found->second;
}

bool MemoryFileSystem::Exists(std::string_view name) const {
  return files_.contains(platform::UpperCase(name));
}

void MemoryFileSystem::Remove(std::string_view name) { files_.erase(platform::UpperCase(name)); }

std::unique_ptr<platform::File> MemoryFileSystem::OpenForInput(std::string_view name) {
  if (name.find_first_of("*?") != std::string_view::npos || !Exists(name)) return nullptr;
  MemoryFile& file = Entry(name);
  if (file.directory || !file.readable) return nullptr;
  return std::make_unique<MemoryHandle>(*this, file, false);
}

std::unique_ptr<platform::File> MemoryFileSystem::OpenForUpdate(std::string_view name) {
  if (before_update_open) before_update_open();
  if (name.find_first_of("*?") != std::string_view::npos || !Exists(name)) return nullptr;
  MemoryFile& file = Entry(name);
  if (file.directory || !file.readable) return nullptr;
  return std::make_unique<MemoryHandle>(*this, file, file.writable);
}

bool MemoryFileSystem::ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) {
  ++writes;
  // The new file is written beside the old one, which keeps its place on the disk.
  if (name.find_first_of("*?") != std::string_view::npos || WriteFails() ||
      !Fits(bytes.size(), 0)) {
    return false;
  }
  if (Exists(name) && Entry(name).directory) return false;
  Add(name, {bytes.begin(), bytes.end()});
  return true;
}

std::vector<std::string> MemoryFileSystem::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : files_) names.push_back(name);
  return names;
}

bool MemoryFileSystem::WriteFails() const {
  if (!failing_write) return false;
  return writes == *failing_write || (writes_keep_failing && writes > *failing_write);
}

bool MemoryFileSystem::Fits(std::uint64_t length, std::uint64_t held) const {
  return !size_limit || length <= std::max<std::uint64_t>(*size_limit, held);
}

}  // namespace chromaforger::test_support
