// Runs the chromaforger-script driver as a separate process in a scratch folder,
// the way a user or a bug report would, and reads what it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/png_reader.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {

struct DriverResult {
  int exit_code = -1;
  std::string output;  // standard output: the program's text console
  std::string errors;  // standard error: the driver's own messages
};

// A fresh folder that anyone may enter, in which the driver runs.
class DriverFolder {
 public:
  std::filesystem::path Path(const std::string& name) const { return dir_.path() / name; }
  void Write(const std::string& name, const Bytes& bytes) const;
  Bytes Read(const std::string& name) const { return ReadFileBytes(Path(name)); }

  // Writes `script` as script.txt and runs the driver on it here; the driver
  // leaves the screen in screen.txt and screen.png. With `unprivileged`, a root
  // test runs it as nobody, for whom file modes hold.
  DriverResult Run(const std::string& script, bool unprivileged = false) const;

  // Row r (1-25) of the last run's text dump, as UTF-8.
  std::string Row(int row) const;
  // The colour of the first lit pixel in the row's first cell of the last picture.
  std::uint32_t RowColor(int row) const;
  // The last run's picture.
  RgbImage Picture() const { return ReadPng(Path(kPicture)); }

 private:
  static constexpr const char* kText = "screen.txt";
  static constexpr const char* kPicture = "screen.png";

  SharedTempDir dir_;
};

}  // namespace chromaforger::test_support
