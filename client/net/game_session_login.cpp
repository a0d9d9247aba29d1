/*
 * Logs in on the login server and keeps the map-server address it hands back. login runs the
 * connection handshake, the identity check and the name and password request in that order, and on
 * acceptance reads a second frame for the handoff that enterMapServer needs. closeLoginConnection
 * and pollLoginConnection both end the login state through forgetLogin.
 */
#include <string>

#include "client/net/game_session.h"
#include "client/net/login_frames.h"
#include "client/net/packet_cipher.h"

namespace tavrin::net {

// Clearing the handoff with the login flag makes enterMapServer refuse until a new login supplies
// a fresh address.
void GameSession::forgetLogin() {
  loggedIn = false;
  handoffReady = false;
  handoffHost.clear();
  handoffPort = 0;
}

bool GameSession::identityHandshake() {
  return runIdentityHandshake(loginConnection, serverKey_, timing_.frameReadTimeoutMs);
}

int GameSession::probeServerIdentity(const std::string& host, std::uint16_t port,
                                     std::uint16_t version) const {
  return net::probeServerIdentity(host, port, version, exchangeOptions());
}

LoginResult GameSession::login(const std::string& host, std::uint16_t port, std::uint16_t version,
                               const std::string& loginName, const std::string& password) {
  LoginResult result;
  if (loggedIn) {
    result.message = "Already logged in - log out first.";
    return result;
  }
  const ExchangeResult handshake =
      connectAndHandshake(loginConnection, host, port, version, timing_);
  if (handshake.code != 0) {
    loginConnection.close();
    // Code 1 from the exchange passes through; any other failure becomes 2.
    result.code = handshake.code == 1 ? 1 : 2;
    result.message = handshake.message;
    return result;
  }
  if (!identityHandshake()) {
    loginConnection.close();
    result.message = kIdentityFailedText;
    return result;
  }
  // Each text goes out behind one length byte, so 255 bytes is the longest accepted.
  if (loginName.size() >= 256 || password.size() >= 256) {
    loginConnection.close();
    result.message = "Username/password too long to fit this protocol's 1-byte length fields.";
    return result;
  }
  Bytes payload;
  appendCountedText(payload, loginName);
  appendCountedText(payload, password);
  if (!sendLoginRequest(loginConnection, kLoginOpcode, payload)) {
    loginConnection.close();
    result.message = "Failed to send the login packet.";
    return result;
  }
  Bytes answer = readFrame(loginConnection, timing_.frameReadTimeoutMs);
  if (answer.size() < 5) {
    loginConnection.close();
    result.message = "No response (or a malformed one) came back from the server.";
    return result;
  }
  applyStaticKey(answer);
  if (answer[4] == kLoginAcceptedMarker) {
    result.code = 0;
    result.message = "Login accepted.";
    ownName = loginName;
    loggedIn = true;
    const Bytes handoff = readFrame(loginConnection, timing_.frameReadTimeoutMs);
    if (handoff.size() >= 10) {
      handoffHost = std::to_string(handoff[7]) + "." + std::to_string(handoff[6]) + "." +
                    std::to_string(handoff[5]) + "." + std::to_string(handoff[4]);
      handoffPort = static_cast<std::uint16_t>((handoff[8] << 8) | handoff[9]);
      handoffReady = true;
    } else if (handoff.empty()) {
      result.detail = "no second packet arrived (timed out or connection idle)";
    } else {
      result.detail = std::to_string(handoff.size()) + " bytes - too short to hold IP/port";
    }
    return result;
  }
  loginConnection.close();
  result.code = 1;
  // A message reply of sub-type 2 carries its own counted text at byte 6; anything else falls back
  // to the generic rejection text.
  if (answer.size() > 7 && answer[3] == kMessageReplyOpcode && answer[4] == 2) {
    result.message = countedTextAt(answer, 6);
  }
  if (result.message.empty()) result.message = "Server rejected the login attempt.";
  return result;
}

void GameSession::closeLoginConnection() {
  if (!loggedIn) return;
  loginConnection.close();
  forgetLogin();
}

bool GameSession::pollLoginConnection() {
  if (!loggedIn) return false;
  // The login stays while poll() succeeds; true is returned only when it fails.
  if (loginConnection.poll()) return false;
  forgetLogin();
  return true;
}

}  // namespace tavrin::net
