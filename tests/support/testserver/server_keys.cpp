/*
 * Wraps libsodium Ed25519. generate draws a random pair, and fromSeed derives the same pair every
 * time from the same 32-byte seed. Both throw when net::ensureSodium returns false. sign makes
 * detached 64-byte signatures, and toHex renders bytes as lowercase hex.
 */
#include "tests/support/testserver/server_keys.h"

#include <sodium.h>

#include <stdexcept>

namespace tavrin::test {

TestKeyPair TestKeyPair::generate() {
  if (!net::ensureSodium()) throw std::runtime_error("TestKeyPair: libsodium unavailable");
  TestKeyPair keys;
  crypto_sign_keypair(keys.publicKey.data(), keys.secretKey.data());
  return keys;
}

TestKeyPair TestKeyPair::fromSeed(const std::array<std::uint8_t, 32>& seed) {
  if (!net::ensureSodium()) throw std::runtime_error("TestKeyPair: libsodium unavailable");
  TestKeyPair keys;
  crypto_sign_seed_keypair(keys.publicKey.data(), keys.secretKey.data(), seed.data());
  return keys;
}

std::array<std::uint8_t, 64> TestKeyPair::sign(const std::uint8_t* message,
                                               std::size_t size) const {
  std::array<std::uint8_t, 64> signature{};
  // A detached signature comes out alone, so the message is not copied into the output.
  crypto_sign_detached(signature.data(), nullptr, message, size, secretKey.data());
  return signature;
}

std::string TestKeyPair::publicKeyHex() const { return toHex(publicKey.data(), publicKey.size()); }

// Each byte becomes two digits, high nibble first. For example, 0x3C gives "3c", and size 0 gives
// an empty string.
std::string toHex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

}  // namespace tavrin::test
