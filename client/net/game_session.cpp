/*
 * Scrambles and unscrambles map frames and sends requests and identity challenges with them. The
 * opcode at byte 3 chooses the static key or a key derived from keyTable. Both senders take the
 * next sendSequence value, scramble, send, and stamp lastSendTime only when the send succeeded.
 */
#include "client/net/game_session.h"

#include <stdexcept>

#include "client/net/packet_cipher.h"

namespace tavrin::net {

GameSession::GameSession() : serverKey_(builtInServerKey()), loginHost_(defaultServerAddress()) {}

GameSession::~GameSession() = default;

void GameSession::scrambleFrame(Bytes& frame) {
  // Frames of four bytes or fewer, and any frame before a key table exists, go out unscrambled.
  if (frame.size() <= 4 || !keyTable) return;
  if (sendsWithStaticKey(frame[3])) {
    applyStaticKey(frame);
    return;
  }
  const FrameKey key = deriveSendKey(*keyTable, frame);
  applyFrameKey(frame, key);
}

void GameSession::unscrambleFrame(Bytes& frame) {
  if (frame.size() < 4) return;
  // Static-key opcodes are unscrambled even without a key table, so this check must stay ahead of
  // the keyTable test.
  if (receivesWithStaticKey(frame[3])) {
    applyStaticKey(frame);
    return;
  }
  if (!keyTable) return;
  try {
    const FrameKey key = deriveReceiveKey(*keyTable, frame, 0);
    applyFrameKey(frame, key);
  } catch (const std::out_of_range&) {
    // Too short for its salt: decoded as it came.
  }
}

bool GameSession::sendFrame(std::uint8_t opcode, const Bytes& body) {
  if (!connected || !keyTable) return false;
  // The derived key's salt adds three bytes that L must still count.
  if (body.size() > kMaxFrameBody - 3) return false;
  // The sequence number is used even when the send fails; as a uint8 it wraps from 255 to 0.
  Bytes frame = buildFrame(opcode, sendSequence++, body);
  scrambleFrame(frame);
  const bool sent = mapConnection.send(frame);
  if (sent) lastSendTime = now();
  return sent;
}

bool GameSession::sendIdentityChallenge() {
  if (!keyTable) return false;
  randomChallenge(identityChallenge);
  Bytes frame = buildChallengeFrame(sendSequence++, identityChallenge);
  scrambleFrame(frame);
  const bool sent = mapConnection.send(frame);
  // challengeSent is set only after a successful send.
  if (sent) {
    challengeSent = true;
    lastSendTime = now();
  }
  return sent;
}

}  // namespace tavrin::net
