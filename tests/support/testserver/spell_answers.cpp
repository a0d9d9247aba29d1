/*
 * Turns a client's click or cast into the frames the test map server answers with. Each answer is
 * a system line for the message pane, and for a spell also an effect frame. A cast is matched to
 * the player's spell by slot, and then checked against that spell's cast type.
 */
#include "tests/support/testserver/spell_answers.h"

#include <algorithm>

#include "client/net/packet_frame.h"

namespace tavrin::test {
namespace {

constexpr std::uint8_t kCastWithText = 1;
constexpr std::uint8_t kCastAtTarget = 2;
constexpr std::uint8_t kCastAtOnce = 5;
// Longer texts are cut to 250 bytes before sending.
constexpr std::size_t kLongestLine = 250;

ServerFrame line(const std::string& text) { return {kSystemLineOpcode, systemLineBody(text)}; }

}  // namespace

Bytes systemLineBody(const std::string& text) {
  const std::string cut = text.substr(0, kLongestLine);
  // The body is: line type byte, u16 length, then the text bytes with no terminator.
  Bytes body{kMessagePaneLineType};
  net::appendU16(body, static_cast<std::uint16_t>(cut.size()));
  body.insert(body.end(), cut.begin(), cut.end());
  return body;
}

Bytes entityEffectBody(std::uint32_t id, int effect) {
  Bytes body;
  net::appendU32(body, id);
  net::appendU16(body, static_cast<std::uint16_t>(effect));
  net::appendU16(body, 1);  // played once
  return body;
}

std::vector<ServerFrame> answerClick(std::uint32_t id, std::uint32_t playerId, const NameOf& nameOf) {
  // The player's own id is answered before any lookup, so nameOf is never asked about it.
  if (id == playerId) return {line("You see yourself.")};
  const std::optional<std::string> name = nameOf(id);
  // A known id with an empty name gets no answer here, whereas a cast on it says "it".
  if (!name || name->empty()) return {};
  return {line("You see " + *name + ".")};
}

std::vector<ServerFrame> answerCast(const Bytes& body, const std::vector<net::SpellSlot>& spells,
                                    std::uint32_t playerId, const NameOf& nameOf) {
  if (body.empty()) return {};
  // The slot is the first body byte. With duplicate slots, the first matching spell wins.
  const int slot = body[0];
  const auto spell =
      std::find_if(spells.begin(), spells.end(), [slot](const net::SpellSlot& s) { return s.slot == slot; });
  if (spell == spells.end()) return {};
  switch (spell->castKind) {
    case kCastAtTarget: {
      // The body must be exactly the slot plus a 4-byte big-endian target id.
      if (body.size() != 5) return {};
      const std::uint32_t target = u32At(body, 1);
      if (target == playerId) {
        return {{kEffectOpcode, entityEffectBody(target, kHealGlowServerEffect)},
                line("You cast " + spell->name + " on yourself.")};
      }
      const std::optional<std::string> name = nameOf(target);
      if (!name) return {line(spell->name + " finds no target.")};
      const std::string whom = name->empty() ? "it" : *name;
      return {{kEffectOpcode, entityEffectBody(target, kSpellBurstServerEffect)},
              line("You cast " + spell->name + " on " + whom + ".")};
    }
    case kCastAtOnce:
      if (body.size() != 1) return {};
      return {{kEffectOpcode, entityEffectBody(playerId, kHealGlowServerEffect)}, line("You cast " + spell->name + ".")};
    case kCastWithText: {
      // The shortest body is the slot plus the closing 0. For example, {slot, 0} gives "You cast
      // X: " with empty text.
      if (body.size() < 2 || body.back() != 0) return {};
      const std::string text(body.begin() + 1, body.end() - 1);
      return {line("You cast " + spell->name + ": " + text)};
    }
    default:
      return {};
  }
}

}  // namespace tavrin::test
