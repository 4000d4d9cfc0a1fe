#include "platform/key_queue.h"

namespace chromaforger::platform {

std::string KeyQueue::Pop() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace chromaforger::platform
