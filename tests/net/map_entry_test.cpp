// Map-server entry, the per-frame pump and leaving, against the test login
// and map servers on loopback (every frame under the real static and
// derived keys).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/net/game_session.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/testserver/combat_answers.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/spell_answers.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

using namespace std::chrono_literals;
using test::LoginServer;
using test::LoginServerScript;
using test::MapServer;
using test::MapServerScript;

// A steady clock the test moves by hand; each reading can also advance it,
// while `moving` holds (always when it is empty). Both are read on the
// thread that reads the clock, so a condition on the session's own state
// decides without a race when time starts to pass.
struct ManualClock {
  std::shared_ptr<NetTiming::Clock::duration> offset =
      std::make_shared<NetTiming::Clock::duration>(0);
  std::shared_ptr<NetTiming::Clock::duration> stepPerReading =
      std::make_shared<NetTiming::Clock::duration>(0);
  std::shared_ptr<std::function<bool()>> moving = std::make_shared<std::function<bool()>>();
  NetTiming::Clock::time_point base = NetTiming::Clock::now();

  std::function<NetTiming::Clock::time_point()> function() const {
    return [offset = offset, step = stepPerReading, moving = moving, base = base] {
      const auto at = base + *offset;
      if (!*moving || (*moving)()) *offset += *step;
      return at;
    };
  }
};

class MapEntryTest : public ::testing::Test {
 protected:
  void start(MapServerScript script = {}) {
    map = std::make_unique<MapServer>(std::move(script), keys);
    LoginServerScript loginScript;
    loginScript.acceptAnyLogin = true;
    loginScript.handoffPort = map->port();
    login = std::make_unique<LoginServer>(loginScript, keys);
    session.setServerKey(keys.publicKey);
    NetTiming timing = test::fastTiming();
    timing.mapEntryTimeoutMs = 60000;  // a bound the entries below never reach
    timing.mapEntryReadWaitMs = 20;
    timing.mapEntryQuietMs = 100;
    session.setTiming(timing);
  }
  void useManualClock() {
    NetTiming timing = session.timing();
    timing.clock = clock.function();
    session.setTiming(timing);
  }
  void logIn() {
    const LoginResult result = session.login(test::kLocalHost, login->port(), 750, "hero", "secret");
    ASSERT_EQ(result.code, 0) << result.message;
    ASSERT_TRUE(session.handoffReady);
  }
  // Pumps like the frame loop until `done` holds.
  bool pumpUntil(const std::function<bool()>& done) {
    return test::eventually([&] {
      if (session.pumpNetwork()) lost = true;
      return done();
    });
  }

  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<MapServer> map;
  std::unique_ptr<LoginServer> login;
  GameSession session;
  ManualClock clock;
  bool lost = false;
};

TEST_F(MapEntryTest, EntersReceivesTheWorldFollowsItAndLeavesCleanly) {
  start();
  logIn();
  const LoginResult entered = session.enterMapServer("Hero");
  ASSERT_EQ(entered.code, 0) << entered.message;
  EXPECT_EQ(entered.message, "Entered game as character id 4242.");
  EXPECT_TRUE(entered.detail.empty());
  EXPECT_TRUE(session.connected);
  EXPECT_TRUE(session.serverVerified);
  EXPECT_EQ(map->characterName(), "Hero");
  EXPECT_EQ(session.ownName, "Hero");
  EXPECT_EQ(session.playerX, 20);
  EXPECT_EQ(session.playerY, 15);
  EXPECT_EQ(session.mapId, 7);
  EXPECT_EQ(session.mapName, "Tavrin Meadow");
  EXPECT_EQ(session.mapWidth, 60);

  ASSERT_TRUE(pumpUntil([&] {
    return session.entities.size() == 4 && map->requestsWith(0x4F).size() == 1;
  }));
  EXPECT_EQ(session.entities.at(501).kind, 1);
  EXPECT_EQ(session.entities.at(502).kind, 2);
  EXPECT_EQ(session.entities.at(503).kind, 3);
  EXPECT_EQ(session.entities.at(601).name, "Wanderer");
  EXPECT_TRUE(session.readyNoticeSent);

  // The challenge was the first frame after the hello, the ready notice the
  // second: the sequence starts at 0 at entry.
  const auto requests = map->requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].opcode, 0x9A);
  EXPECT_EQ(requests[0].sequence, 0);
  EXPECT_EQ(requests[1].opcode, 0x4F);
  EXPECT_EQ(requests[1].sequence, 1);
  EXPECT_EQ(requests[1].body(), (Bytes{0, 0, 0}));

  // The monster and the NPC were listed without names: the names request
  // brings them.
  ASSERT_TRUE(session.namesWanted);
  session.namesWanted = false;
  ASSERT_TRUE(session.requestEntityNames());
  ASSERT_TRUE(pumpUntil([&] { return session.entities.at(502).name == "Old Merchant"; }));
  EXPECT_EQ(session.entities.at(501).name, "Rat");

  // Walks and vanishes.
  ASSERT_TRUE(map->walkEntity(501, 3));
  ASSERT_TRUE(map->walkEntity(501, 0));
  ASSERT_TRUE(pumpUntil([&] { return session.entities.at(501).moveCount == 2; }));
  EXPECT_EQ(session.entities.at(501).tileX, 21);
  EXPECT_EQ(session.entities.at(501).tileY, 14);
  EXPECT_EQ(session.entities.at(501).direction, 0);
  ASSERT_TRUE(map->removeEntity(502));
  ASSERT_TRUE(pumpUntil([&] { return session.entities.count(502) == 0; }));
  ASSERT_TRUE(map->addEntity({510, 1, 19, 16, 3, 0, 2, 0, "Bat"}));
  ASSERT_TRUE(pumpUntil([&] { return session.entities.count(510) == 1; }));

  // The ready notice went out once only.
  EXPECT_EQ(map->requestsWith(0x4F).size(), 1u);
  EXPECT_FALSE(lost);

  // Leaving: both connections close, nothing more is sent.
  const std::size_t sent = map->requests().size();
  session.closeMapConnection();
  session.closeLoginConnection();
  EXPECT_FALSE(session.connected);
  EXPECT_FALSE(session.keyTable.has_value());
  EXPECT_FALSE(session.loggedIn);
  EXPECT_TRUE(map->waitForDisconnect());
  EXPECT_EQ(map->requests().size(), sent);
  EXPECT_FALSE(session.pumpNetwork());
}

TEST_F(MapEntryTest, RefusalsBeforeConnecting) {
  start();
  EXPECT_EQ(session.enterMapServer("Hero").message,
            "No map-server handoff info - log in successfully first.");
  logIn();
  const LoginResult longName = session.enterMapServer(std::string(17, 'a'));
  EXPECT_EQ(longName.code, 2);
  EXPECT_EQ(longName.message, "Character name must be 1-16 characters (map-server's own limit).");
  EXPECT_EQ(session.enterMapServer("").code, 2);
  EXPECT_EQ(map->connections(), 0);

  ASSERT_EQ(session.enterMapServer(std::string(16, 'a')).code, 0);
  const LoginResult again = session.enterMapServer("Hero");
  EXPECT_EQ(again.code, 2);
  EXPECT_EQ(again.message, "Already in a map-server session - log out first.");
  EXPECT_EQ(map->connections(), 1);
}

TEST_F(MapEntryTest, AServerThatNeverSignsTimesOutAndAnotherEntryStartsAfresh) {
  MapServerScript script;
  script.identity = test::IdentityAnswer::None;
  start(script);
  logIn();
  // Once the challenge is out, the whole 15 s of entry pass in a few
  // readings of the clock.
  NetTiming timing = session.timing();
  timing.mapEntryTimeoutMs = 15000;
  session.setTiming(timing);
  useManualClock();
  *clock.stepPerReading = 1s;
  *clock.moving = [&] { return session.challengeSent; };
  const LoginResult result = session.enterMapServer("Hero");
  EXPECT_GE(*clock.offset, 15s);
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.message, "Could not establish a connection to the game server.");
  EXPECT_FALSE(session.mapConnection.isOpen());
  EXPECT_FALSE(session.keyTable.has_value());
  EXPECT_TRUE(session.receiveBuffer.empty());
  EXPECT_FALSE(session.connected);
  EXPECT_TRUE(session.ownIdKnown);  // the data came, only the proof did not
  ASSERT_TRUE(map->waitForDisconnect());

  // Entering again rebuilds the key table and counts the sequence from 0.
  *clock.stepPerReading = 0s;
  *clock.moving = nullptr;
  map->updateScript([](MapServerScript& s) { s.identity = test::IdentityAnswer::Signed; });
  const LoginResult second = session.enterMapServer("Hero");
  ASSERT_EQ(second.code, 0) << second.message;
  const auto challenges = map->requestsWith(0x9A);
  ASSERT_EQ(challenges.size(), 2u);
  EXPECT_EQ(challenges[1].sequence, 0);
}

TEST_F(MapEntryTest, AnAnswerSignedWithAnotherKeyIsRefused) {
  MapServerScript script;
  script.identity = test::IdentityAnswer::WrongKey;
  start(script);
  logIn();
  // Time passes once the answer has reached the client.
  NetTiming timing = session.timing();
  timing.mapEntryTimeoutMs = 15000;
  session.setTiming(timing);
  useManualClock();
  *clock.stepPerReading = 1s;
  *clock.moving = [&] { return map->challengeAnswered(); };
  const LoginResult result = session.enterMapServer("Hero");
  EXPECT_TRUE(map->challengeAnswered());
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.message, "Could not establish a connection to the game server.");
  EXPECT_FALSE(session.mapConnection.isOpen());
}

TEST_F(MapEntryTest, AVerifiedServerThatFallsQuietIsEnteredWithoutThePosition) {
  MapServerScript script;
  script.sendPosition = false;
  start(script);
  logIn();
  // Time passes once the server is verified (the server has then sent all
  // it will): the quiet spell ends the entry well before its deadline.
  useManualClock();
  *clock.stepPerReading = 50ms;
  *clock.moving = [&] { return session.serverVerified; };
  const LoginResult result = session.enterMapServer("Hero");
  EXPECT_LT(*clock.offset, 1s);
  ASSERT_EQ(result.code, 0) << result.message;
  EXPECT_EQ(result.message, "Entered game as character id 4242.");
  EXPECT_FALSE(session.positionKnown);
}

TEST_F(MapEntryTest, AVerifiedServerWithoutTheOwnIdEntersAtTheDeadline) {
  MapServerScript script;
  script.sendOwnId = false;
  start(script);
  logIn();
  NetTiming timing = session.timing();
  timing.mapEntryTimeoutMs = 15000;
  session.setTiming(timing);
  useManualClock();
  *clock.stepPerReading = 1s;
  *clock.moving = [&] { return session.serverVerified; };
  const LoginResult result = session.enterMapServer("Hero");
  EXPECT_GE(*clock.offset, 15s);
  ASSERT_EQ(result.code, 0) << result.message;
  EXPECT_EQ(result.message, "Connected, but no character data decoded yet.");
}

TEST_F(MapEntryTest, TheServerClosingDuringEntryIsCodeOne) {
  MapServerScript script;
  script.closeAfterHello = true;
  start(script);
  logIn();
  const LoginResult result = session.enterMapServer("Hero");
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.message, "Map-server closed the connection during entry.");
  EXPECT_FALSE(session.connected);
}

TEST_F(MapEntryTest, ThePumpDecodesTheLastFramesOfAClosedConnectionThenEndsTheSession) {
  start();
  logIn();
  ASSERT_EQ(session.enterMapServer("Hero").code, 0);
  ASSERT_TRUE(pumpUntil([&] { return session.entities.count(501) == 1; }));
  // The server's last words, then it hangs up; a partial frame is left over.
  ASSERT_TRUE(map->removeEntity(501));
  ASSERT_TRUE(map->sendRaw({0xAA, 0x00, 0x09, 0x04}));
  map->dropClient();
  ASSERT_TRUE(map->waitForDisconnect());
  EXPECT_TRUE(session.pumpNetwork());
  EXPECT_EQ(session.entities.count(501), 0u);
  EXPECT_FALSE(session.connected);
  EXPECT_FALSE(session.keyTable.has_value());
  EXPECT_TRUE(session.receiveBuffer.empty());
  EXPECT_FALSE(session.pumpNetwork());  // no session any more
  EXPECT_FALSE(session.sendAttack());
}

TEST_F(MapEntryTest, IdleAfterMoreThanSixtySecondsWithoutASend) {
  start();
  logIn();
  useManualClock();
  EXPECT_FALSE(session.isIdle());  // not connected
  ASSERT_EQ(session.enterMapServer("Hero").code, 0);
  ASSERT_TRUE(session.requestRefresh());
  const auto sentAt = session.lastSendTime;
  *clock.offset = sentAt - clock.base + 60s;
  EXPECT_FALSE(session.isIdle());
  *clock.offset = sentAt - clock.base + 60s + 1ns;
  EXPECT_TRUE(session.isIdle());
  ASSERT_TRUE(session.sendAttack());
  EXPECT_FALSE(session.isIdle());
}

// What a session can leave behind when it ends: a piece of the own player's
// state, set by the old server's frames (or, for the turns awaiting their
// echo, by the turn requests), and whether it is back at its start value.
struct OwnLeftover {
  const char* what;
  std::function<void(MapServer&, GameSession&)> leave;
  std::function<bool(const GameSession&)> atStart;
};

std::vector<OwnLeftover> ownLeftovers() {
  constexpr std::uint32_t kHero = 4242;  // the test server's player id
  test::StatusTail tail;
  tail.reversedControls = 3;
  tail.screenBlackout = true;
  tail.newGift = true;
  tail.newMail = true;
  tail.playerFlags = 0x2005;
  Bytes facing = test::ownIdBody(kHero);
  facing.push_back(3);
  Bytes action = test::ownIdBody(kHero);
  action.insert(action.end(), {1, 0, 40});
  return {
      {"markers and switches of the status frame",
       [tail](MapServer& m, GameSession&) {
         m.send(test::kStatusOpcode, test::statusBody(test::kStatusIgnoreBlocking | test::kStatusHasBlocks, {}, tail));
       },
       [](const GameSession& s) {
         return !s.ignoreBlocking && !s.screenBlackout && s.reversedControls == 0 && !s.newGift && !s.newMail &&
                s.playerFlags == 0;
       }},
      {"diagnostics level", [](MapServer& m, GameSession&) { m.send(0x8D, {2}); },
       [](const GameSession& s) { return s.diagnosticsLevel == 0; }},
      {"music request", [](MapServer& m, GameSession&) { m.send(0x19, test::musicBody(4)); },
       [](const GameSession& s) { return s.musicId == 0 && s.musicMode == 0 && !s.musicChanged; }},
      {"own action", [action](MapServer& m, GameSession&) { m.send(0x1A, action); },
       [](const GameSession& s) {
         return s.ownAction == 0 && s.ownActionSeconds == 0.0 && s.ownActionSpeed == 20;
       }},
      {"facing imposed by the server", [facing](MapServer& m, GameSession&) { m.send(0x11, facing); },
       [](const GameSession& s) { return !s.pendingDirectionSet && s.pendingDirection == 0; }},
      // Last: while turns await their echo, a facing from the server is
      // taken as their echo.
      {"turns awaiting their echo",
       [](MapServer&, GameSession& s) {
         s.pendingTurnCount = 2;
         s.pendingTurnTimeout = 1.5;
       },
       [](const GameSession& s) { return s.pendingTurnCount == 0 && s.pendingTurnTimeout == 0.0; }},
  };
}

// A one-shot queue and the old server's last frame that fills it.
struct QueueLeftover {
  const char* what;
  std::uint8_t opcode;
  Bytes body;
  std::function<std::size_t(const GameSession&)> size;
};

std::vector<QueueLeftover> queueLeftovers() {
  constexpr std::uint32_t kRat = 501;  // a monster of the test world
  Bytes notice = test::systemLineBody("The gates close at dusk.");
  notice[0] = 8;  // the notice type
  Bytes death;
  net::appendU32(death, kRat);
  return {
      {"notices", 0x0A, notice, [](const GameSession& s) { return s.notices.size(); }},
      {"chat lines", 0x0A, test::systemLineBody("Last orders at the inn."),
       [](const GameSession& s) { return s.chatQueue.size(); }},
      {"hit notices", test::kHitOpcode, test::hitBody(kRat, false, 50, 7),
       [](const GameSession& s) { return s.hitNotices.size(); }},
      {"effect events", test::kEffectOpcode, test::entityEffectBody(kRat, 1),
       [](const GameSession& s) { return s.effectEvents.size(); }},
      {"sound events", 0x19, {3, 0, 0x01, 0x90}, [](const GameSession& s) { return s.soundEvents.size(); }},
      {"death events", test::kDeathOpcode, death, [](const GameSession& s) { return s.deathEvents.size(); }},
  };
}

// A session ends (the player logs out, the server closes the connection
// right after its last frames, or an entry fails after the server's first
// frames) and another account enters: nothing of the own player's state the
// old session set, and nothing its queues held, reaches the new one.
TEST_F(MapEntryTest, NothingOfAnEndedSessionReachesTheNextEntry) {
  enum class Ending { LoggedOut, ConnectionLost, EntryFailed };
  struct Way {
    const char* what;
    Ending ending;
  };
  const Way ways[] = {{"logged out", Ending::LoggedOut},
                      {"the connection lost", Ending::ConnectionLost},
                      {"an entry the server closed after its first frames", Ending::EntryFailed}};
  start();
  const std::vector<OwnLeftover> own = ownLeftovers();
  const std::vector<QueueLeftover> queues = queueLeftovers();
  const auto logInAs = [&](const std::string& account) {
    const LoginResult result = session.login(test::kLocalHost, login->port(), 750, account, "secret");
    ASSERT_EQ(result.code, 0) << result.message;
  };
  logInAs("hero");
  ASSERT_EQ(session.enterMapServer("Hero").code, 0);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(pumpUntil([&] { return session.entities.count(501) == 1; }));
    for (const OwnLeftover& row : own) {
      SCOPED_TRACE(row.what);
      row.leave(*map, session);
      ASSERT_TRUE(pumpUntil([&] { return !row.atStart(session); }));
    }
    switch (way.ending) {
      case Ending::LoggedOut:
        for (const QueueLeftover& q : queues) ASSERT_TRUE(map->send(q.opcode, q.body));
        ASSERT_TRUE(pumpUntil([&] {
          for (const QueueLeftover& q : queues) {
            if (q.size(session) == 0) return false;
          }
          return true;
        }));
        session.closeMapConnection();
        ASSERT_TRUE(map->waitForDisconnect());
        break;
      case Ending::ConnectionLost:
        // The server's last frames, then it hangs up: the pump decodes them
        // as it finds the connection gone.
        for (const QueueLeftover& q : queues) ASSERT_TRUE(map->send(q.opcode, q.body));
        map->dropClient();
        ASSERT_TRUE(map->waitForDisconnect());
        ASSERT_TRUE(session.pumpNetwork());
        break;
      case Ending::EntryFailed: {
        session.closeMapConnection();
        ASSERT_TRUE(map->waitForDisconnect());
        session.closeLoginConnection();
        // The next server lists the world and sends its last frames (a
        // notice among them) before its own id or readiness, and hangs up.
        map->updateScript([&](MapServerScript& s) {
          s.sendOwnId = false;
          s.sendReady = false;
          s.closeAfterEntryFrames = true;
          s.extraEntryFrames.clear();
          for (const QueueLeftover& q : queues) s.extraEntryFrames.emplace_back(q.opcode, q.body);
        });
        logInAs("hero");
        ASSERT_EQ(session.enterMapServer("Hero").code, 1);
        ASSERT_TRUE(map->waitForDisconnect());
        for (const QueueLeftover& q : queues) ASSERT_GT(q.size(session), 0u) << q.what << " of the failed entry";
        map->updateScript([](MapServerScript& s) { s = MapServerScript{}; });
        break;
      }
    }
    session.closeLoginConnection();
    if (way.ending != Ending::EntryFailed) {
      for (const QueueLeftover& q : queues) EXPECT_EQ(q.size(session), 0u) << q.what << " when the session ended";
    }

    const bool other = way.ending == Ending::LoggedOut;
    logInAs(other ? "runa" : "hero");
    ASSERT_EQ(session.enterMapServer(other ? "Runa" : "Hero").code, 0);
    for (const OwnLeftover& row : own) EXPECT_TRUE(row.atStart(session)) << row.what;
    for (const QueueLeftover& q : queues) EXPECT_EQ(q.size(session), 0u) << q.what << " after the next entry";
  }
}

// An entry fails after the server sent the first of a map file's two
// chunks; the next server sends a second chunk of a file for the same map.
// The two never make one file: the next session's transfer starts afresh.
TEST_F(MapEntryTest, AMapTransferBegunBeforeAFailedEntryIsForgottenAtTheNext) {
  const Bytes firstHalf(40, 0x11);
  const Bytes secondHalf(40, 0x22);
  MapServerScript failing;
  failing.sendOwnId = false;
  failing.sendReady = false;
  failing.closeAfterEntryFrames = true;
  failing.extraEntryFrames = {{0xF1, test::mapTransferChunkBody(7, 1, 99, 0, 2, firstHalf)}};
  start(failing);
  logIn();
  ASSERT_EQ(session.enterMapServer("Hero").code, 1);
  ASSERT_TRUE(map->waitForDisconnect());
  ASSERT_EQ(session.mapTransferChunksReceived, 1);
  session.closeLoginConnection();

  map->updateScript([&](MapServerScript& s) {
    s = MapServerScript{};
    s.extraEntryFrames = {{0xF1, test::mapTransferChunkBody(7, 1, 99, 1, 2, secondHalf)}};
  });
  logIn();
  ASSERT_EQ(session.enterMapServer("Hero").code, 0);
  ASSERT_TRUE(pumpUntil([&] { return map->requestsWith(0x4F).size() == 1; }));
  EXPECT_FALSE(session.mapTransferReady);
  EXPECT_TRUE(session.mapTransferData.empty());
  EXPECT_TRUE(session.mapTransferBuffer.empty());

  // A whole transfer of this session still completes.
  ASSERT_TRUE(map->send(0xF1, test::mapTransferChunkBody(7, 1, 5, 0, 2, secondHalf)));
  ASSERT_TRUE(map->send(0xF1, test::mapTransferChunkBody(7, 1, 5, 1, 2, firstHalf)));
  ASSERT_TRUE(pumpUntil([&] { return session.mapTransferReady; }));
  Bytes whole = secondHalf;
  whole.insert(whole.end(), firstHalf.begin(), firstHalf.end());
  EXPECT_EQ(session.mapTransferData, whole);
  EXPECT_EQ(session.mapTransferValue, 5u);
}

// The rat leaves the old server's view (its last tile is kept for effects
// that follow its removal), the session ends, and the next server, which
// has no such entity, plays an effect on the same id: the effect has no
// tile to fall back to; it is not put where the old rat stood.
TEST_F(MapEntryTest, AnEffectOnAnIdTheEndedSessionRemovedHasNoOldTile) {
  constexpr std::uint32_t kRat = 501;
  start();
  const auto logInAs = [&](const std::string& account) {
    const LoginResult result = session.login(test::kLocalHost, login->port(), 750, account, "secret");
    ASSERT_EQ(result.code, 0) << result.message;
  };
  for (const bool lostConnection : {false, true}) {
    SCOPED_TRACE(lostConnection ? "the connection lost" : "logged out");
    logInAs("hero");
    ASSERT_EQ(session.enterMapServer("Hero").code, 0);
    ASSERT_TRUE(pumpUntil([&] { return session.entities.count(kRat) == 1; }));
    ASSERT_TRUE(map->removeEntity(kRat));
    ASSERT_TRUE(pumpUntil([&] { return session.entities.count(kRat) == 0; }));
    ASSERT_FALSE(session.removedEntities.empty());
    if (lostConnection) {
      map->dropClient();
      ASSERT_TRUE(map->waitForDisconnect());
      ASSERT_TRUE(session.pumpNetwork());
    } else {
      session.closeMapConnection();
      ASSERT_TRUE(map->waitForDisconnect());
    }
    session.closeLoginConnection();

    // The next server lists nobody under that id.
    map->updateScript([](MapServerScript& s) {
      s.entities.erase(std::remove_if(s.entities.begin(), s.entities.end(),
                                      [](const test::WorldEntity& e) { return e.id == kRat; }),
                       s.entities.end());
    });
    logInAs("runa");
    ASSERT_EQ(session.enterMapServer("Runa").code, 0);
    EXPECT_TRUE(session.removedEntities.empty());
    ASSERT_TRUE(pumpUntil([&] { return session.entities.size() >= 2; }));
    ASSERT_EQ(session.entities.count(kRat), 0u);
    ASSERT_TRUE(map->send(test::kEffectOpcode, test::entityEffectBody(kRat, 7)));
    ASSERT_TRUE(pumpUntil([&] { return !session.effectEvents.empty(); }));
    EXPECT_EQ(session.effectEvents.back().entityId, kRat);
    EXPECT_FALSE(session.effectEvents.back().fallbackKnown);
    session.effectEvents.clear();
    session.closeMapConnection();
    ASSERT_TRUE(map->waitForDisconnect());
    session.closeLoginConnection();
    // The next round starts from the server's own entities again.
    map->updateScript([](MapServerScript& s) { s.entities = MapServerScript{}.entities; });
  }
}

}  // namespace
}  // namespace tavrin::net
