/*
 * Carries out the login-server exchanges that need no session. connectAndHandshake underlies them
 * all: it retries the connect within a time window, waits for a greeting frame, sends the version
 * frame and reads the verdict from the reply. openVerifiedConnection adds the identity check, and
 * changePassword and createCharacter send their static-key requests only after both steps succeed.
 * Once a connection is open, changePassword, createCharacter and probeServerIdentity close it on
 * every path before returning. Replies are read and decoded with the helpers from login_frames.
 */
#include "client/net/login_exchanges.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "client/net/login_frames.h"
#include "client/net/packet_cipher.h"
#include "config/build_settings.h"

namespace tavrin::net {

namespace {

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string defaultServerAddress() { return config::kDefaultLoginServerAddress; }

Bytes buildVersionFrame(std::uint16_t version) {
  // L = 6 counts what follows the 3-byte head: the opcode, two version bytes and the three trailer
  // bytes. Unlike the requests below, this frame is sent without the static key.
  Bytes frame{kFrameMarker, 0x00, 0x06, kVersionOpcode};
  appendU16(frame, version);
  frame.insert(frame.end(), kFrameTrailerSize, 0);
  return frame;
}

ExchangeResult connectAndHandshake(TcpConnection& connection, const std::string& host,
                                   std::uint16_t port, std::uint16_t version,
                                   const NetTiming& timing) {
  ExchangeResult result;
  connection.setClock(timing.clock);
  const auto start = timing.now();
  const auto window = std::chrono::milliseconds(timing.connectRetryWindowMs);
  // An attempt waits no longer than what is left of the retry window (but at
  // least one retry pause), so a host that drops packets costs the window
  // rather than a full connect time-out.
  auto attemptTimeout = [&] {
    // left turns negative once the window is spent, and the floor then applies.
    const auto left =
        static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(window - (timing.now() - start)).count());
    const long long floor = std::max(timing.connectRetryDelayMs, 1);
    // With a 10000 ms connect time-out, a 30000 ms window, 1000 ms pauses and 27500 ms gone, an
    // attempt gets 2500 ms. At 29800 ms gone, it gets the 1000 ms floor.
    return static_cast<int>(std::min<long long>(timing.connectTimeoutMs, std::max(left, floor)));
  };
  std::string error;
  int attempt = 1;
  bool connected = connection.connect(host, port, attemptTimeout(), &error);
  while (!connected) {
    // The window is checked only after a failed attempt, so the first attempt always runs. The
    // last error text is kept, and the attempt count is appended to it.
    if (timing.now() - start >= window) {
      result.message = error + " (" + std::to_string(attempt) + " percobaan)";
      return result;
    }
    timing.pause(std::chrono::milliseconds(timing.connectRetryDelayMs));
    connected = connection.connect(host, port, attemptTimeout(), &error);
    ++attempt;
  }
  if (attempt > 1) {
    SDL_Log("Connected to %s:%u on attempt %d", host.c_str(), static_cast<unsigned>(port), attempt);
  }

  // Only the arrival of a greeting frame is required; its bytes are not looked at.
  if (readFrame(connection, timing.frameReadTimeoutMs).empty()) {
    connection.close();
    result.message = "Did not receive the expected greeting from the server.";
    return result;
  }
  if (!connection.send(buildVersionFrame(version))) {
    connection.close();
    result.message = "Failed to send the version handshake packet.";
    return result;
  }
  const Bytes answer = readFrame(connection, timing.frameReadTimeoutMs);
  if (answer.size() <= 4) {
    connection.close();
    result.message = "Server response was too short to be a valid handshake reply.";
    return result;
  }
  // Byte 4 follows the opcode at byte 3. Any nonzero value means the server refused this version,
  // which is reported as code 1.
  if (answer[4] != 0) {
    connection.close();
    result.code = 1;
    result.message = "Server expects a different client version.";
    if (answer.size() >= 13) {
      result.message += " Patch URL: ";
      // The patch text runs from byte 9 up to the three trailer bytes, so a 13-byte answer gives
      // one byte of text.
      result.message.append(answer.begin() + 9, answer.end() - 3);
    }
    return result;
  }
  result.code = 0;
  result.message = "Server accepted client version " + std::to_string(version) + ".";
  return result;
}

bool runIdentityHandshake(TcpConnection& connection, const ServerPublicKey& key,
                          int frameTimeoutMs) {
  IdentityChallenge challenge{};
  randomChallenge(challenge);
  Bytes frame = buildChallengeFrame(0, challenge);
  applyStaticKey(frame);
  if (!connection.send(frame)) return false;
  Bytes answer = readFrame(connection, frameTimeoutMs);
  // Size and opcode are checked on the answer as received, before the static key is applied to it.
  if (answer.size() < kMinChallengeAnswerSize || answer[3] != kChallengeAnswerOpcode) return false;
  applyStaticKey(answer);
  // The signature is read from byte 5 on and must cover this call's random challenge.
  return verifyServerSignature(challenge.data(), answer.data() + 5, key);
}

int probeServerIdentity(const std::string& host, std::uint16_t port, std::uint16_t version,
                        const ExchangeOptions& options) {
  TcpConnection connection;
  // Failing to reach the server or to agree on the version counts as no verdict (1), never as a
  // failed identity (2).
  if (connectAndHandshake(connection, host, port, version, options.timing).code != 0) {
    connection.close();
    return 1;
  }
  const bool verified =
      runIdentityHandshake(connection, options.serverKey, options.timing.frameReadTimeoutMs);
  connection.close();
  return verified ? 0 : 2;
}

namespace {

// Connects, runs the version handshake and makes the server prove its
// identity before anything secret is sent. False, with the player's message,
// when any of it fails; the connection is then closed.
bool openVerifiedConnection(TcpConnection& connection, const std::string& host, std::uint16_t port,
                            std::uint16_t version, const ExchangeOptions& options, std::string& message) {
  const ExchangeResult handshake = connectAndHandshake(connection, host, port, version, options.timing);
  if (handshake.code != 0) {
    connection.close();
    message = handshake.message;
    return false;
  }
  if (!runIdentityHandshake(connection, options.serverKey, options.timing.frameReadTimeoutMs)) {
    connection.close();
    message = kIdentityFailedText;
    return false;
  }
  return true;
}

}  // namespace

ExchangeResult changePassword(const std::string& host, std::uint16_t port, std::uint16_t version,
                              const std::string& loginName, const std::string& password,
                              const std::string& newPassword, const ExchangeOptions& options) {
  ExchangeResult result;
  if (loginName.empty() || password.empty() || newPassword.empty()) {
    result.message = "Name, password and new password are all required.";
    return result;
  }
  // Each text goes out behind a single length byte, so 255 bytes is the most any of them can hold.
  if (loginName.size() >= 256 || password.size() >= 256 || newPassword.size() >= 256) {
    result.message = "Those values are too long for this protocol's 1-byte length fields.";
    return result;
  }
  TcpConnection connection;
  if (!openVerifiedConnection(connection, host, port, version, options, result.message)) return result;
  Bytes payload;
  appendCountedText(payload, loginName);
  appendCountedText(payload, password);
  appendCountedText(payload, newPassword);
  if (!sendLoginRequest(connection, kChangePasswordOpcode, payload)) {
    connection.close();
    result.message = "Failed to send the change-password packet.";
    return result;
  }
  Bytes answer = readFrame(connection, options.timing.frameReadTimeoutMs);
  connection.close();
  if (answer.empty()) {
    result.message = "The server did not answer the change-password request.";
    return result;
  }
  // Demands more than the 7 bytes decodeLoginReply needs, so at least one byte follows the result
  // byte.
  if (answer.size() <= 7) {
    result.message = "The server's answer was too short to read.";
    return result;
  }
  int replyCode = 0;
  // Moved because decodeLoginReply takes the frame by value and applies the static key to its own
  // copy.
  if (!decodeLoginReply(std::move(answer), replyCode, result.message)) {
    result.message = "The server answered with something other than a message.";
    return result;
  }
  // In both outcomes, a text sent by the server is preferred over the fixed message.
  if (replyCode != 0) {
    result.code = 1;
    if (result.message.empty()) result.message = "The server refused the change.";
  } else {
    result.code = 0;
    if (result.message.empty()) result.message = "Your password has been changed.";
  }
  return result;
}

CreateCharacterResult createCharacter(const std::string& host, std::uint16_t port,
                                      std::uint16_t version, const std::string& name,
                                      const std::string& password, std::uint8_t face,
                                      std::uint8_t hair, std::uint8_t colour1,
                                      std::uint8_t colour2, std::uint8_t gender,
                                      std::uint8_t totem, const ExchangeOptions& options) {
  CreateCharacterResult result;
  // Name and password are checked here, before any connection is made. Names must be 3 to 12 ASCII
  // letters, and passwords 3 to 8 ASCII letters or digits.
  if (name.size() < 3 || name.size() > 12) {
    result.message = "A name must be 3 to 12 characters long.";
    return result;
  }
  for (unsigned char c : name) {
    if (!isAsciiLetter(c)) {
      result.message = "A name may use letters only - no digits, spaces or symbols.";
      return result;
    }
  }
  if (password.size() < 3 || password.size() > 8) {
    result.message = "A password must be 3 to 8 characters long.";
    return result;
  }
  for (unsigned char c : password) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c)) {
      result.message = "A password may use letters and digits only.";
      return result;
    }
  }

  TcpConnection connection;
  if (!openVerifiedConnection(connection, host, port, version, options, result.message)) return result;

  Bytes check;
  appendCountedText(check, name);
  appendCountedText(check, password);
  if (!sendLoginRequest(connection, kNameCheckOpcode, check)) {
    connection.close();
    result.message = "Failed to send the name-check packet.";
    return result;
  }
  int checkCode = 0;
  std::string checkText;
  if (!readLoginReply(connection, checkCode, checkText, options.timing.frameReadTimeoutMs)) {
    connection.close();
    result.message = "The server did not answer the name check.";
    return result;
  }
  // A refused name ends the exchange with code 1 before the creation request is sent.
  if (checkCode != 0) {
    connection.close();
    result.code = 1;
    result.message = checkText.empty() ? "That name cannot be used." : checkText;
    return result;
  }

  // Stays true even if the creation request below fails, so nameAccepted with a nonzero code means
  // the name check itself passed.
  result.nameAccepted = true;
  // The creation payload is 8 bytes, and positions 0 and 6 are always zero.
  const Bytes creation{0, face, hair, colour1, colour2, gender, 0, totem};
  if (!sendLoginRequest(connection, kCreateCharacterOpcode, creation)) {
    connection.close();
    result.message = "Failed to send the character-creation packet.";
    return result;
  }
  int replyCode = 0;
  std::string replyText;
  const bool replied =
      readLoginReply(connection, replyCode, replyText, options.timing.frameReadTimeoutMs);
  connection.close();
  if (!replied) {
    result.message = "The server did not answer the creation request.";
    return result;
  }
  if (replyCode != 0) {
    result.code = 1;
    result.message = replyText.empty() ? "The server refused to create the character." : replyText;
  } else {
    result.code = 0;
    result.message = replyText.empty() ? "Your character has been created." : replyText;
  }
  return result;
}

}  // namespace tavrin::net
