// Everything the client asks of the login server that needs no session:
// reaching it with retries and agreeing on the version, the identity check,
// the start-up probe, the password change and character creation. All calls
// block; results carry a code (0 success, 1 refused by the server, 2 error)
// and a text for the player.
#pragma once

#include <cstdint>
#include <string>

#include "client/net/net_timing.h"
#include "client/net/tcp_connection.h"

namespace tavrin::net {

struct ExchangeResult {
  int code = 2;
  std::string message;
};

struct LoginResult {
  int code = 2;
  std::string message;
  std::string detail;
};

struct CreateCharacterResult {
  int code = 2;
  bool nameAccepted = false;
  std::string message;
};

inline constexpr std::uint8_t kVersionOpcode = 0x00;
inline constexpr std::uint8_t kNameCheckOpcode = 0x02;
inline constexpr std::uint8_t kLoginOpcode = 0x03;
inline constexpr std::uint8_t kCreateCharacterOpcode = 0x04;
inline constexpr std::uint8_t kChangePasswordOpcode = 0x26;
inline constexpr std::uint8_t kMessageReplyOpcode = 0x02;
inline constexpr std::uint8_t kLoginAcceptedMarker = 0x17;

// The login server address of this build (a dotted IPv4 text).
std::string defaultServerAddress();

// The version frame: 0xAA, L = 6, opcode 0, version (big-endian), three zero bytes.
Bytes buildVersionFrame(std::uint16_t version);

// Connects with retries, reads the greeting and agrees on the version. On
// code 0 the connection is open; otherwise it is closed. The connection's
// reads from here on measure their time-outs on the timing's clock.
ExchangeResult connectAndHandshake(TcpConnection& connection, const std::string& host,
                                   std::uint16_t port, std::uint16_t version,
                                   const NetTiming& timing = {});

// The identity check on an open login connection after the version
// handshake: true only when the server signed a fresh challenge with the
// private half of `key`.
bool runIdentityHandshake(TcpConnection& connection, const ServerPublicKey& key,
                          int frameTimeoutMs = 20000);

// Start-up probe: 0 the server proved its identity, 1 no verdict (not
// reached, or the version handshake failed), 2 it failed the check.
int probeServerIdentity(const std::string& host, std::uint16_t port, std::uint16_t version,
                        const ExchangeOptions& options = {});

// Both run the identity check before any password leaves the client.
ExchangeResult changePassword(const std::string& host, std::uint16_t port, std::uint16_t version,
                              const std::string& loginName, const std::string& password,
                              const std::string& newPassword, const ExchangeOptions& options = {});

CreateCharacterResult createCharacter(const std::string& host, std::uint16_t port,
                                      std::uint16_t version, const std::string& name,
                                      const std::string& password, std::uint8_t face,
                                      std::uint8_t hair, std::uint8_t colour1,
                                      std::uint8_t colour2, std::uint8_t gender,
                                      std::uint8_t totem, const ExchangeOptions& options = {});

// Shown when a server fails the identity check.
inline constexpr const char* kIdentityFailedText =
    "Could not establish a connection to the game server.";

}  // namespace tavrin::net
