// The headless backend: keys and mouse readings come from a script, the text
// console goes to a stream, and the screen stays in memory for pictures.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/headless/script.h"
#include "platform/platform.h"

namespace chromaforger::platform {

// Polls in a row that find nothing for them before a script counts as stalled.
inline constexpr int kStallPolls = 10000;

// Thrown out of the program when it asks for input after the script's last line.
struct ScriptFinished {};
// Thrown when the program keeps waiting for a kind of input the next line does not give.
struct ScriptStalled {
  int line = 0;
};

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform(FileSystem& files, std::vector<ScriptEvent> events, std::ostream& console);

  void EndProgram(int exit_code) override { exit_code_ = exit_code; }

  // Writes the screen for a `shot` line; by default as a PNG file.
  std::function<void(const Screen&, const std::string& file)> on_shot;
  // Run before every key read and every pointer reading, so tests can watch the
  // program between steps.
  std::function<void()> on_key_read;
  std::function<void()> on_pointer_read;

  std::optional<int> exit_code() const { return exit_code_; }

 protected:
  void TakeInput() override;
  void TakePointerInput() override;
  void WriteConsole(std::string_view text) override;

 private:
  // Takes shots up to the next key or pointer line and returns that line, or
  // throws ScriptFinished when none is left.
  const ScriptEvent& NextInput();
  void Consume();
  void CountIdlePoll();
  void ApplyPointer(const PointerEvent& event);

  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
  int idle_polls_ = 0;
  std::ostream& console_;
  std::optional<int> exit_code_;
};

}  // namespace chromaforger::platform
