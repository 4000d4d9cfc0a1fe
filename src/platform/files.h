// The file layer: what the program asks of files, in the terms of a PC's
// file handle, and the host implementation that resolves names typed as on a PC.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace chromaforger::platform {

// An open file with a position. Every operation reports whether it succeeded.
class File {
 public:
  virtual ~File() = default;
  // False when the file was opened for reading alone.
  virtual bool writable() const = 0;
  virtual bool SetPosition(std::uint64_t offset) = 0;
  // Fills `bytes` from the position on; past the end of the file it gives 0x00,
  // which is not a failure. The position moves on by bytes.size().
  virtual bool Read(std::span<std::uint8_t> bytes) = 0;
  // Writes at the position, lengthening the file when it writes past its end.
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
  virtual std::optional<std::uint64_t> Size() = 0;
  // Cuts or lengthens the file to `length` bytes.
  virtual bool Resize(std::uint64_t length) = 0;
  // Pushes written bytes to the storage device.
  virtual bool Flush() = 0;
  // Takes the file for this handle alone, against every handle that asks the same
  // in this process or another, until the handle is closed; waits up to `patience`
  // while another holds it. False when it is still held then.
  virtual bool LockExclusive(std::chrono::milliseconds patience) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Sequential input: nullptr when the name is not a readable file.
  virtual std::unique_ptr<File> OpenForInput(std::string_view name) = 0;
  // Byte-addressed access: reading and writing, or reading alone where writing
  // is denied; nullptr when the file cannot be read.
  virtual std::unique_ptr<File> OpenForUpdate(std::string_view name) = 0;
  // Makes `bytes` the whole file, created when it is not there, atomically: the
  // file holds what it held or all of `bytes`, never a part, and nothing else is
  // left behind. False when it cannot.
  virtual bool ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  // Whether anything is there under the name, also what cannot be read or opened.
  virtual bool HasEntry(std::string_view name) = 0;
};

// Finds the host path for a name typed as on a PC: `\` and `/` separate the
// parts, each part matches without regard to case (an exact match wins), and a
// name with `*` or `?` matches nothing.
std::optional<std::filesystem::path> ResolvePcName(std::string_view name);

// The folder that `path` names its file in: its parent, or the current folder.
std::filesystem::path FolderOf(const std::filesystem::path& path);

// Writes all of `bytes` to the open descriptor `fd`.
bool WriteWhole(int fd, std::span<const std::uint8_t> bytes);

// ReplaceWhole on a host path: the bytes go to a temporary file in the folder of
// `path`, unnamed where the file system has such files, which is flushed and then
// takes the name, so the name holds what it held or all of `bytes`. A file that
// was there keeps its permissions; a new one gets those the umask allows. A run
// killed meanwhile leaves no temporary file behind, or one that the next
// replacement of the same name removes. On failure errno says why.
bool ReplaceFileWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Makes a write beyond the process's file size limit fail with EFBIG instead
// of ending the program with SIGXFSZ. Called once at start-up.
void IgnoreFileSizeSignal();

// The files of the machine the program runs on, relative to the current directory.
class HostFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> OpenForInput(std::string_view name) override;
  std::unique_ptr<File> OpenForUpdate(std::string_view name) override;
  // A new file's folder is found as a typed name is; its last part is kept as typed.
  bool ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;
  bool HasEntry(std::string_view name) override { return ResolvePcName(name).has_value(); }
};

// The same files, each name a host path used as it is given: for paths named on
// a command line or found by the program, which nobody typed as on a PC.
class HostPathFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> OpenForInput(std::string_view name) override;
  std::unique_ptr<File> OpenForUpdate(std::string_view name) override;
  bool ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) override;
  bool HasEntry(std::string_view name) override;
};

// The link beside the build tree's programs to the build's run folder.
inline constexpr const char* kBuildTreeDataLink = "chromaforger-data";

// The folder at `from_program`, a path relative to the running program's own
// folder, found from the program's file; nullopt when that cannot be found.
std::optional<std::filesystem::path> BesideProgram(const std::filesystem::path& from_program);

// Where the installed program keeps its data (<prefix>/share/chromaforger beside
// <prefix>/bin), found from the running program's own file, so any prefix works;
// for a program in the build tree, the run folder its kBuildTreeDataLink leads to;
// nullopt when the running program's file cannot be found.
std::optional<std::filesystem::path> InstalledDataFolder();

}  // namespace chromaforger::platform
