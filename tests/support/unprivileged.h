// Running a check in a child process, optionally without root's privileges, and a
// scratch directory such a child can reach.
#pragma once

#include <filesystem>
#include <functional>

namespace chromaforger::test_support {

// Results RunInChild gives of its own rather than from the check.
constexpr int kChildThrew = 124;
constexpr int kCannotDropPrivileges = 125;
constexpr int kCannotFork = -1;

// Runs `check` in a forked child and gives what it returned (0 to 255), kChildThrew when it
// threw, or 128 + the signal number when a signal ended the child, as a shell reports it.
// Lets a test change process-wide state (limits, signals, users) without touching its own.
int RunInChild(const std::function<int()>& check);

// As RunInChild, but when run as root the child first becomes nobody (uid and gid 65534),
// for whom file mode bits hold; root ignores them. Other users stay who they are.
int RunUnprivileged(const std::function<int()>& check);

// A fresh directory under /tmp that anyone may enter and write (mode 0777), so an
// unprivileged child reaches it; removed with its contents at the end.
class SharedTempDir {
 public:
  SharedTempDir();
  ~SharedTempDir();
  SharedTempDir(const SharedTempDir&) = delete;
  SharedTempDir& operator=(const SharedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace chromaforger::test_support
