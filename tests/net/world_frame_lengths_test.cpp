// The world and entity frames measure every length to the body's end, once
// with plain frames and once under a derived key: the trailer (three zero
// bytes, and the salt after them under a derived key) never makes a frame
// long enough for its handler or completes a field.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "tests/net/keyed_frames_test.h"
#include "tests/support/net/own_state_dump.h"
#include "tests/support/net/world_state_dump.h"
#include "tests/support/testserver/server_keys.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

// Ids whose low byte is 0, so that a body cut in its id and read on into the
// trailer's zero byte would name the same one.
constexpr std::uint32_t kOwnId = 0x0700;
constexpr std::uint32_t kMonsterId = 0x0500;
constexpr std::uint32_t kPlayerId = 0x0600;
constexpr int kMonsterSprite = 12;

Bytes bytesOf(std::initializer_list<int> values) {
  Bytes out;
  for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Bytes join(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes firstBytes(const Bytes& body, std::size_t n) {
  return Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
}

test::TestKeyPair serverKeys() { return test::TestKeyPair::fromSeed({7}); }

IdentityChallenge challenge() {
  IdentityChallenge c{};
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(i * 5 + 1);
  return c;
}

// The player who stands in view from the start.
test::WorldPlayer player() {
  test::WorldPlayer p;
  p.id = kPlayerId;
  p.x = 21;
  p.y = 14;
  p.nameColour = 7;
  p.name = "Ada";
  return p;
}

// The same player with another look, name colour and name.
test::WorldPlayer changedPlayer() {
  test::WorldPlayer p = player();
  p.weapon = 0x0102;
  p.face = 5;
  p.shoesDye = 6;
  p.nameColour = 9;
  p.name = "Bo";
  return p;
}

Bytes regionCellBody() {
  return test::regionBody(20, 15, 1, 1, [](int, int) {
    MapCell cell;
    cell.ground = 3;
    cell.passability = 1;
    cell.object = 9;
    return cell;
  });
}

class WorldFrameLengthsTest : public ::testing::TestWithParam<bool> {
 protected:
  // A session in the world: own id, map 7, own tile (20, 15), a monster and
  // a player in view, an identity challenge sent and not yet answered.
  std::unique_ptr<GameSession> enteredSession() {
    auto s = std::make_unique<GameSession>();
    NetTiming timing;
    timing.clock = [] { return NetTiming::Clock::time_point(std::chrono::hours(3)); };
    s->setTiming(std::move(timing));
    if (GetParam()) s->keyTable = buildKeyTable("Tester");
    s->setServerKey(serverKeys().publicKey);
    s->identityChallenge = challenge();
    s->challengeSent = true;
    feed(*s, 0x05, test::ownIdBody(kOwnId));
    feed(*s, 0x15, test::mapInfoBody(7, 60, 40, "Meadow", 3));
    feed(*s, 0x04, test::positionBody(20, 15));
    test::WorldEntity monster;
    monster.id = kMonsterId;
    monster.x = 22;
    monster.y = 15;
    monster.sprite = kMonsterSprite;
    feed(*s, 0x07, test::entityListBody({monster}));
    feed(*s, 0x33, test::appearBody(player()));
    s->diagnosticsLevel = 3;
    return s;
  }

  void feed(GameSession& s, std::uint8_t opcode, const Bytes& body) {
    const std::string* table = s.keyTable ? &*s.keyTable : nullptr;
    const Bytes frame = test::clientBoundFrame(table, opcode, body, sequence++);
    s.receiveBuffer.insert(s.receiveBuffer.end(), frame.begin(), frame.end());
    s.dispatchPackets();
    ASSERT_TRUE(s.receiveBuffer.empty());
  }

  static std::string state(const GameSession& s) { return dumpWorldState(s) + "\n" + dumpOwnState(s); }

  std::uint8_t sequence = 0;
};

struct LengthCase {
  const char* what;
  std::uint8_t opcode;
  Bytes body;  // the shortest body that does the frame's work
};

std::vector<LengthCase> lengthCases() {
  test::WorldPlayer newcomer = player();
  newcomer.id = 0x0800;
  newcomer.x = 23;
  const std::array<std::uint8_t, 64> signature = serverKeys().sign(challenge().data(), challenge().size());
  return {
      {"own position", 0x04, test::positionBody(21, 16)},
      {"own id", 0x05, test::ownIdBody(0x0900)},
      {"map region", 0x06, regionCellBody()},
      {"entity list", 0x07, bytesOf({0, 0})},
      {"entity step", 0x0C, test::entityStepBody(kMonsterId, 22, 15, 1)},
      {"entity removal", 0x0E, test::entityRemovalBody(kMonsterId)},
      {"direction", 0x11, join(test::ownIdBody(kPlayerId), bytesOf({3}))},
      {"hit", 0x13, join(test::ownIdBody(kMonsterId), bytesOf({0, 50, 0, 0, 1, 0}))},
      {"map information", 0x15, bytesOf({0, 8, 0, 60, 0, 40, 0, 0, 0})},
      {"music", 0x19, bytesOf({1, 0, 0, 5, 0, 0})},
      {"sound", 0x19, bytesOf({3, 0, 1, 0x98})},
      {"own action", 0x1A, join(test::ownIdBody(kOwnId), bytesOf({1, 0, 20}))},
      {"look in monster form", 0x1D, join(test::ownIdBody(kMonsterId), bytesOf({0, 0, 4, 0x80, 0x21, 5}))},
      {"look", 0x1D, firstBytes(test::lookBody(changedPlayer()), 46)},
      {"effect", 0x29, join(test::ownIdBody(kMonsterId), bytesOf({0, 9, 0, 2}))},
      {"appear", 0x33, firstBytes(test::appearBody(newcomer), 44)},
      {"movement lock", 0x51, bytesOf({0})},
      {"entity death", 0x5F, test::entityRemovalBody(kMonsterId)},
      {"timer", 0x67, bytesOf({1, 0, 0, 0, 90})},
      {"names", 0x8A, bytesOf({0, 0})},
      {"screen shake", 0x8B, bytesOf({4, 1, 0x2C})},
      {"cutscene", 0x8C, bytesOf({2, 1, 0, 9})},
      {"diagnostics level", 0x8D, bytesOf({5})},
      {"identity answer", 0x9B, Bytes(signature.begin(), signature.end())},
      {"map file unchanged", 0xF1, test::mapTransferChunkBody(7, 0, 3, 0, 1, {})},
      {"map file chunk", 0xF1, test::mapTransferChunkBody(7, 1, 3, 0, 1, {0x11, 0x22})},
  };
}

TEST_P(WorldFrameLengthsTest, EachFrameWorksFromItsShortestBodyAndOneByteLessChangesNothing) {
  for (const LengthCase& c : lengthCases()) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<GameSession> s = enteredSession();
    const std::string before = state(*s);
    feed(*s, c.opcode, firstBytes(c.body, c.body.size() - 1));
    EXPECT_EQ(state(*s), before);
    feed(*s, c.opcode, c.body);
    EXPECT_NE(state(*s), before);
  }
}

// A value that the body holds only in part is not taken: the frame does
// what it does without that value.
struct OptionalCase {
  const char* what;
  std::uint8_t opcode;
  Bytes body;  // the shortest body that carries the value
  std::function<std::string(const GameSession&)> value;
  std::string withoutIt;  // the value after the body one byte shorter
  std::string withIt;     // after the whole body
};

std::vector<OptionalCase> optionalCases() {
  const auto mapNameAndLight = [](const GameSession& s) { return s.mapName + "/" + std::to_string(s.mapLight); };
  const auto cutsceneLook = [](const GameSession& s) {
    return std::to_string(s.cutsceneCue.dimPercent) + "/" + std::to_string(s.cutsceneCue.boxPercent);
  };
  const auto playerField = [](auto field) {
    return [field](const GameSession& s) {
      const auto found = s.entities.find(kPlayerId);
      return found == s.entities.end() ? std::string("gone") : field(found->second);
    };
  };
  const auto nameColour = playerField([](const SessionEntity& e) { return std::to_string(e.nameColour); });
  const auto name = playerField([](const SessionEntity& e) { return e.name; });
  const auto shoesDye = playerField([](const SessionEntity& e) { return std::to_string(e.shoesDye); });
  test::WorldPlayer unnamed = changedPlayer();
  unnamed.name.clear();
  return {
      {"map name and light", 0x15, test::mapInfoBody(7, 60, 40, "Marsh", 5), mapNameAndLight, "Meadow/3", "Marsh/5"},
      {"cutscene dim and box", 0x8C, bytesOf({2, 1, 0, 9, 50, 60}), cutsceneLook, "100/100", "50/60"},
      {"look name colour", 0x1D, firstBytes(test::lookBody(unnamed), 49), nameColour, "7", "9"},
      {"look name", 0x1D, test::lookBody(changedPlayer()), name, "Ada", "Bo"},
      {"appear shoes dye", 0x33, firstBytes(test::appearBody(changedPlayer()), 51), shoesDye, "-1", "6"},
  };
}

TEST_P(WorldFrameLengthsTest, AValuePartlyInTheTrailerIsNotTaken) {
  for (const OptionalCase& c : optionalCases()) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<GameSession> s = enteredSession();
    feed(*s, c.opcode, firstBytes(c.body, c.body.size() - 1));
    EXPECT_EQ(c.value(*s), c.withoutIt);
    feed(*s, c.opcode, c.body);
    EXPECT_EQ(c.value(*s), c.withIt);
  }
}

INSTANTIATE_TEST_SUITE_P(BothKeys, WorldFrameLengthsTest, ::testing::Bool(), keyedFramesName);

}  // namespace
}  // namespace tavrin::net
