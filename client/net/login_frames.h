// Blocking frame reads and the static-key request/reply pair of the login
// server.
#pragma once

#include <cstdint>
#include <string>

#include "client/net/packet_frame.h"
#include "client/net/tcp_connection.h"

namespace tavrin::net {

// Time-out of each of the two reads of a frame.
inline constexpr int kFrameReadTimeoutMs = 20000;

// One whole frame as received (still scrambled), or empty. A head that is not
// 0xAA is consumed and gives empty with the connection left open; a time-out
// closes the connection. A frame with L = 0 is its 3-byte head alone.
Bytes readFrame(TcpConnection& connection, int timeoutMs = kFrameReadTimeoutMs);

// 0xAA, L, opcode, sequence 0, payload, three zero bytes, scrambled with the
// static key, then sent. False when the send fails or the payload cannot be
// framed.
bool sendLoginRequest(TcpConnection& connection, std::uint8_t opcode, const Bytes& payload);

// The fields of a message reply as received (still scrambled; opcode 0x02:
// byte 5 result, counted text at byte 6). False for a frame under 7 bytes or
// another opcode. The text is left empty when the frame does not hold all of it.
bool decodeLoginReply(Bytes frame, int& result, std::string& message);

// Reads a frame and decodes it as a message reply; false for no frame too.
bool readLoginReply(TcpConnection& connection, int& result, std::string& message,
                    int timeoutMs = kFrameReadTimeoutMs);

// The text counted by the length byte at `offset` of a frame; empty when the
// frame does not hold the length byte and every byte it counts.
std::string countedTextAt(const Bytes& frame, std::size_t offset);

}  // namespace tavrin::net
