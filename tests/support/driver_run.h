// Runs the real programs as separate processes in a folder, the way a user or a
// bug report would, and reads what they wrote: any program (RunProgram), the
// chromaforger-script driver on a script (RunDriver), and a scratch folder that
// runs the driver and reads its screen (DriverFolder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/png_reader.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {

struct DriverResult {
  int exit_code = -1;
  std::string output;  // standard output: the program's text console
  std::string errors;  // standard error: the driver's own messages
};

// A copy of `program` that nobody may run, made once: the build tree can lie in
// a folder that only its owner may enter, such as root's home.
std::string ProgramForAnyone(const std::string& program);

// Runs `program` in `folder` with the arguments, and with each "NAME=VALUE" of
// `environment` set on top of the test's own. With `unprivileged`, a root test
// runs it as nobody, for whom file modes hold; `program` must then be one that
// nobody may run.
DriverResult RunProgram(const std::string& program, const std::filesystem::path& folder,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {},
                        bool unprivileged = false);

// Writes `script` into `folder` as script.txt and runs the driver there with the
// extra arguments. With `unprivileged`, a root test runs it as nobody.
DriverResult RunDriver(const std::filesystem::path& folder, const std::string& script,
                       const std::vector<std::string>& arguments = {}, bool unprivileged = false);

// Row `row` (1-25) of a text grid that the driver wrote with --text, as UTF-8.
std::string TextDumpRow(const std::filesystem::path& dump, int row);

// A fresh folder that anyone may enter, in which the driver runs and leaves the
// screen as screen.txt and screen.png.
class DriverFolder {
 public:
  std::filesystem::path Path(const std::string& name) const { return dir_.path() / name; }
  void Write(const std::string& name, const Bytes& bytes) const;
  Bytes Read(const std::string& name) const { return ReadFileBytes(Path(name)); }

  // Runs the driver on `script` here, with the program's own arguments after
  // the driver's. What an earlier run left is removed first: a run as nobody
  // cannot overwrite what a run as root wrote.
  DriverResult Run(const std::string& script, const std::vector<std::string>& arguments = {},
                   bool unprivileged = false) const;

  // Row r (1-25) of the last run's text dump, as UTF-8.
  std::string Row(int row) const { return TextDumpRow(Path(kText), row); }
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
