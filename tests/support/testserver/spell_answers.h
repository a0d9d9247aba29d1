// What the test map server answers when the client acts on a target or
// casts a spell, as a game server would: a line for the message pane, and
// for a spell the spell burst played on the target it hit, or the heal glow
// on the caster.
//
// A cast (opcode 0x0F from the client) names the spell's slot; its cast
// type, known from the player's spells, says what follows: nothing (cast at
// once, type 5, played on the caster), the target's id (type 2), or the
// text the player typed and a closing 0 byte (type 1). A cast that does not
// read as its spell's type, or of a slot without a spell, is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/net/session_records.h"
#include "tests/support/testserver/server_frames.h"

namespace tavrin::test {

inline constexpr std::uint8_t kCastOpcode = 0x0F;
inline constexpr std::uint8_t kEffectOpcode = 0x29;
inline constexpr std::uint8_t kSystemLineOpcode = 0x0A;
// The chat line type the client files in the message pane.
inline constexpr std::uint8_t kMessagePaneLineType = 3;
// The demo installation's effects as the server numbers them: a spell
// bursts on another target and glows on the caster; a hit sparks.
inline constexpr int kSpellBurstServerEffect = 1;
inline constexpr int kHealGlowServerEffect = 2;
inline constexpr int kHitSparkServerEffect = 3;

struct ServerFrame {
  std::uint8_t opcode = 0;
  Bytes body;
};

// Who an id names: a character's name, or nothing for an id the world does
// not know.
using NameOf = std::function<std::optional<std::string>(std::uint32_t id)>;

// 0x0A: a line without speaker for the message pane.
Bytes systemLineBody(const std::string& text);
// 0x29: effect `effect` played once on entity `id`.
Bytes entityEffectBody(std::uint32_t id, int effect);

// The answer to a click on `id` that opens no talk: "You see <name>."
// ("You see yourself." for the player's own id); nothing for an id the
// world does not know.
std::vector<ServerFrame> answerClick(std::uint32_t id, std::uint32_t playerId, const NameOf& nameOf);

// The answer to a cast (the body of the client's 0x0F) by `playerId` with
// the player's `spells`: the spell's effect on its target and
// "You cast <spell> on <name>." (a known target), "<spell> finds no target."
// (an unknown one), the effect on the caster and "You cast <spell>." (cast
// at once), "You cast <spell>: <text>" (a text spell).
std::vector<ServerFrame> answerCast(const Bytes& body, const std::vector<net::SpellSlot>& spells,
                                    std::uint32_t playerId, const NameOf& nameOf);

}  // namespace tavrin::test
