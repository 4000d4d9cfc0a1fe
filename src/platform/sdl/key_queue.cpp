#include "platform/sdl/key_queue.h"

namespace chromaforger::platform {

void KeyQueue::PushClose() {
  if (close_ == CloseState::kNone) {
    keys_.push_back({std::string(1, 27), true});
    close_ = CloseState::kEscQueued;
  } else {
    keys_.push_back({"Y", false});
    close_ = CloseState::kNone;
  }
}

std::string KeyQueue::Pop() {
  if (keys_.empty()) return "";
  Key key = std::move(keys_.front());
  keys_.pop_front();
  if (key.from_close) {
    close_ = CloseState::kEscRead;
  } else if (close_ == CloseState::kEscRead) {
    close_ = CloseState::kNone;
  }
  return std::move(key.text);
}

}  // namespace chromaforger::platform
