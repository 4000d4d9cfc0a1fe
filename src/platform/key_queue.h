// The keys typed and not yet read, in typed order.
#pragma once

#include <deque>
#include <string>
#include <utility>

namespace chromaforger::platform {

class KeyQueue {
 public:
  void Push(std::string key) { keys_.push_back(std::move(key)); }
  // The next key, or an empty text when none waits.
  std::string Pop();
  bool empty() const { return keys_.empty(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace chromaforger::platform
