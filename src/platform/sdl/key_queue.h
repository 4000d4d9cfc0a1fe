// The keys typed and not yet read, in typed order, and what a request to close
// the window types: Esc, which brings up the quit question, and Y when the
// question that an earlier close brought up is still waiting for its answer.
#pragma once

#include <deque>
#include <string>
#include <utility>

namespace chromaforger::platform {

class KeyQueue {
 public:
  void Push(std::string key) { keys_.push_back({std::move(key), false}); }
  // The close button, SIGINT or SIGTERM.
  void PushClose();
  // The next key, or an empty text when none waits.
  std::string Pop();
  bool empty() const { return keys_.empty(); }

 private:
  struct Key {
    std::string text;
    bool from_close = false;
  };
  // kEscRead: the close's Esc was read and no key since, so the question is up.
  enum class CloseState { kNone, kEscQueued, kEscRead };

  std::deque<Key> keys_;
  CloseState close_ = CloseState::kNone;
};

}  // namespace chromaforger::platform
