// The test map server's answers to clicks on characters and to spell casts,
// without a connection: each cast type read as the client sends it, the
// spell's animation on whoever it hit and the line for the message pane,
// and casts that do not read as their spell's type dropped.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/net/packet_frame.h"
#include "tests/support/testserver/spell_answers.h"

namespace tavrin::test {
namespace {

constexpr std::uint32_t kPlayer = 4242;
constexpr std::uint32_t kRat = 501;
constexpr std::uint32_t kItem = 503;

struct Frame {
  std::uint8_t opcode = 0;
  Bytes body;
  bool operator==(const Frame&) const = default;
};

std::vector<Frame> frames(const std::vector<ServerFrame>& answer) {
  std::vector<Frame> out;
  for (const ServerFrame& f : answer) out.push_back({f.opcode, f.body});
  return out;
}

Frame lineFrame(const std::string& text) { return {kSystemLineOpcode, systemLineBody(text)}; }
Frame effectOn(std::uint32_t id, int effect) { return {kEffectOpcode, entityEffectBody(id, effect)}; }

Bytes idBytes(std::uint32_t id) {
  Bytes b;
  net::appendU32(b, id);
  return b;
}

NameOf names() {
  return [](std::uint32_t id) -> std::optional<std::string> {
    static const std::map<std::uint32_t, std::string> known{{kRat, "Rat"}, {kItem, ""}, {601, "Wanderer"}};
    const auto found = known.find(id);
    if (found == known.end()) return std::nullopt;
    return found->second;
  };
}

std::vector<net::SpellSlot> spells() {
  return {{1, 2, "Mend", "Closes a friend's wounds."}, {2, 5, "Spark", ""}, {3, 1, "Wind Word", "Whisper:"},
          {4, 3, "Portal", ""}};
}

TEST(SpellAnswers, FramesAsTheClientReadsThem) {
  // A line of type 3 with its u16 length; an effect with the id, the number
  // and one play.
  EXPECT_EQ(systemLineBody("Hi"), (Bytes{3, 0, 2, 'H', 'i'}));
  EXPECT_EQ(entityEffectBody(0x01020304u, 0x0105), (Bytes{1, 2, 3, 4, 1, 5, 0, 1}));
  EXPECT_EQ(systemLineBody(std::string(300, 'x')).size(), 3u + 250u);
}

TEST(SpellAnswers, ClicksOnCharacters) {
  struct Case {
    std::uint32_t id;
    std::vector<Frame> expected;
  };
  const Case cases[] = {
      {kRat, {lineFrame("You see Rat.")}},
      {601, {lineFrame("You see Wanderer.")}},
      {kPlayer, {lineFrame("You see yourself.")}},
      {kItem, {}},  // nameless
      {999, {}},    // unknown
  };
  for (const Case& c : cases) EXPECT_EQ(frames(answerClick(c.id, kPlayer, names())), c.expected) << c.id;
}

TEST(SpellAnswers, CastsOfEachTypeAndMalformedOnes) {
  const auto at = [](int slot, std::uint32_t id) {
    Bytes b{static_cast<std::uint8_t>(slot)};
    const Bytes tail = idBytes(id);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  struct Case {
    const char* what;
    Bytes body;
    std::vector<Frame> expected;
  };
  const Case cases[] = {
      {"at a monster", at(1, kRat), {effectOn(kRat, kSpellBurstServerEffect), lineFrame("You cast Mend on Rat.")}},
      {"at the player", at(1, kPlayer), {effectOn(kPlayer, kHealGlowServerEffect), lineFrame("You cast Mend on yourself.")}},
      {"at a nameless entity", at(1, kItem), {effectOn(kItem, kSpellBurstServerEffect), lineFrame("You cast Mend on it.")}},
      {"at nobody the world knows", at(1, 999), {lineFrame("Mend finds no target.")}},
      {"at once", {2}, {effectOn(kPlayer, kHealGlowServerEffect), lineFrame("You cast Spark.")}},
      {"with text", {3, 'h', 'o', 0}, {lineFrame("You cast Wind Word: ho")}},
      {"with an empty text", {3, 0}, {lineFrame("You cast Wind Word: ")}},
      // Bodies that do not read as the spell's type, and spells not held.
      {"a target spell without its target", {1}, {}},
      {"a target spell with a short id", {1, 0, 0, 1}, {}},
      {"at once with more bytes", {2, 0}, {}},
      {"a text spell without its closing 0", {3, 'h'}, {}},
      {"a text spell with nothing", {3}, {}},
      {"a type this server does not cast", {4}, {}},
      {"a slot without a spell", {9}, {}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(frames(answerCast(c.body, spells(), kPlayer, names())), c.expected) << c.what;
}

}  // namespace
}  // namespace tavrin::test
