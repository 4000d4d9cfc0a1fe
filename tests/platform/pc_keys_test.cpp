// The one table of PC keys: names as scripts spell them, the texts a key read
// gives, and the queue they wait in.
#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include "platform/key_queue.h"

namespace chromaforger::platform {
namespace {

TEST(PcKeysTest, EveryKeyIsFoundByItsNameInAnyCaseAndGivesItsCode) {
  for (const PcKeyInfo& info : PcKeys()) {
    std::string lower(info.name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(PcKeyByName(info.name), info.key) << info.name;
    EXPECT_EQ(PcKeyByName(lower), info.key) << lower;
    const std::string text = PcKeyText(info.key);
    EXPECT_EQ(text,
              info.extended ? ExtendedKey(info.code) : std::string(1, static_cast<char>(info.code)))
        << info.name;
  }
}

TEST(PcKeysTest, GivesTheBiosCodes) {
  EXPECT_EQ(PcKeyText(PcKey::kEnter), "\r");
  EXPECT_EQ(PcKeyText(PcKey::kEsc), "\x1b");
  EXPECT_EQ(PcKeyText(PcKey::kBackspace), "\b");
  EXPECT_EQ(PcKeyText(PcKey::kTab), "\t");
  EXPECT_EQ(PcKeyText(PcKey::kUp), ExtendedKey(0x48));
  EXPECT_EQ(PcKeyText(PcKey::kF10), ExtendedKey(0x44));
  EXPECT_EQ(PcKeyText(PcKey::kF11), ExtendedKey(0x85));
  EXPECT_EQ(ControlKeyText('a'), "\x01");
  EXPECT_EQ(ControlKeyText('Z'), "\x1a");
  EXPECT_EQ(PcKeyByName("Escape"), std::nullopt);
  EXPECT_EQ(PcKeyByName(""), std::nullopt);
}

TEST(PcKeysTest, ScriptsNameTheTableKeysAndCtrlLetters) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Ctrl+Z", "\x1a"},      {"ctrl+y", "\x19"},       {"CTRL+C", "\x03"},
      {"Ctrl+v", "\x16"},      {"Enter", "\r"},          {"F1", ExtendedKey(0x3B)},
      {"Ctrl+", std::nullopt}, {"Ctrl+1", std::nullopt}, {"Ctrl+ZZ", std::nullopt},
      {"Alt+Z", std::nullopt}, {"Z", std::nullopt}};
  for (const auto& [name, text] : cases) EXPECT_EQ(KeyTextByName(name), text) << name;
}

TEST(KeyQueueTest, GivesKeysInTypedOrderThenNothing) {
  KeyQueue queue;
  for (const char* key : {"3", "1", "\r"}) queue.Push(key);
  queue.Push(ExtendedKey(0x48));
  EXPECT_EQ(queue.Pop(), "3");
  EXPECT_EQ(queue.Pop(), "1");
  EXPECT_EQ(queue.Pop(), "\r");
  EXPECT_EQ(queue.Pop(), ExtendedKey(0x48));
  EXPECT_EQ(queue.Pop(), "");
  EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace chromaforger::platform
