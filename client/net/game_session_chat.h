// Decoding of the received chat lines and notices (opcodes 0x0A and 0x0D).
#pragma once

#include <string>
#include <vector>

#include "client/net/packet_frame.h"
#include "client/net/session_records.h"

namespace tavrin::net {

inline constexpr std::uint8_t kChatLineOpcode = 0x0A;
inline constexpr std::uint8_t kChatSpeakerOpcode = 0x0D;

// Decodes one whole unscrambled frame of opcode 0x0A or 0x0D whose body ends
// at `bodyEnd` (before the trailer; see frameBodyEnd): a notice (0x0A type 8)
// goes to `notices`; a chat line, cut at its first NUL and stripped of
// trailing control bytes, goes to `chatQueue` while fewer than `maxPending`
// lines wait there. A text whose count runs past the body is cut at the
// body's end. Frames too short for their fields, and other opcodes, change
// nothing.
void decodeChatFrame(const Bytes& frame, std::size_t bodyEnd, std::vector<ChatMessage>& chatQueue,
                     std::vector<std::string>& notices, std::size_t maxPending);

}  // namespace tavrin::net
