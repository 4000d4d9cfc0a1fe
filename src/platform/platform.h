// The one interface between the program and the machine it runs on: display,
// keyboard, mouse driver, files, the text console and the program end.
// The display is the shared mode-13h model; a backend adds the keyboard, the
// mouse, the console and a way to show the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"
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

// A key read gives an empty text when no key waits, one character for an
// ordinary key, or a zero byte followed by the PC scan code for an extended key.
inline std::string ExtendedKey(std::uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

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

  // Reads one key without waiting (see ExtendedKey).
  virtual std::string ReadKey() = 0;

  // Raises the mouse driver's interrupt through `routine`, the real-mode code
  // that passes the registers; a backend without real mode keeps the routine as
  // data and serves functions 1 (show), 2 (hide) and 3 (buttons and position).
  virtual void CallMouseDriver(const std::string& routine, MouseDriverRegisters& registers) = 0;

  FileSystem& files() { return files_; }

  // What a request to close the window types: Esc, which brings up the quit
  // question, or the question's answer while it shows.
  void SetCloseKey(std::string key) { close_key_ = std::move(key); }
  const std::string& close_key() const { return close_key_; }

  // Ends the program with an exit code; the caller returns right after.
  virtual void EndProgram(int exit_code) = 0;

  const Screen& screen() const { return screen_; }

 protected:
  // The text console before and after the graphics mode.
  virtual void WriteConsole(std::string_view text) = 0;
  virtual void OnEnterGraphicsMode() {}
  virtual void OnLeaveGraphicsMode() {}

 private:
  FileSystem& files_;
  Screen screen_;
  bool in_graphics_mode_ = false;
  std::string close_key_{kEscapeKey};
};

}  // namespace chromaforger::platform
