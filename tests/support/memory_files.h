// An in-memory file layer for tests: files by name (matched without regard to
// case, as the program's names are), with faults that can be switched on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace chromaforger::test_support {

struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  bool readable = true;
  bool writable = true;
  bool directory = false;
  // Another program holds its lock: LockExclusive fails.
  bool locked_elsewhere = false;
};

class MemoryFileSystem final : public platform::FileSystem {
 public:
  void Add(std::string_view name, std::vector<std::uint8_t> bytes);
  MemoryFile& Entry(std::string_view name);
  bool Exists(std::string_view name) const;
  void Remove(std::string_view name);
  const std::vector<std::uint8_t>& Bytes(std::string_view name) { return Entry(name).bytes; }

  std::unique_ptr<platform::File> OpenForInput(std::string_view name) override;
  std::unique_ptr<platform::File> OpenForUpdate(std::string_view name) override;
  // Counts as one write, with its faults; on a fault or past the size limit the
  // file is left as it was.
  bool ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;
  bool HasEntry(std::string_view name) override { return Exists(name); }
  // The names of the files there, in upper case.
  std::vector<std::string> Names() const;

  // Faults: the write with this number (counted from 1 over all files) fails,
  // and so does every later one when `writes_keep_failing` is set.
  std::optional<int> failing_write;
  bool writes_keep_failing = false;
  // The file cannot grow beyond this many bytes, as on a full disk.
  std::optional<std::size_t> size_limit;
  // Runs right before an open for update, e.g. to swap the file under the program.
  std::function<void()> before_update_open;
  int writes = 0;
  int opens = 0;
  // Files currently open; a routine must close what it opened.
  int open_files = 0;

 private:
  friend class MemoryHandle;
  bool WriteFails() const;
  // Whether a file may grow to `length` bytes when it holds `held` already.
  bool Fits(std::uint64_t length, std::uint64_t held) const;
  std::map<std::string, MemoryFile> files_;
};

}  // namespace chromaforger::test_support
