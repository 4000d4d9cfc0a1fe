// Runs the chromaforger-script driver as a separate process in a folder, the way
// a user or a bug report would, and reads what it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace chromaforger::test_support {

struct DriverResult {
  int exit_code = -1;
  std::string output;  // standard output: the program's text console
  std::string errors;  // standard error: the driver's own messages
};

// Runs `program` in `folder` with the arguments, and with each "NAME=VALUE" of
// `environment` set on top of the test's own. With `unprivileged`, a root test
// runs it as nobody, for whom file modes hold; `program` must then be one that
// nobody may run.
DriverResult RunProgram(const std::string& program, const std::filesystem::path& folder,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {},
                        bool unprivileged = false);

// Writes `script` into `folder` as script.txt and runs the driver there with the
// extra arguments. With `unprivileged`, a root test runs it as nobody, for whom
// file modes hold.
DriverResult RunDriver(const std::filesystem::path& folder, const std::string& script,
                       const std::vector<std::string>& arguments = {}, bool unprivileged = false);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string ReadFileText(const std::filesystem::path& path);
// Row `row` (1-25) of a text grid that the driver wrote with --text.
std::string TextDumpRow(const std::filesystem::path& dump, int row);

// A PNG file as rows of 8-bit RGB pixels.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};
RgbImage ReadPng(const std::filesystem::path& path);

}  // namespace chromaforger::test_support
