#include "support/driver_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#ifndef CHROMAFORGER_SCRIPT_DRIVER
#error "CHROMAFORGER_SCRIPT_DRIVER must name the chromaforger-script binary"
#endif

namespace chromaforger::test_support {
namespace {

constexpr const char* kStdout = "driver-stdout.txt";
constexpr const char* kStderr = "driver-stderr.txt";

// In the child: run `program` in `folder` with its output in two files.
int ExecProgram(const std::string& program, const std::filesystem::path& folder,
                const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
  if (::chdir(folder.c_str()) != 0) return 126;
  const int out = ::open(kStdout, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = ::open(kStderr, O_WRONLY | O_CREAT | O_TRUNC, 0666);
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

std::string ProgramForAnyone(const std::string& program) {
  static const SharedTempDir dir;
  static std::map<std::string, std::string> copies;
  std::string& copy = copies[program];
  if (copy.empty()) {
    const std::filesystem::path path = dir.path() / std::filesystem::path(program).filename();
    std::filesystem::copy_file(program, path);
    std::filesystem::permissions(path, std::filesystem::perms(0755));
    copy = path.string();
  }
  return copy;
}

DriverResult RunProgram(const std::string& program, const std::filesystem::path& folder,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, bool unprivileged) {
  const auto run = [&] { return ExecProgram(program, folder, arguments, environment); };
  DriverResult result;
  result.exit_code = unprivileged ? RunUnprivileged(run) : RunInChild(run);
  result.output = ReadFileText(folder / kStdout);
  result.errors = ReadFileText(folder / kStderr);
  return result;
}

DriverResult RunDriver(const std::filesystem::path& folder, const std::string& script,
                       const std::vector<std::string>& arguments, bool unprivileged) {
  std::ofstream(folder / "script.txt") << script;
  std::vector<std::string> words = {"script.txt"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(
      unprivileged ? ProgramForAnyone(CHROMAFORGER_SCRIPT_DRIVER) : CHROMAFORGER_SCRIPT_DRIVER,
      folder, words, {}, unprivileged);
}

std::string TextDumpRow(const std::filesystem::path& dump, int row) {
  const std::string text = ReadFileText(dump);
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

void DriverFolder::Write(const std::string& name, const Bytes& bytes) const {
  WriteFileBytes(Path(name), bytes);
}

DriverResult DriverFolder::Run(const std::string& script, const std::vector<std::string>& arguments,
                               bool unprivileged) const {
  for (const char* output : {kText, kPicture, kStdout, kStderr}) {
    std::filesystem::remove(Path(output));
  }
  std::vector<std::string> words = {"--text", kText, "--png", kPicture};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunDriver(dir_.path(), script, words, unprivileged);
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
