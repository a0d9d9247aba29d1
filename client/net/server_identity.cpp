/*
 * Provides the pieces of the server identity check. libsodium is initialised once, and a random
 * challenge goes out in a frame with a tag. The answer's detached Ed25519 signature over the 32
 * challenge bytes is then checked against a key from settings or the built-in key. The built-in
 * key is assembled at run time from seeds and masks. Every libsodium use goes through ensureSodium
 * first.
 */
#include "client/net/server_identity.h"

#include <sodium.h>

#include <cctype>
#include <mutex>

#include "config/build_settings.h"

namespace tavrin::net {

bool ensureSodium() {
  static std::once_flag once;
  static bool ready = false;
  // call_once runs the initialisation once even across threads. A failure is remembered and never
  // retried.
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

void randomChallenge(IdentityChallenge& out) {
  if (ensureSodium()) {
    randombytes_buf(out.data(), out.size());
  } else {
    // Both this and verifyServerSignature depend on the same flag, so a zero challenge always
    // comes with a failing check.
    out.fill(0);
  }
}

std::uint32_t identityChallengeTag() { return config::kIdentityChallengeTag; }

// The shift-XOR steps run in 64 bits, so the high bits of x << 13 are kept. Two multiplications by
// configured constants follow.
std::uint64_t mixSeed(std::uint32_t seed) {
  const std::uint64_t x = seed;
  const std::uint64_t t = x ^ (x << 13);
  const std::uint64_t u = t ^ (t >> 7);
  const std::uint64_t v = u * config::kServerKeyMixMultiplierA;
  return (v ^ (v >> 32)) * config::kServerKeyMixMultiplierB;
}

// Four 64-bit words, each written least significant byte first, fill the 32 bytes; out32 must hold
// 32 bytes.
void buildServerKey(std::uint8_t* out32) {
  for (int k = 0; k < 4; ++k) {
    const std::uint64_t word = mixSeed(config::kServerKeySeeds[k]) ^ config::kServerKeyMasks[k];
    for (int b = 0; b < 8; ++b) out32[8 * k + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
}

ServerPublicKey builtInServerKey() {
  ServerPublicKey key{};
  buildServerKey(key.data());
  return key;
}

// Example: 64 hex digits with a trailing newline parse. 63 digits, or a 'g' anywhere, give
// nothing.
std::optional<ServerPublicKey> parseServerKeyHex(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.size() != 64) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  ServerPublicKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int hi = nibble(text[2 * i]);
    const int lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>((hi << 4) | lo);
  }
  return key;
}

// Invalid text falls back to the built-in key without any notice.
ServerPublicKey serverKeyFromSetting(std::string_view text) {
  if (auto parsed = parseServerKeyHex(text)) return *parsed;
  return builtInServerKey();
}

bool verifyServerSignature(const std::uint8_t* challenge32, const std::uint8_t* signature64,
                           const ServerPublicKey& key) {
  if (!ensureSodium()) return false;
  // The key is copied into a plain buffer and wiped afterwards, so no copy stays on the stack
  // after the call.
  std::uint8_t local[32];
  for (std::size_t i = 0; i < key.size(); ++i) local[i] = key[i];
  const bool ok = crypto_sign_verify_detached(signature64, challenge32, 32, local) == 0;
  sodium_memzero(local, sizeof local);
  return ok;
}

bool verifyServerSignature(const std::uint8_t* challenge32, const std::uint8_t* signature64) {
  if (!ensureSodium()) return false;
  std::uint8_t key[32];
  // The key is assembled for this call only and wiped right after the check.
  buildServerKey(key);
  const bool ok = crypto_sign_verify_detached(signature64, challenge32, 32, key) == 0;
  sodium_memzero(key, sizeof key);
  return ok;
}

// The tag follows the challenge, written big-endian through appendU32.
Bytes buildChallengeFrame(std::uint8_t sequence, const IdentityChallenge& challenge) {
  Bytes body(challenge.begin(), challenge.end());
  appendU32(body, identityChallengeTag());
  return buildFrame(kChallengeOpcode, sequence, body);
}

}  // namespace tavrin::net
