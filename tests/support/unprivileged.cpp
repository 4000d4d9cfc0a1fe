#include "support/unprivileged.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace chromaforger::test_support {
namespace {

constexpr uid_t kNobodyUid = 65534;
constexpr gid_t kNobodyGid = 65534;

// The child leaves with _exit so it runs none of the parent's exit handlers or test output.
[[noreturn]] void RunAndExit(const std::function<int()>& check) {
  int result = kChildThrew;
  try {
    result = check();
  } catch (...) {
  }
  _exit(result);
}

int ResultOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kCannotFork;
}

bool DropRoot() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobodyGid) == 0 && ::setuid(kNobodyUid) == 0 &&
         ::geteuid() == kNobodyUid;
}

}  // namespace

int RunInChild(const std::function<int()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return kCannotFork;
  if (child == 0) RunAndExit(check);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return kCannotFork;
  }
  return ResultOf(status);
}

int RunUnprivileged(const std::function<int()>& check) {
  return RunInChild([&] { return DropRoot() ? check() : kCannotDropPrivileges; });
}

SharedTempDir::SharedTempDir() {
  std::string name = "/tmp/chromaforger-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = name;
  // mkdtemp makes it private to its owner (0700).
  if (::chmod(path_.c_str(), 0777) != 0) {
    throw std::system_error(errno, std::generic_category(), "chmod");
  }
}

SharedTempDir::~SharedTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace chromaforger::test_support
