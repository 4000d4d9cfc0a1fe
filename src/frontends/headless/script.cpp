/*
 * Turns script text into a list of input events, each tagged with its line number. ParseScript
 * hands every line to one LineParser, which picks a handler by the first word and appends to the
 * list the two share. A line may give no event, one or several. Handlers answer with a message,
 * empty for success, and the first real message ends the parse and discards the events gathered so
 * far.
 */
#include "frontends/headless/script.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>

#include "platform/pc_keys.h"

namespace chromaforger::platform {
namespace {

// Words of a line, up to a `#` that starts a comment.
std::vector<std::string> Words(const std::string& text) {
  // Without a `#`, find gives npos and substr keeps the whole text.
  std::istringstream stream(text.substr(0, text.find('#')));
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// A 16-bit value as a driver register holds it; unsigned spellings wrap.
std::optional<std::int16_t> RegisterValue(const std::string& word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops quietly at the first character it cannot use, so the end is checked as well:
  // "12x" is refused here.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if (value < -32768 || value > 65535) return std::nullopt;
  // Going through the unsigned type keeps the low 16 bits: 65535 becomes -1 and 40000 becomes
  // 40000 - 65536 = -25536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Keeps a reference to the caller's list, which must outlive the parser.
class LineParser {
 public:
  explicit LineParser(std::vector<ScriptEvent>& events) : events_(events) {}

  // Returns an error message, or an empty text when the line was understood.
  std::string Parse(int line, const std::string& text) {
    line_ = line;
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#') return "";
    const std::string rest = text.substr(start);
    // A typed text runs to the end of the line, comment signs and blanks included.
    if (rest.rfind("type ", 0) == 0 || rest == "type")
      return Type(rest.substr(std::min<std::size_t>(5, rest.size())));
    const std::vector<std::string> words = Words(rest);
    if (words.empty()) return "";
    const std::string command = words.front();
    if (command == "key") return Keys(words);
    if (command == "point") return Point(words);
    if (command == "press" || command == "release") return Button(words);
    if (command == "shot") return Shot(words);
    return "unknown command \"" + command + "\"";
  }

 private:
  void Add(std::variant<KeyEvent, PointerEvent, ShotEvent> action) {
    events_.push_back({line_, std::move(action)});
  }

  // Makes one key event for each byte: "type a #" gives three, for the letter, the blank and the
  // sign. A bare "type" arrives as an empty text, since the cut is held to the word's four
  // characters, and adds nothing.
  std::string Type(const std::string& text) {
    for (char c : text) Add(KeyEvent{std::string(1, c)});
    return "";
  }

  std::string Keys(const std::vector<std::string>& words) {
    if (words.size() < 2) return "key needs at least one key name";
    for (std::size_t i = 1; i < words.size(); ++i) {
      auto key = KeyTextByName(words[i]);
      if (!key) return "unknown key \"" + words[i] + "\"";
      // Keys before an unknown name are already in the list when the error returns; they go no
      // further because ParseScript then returns only the error.
      Add(KeyEvent{*std::move(key)});
    }
    return "";
  }

  std::string Point(const std::vector<std::string>& words) {
    if (words.size() != 3) return "point needs X and Y";
    const auto horizontal = RegisterValue(words[1]);
    const auto vertical = RegisterValue(words[2]);
    if (!horizontal || !vertical) return "point needs two 16-bit numbers";
    Add(PointerEvent{PointerEvent::Kind::kMove, *horizontal, *vertical});
    return "";
  }

  std::string Button(const std::vector<std::string>& words) {
    if (words.size() != 1) return words.front() + " takes no arguments";
    // The coordinates stay 0 and carry no meaning for a press or a release.
    Add(PointerEvent{words.front() == "press" ? PointerEvent::Kind::kPress
                                              : PointerEvent::Kind::kRelease});
    return "";
  }

  std::string Shot(const std::vector<std::string>& words) {
    if (words.size() != 2) return "shot needs one file name";
    Add(ShotEvent{words[1]});
    return "";
  }

  std::vector<ScriptEvent>& events_;
  int line_ = 0;
};

}  // namespace

std::variant<std::vector<ScriptEvent>, ScriptError> ParseScript(std::istream& input) {
  std::vector<ScriptEvent> events;
  LineParser parser(events);
  int line = 0;
  for (std::string text; std::getline(input, text);) {
    ++line;
    // getline cuts at "\n" only, so with CRLF line ends the "\r" would otherwise become one more
    // key at the end of a typed text.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (std::string error = parser.Parse(line, text); !error.empty()) {
      return ScriptError{line, error};
    }
  }
  return events;
}

}  // namespace chromaforger::platform
