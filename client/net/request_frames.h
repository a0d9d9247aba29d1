// Free helpers of the request builders.
#pragma once

#include <cstdint>
#include <string>

#include "client/net/packet_frame.h"

namespace tavrin::net {

// 0xAA, L = 6 + extra, opcode, sequence byte, first, (second when extra is
// above 0), three zero bytes: the plain form of a request with one or two
// body bytes.
Bytes buildSmallFrame(std::uint8_t opcode, std::uint8_t sequence, std::uint8_t first, int extra,
                      std::uint8_t second);

// The name of a group invitation as it is sent: blanks (spaces and tabs)
// trimmed at both ends, cut to 15 bytes, control bytes and DEL removed.
// Empty when nothing is left (the invitation is then refused).
std::string cleanInviteName(const std::string& name);

}  // namespace tavrin::net
