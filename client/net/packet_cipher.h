// XOR scrambling of frame bodies: a static key for fixed opcode lists, and
// otherwise a 9-byte key picked per frame from the session key table with
// three salt bytes carried at the end of the frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/net/packet_frame.h"

namespace tavrin::net {

using FrameKey = std::array<std::uint8_t, 9>;

// Length of the key table text and the part of it that is indexed.
inline constexpr std::size_t kKeyTableLength = 1056;
inline constexpr std::size_t kKeyTableIndexed = 1024;

// Opcodes scrambled with the static key, client to server and server to client.
bool sendsWithStaticKey(std::uint8_t opcode);
bool receivesWithStaticKey(std::uint8_t opcode);

// Scrambles or unscrambles in place (its own inverse): bytes 5 .. L-1 that
// the frame holds. Frames under 5 bytes or with L below 5 stay as they are.
void xorPacketBody(Bytes& frame, const FrameKey& key);
void applyStaticKey(Bytes& frame);
// Does nothing when the key has fewer than 9 bytes.
void applyFrameKey(Bytes& frame, std::span<const std::uint8_t> key);

// md5Hex(md5Hex(name)), then 32 times the text so far followed by its own md5Hex.
std::string buildKeyTable(std::string_view characterName);

// Picks a frame key for an outgoing frame (complete with its three zero
// trailing bytes) from two values of the C library's rand, appends the salt
// and raises L by 3. The key table must hold at least 1024 characters.
FrameKey deriveSendKey(const std::string& keyTable, Bytes& frame);
// The same with the two values given (c: 8 bits, d: 16 bits).
FrameKey deriveSendKeyWithSalt(const std::string& keyTable, Bytes& frame, std::uint8_t c,
                               std::uint16_t d);

// The frame key of a received frame from the salt at bytes L..L+2; direction
// 0 for a server frame (receive masks), 1 for a client frame (send masks).
// Throws std::out_of_range when the frame is too short to hold the salt or
// the key table is shorter than 1024 characters.
FrameKey deriveReceiveKey(const std::string& keyTable, const Bytes& frame, int direction);

}  // namespace tavrin::net
