// A program run under ptrace in a folder, held at the entry of the system calls
// a test names: to kill it right before a given write, or to keep it in the
// middle of its work while another program runs. Every wait is on the program's
// own stops, never on time.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/unprivileged.h"

namespace chromaforger::test_support {

// The system calls that change files: opens, writes, resizes, flushes, links,
// renames, removals, mode changes and locks.
const std::set<long>& FileChangingCalls();

class TracedProgram {
 public:
  // Starts `program` with `arguments` in `folder`, standard input from
  // `input` (a file, /dev/null when empty), held before its first instruction.
  TracedProgram(const std::string& program, const std::filesystem::path& folder,
                const std::vector<std::string>& arguments, const std::string& input = "");
  ~TracedProgram();
  TracedProgram(const TracedProgram&) = delete;
  TracedProgram& operator=(const TracedProgram&) = delete;

  // Runs on to the entry of the next system call in `calls` and holds the
  // program there, before the call runs; false when the program ended first.
  bool RunToCall(const std::set<long>& calls);
  // The call the program is held at.
  long held_call() const { return held_call_; }
  // Ends the program with SIGKILL where it is held.
  void Kill();
  // Lets the program run to its end; its exit code, or 128 + the signal.
  int Finish();

  std::string output() const;
  std::string errors() const;

 private:
  // Waits for the next stop; false once the program has ended.
  bool NextStop(bool& at_call_entry);

  SharedTempDir outputs_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  long held_call_ = -1;
};

}  // namespace chromaforger::test_support
