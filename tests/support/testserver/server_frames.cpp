/*
 * Builds the byte frames a game server would send, and undoes the client's scrambling on frames it
 * sends. Each builder starts from net::buildFrame. A plain or static-key frame is finished by
 * serverFrame. derivedKeyServerFrame first writes salt bytes into the frame and then derives a key
 * from that frame. handoffFrame writes its bytes directly. identityAnswerFrame can cut or pad its
 * frame before the static key is applied.
 */
#include "tests/support/testserver/server_frames.h"

#include <arpa/inet.h>

#include <stdexcept>

#include "client/net/packet_cipher.h"
#include "config/build_settings.h"

namespace tavrin::test {

Bytes serverFrame(std::uint8_t opcode, std::uint8_t sequence, const Bytes& body,
                  Scramble scramble) {
  Bytes frame = net::buildFrame(opcode, sequence, body);
  // Any other Scramble value leaves the frame as built.
  if (scramble == Scramble::StaticKey) net::applyStaticKey(frame);
  return frame;
}

Bytes derivedKeyServerFrame(const std::string& keyTable, std::uint8_t opcode,
                            std::uint8_t sequence, const Bytes& body, std::uint8_t c,
                            std::uint16_t d) {
  Bytes frame = net::buildFrame(opcode, sequence, body);
  // The salt goes at offset L+3, and the length field becomes L+3, so the three salt bytes count
  // as part of the frame. For example, L=10 puts the salt at 13..15 and sets the length to 13.
  const std::size_t grown = net::frameLength(frame) + 3u;
  const auto maskedD = static_cast<std::uint16_t>(d ^ config::kReceiveSaltMask16);
  frame.resize(grown + 3, 0);
  // The salt is ordered as: low byte of masked d, masked c, high byte of masked d.
  frame[grown] = static_cast<std::uint8_t>(maskedD & 0xFF);
  frame[grown + 1] = static_cast<std::uint8_t>(c ^ config::kReceiveSaltMask8);
  frame[grown + 2] = static_cast<std::uint8_t>(maskedD >> 8);
  net::setFrameLength(frame, static_cast<std::uint16_t>(grown));
  // The key is derived from the frame after the salt and the new length are written, so those
  // bytes must be in place first.
  const net::FrameKey key = net::deriveReceiveKey(keyTable, frame, 0);
  net::xorPacketBody(frame, key);
  return frame;
}

void unscrambleClientFrame(const std::string* keyTable, Bytes& frame) {
  // Frames of four bytes or fewer pass through unchanged, and so does every frame when no key
  // table is given.
  if (frame.size() <= 4 || keyTable == nullptr) return;
  // Byte 3 (the opcode, after the marker and the two length bytes) decides between the static key
  // and a derived key.
  if (net::sendsWithStaticKey(frame[3])) {
    net::applyStaticKey(frame);
    return;
  }
  // A frame too short for its salt is left as it came rather than ending
  // the server thread with an exception.
  if (frame.size() < net::frameLength(frame) + 3u) return;
  const net::FrameKey key = net::deriveReceiveKey(*keyTable, frame, 1);
  net::xorPacketBody(frame, key);
}

Bytes greetingFrame() {
  Bytes body;
  net::appendBytes(body, "Tavrin test login server");
  return serverFrame(0x7E, 0, body);
}

Bytes versionAnswerFrame(bool accepted, std::string_view patchUrl) {
  Bytes body{0, 0, 0, 0};  // bytes 5..8
  net::appendBytes(body, patchUrl);
  // The sequence byte carries the answer: 0 when accepted, 1 otherwise.
  return serverFrame(0x00, accepted ? 0 : 1, body);
}

Bytes messageReplyFrame(std::uint8_t result, std::string_view text) {
  Bytes body{result};
  net::appendCountedText(body, text);
  return serverFrame(0x02, 0, body, Scramble::StaticKey);
}

Bytes loginAcceptedFrame() {
  Bytes body;
  net::appendBytes(body, "Welcome");
  return serverFrame(0x02, 0x17, body, Scramble::StaticKey);
}

Bytes loginRefusedFrame(std::string_view text) {
  Bytes body{0};
  net::appendCountedText(body, text);
  return serverFrame(0x02, 2, body, Scramble::StaticKey);
}

Bytes handoffFrame(const std::string& dottedHost, std::uint16_t port) {
  in_addr addr{};
  // inet_pton returns 1 only for a well-formed dotted IPv4 address. Host names and IPv6 text
  // throw.
  if (::inet_pton(AF_INET, dottedHost.c_str(), &addr) != 1) {
    throw std::invalid_argument("handoffFrame: not a dotted IPv4 address: " + dottedHost);
  }
  const auto* octets = reinterpret_cast<const std::uint8_t*>(&addr.s_addr);  // network order
  Bytes frame{net::kFrameMarker, 0, 10, 0x03, octets[3], octets[2], octets[1], octets[0]};
  net::appendU16(frame, port);
  frame.insert(frame.end(), 3, 0);
  return frame;
}

Bytes identityAnswerFrame(const std::array<std::uint8_t, 64>& signature, std::size_t size) {
  Bytes body(signature.begin(), signature.end());
  Bytes frame = net::buildFrame(0x9B, 0, body);
  if (size != 0) {
    frame.resize(size, 0);
    // The length excludes the three-byte head. For example, a size of 40 keeps 40 bytes with
    // length 37.
    net::setFrameLength(frame, static_cast<std::uint16_t>(size - 3));
  }
  // The static key is applied after the cut or pad, so it covers the final bytes.
  net::applyStaticKey(frame);
  return frame;
}

}  // namespace tavrin::test
