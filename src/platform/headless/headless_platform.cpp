#include "platform/headless/headless_platform.h"

#include <utility>

#include "platform/headless/screen_image.h"

namespace chromaforger::platform {

HeadlessPlatform::HeadlessPlatform(FileSystem& files, std::vector<ScriptEvent> events,
                                   std::ostream& console)
    : Platform(files), events_(std::move(events)), console_(console) {
  on_shot = [](const Screen& screen, const std::string& file) { WriteScreenPng(screen, file); };
}

const ScriptEvent& HeadlessPlatform::NextInput() {
  if (on_poll) on_poll();
  while (next_ < events_.size()) {
    const ScriptEvent& event = events_[next_];
    const auto* shot = std::get_if<ShotEvent>(&event.action);
    if (shot == nullptr) return event;
    on_shot(screen(), shot->file);
    ++next_;
  }
  throw ScriptFinished{};
}

void HeadlessPlatform::Consume() {
  ++next_;
  idle_polls_ = 0;
}

void HeadlessPlatform::CountIdlePoll() {
  if (++idle_polls_ >= kStallPolls) throw ScriptStalled{events_[next_].line};
}

std::string HeadlessPlatform::ReadKey() {
  const ScriptEvent& event = NextInput();
  const auto* key = std::get_if<KeyEvent>(&event.action);
  if (key == nullptr) {
    CountIdlePoll();
    return "";
  }
  std::string text = key->key;
  Consume();
  return text;
}

void HeadlessPlatform::ApplyPointer(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::kMove:
      horizontal_ = event.horizontal;
      vertical_ = event.vertical;
      break;
    case PointerEvent::Kind::kPress:
      buttons_ |= 1;
      break;
    case PointerEvent::Kind::kRelease:
      buttons_ &= ~1;
      break;
  }
}

void HeadlessPlatform::CallMouseDriver(const std::string& routine,
                                       MouseDriverRegisters& registers) {
  mouse_routine_ = routine;
  switch (registers.ax) {
    case kShowPointer:
      pointer_visible_ = true;
      break;
    case kHidePointer:
      pointer_visible_ = false;
      break;
    case kReadPointer: {
      const ScriptEvent& event = NextInput();
      if (const auto* pointer = std::get_if<PointerEvent>(&event.action)) {
        ApplyPointer(*pointer);
        Consume();
      } else {
        CountIdlePoll();
      }
      registers.bx = buttons_;
      registers.cx = horizontal_;
      registers.dx = vertical_;
      break;
    }
    default:
      break;
  }
}

void HeadlessPlatform::WriteConsole(std::string_view text) {
  console_ << text;
  console_.flush();
}

}  // namespace chromaforger::platform
