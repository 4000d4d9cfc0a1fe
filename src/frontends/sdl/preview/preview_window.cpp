/*
 * Runs a game beside the editor and paints each of its frames into a window. Open must succeed
 * first: it loads the game, opens the window and sets showing_, without which events are ignored
 * and no deadline is given. From then on Deadline tells the backend when to call Tick, which runs
 * one frame and paints it. Key events change buttons_, which reach the game only through
 * SetButtons. Once stopped_ is set, the last frame stays up under a note and only window events
 * and the fullscreen toggle still work.
 */
#include "frontends/sdl/preview/preview_window.h"

#include <cstdio>
#include <string_view>

#include "frontends/sdl/key_translation.h"
#include "frontends/sdl/preview/preview_keys.h"
#include "platform/glyphs.h"

namespace chromaforger::platform {
namespace {

constexpr PixelSize kGamePixels{PreviewFrame::kWidth, PreviewFrame::kHeight};
constexpr int kLargestStartFactor = 3;
constexpr Uint32 kOpaque = 0xFF000000;
constexpr Uint32 kNoteText = 0xFFFFFFFF;
constexpr Uint32 kNoteBackground = 0xFF000000;
constexpr int kGlyphSize = 8;
// The note the window shows once the game is stopped, in lines of at most 20 characters.
constexpr const char* kStoppedNote[] = {"", "Preview stopped:", "a frame of the game",
                                        "did not end in time", ""};
constexpr int kStoppedNoteLines = sizeof kStoppedNote / sizeof *kStoppedNote;
constexpr int kStoppedNoteTop = (PreviewFrame::kHeight - kStoppedNoteLines * kGlyphSize) / 2;

// Takes the display that holds the middle of the editor, so an editor lying across two displays
// counts for one of them. Display 0 serves when none holds it.
PixelRect UsableDesktopOf(const PixelRect& editor) {
  const SDL_Point centre{editor.x + editor.width / 2, editor.y + editor.height / 2};
  int display = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) display = i;
  }
  SDL_Rect usable{};
  // With no usable area known, the editor's own rectangle stands in for the desktop.
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return editor;
  return {usable.x, usable.y, usable.w, usable.h};
}

// The pixel of the stopped note at (x, y) over the last frame's `pixel`: light text on
// a dark band across the middle.
Uint32 NotePixel(int x, int y, std::uint32_t pixel) {
  const int line = (y - kStoppedNoteTop) / kGlyphSize;
  if (y < kStoppedNoteTop || line >= kStoppedNoteLines) return kOpaque | pixel;
  const std::string_view text = kStoppedNote[line];
  // Each line is centred by its own length: 16 characters take 128 pixels, and half of what
  // remains lies to the left. An empty line has no columns, so it is all background.
  const int left = (PreviewFrame::kWidth - static_cast<int>(text.size()) * kGlyphSize) / 2;
  const int column = x - left;
  if (column < 0 || column >= static_cast<int>(text.size()) * kGlyphSize) return kNoteBackground;
  const auto code = static_cast<unsigned char>(text[static_cast<std::size_t>(column / kGlyphSize)]);
  const Glyph& glyph = Cp437Glyphs()[code];
  // The top bit of a glyph's row is its leftmost pixel. For column 3, the shift brings bit 0x10 up
  // to 0x80, where the mask tests it.
  const bool lit = (glyph[static_cast<std::size_t>((y - kStoppedNoteTop) % kGlyphSize)]
                        << (column % kGlyphSize) &
                    0x80) != 0;
  return lit ? kNoteText : kNoteBackground;
}

}  // namespace

std::string PreviewTitle(const std::string& rom_name, bool shades) {
  return rom_name + (shades ? " preview, shades - " : " preview - ") + kPreviewKeys;
}

void PreviewWindow::SetPalettes(const PaletteTable& table) {
  // Kept as well as passed on, because Open loads the game with table_.
  table_ = table;
  game_.SetPalettes(table_);
}

// The game is loaded before the window opens, so a ROM that fails to load never flashes up a
// window. `editor` changes only on success. Since rom_ is emptied after loading, this is meant to
// run once.
bool PreviewWindow::Open(PixelRect& editor, std::string& error) {
  if (auto problem = game_.Load(rom_, table_, shades_)) {
    error = "no live preview of " + rom_name_ + ": " + *problem;
    return false;
  }
  rom_ = {};  // the emulator has its own copy
  const SidePlacement place =
      PlaceBeside(editor, UsableDesktopOf(editor), kGamePixels, kLargestStartFactor);
  if (!picture_.Open(title_, place.side, kGamePixels, error)) {
    error = "cannot open the preview window: " + error;
    return false;
  }
  editor = place.editor;
  showing_ = true;
  // Started last, so that the time spent loading and opening is not counted as game time.
  pacer_.Start(Clock::now());
  return true;
}

// Without a deadline the backend calls no Tick, so closing the window also freezes the game.
std::optional<SideWindow::Clock::time_point> PreviewWindow::Deadline() const {
  if (!showing_ || stopped_) return std::nullopt;
  return pacer_.Deadline();
}

void PreviewWindow::Tick(Clock::time_point now) {
  pacer_.TakeFrame(now);
  // Stop comes before Present, so the same call already paints the note.
  if (!game_.RunFrame()) Stop();
  Present();
}

void PreviewWindow::Stop() {
  stopped_ = true;
  std::fprintf(stderr,
               "chromaforger: the live preview of %s stopped: a frame of the game did not end "
               "within %lld frames of game time\n",
               rom_name_.c_str(), static_cast<long long>(kFrameBudgetFrames));
  SDL_SetWindowTitle(picture_.window(), (rom_name_ + " preview - stopped").c_str());
}

void PreviewWindow::HandleEvent(const SDL_Event& event) {
  if (!showing_) return;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event.key);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    default:
      break;  // text and the mouse have nothing to do in the game
  }
}

void PreviewWindow::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const bool down = key.type == SDL_KEYDOWN;
  const bool first_press = down && key.repeat == 0;
  // Matched before the game's keys, and releases and repeats are swallowed too, so the toggle
  // never plays a button.
  if (IsFullscreenToggle(code, key.keysym.mod)) {
    if (first_press) picture_.ToggleFullscreen();
    return;
  }
  if (stopped_) return;  // the game's keys have no game to reach
  if (const auto button = GameButtonOfKey(code)) {
    // The change is made on a copy, as SetButtons compares it with buttons_ to drop repeats of a
    // held key.
    GameButtons buttons = buttons_;
    buttons.Set(*button, down);
    SetButtons(buttons);
    return;
  }
  if (!first_press) return;
  if (code == SDLK_F5) {
    game_.Restart();
  } else if (code == SDLK_c) {
    game_.SetColorView(game_.View() == ColorView::kDirect ? ColorView::kCorrected
                                                          : ColorView::kDirect);
    Present();
  }
}

void PreviewWindow::HandleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      picture_.Resize();
      Present();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      Present();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys released elsewhere never come here: no button stays held.
      SetButtons({});
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // Hidden, not destroyed, while SDL's wake-ups may still be sent to it.
      SDL_HideWindow(picture_.window());
      SetButtons({});
      // From here on Deadline gives nothing and events are dropped; Close destroys the window
      // later.
      showing_ = false;
      break;
    default:
      break;
  }
}

void PreviewWindow::SetButtons(GameButtons buttons) {
  if (buttons == buttons_) return;
  buttons_ = buttons;
  game_.SetButtons(buttons_);
}

void PreviewWindow::Present() {
  const PreviewFrame& frame = game_.Frame();
  picture_.Present([&](int y, Uint32* row) {
    for (int x = 0; x < PreviewFrame::kWidth; ++x) {
      row[x] = stopped_ ? NotePixel(x, y, frame.At(x, y)) : kOpaque | frame.At(x, y);
    }
  });
}

}  // namespace chromaforger::platform
