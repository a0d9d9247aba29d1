// The login server's replies, as the client meets them in its exchanges over
// a real loopback connection: the greeting and version answer of every
// exchange, the identity answer, then the login answer with the map-server
// hand-off (GameSession::login), the password change answer, the name check
// and creation answers (createCharacter), or nothing more (the start-up
// probe). A server thread of the harness plays the login server: it waits
// for each request of the client and answers with the next piece of the
// input.
//
// Input: byte 0 picks the exchange (login, password change, creation,
// probe); byte 1 holds flags: bit 0 frames every reply (below), bit 1 takes
// the identity answer from the input instead of signing the client's
// challenge with the key the client trusts. The rest is the replies in
// order, each [u16 BE length][bytes]:
//   raw     the bytes go on the wire as they are;
//   framed  [opcode][sequence][scramble][body]: the harness sends 0xAA,
//           length, opcode, sequence, body and the three trailing bytes,
//           under the static key when `scramble` is odd.
// The harness knows how much of the stream each of the client's frame reads
// takes; when a reply leaves the client waiting for bytes that would never
// come, the server ends its side of the connection at once, as a server
// that stops answering and hangs up does, so no run waits for a time-out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
#include "client/net/login_frames.h"
#include "client/net/packet_cipher.h"
#include "client/net/server_identity.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/testserver/server_frames.h"
#include "tests/support/testserver/server_keys.h"

namespace tavrin::fuzz {

namespace {

using net::Bytes;

enum Exchange : std::uint8_t { kLogin = 0, kChangePassword = 1, kCreate = 2, kProbe = 3 };
constexpr std::uint8_t kFramedFlag = 1;
constexpr std::uint8_t kIdentityFromInputFlag = 2;
constexpr std::uint16_t kVersion = 740;
// Generous: the harness ends every exchange long before.
constexpr int kWaitMs = 5000;

const test::TestKeyPair& serverKeys() {
  static const test::TestKeyPair keys = test::TestKeyPair::fromSeed({7, 1, 4});
  return keys;
}

// A listening loopback socket for the whole run.
struct Listener {
  int fd = -1;
  std::uint16_t port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, 16) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    fuzzCheck(ok, "the harness could not listen on loopback");
    port = ntohs(address.sin_port);
  }
};

const Listener& listener() {
  static const Listener l;
  return l;
}

// The replies cut from the input.
struct Replies {
  std::vector<Bytes> pieces;
  std::size_t next = 0;
  bool framed = false;

  Bytes take() {
    if (next >= pieces.size()) return {};
    const Bytes& piece = pieces[next++];
    if (!framed || piece.size() < 3) return piece;
    Bytes frame = net::buildFrame(piece[0], piece[1], Bytes(piece.begin() + 3, piece.end()));
    if (frame.empty()) return piece;
    if (piece[2] % 2 == 1) net::applyStaticKey(frame);
    return frame;
  }
};

// The login server's side of one connection.
class ServerSide {
 public:
  ServerSide(int fd, Replies& replies) : fd_(fd), replies_(replies) {}
  ~ServerSide() {
    if (fd_ >= 0) {
      hangUp();
      ::close(fd_);
    }
  }

  // Waits for the client's next request; false when the client has gone.
  bool request(Bytes& frame) {
    if (ended_) return false;
    frame.clear();
    if (!readExactly(frame, net::kFrameHeadSize)) return false;
    return readExactly(frame, net::frameLength(frame));
  }

  // Sends a reply, then follows the client's one frame read; false (with
  // the server's side ended) when that read could not complete.
  bool reply(const Bytes& bytes) {
    if (ended_) return false;
    if (!bytes.empty() && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
      hangUp();
      return false;
    }
    unread_.insert(unread_.end(), bytes.begin(), bytes.end());
    // What readFrame takes: the 3-byte head, and the L bytes after a 0xAA.
    std::size_t take = net::kFrameHeadSize;
    if (unread_.size() >= take && unread_[0] == net::kFrameMarker) take += net::frameLength(unread_);
    if (unread_.size() < take) {
      hangUp();
      return false;
    }
    unread_.erase(unread_.begin(), unread_.begin() + static_cast<std::ptrdiff_t>(take));
    return true;
  }

  Bytes nextReply() { return replies_.take(); }

  // Ends the server's sending side and reads until the client closes, so
  // that no byte the client has yet to read is lost to a reset.
  void hangUp() {
    if (ended_) return;
    ended_ = true;
    ::shutdown(fd_, SHUT_WR);
    std::uint8_t sink[512];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kWaitMs) <= 0) return;
      if (::recv(fd_, sink, sizeof sink, 0) <= 0) return;
    }
  }

 private:
  bool readExactly(Bytes& out, std::size_t count) {
    std::size_t have = 0;
    const std::size_t start = out.size();
    out.resize(start + count);
    while (have < count) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kWaitMs) <= 0) return false;
      const ssize_t n = ::recv(fd_, out.data() + start + have, count - have, 0);
      if (n <= 0) return false;
      have += static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_;
  Replies& replies_;
  Bytes unread_;
  bool ended_ = false;
};

// The identity answer: the client's challenge signed with the trusted key,
// or the next piece of the input.
Bytes identityAnswer(const Bytes& challengeFrame, Replies& replies, bool fromInput) {
  if (fromInput) return replies.take();
  Bytes frame = challengeFrame;
  net::applyStaticKey(frame);
  if (frame.size() < 5 + 32) return {};
  return test::identityAnswerFrame(serverKeys().sign(frame.data() + 5, 32));
}

void serve(Exchange exchange, Replies& replies, bool identityFromInput) {
  pollfd p{listener().fd, POLLIN, 0};
  if (::poll(&p, 1, kWaitMs) <= 0) return;
  const int fd = ::accept4(listener().fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // Replies go out at once, not held back for the client's acknowledgement.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ServerSide server(fd, replies);
  Bytes request;
  // Greeting, version answer, identity answer.
  if (!server.reply(server.nextReply())) return;
  if (!server.request(request) || !server.reply(server.nextReply())) return;
  if (!server.request(request) || !server.reply(identityAnswer(request, replies, identityFromInput))) return;
  switch (exchange) {
    case kLogin:
      // The login answer and, unasked, the hand-off.
      if (!server.request(request) || !server.reply(server.nextReply())) return;
      server.reply(server.nextReply());
      break;
    case kChangePassword:
      if (!server.request(request)) return;
      server.reply(server.nextReply());
      break;
    case kCreate:
      if (!server.request(request) || !server.reply(server.nextReply())) return;
      if (!server.request(request)) return;
      server.reply(server.nextReply());
      break;
    case kProbe:
      break;
  }
  // Until the client closes.
  while (server.request(request)) {
  }
}

net::ExchangeOptions exchangeOptions() {
  net::ExchangeOptions options;
  options.serverKey = serverKeys().publicKey;
  options.timing.connectTimeoutMs = kWaitMs;
  options.timing.connectRetryWindowMs = 0;
  options.timing.connectRetryDelayMs = 0;
  options.timing.frameReadTimeoutMs = kWaitMs;
  return options;
}

void checkMessage(int code, const std::string& message) {
  fuzzCheck(code >= 0 && code <= 2, "an exchange gave a code outside 0..2");
  fuzzCheck(!message.empty(), "an exchange gave no text for the player");
}

void runClient(Exchange exchange) {
  const std::string host = "127.0.0.1";
  const std::uint16_t port = listener().port;
  const net::ExchangeOptions options = exchangeOptions();
  switch (exchange) {
    case kLogin: {
      net::GameSession session;
      session.setServerKey(options.serverKey);
      session.setTiming(options.timing);
      const net::LoginResult result = session.login(host, port, kVersion, "demo", "demo");
      checkMessage(result.code, result.message);
      fuzzCheck(session.loggedIn == (result.code == 0), "logged in without a code 0, or not with one");
      fuzzCheck(!session.handoffReady || session.loggedIn, "a hand-off without a login");
      fuzzCheck(!session.handoffReady || result.detail.empty(), "a hand-off came with a fault detail");
      fuzzConsume(result.detail.size() + session.handoffHost.size() + session.handoffPort);
      session.closeLoginConnection();
      session.loginConnection.close();
      break;
    }
    case kChangePassword: {
      const net::ExchangeResult result = net::changePassword(host, port, kVersion, "demo", "demo", "newdemo", options);
      checkMessage(result.code, result.message);
      break;
    }
    case kCreate: {
      const net::CreateCharacterResult result =
          net::createCharacter(host, port, kVersion, "Newcomer", "secret1", 1, 2, 3, 4, 0, 1, options);
      checkMessage(result.code, result.message);
      fuzzCheck(result.code != 0 || result.nameAccepted, "a character was created without its name accepted");
      break;
    }
    case kProbe: {
      const int verdict = net::probeServerIdentity(host, port, kVersion, options);
      fuzzCheck(verdict >= 0 && verdict <= 2, "the probe gave a verdict outside 0..2");
      break;
    }
  }
}

}  // namespace

int fuzzLoginReplies(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto exchange = static_cast<Exchange>(data[0] % 4);
  Replies replies;
  replies.framed = (data[1] & kFramedFlag) != 0;
  const bool identityFromInput = (data[1] & kIdentityFromInputFlag) != 0;
  for (std::size_t at = 2; at < size;) {
    std::size_t length = std::size_t{data[at++]} << 8;
    if (at < size) length |= data[at++];
    length = std::min(length, size - at);
    replies.pieces.emplace_back(data + at, data + at + length);
    at += length;
  }
  listener();
  std::thread server([&] { serve(exchange, replies, identityFromInput); });
  runClient(exchange);
  server.join();
  return 0;
}

namespace {

// One reply piece: [u16 BE length][bytes].
void appendPiece(std::vector<std::uint8_t>& seed, const Bytes& bytes) {
  net::appendU16(seed, static_cast<std::uint16_t>(bytes.size()));
  seed.insert(seed.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> rawSeed(Exchange exchange, const std::vector<Bytes>& replies, bool identityFromInput = false) {
  std::vector<std::uint8_t> seed{exchange, static_cast<std::uint8_t>(identityFromInput ? kIdentityFromInputFlag : 0)};
  for (const Bytes& reply : replies) appendPiece(seed, reply);
  return seed;
}

// A frame as a framed-mode piece: opcode, sequence, scramble flag, body.
Bytes framedPiece(const Bytes& frame, bool scrambled) {
  Bytes plain = frame;
  if (scrambled) net::applyStaticKey(plain);
  Bytes piece{plain[3], plain[4], static_cast<std::uint8_t>(scrambled ? 1 : 0)};
  piece.insert(piece.end(), plain.begin() + 5, plain.end() - 3);
  return piece;
}

}  // namespace

FuzzSeeds loginRepliesSeeds() {
  const Bytes greeting = test::greetingFrame();
  const Bytes accepted = test::versionAnswerFrame(true);
  const Bytes refusedVersion = test::versionAnswerFrame(false, "https://patch.example/740");
  const Bytes loginAccepted = test::loginAcceptedFrame();
  const Bytes handoff = test::handoffFrame("127.0.0.1", 2611);
  const Bytes loginRefused = test::loginRefusedFrame("Wrong password.");
  const Bytes ok = test::messageReplyFrame(0, "Your password has been changed.");
  const Bytes taken = test::messageReplyFrame(1, "That name is taken.");
  const Bytes created = test::messageReplyFrame(0, "");
  const Bytes wrongSignature = test::identityAnswerFrame(std::array<std::uint8_t, 64>{});

  std::vector<std::uint8_t> framedLogin{kLogin, kFramedFlag};
  for (const auto& [frame, scrambled] : std::vector<std::pair<Bytes, bool>>{
           {greeting, false}, {accepted, false}, {loginAccepted, true}, {handoff, false}}) {
    appendPiece(framedLogin, framedPiece(frame, scrambled));
  }
  std::vector<std::uint8_t> framedCreate{kCreate, kFramedFlag};
  for (const auto& [frame, scrambled] : std::vector<std::pair<Bytes, bool>>{
           {greeting, false}, {accepted, false}, {ok, true}, {created, true}}) {
    appendPiece(framedCreate, framedPiece(frame, scrambled));
  }
  return {
      rawSeed(kLogin, {greeting, accepted, loginAccepted, handoff}),
      rawSeed(kLogin, {greeting, accepted, loginRefused}),
      rawSeed(kLogin, {greeting, refusedVersion}),
      rawSeed(kLogin, {greeting, accepted, wrongSignature, loginAccepted, handoff}, true),
      rawSeed(kChangePassword, {greeting, accepted, ok}),
      rawSeed(kChangePassword, {greeting, accepted, taken}),
      rawSeed(kCreate, {greeting, accepted, ok, created}),
      rawSeed(kCreate, {greeting, accepted, taken}),
      rawSeed(kProbe, {greeting, accepted}),
      rawSeed(kProbe, {greeting, accepted, wrongSignature}, true),
      framedLogin,
      framedCreate,
  };
}

}  // namespace tavrin::fuzz
