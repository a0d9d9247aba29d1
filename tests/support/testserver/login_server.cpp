/*
 * Runs a scripted login server in which TestServer calls serve for each accepted connection. serve
 * snapshots the script, registers an OpenConnection entry, then loops: it reads a frame,
 * unscrambles and records it, and replies with the script's canned frames or through answer.
 * mutex_ guards script_, requests_ and open_; changed_ is notified after each idle check and when
 * an entry is removed, and the wait methods sleep on it. Each connection works on its own copy of
 * the script, so updateScript reaches only later connections, while account creation and password
 * change write script_ directly under the lock. fallSilent switches the shared SilenceClock once a
 * connection's sends have been delivered.
 */
#include "tests/support/testserver/login_server.h"

#include <algorithm>
#include <chrono>

#include "client/net/login_frames.h"
#include "client/net/packet_cipher.h"
#include "client/net/server_identity.h"

namespace tavrin::test {

namespace {

// The counted texts of a request body from byte 5, as many as fit.
std::vector<std::string> countedTexts(const Bytes& frame, std::size_t count) {
  std::vector<std::string> texts;
  std::size_t offset = net::kFrameBodyOffset;
  // Each text is a length byte followed by that many bytes; reading stops at `count`, at the
  // frame's end, or at a text that would run past it, so a count of 2 whose second length is 10
  // with only 4 bytes left yields one text.
  for (std::size_t i = 0; i < count && offset < frame.size(); ++i) {
    const std::size_t n = frame[offset];
    if (offset + 1 + n > frame.size()) break;
    texts.emplace_back(reinterpret_cast<const char*>(frame.data() + offset + 1), n);
    offset += 1 + n;
  }
  return texts;
}

// How often a quiet connection looks at the idle clock (real time).
constexpr int kIdlePollMs = 20;
// The rest of a frame once its first bytes came (real time).
constexpr int kFrameRestMs = 5000;

// Readings since the steady clock's epoch; the idle limit uses only their differences.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// otherKeys_ is a second generated pair, used only for IdentityAnswer::WrongKey.
LoginServer::LoginServer(LoginServerScript script, TestKeyPair keys, std::uint16_t port)
    : keys_(keys),
      otherKeys_(TestKeyPair::generate()),
      script_(std::move(script)),
      server_([this](ServerConnection& c) { serve(c); }, port) {}

// stop is called in the body, which runs before any member is destroyed, because the connection
// threads use those members.
LoginServer::~LoginServer() { server_.stop(); }

// Returns a copy taken under the lock, so the caller can read it while connections keep recording.
std::vector<ReceivedRequest> LoginServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::uint8_t> LoginServer::requestOpcodes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::uint8_t> out;
  for (const ReceivedRequest& r : requests_) out.push_back(r.opcode);
  return out;
}

void LoginServer::updateScript(const std::function<void(LoginServerScript&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  change(script_);
}

void LoginServer::record(const ReceivedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.push_back(request);
}

int LoginServer::openConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(open_.size());
}

int LoginServer::loggedInConnections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count_if(open_.begin(), open_.end(), [](const OpenConnection& c) { return c.loggedIn; }));
}

// The predicate needs an exact match and is rechecked on each notification of changed_.
bool LoginServer::waitForOpenConnections(int count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return static_cast<int>(open_.size()) == count; });
}

// True at once when no connection is open; an entry still at its initial checkedAt of -1 fails
// until its first idle check.
bool LoginServer::waitForIdleCheck(double clockSeconds, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return std::all_of(open_.begin(), open_.end(),
                       [&](const OpenConnection& c) { return c.checkedAt >= clockSeconds; });
  });
}

// The waiters are woken after the lock is released.
void LoginServer::noteIdleCheck(OpenConnection& open, double now) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open.checkedAt = now;
  }
  changed_.notify_all();
}

// The clock goes silent only when waitUntilDelivered reports success.
void LoginServer::fallSilent(ServerConnection& connection) {
  if (connection.waitUntilDelivered()) silence_.fallSilent();
}

void LoginServer::serve(ServerConnection& connection) {
  LoginServerScript script;
  std::list<OpenConnection>::iterator open;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, so script changes made while the connection lives do not touch its answers.
    script = script_;
    open = open_.emplace(open_.end());
  }
  // Removes this connection's entry and wakes the waiters on every return out of serve.
  struct Forget {
    LoginServer& server;
    std::list<OpenConnection>::iterator open;
    ~Forget() {
      {
        std::lock_guard<std::mutex> lock(server.mutex_);
        server.open_.erase(open);
      }
      server.changed_.notify_all();
    }
  } forget{*this, open};
  const auto now = [&script] { return script.clock ? script.clock() : steadySeconds(); };

  double lastHeard = now();  // before the greeting, which the client may answer at once
  // With no greeting the server goes silent before the client says anything.
  if (!script.greeting) fallSilent(connection);
  if (script.greeting && !connection.send(*script.greeting)) return;
  PendingCharacter pending;

  for (;;) {
    if (!connection.readable(kIdlePollMs)) {
      // A player in the game keeps the connection however long it is quiet.
      const double t = now();
      const bool loggedIn = [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        return open->loggedIn;
      }();
      // With an idle limit of 30 and lastHeard at 100, a reading of 130 closes a connection that
      // has not logged in; a logged-in connection only records the check.
      if (!loggedIn && t - lastHeard >= script.idleLimitSeconds) return;
      noteIdleCheck(*open, t);
      continue;
    }
    Bytes frame = connection.readFrame(kFrameRestMs);
    // A short frame, including an empty read, ends the connection.
    if (frame.size() < 5) return;
    lastHeard = now();
    ReceivedRequest request;
    request.opcode = frame[3];
    // The version frame travels plain; every other request under the static key.
    if (request.opcode != 0x00) net::applyStaticKey(frame);
    request.frame = frame;
    // Login and name check carry two counted texts; password change carries three.
    if (request.opcode == 0x03 || request.opcode == 0x02) {
      request.texts = countedTexts(frame, 2);
    } else if (request.opcode == 0x26) {
      request.texts = countedTexts(frame, 3);
    }
    record(request);

    // Canned replies take the place of answer completely, so a login answered this way neither
    // marks the connection logged in nor creates accounts.
    const auto custom = script.replies.find(request.opcode);
    const std::size_t sentBefore = connection.bytesSent();
    bool keepOpen = true;
    if (custom != script.replies.end()) {
      for (const Bytes& reply : custom->second) connection.send(reply);
    } else {
      keepOpen = answer(connection, script, request, pending, *open);
    }
    // closeAfter applies even when the reply came from the canned list.
    if (!keepOpen || script.closeAfter.count(request.opcode) != 0) return;
    // A request that sent nothing, including an empty canned list or a dropped challenge, makes
    // the server go silent while the connection stays open.
    if (connection.bytesSent() == sentBefore || script.silentAfter.count(request.opcode) != 0) {
      fallSilent(connection);
    }
  }
}

bool LoginServer::answer(ServerConnection& connection, LoginServerScript& script,
                         ReceivedRequest& request, PendingCharacter& pending, OpenConnection& open) {
  const Bytes& frame = request.frame;
  switch (request.opcode) {
    case 0x00: {
      // Big-endian from bytes 4..5: 0x01 0x2C gives 300. A frame too short gives 0, and a refusal
      // returns false, closing the connection after the patch URL is sent.
      const std::uint16_t version =
          frame.size() >= 6 ? static_cast<std::uint16_t>((frame[4] << 8) | frame[5]) : 0;
      const bool accepted = version == script.acceptedVersion;
      connection.send(versionAnswerFrame(accepted, accepted ? std::string_view{} : script.patchUrl));
      return accepted;
    }
    case net::kChallengeOpcode: {
      // A malformed challenge or one with the wrong tag gets no reply, which the loop then treats
      // as falling silent.
      if (frame.size() < 44 || net::frameLength(frame) != 41) return true;
      const std::uint32_t tag = (std::uint32_t{frame[37]} << 24) | (std::uint32_t{frame[38]} << 16) |
                                (std::uint32_t{frame[39]} << 8) | frame[40];
      if (tag != net::identityChallengeTag()) return true;
      const std::uint8_t* challenge = frame.data() + 5;
      switch (script.identity) {
        case IdentityAnswer::Signed:
          connection.send(identityAnswerFrame(keys_.sign(challenge, 32)));
          break;
        case IdentityAnswer::Signed69:
          connection.send(identityAnswerFrame(keys_.sign(challenge, 32), 69));
          break;
        case IdentityAnswer::Short68:
          connection.send(identityAnswerFrame(keys_.sign(challenge, 32), 68));
          break;
        case IdentityAnswer::WrongKey:
          connection.send(identityAnswerFrame(otherKeys_.sign(challenge, 32)));
          break;
        case IdentityAnswer::OtherOpcode: {
          Bytes reply = identityAnswerFrame(keys_.sign(challenge, 32));
          // The frame is built in full and only its opcode byte is swapped afterwards.
          reply[3] = 0x9C;
          connection.send(reply);
          break;
        }
        case IdentityAnswer::None:
          break;
      }
      return true;
    }
    case 0x03: {
      const auto& t = request.texts;
      // Fewer than two texts fail even with acceptAnyLogin, and the refusal closes the connection.
      bool ok = t.size() == 2;
      if (ok && !script.acceptAnyLogin) {
        const auto account = script.accounts.find(t[0]);
        ok = account != script.accounts.end() && account->second == t[1];
      }
      if (!ok) {
        connection.send(loginRefusedFrame(script.loginRefusal));
        return false;
      }
      {
        // The player goes into the game: from now on the connection is kept.
        std::lock_guard<std::mutex> lock(mutex_);
        open.loggedIn = true;
      }
      connection.send(loginAcceptedFrame());
      // The acceptance goes out first, then the hand-off to the map server.
      connection.send(handoffFrame(script.handoffHost, script.handoffPort));
      return true;
    }
    case 0x02: {
      const auto& t = request.texts;
      // A name with an account is as taken as one the script lists.
      const bool taken = t.empty() || script.takenNames.count(t[0]) != 0 || script.accounts.count(t[0]) != 0;
      connection.send(taken ? messageReplyFrame(1, script.nameTakenText) : messageReplyFrame(0, ""));
      // takenNames here is this connection's copy; other connections learn of the name only once
      // creation writes script_.
      if (!taken) {
        // Held for the creation request that follows on this connection.
        script.takenNames.insert(t[0]);
        pending.name = t[0];
        pending.password = t.size() > 1 ? t[1] : std::string();
      }
      return true;
    }
    case 0x04: {
      // The account exists before the client hears of it: a login that
      // follows the answer at once finds it.
      {
        // Only script_ changes, not this connection's copy, so a later login on this same
        // connection checks the accounts it started with.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pending.name.empty()) {
          script_.accounts[pending.name] = pending.password;
          script_.takenNames.insert(pending.name);
        }
      }
      // The look it was made with: face, hair, their dyes and the gender.
      const std::size_t declared = frame.size() >= 3 ? ((std::size_t{frame[1]} << 8) | frame[2]) : 0;
      if (!pending.name.empty() && script.createdCharacters && declared == 5 + 8 && frame.size() >= 5 + 8) {
        if (const auto look = createdLook(Bytes(frame.begin() + 5, frame.begin() + 5 + 8))) {
          script.createdCharacters->add(pending.name, *look);
        }
      }
      // The success text goes out even when no name check came first.
      connection.send(messageReplyFrame(0, script.createdText));
      return true;
    }
    case 0x26: {
      const auto& t = request.texts;
      bool ok = t.size() == 3;
      if (ok && !script.acceptAnyLogin) {
        auto account = script.accounts.find(t[0]);
        ok = account != script.accounts.end() && account->second == t[1];
      }
      if (ok) {
        // Changed before the answer goes out, as for a new account.
        std::lock_guard<std::mutex> lock(mutex_);
        // The new password is t[2]; as with creation, only script_ changes, not this connection's
        // copy.
        script_.accounts[t[0]] = t[2];
      }
      connection.send(ok ? messageReplyFrame(0, script.passwordChangedText)
                         : messageReplyFrame(1, script.passwordRefusedText));
      return true;
    }
    default:
      return true;
  }
}

}  // namespace tavrin::test
