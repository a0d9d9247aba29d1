// Ed25519 key pairs for the test servers (the real servers' private key is
// never available to tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/server_identity.h"

namespace tavrin::test {

struct TestKeyPair {
  net::ServerPublicKey publicKey{};
  std::array<std::uint8_t, 64> secretKey{};

  static TestKeyPair generate();
  static TestKeyPair fromSeed(const std::array<std::uint8_t, 32>& seed);

  std::array<std::uint8_t, 64> sign(const std::uint8_t* message, std::size_t size) const;
  std::string publicKeyHex() const;
};

std::string toHex(const std::uint8_t* data, std::size_t size);

}  // namespace tavrin::test
