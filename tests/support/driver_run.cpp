#include "support/driver_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#ifndef CHROMAFORGER_SCRIPT_DRIVER
#error "CHROMAFORGER_SCRIPT_DRIVER must name the chromaforger-script binary"
#endif

namespace chromaforger::test_support {
namespace {

constexpr const char* kStdout = "driver-stdout.txt";
constexpr const char* kStderr = "driver-stderr.txt";

// A copy of the driver that anybody may run: the build tree can lie in a folder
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

// In the child: run `driver` in `folder` with its output in two files.
int ExecDriver(const std::string& driver, const std::filesystem::path& folder,
               std::vector<std::string> words) {
  if (::chdir(folder.c_str()) != 0) return 126;
  const int out = ::open(kStdout, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = ::open(kStderr, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
    return 126;
  words.insert(words.begin(), driver);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  return 127;
}

}  // namespace

void DriverFolder::Write(const std::string& name, const Bytes& bytes) const {
  WriteFileBytes(Path(name), bytes);
}

DriverResult DriverFolder::Run(const std::string& script, bool unprivileged) const {
  // A run as nobody cannot overwrite what a run as root left behind.
  for (const char* output : {kText, kPicture, kStdout, kStderr}) {
    std::filesystem::remove(Path(output));
  }
  std::ofstream(Path("script.txt")) << script;
  const std::string driver = unprivileged ? DriverForAnyone() : CHROMAFORGER_SCRIPT_DRIVER;
  const auto run = [&] {
    return ExecDriver(driver, dir_.path(), {"script.txt", "--text", kText, "--png", kPicture});
  };
  DriverResult result;
  result.exit_code = unprivileged ? RunUnprivileged(run) : RunInChild(run);
  result.output = ReadFileText(Path(kStdout));
  result.errors = ReadFileText(Path(kStderr));
  return result;
}

std::string DriverFolder::Row(int row) const {
  const std::string text = ReadFileText(Path(kText));
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

std::uint32_t DriverFolder::RowColor(int row) const {
  const RgbImage image = Picture();
  for (int y = (row - 1) * 8; y < row * 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (image.At(x, y) != 0) return image.At(x, y);
    }
  }
  return 0;
}

}  // namespace chromaforger::test_support
