// The one interface between the program and the machine it runs on: display,
// keyboard, mouse driver, files, the text console and the program end.
// The display is the shared mode-13h model, the key queue and the mouse driver
// are shared too; a backend feeds them from its host, adds the console and a way
// to show the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "platform/key_queue.h"
#include "platform/mouse_driver.h"
#include "platform/screen.h"

namespace chromaforger::platform {

// The registers exchanged with the mouse driver: AX, BX, CX and DX.
struct MouseDriverRegisters {
  std::int16_t ax = 0;
  std::int16_t bx = 0;
  std::int16_t cx = 0;
  std::int16_t dx = 0;
};

inline constexpr std::string_view kEscapeKey = "\x1b";

// Mouse driver functions the program calls.
inline constexpr std::int16_t kShowPointer = 1;
inline constexpr std::int16_t kHidePointer = 2;
inline constexpr std::int16_t kReadPointer = 3;

// Thrown out of a key read once the system has asked the program to end, so that
// whatever waits for keys is left and the program shuts down as after Y.
struct EndRequested {};

// Upper-cases a text as the PC did: only the letters a to z change.
std::string UpperCase(std::string_view text);

class Platform {
 public:
  explicit Platform(FileSystem& files) : files_(files) {}
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Display modes. Entering mode 13h resets the screen model; leaving it goes
  // back to the 80-column text console.
  void EnterGraphicsMode();
  void LeaveGraphicsMode();
  bool in_graphics_mode() const { return in_graphics_mode_; }

  // Drawing in mode 13h.
  void SetPaletteRegister(int attribute, std::uint32_t value) {
    screen_.SetPaletteRegister(attribute, value);
  }
  void DrawLine(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
    screen_.DrawLine(x1, y1, x2, y2, attribute);
  }
  void DrawBox(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
    screen_.DrawBox(x1, y1, x2, y2, attribute);
  }
  void FillBox(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
    screen_.FillBox(x1, y1, x2, y2, attribute);
  }

  // Text: on the graphics screen's text grid in mode 13h, on the console otherwise.
  // The blinking cursor is never shown, so placing the cursor keeps it off.
  void PlaceCursor(int row, int column) { screen_.PlaceCursor(row, column); }
  int CursorRow() const { return screen_.CursorRow(); }
  int CursorColumn() const { return screen_.CursorColumn(); }
  void SetTextColor(std::uint8_t attribute) { screen_.SetTextColor(attribute); }
  void Print(std::string_view text);
  void PrintLine(std::string_view text);
  void ClearScreen() { screen_.Clear(); }

  // Reads one key without waiting: an empty text when none waits, one character,
  // or a zero byte and the scan code for an extended key (see pc_keys.h). Throws
  // EndRequested once the system asked the program to end.
  std::string ReadKey();

  // Raises the mouse driver's interrupt through `routine`, the real-mode code
  // that passes the registers. Without real mode the routine is kept as data and
  // the platform's driver serves functions 1 (show), 2 (hide) and 3 (read).
  void CallMouseDriver(const std::string& routine, MouseDriverRegisters& registers);
  const std::string& mouse_routine() const { return mouse_routine_; }
  bool pointer_visible() const { return mouse_.visible(); }

  FileSystem& files() { return files_; }

  // The host asks to close (a window's close button, Ctrl+C in a terminal): the
  // first request types Esc, which brings up the quit question; a request while
  // the question shows, or before the last one was answered, ends the program.
  void RequestClose();
  // The system asks the program to end (SIGTERM, SIGHUP): it ends as after Y.
  void RequestEnd() { end_requested_ = true; }
  bool end_requested() const { return end_requested_; }
  // The program tells whether its quit question shows; N answers the last close.
  void SetQuitQuestionShowing(bool showing);

  // Ends the program with an exit code; the caller returns right after.
  virtual void EndProgram(int exit_code) = 0;

  const Screen& screen() const { return screen_; }

 protected:
  // Takes what the host has for the program: keys through TypeKey, pointer moves
  // and buttons through mouse(). May wait for the next event, but only when
  // nothing happened since the last call.
  virtual void TakeInput() = 0;
  // Takes what the host has for a pointer reading, without waiting.
  virtual void TakePointerInput() {}
  virtual void ShowPointer(bool /*visible*/) {}
  // The text console before and after the graphics mode.
  virtual void WriteConsole(std::string_view text) = 0;
  virtual void OnEnterGraphicsMode() {}
  virtual void OnLeaveGraphicsMode() {}

  void TypeKey(std::string key) { keys_.Push(std::move(key)); }
  bool keys_waiting() const { return !keys_.empty(); }
  MouseDriver& mouse() { return mouse_; }

 private:
  FileSystem& files_;
  Screen screen_;
  bool in_graphics_mode_ = false;
  KeyQueue keys_;
  MouseDriver mouse_;
  std::string mouse_routine_;
  bool quit_question_showing_ = false;
  bool close_unanswered_ = false;
  bool end_requested_ = false;
};

}  // namespace chromaforger::platform
