// Proof that a server holds the game servers' Ed25519 private key: the client
// sends 32 random bytes with a tag and checks the detached signature of the
// answer against the servers' public key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "client/net/packet_frame.h"

namespace tavrin::net {

using ServerPublicKey = std::array<std::uint8_t, 32>;
using IdentityChallenge = std::array<std::uint8_t, 32>;

inline constexpr std::uint8_t kChallengeOpcode = 0x9A;
inline constexpr std::uint8_t kChallengeAnswerOpcode = 0x9B;
// The smallest answer frame that holds the 64-byte signature at bytes 5..68.
inline constexpr std::size_t kMinChallengeAnswerSize = 69;

// Runs sodium_init once per process; whether it succeeded.
bool ensureSodium();

// 32 random bytes, or 32 zero bytes when libsodium is unavailable.
void randomChallenge(IdentityChallenge& out);

std::uint32_t identityChallengeTag();

// The run-time assembly of the built-in public key.
std::uint64_t mixSeed(std::uint32_t seed);
void buildServerKey(std::uint8_t* out32);
// The built-in key as a value, for holders that keep it (the session).
ServerPublicKey builtInServerKey();

// The key written as 64 hexadecimal digits (either case, surrounding blanks
// ignored); nothing for any other text.
std::optional<ServerPublicKey> parseServerKeyHex(std::string_view text);
// The key of a settings value, or the built-in key when the text is not one.
ServerPublicKey serverKeyFromSetting(std::string_view text);

// Checks a detached signature of the 32 challenge bytes against the built-in
// key, or against `key`. False when libsodium is unavailable.
bool verifyServerSignature(const std::uint8_t* challenge32, const std::uint8_t* signature64);
bool verifyServerSignature(const std::uint8_t* challenge32, const std::uint8_t* signature64,
                           const ServerPublicKey& key);

// The challenge frame before scrambling (44 bytes): 0xAA, L = 41, 0x9A,
// sequence byte, challenge, tag (big-endian), three zero bytes.
Bytes buildChallengeFrame(std::uint8_t sequence, const IdentityChallenge& challenge);

}  // namespace tavrin::net
