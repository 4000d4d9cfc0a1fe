/*
 * Feeds the program's key and pointer reads from a list of script events, in order, through the
 * one cursor next_. Both take functions ask NextInput for the event in turn, and it fires the
 * screenshots that stand before that event. An event of the wanted kind is applied and consumed;
 * one of the other kind stays in place for the other read and counts as an idle poll. The run ends
 * by exception, either when the events run out or when too many polls in a row find nothing.
 */
#include "frontends/headless/headless_platform.h"

#include <utility>

#include "frontends/headless/screen_image.h"

namespace chromaforger::platform {

HeadlessPlatform::HeadlessPlatform(FileSystem& files, std::vector<ScriptEvent> events,
                                   std::ostream& console)
    : Platform(files), events_(std::move(events)), console_(console) {
  on_shot = [](const Screen& screen, const std::string& file) { WriteScreenPng(screen, file); };
}

const ScriptEvent& HeadlessPlatform::NextInput() {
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
  // The index is in range because both callers get here only after NextInput has returned the
  // event at next_.
  if (++idle_polls_ >= kStallPolls) throw ScriptStalled{events_[next_].line};
}

void HeadlessPlatform::TakeInput() {
  if (on_key_read) on_key_read();
  const ScriptEvent& event = NextInput();
  if (const auto* key = std::get_if<KeyEvent>(&event.action)) {
    TypeKey(key->key);
    Consume();
  } else {
    CountIdlePoll();
  }
}

// A script's pointer line states the driver's reading itself, off-screen values included.
void HeadlessPlatform::ApplyPointer(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::kMove:
      mouse().SetPosition(event.horizontal, event.vertical);
      break;
    case PointerEvent::Kind::kPress:
      mouse().LeftPressed();
      break;
    case PointerEvent::Kind::kRelease:
      mouse().LeftReleased();
      break;
  }
}

void HeadlessPlatform::TakePointerInput() {
  if (on_pointer_read) on_pointer_read();
  const ScriptEvent& event = NextInput();
  if (const auto* pointer = std::get_if<PointerEvent>(&event.action)) {
    ApplyPointer(*pointer);
    Consume();
  } else {
    CountIdlePoll();
  }
}

void HeadlessPlatform::WriteConsole(std::string_view text) {
  console_ << text;
  console_.flush();
}

}  // namespace chromaforger::platform
