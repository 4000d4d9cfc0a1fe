#include "frontends/sdl/preview/preview_window.h"

#include "frontends/sdl/key_translation.h"
#include "frontends/sdl/preview/preview_keys.h"

namespace chromaforger::platform {
namespace {

constexpr PixelSize kGamePixels{PreviewFrame::kWidth, PreviewFrame::kHeight};
constexpr int kLargestStartFactor = 3;
constexpr Uint32 kOpaque = 0xFF000000;

PixelRect UsableDesktopOf(const PixelRect& editor) {
  const SDL_Point centre{editor.x + editor.width / 2, editor.y + editor.height / 2};
  int display = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) display = i;
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return editor;
  return {usable.x, usable.y, usable.w, usable.h};
}

}  // namespace

std::string PreviewTitle(const std::string& rom_name, bool shades) {
  return rom_name + (shades ? " preview, shades - " : " preview - ") + kPreviewKeys;
}

void PreviewWindow::SetPalettes(const PaletteTable& table) {
  table_ = table;
  game_.SetPalettes(table_);
}

bool PreviewWindow::Open(const PixelRect& editor, std::string& error) {
  if (auto problem = game_.Load(rom_, table_, shades_)) {
    error = "no live preview of " + rom_name_ + ": " + *problem;
    return false;
  }
  rom_ = {};  // the emulator has its own copy
  const PixelRect place =
      PlaceBeside(editor, UsableDesktopOf(editor), kGamePixels, kLargestStartFactor);
  if (!picture_.Open(title_, place, kGamePixels, error)) {
    error = "cannot open the preview window: " + error;
    return false;
  }
  showing_ = true;
  pacer_.Start(Clock::now());
  return true;
}

std::optional<SideWindow::Clock::time_point> PreviewWindow::Deadline() const {
  if (!showing_) return std::nullopt;
  return pacer_.Deadline();
}

void PreviewWindow::Tick(Clock::time_point now) {
  pacer_.TakeFrame(now);
  game_.RunFrame();
  Present();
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
  if (IsFullscreenToggle(code, key.keysym.mod)) {
    if (first_press) picture_.ToggleFullscreen();
    return;
  }
  if (const auto button = GameButtonOfKey(code)) {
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
    for (int x = 0; x < PreviewFrame::kWidth; ++x) row[x] = kOpaque | frame.At(x, y);
  });
}

}  // namespace chromaforger::platform
