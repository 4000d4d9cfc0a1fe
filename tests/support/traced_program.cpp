#include "support/traced_program.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "support/file_bytes.h"

namespace chromaforger::test_support {
namespace {

constexpr const char* kStdout = "stdout.txt";
constexpr const char* kStderr = "stderr.txt";

// In the child: the outputs, the folder, the tracer, then the program.
[[noreturn]] void StartTraced(const std::string& program, const std::filesystem::path& folder,
                              const std::vector<std::string>& arguments, const std::string& input,
                              const std::filesystem::path& outputs) {
  const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
  const int out = ::open((outputs / kStdout).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = ::open((outputs / kStderr).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 ||
      ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
      ::chdir(folder.c_str()) != 0) {
    ::_exit(126);
  }
  // LeakSanitizer's check at the end traces the program itself, which a traced
  // program cannot allow.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
  ::raise(SIGSTOP);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

const std::set<long>& FileChangingCalls() {
  static const std::set<long> calls = {
      SYS_open,
      SYS_openat,
      SYS_creat,
      SYS_write,
      SYS_pwrite64,
      SYS_writev,
      SYS_fsync,
      SYS_fdatasync,
      SYS_sync_file_range,
      SYS_ftruncate,
      SYS_truncate,
      SYS_fchmod,
      SYS_chmod,
      SYS_link,
      SYS_linkat,
      SYS_rename,
      SYS_renameat,
      SYS_renameat2,
      SYS_unlink,
      SYS_unlinkat,
      SYS_flock,
      SYS_fallocate,
      SYS_copy_file_range,
  };
  return calls;
}

TracedProgram::TracedProgram(const std::string& program, const std::filesystem::path& folder,
                             const std::vector<std::string>& arguments, const std::string& input) {
  pid_ = ::fork();
  if (pid_ == 0) StartTraced(program, folder, arguments, input, outputs_.path());
  if (pid_ < 0 || ::waitpid(pid_, &status_, 0) != pid_ || !WIFSTOPPED(status_)) {
    ended_ = true;
    return;
  }
  // The tracer's end kills the program, so no failed test leaves one behind.
  ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
}

TracedProgram::~TracedProgram() {
  if (!ended_) Kill();
}

bool TracedProgram::NextStop(bool& at_call_entry) {
  at_call_entry = false;
  int signal = 0;
  if (WIFSTOPPED(status_)) {
    const int stop = WSTOPSIG(status_);
    // Stops of the tracer's own (the first SIGSTOP, calls, exec) pass no signal on.
    if (stop != SIGSTOP && stop != (SIGTRAP | 0x80) && stop != SIGTRAP) signal = stop;
  }
  ::ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  if (::waitpid(pid_, &status_, 0) != pid_ || WIFEXITED(status_) || WIFSIGNALED(status_)) {
    ended_ = true;
    return false;
  }
  if (WSTOPSIG(status_) == (SIGTRAP | 0x80)) {
    __ptrace_syscall_info info{};
    ::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof(info)), &info);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      at_call_entry = true;
      held_call_ = static_cast<long>(info.entry.nr);
    }
  }
  return true;
}

bool TracedProgram::RunToCall(const std::set<long>& calls) {
  bool entry = false;
  while (!ended_ && NextStop(entry)) {
    if (entry && calls.count(held_call_) != 0) return true;
  }
  return false;
}

void TracedProgram::Kill() {
  if (ended_) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status_, 0);
  ended_ = true;
}

int TracedProgram::Finish() {
  if (!ended_) {
    ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    ::waitpid(pid_, &status_, 0);
    ended_ = true;
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  return WIFSIGNALED(status_) ? 128 + WTERMSIG(status_) : -1;
}

std::string TracedProgram::output() const { return ReadFileText(outputs_.path() / kStdout); }
std::string TracedProgram::errors() const { return ReadFileText(outputs_.path() / kStderr); }

}  // namespace chromaforger::test_support
