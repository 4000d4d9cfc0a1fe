#include "support/driver_run.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "support/unprivileged.h"

#ifndef CHROMAFORGER_SCRIPT_DRIVER
#error "CHROMAFORGER_SCRIPT_DRIVER must name the chromaforger-script binary"
#endif

namespace chromaforger::test_support {
namespace {

// A copy of the driver that nobody may run: the build tree can lie in a folder
// that only its owner may enter, such as root's home.
const std::string& DriverForAnyone() {
  static const SharedTempDir dir;
  static const std::string path = [] {
    const std::filesystem::path copy = dir.path() / "chromaforger-script";
    std::filesystem::copy_file(CHROMAFORGER_SCRIPT_DRIVER, copy);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    return copy.string();
  }();
  return path;
}

// In the child: run `program` in `folder` with its output in two files.
int ExecProgram(const std::string& program, const std::filesystem::path& folder,
                const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
  if (::chdir(folder.c_str()) != 0) return 126;
  const int out = ::open("driver-stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = ::open("driver-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
    return 126;
  for (const std::string& setting : environment) {
    const std::size_t equals = setting.find('=');
    if (::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1) != 0)
      return 126;
  }
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  return 127;
}

}  // namespace

DriverResult RunProgram(const std::string& program, const std::filesystem::path& folder,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, bool unprivileged) {
  const auto run = [&] { return ExecProgram(program, folder, arguments, environment); };
  DriverResult result;
  result.exit_code = unprivileged ? RunUnprivileged(run) : RunInChild(run);
  result.output = ReadFileText(folder / "driver-stdout.txt");
  result.errors = ReadFileText(folder / "driver-stderr.txt");
  return result;
}

DriverResult RunDriver(const std::filesystem::path& folder, const std::string& script,
                       const std::vector<std::string>& arguments, bool unprivileged) {
  std::ofstream(folder / "script.txt") << script;
  std::vector<std::string> words = {"script.txt"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(unprivileged ? DriverForAnyone() : CHROMAFORGER_SCRIPT_DRIVER, folder, words,
                    {}, unprivileged);
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TextDumpRow(const std::filesystem::path& dump, int row) {
  const std::string text = ReadFileText(dump);
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

std::uint32_t RgbImage::At(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
}

RgbImage ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error("cannot read " + path.string());
  }
  image.format = PNG_FORMAT_RGB;
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    throw std::runtime_error("cannot decode " + path.string());
  }
  return result;
}

}  // namespace chromaforger::test_support
