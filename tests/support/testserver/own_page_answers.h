// The test map server's answers to what the player does on the own pages
// of the side panel: a worn item taken off (it goes into the first free
// inventory slot), an item the player has worn used again (it is put back
// on, and what was worn there comes off into the inventory), the option
// switches (kept in the player's flags and the status page, and sent back
// at once), and two spells swapped. Each changes the window world held
// for the player and sends the slots that changed: equipment (0x37, 0x38),
// inventory (0x0F, 0x10), spells (0x17, 0x18), the flags in a status
// frame's tail (0x08) and the status page (0x39).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "client/net/packet_frame.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/window_world.h"

namespace tavrin::test {

inline constexpr std::uint8_t kServerOptionOpcode = 0x1B;
inline constexpr std::uint8_t kTakeOffOpcode = 0x1F;

// The option switches by the code the client sends ({0, code}, or {0, code,
// value} from a key; either flips the switch, the value is not read):
// bits of the player's flags, or the status page's second flag.
inline constexpr std::uint8_t kListenWhisperOption = 1;
inline constexpr std::uint8_t kSecondButtonOption = 2;
inline constexpr std::uint8_t kListenShoutOption = 3;
inline constexpr std::uint8_t kFirstButtonOption = 8;
inline constexpr std::uint8_t kHelmetOption = 14;
inline constexpr std::uint32_t kListenWhisperFlag = 0x1;
inline constexpr std::uint32_t kSecondButtonFlag = 0x2;
inline constexpr std::uint32_t kListenShoutFlag = 0x4;
inline constexpr std::uint32_t kHelmetShownFlag = 0x2000;

// A status frame's tail that carries the player's flags: every status
// frame the server sends carries them, or the client would take them as
// switched off.
inline StatusTail flagsTail(std::uint32_t playerFlags) {
  StatusTail tail;
  tail.playerFlags = playerFlags;
  return tail;
}

// Answers a take-off (0x1F {code}), an option switch (0x1B), a spell swap
// (0x30 {1, a, b}) and the use (0x1C {slot}) of an item named in `wornAt`
// (item name -> the equipment code it is worn at; a take-off adds its
// item). False when the request is none of these, so another answer may
// take it. A body that does not read as the client sends it, or names
// nothing the world holds, changes nothing. The option switches need the
// world's status (the first button its status page), as the other switches
// on the status frame do.
bool answerOwnPageRequest(std::uint8_t opcode, const Bytes& body, WindowWorld& world,
                          std::map<std::string, int>& wornAt,
                          const std::function<bool(std::uint8_t, const Bytes&)>& send);

}  // namespace tavrin::test
