// Travel on the test map server: a click on a signpost brings its world
// map, a travel request puts the player on the map it names (or is ignored
// for a map the server does not hold), and a request for the server's own
// map brings the player back among its characters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/net/game_session.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::net {
namespace {

constexpr std::uint32_t kSign = 502;
constexpr std::uint32_t kFerryman = 900;

class TravelFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    script.worldMap = WorldMapInfo{"isles", 0, {{10, 20, "Meadow", 7, 20, 15}, {90, 40, "Isle", 8, 4, 5}}};
    script.worldMapSigns = {kSign};  // the merchant of the default world
    auto isle = std::make_shared<MapFile>(MapFile::createEmpty(10, 12));
    script.travelMaps = {{8, "Isle", 3, isle, {{kFerryman, 2, 2, 2, 40, 0, 2, 0, "Ferryman"}}}};
    test::startMapAndLogin(script, keys, map, login);
    ASSERT_TRUE(test::enterAsHero(session, *login, keys));
    ASSERT_TRUE(test::pumpUntil(session, [&] { return session.entities.count(kSign) != 0 && session.mapInfoValid; }));
  }

  test::MapServerScript script;
  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  GameSession session;
};

TEST_F(TravelFlow, ASignpostBringsTheWorldMapAndTravelMovesThePlayerBetweenMaps) {
  ASSERT_TRUE(session.clickEntity(static_cast<std::int32_t>(kSign)));
  ASSERT_TRUE(test::pumpUntil(session, [&] { return session.worldMapCounter == 1; }));
  EXPECT_EQ(session.worldMap.name, "isles");
  ASSERT_EQ(session.worldMap.destinations.size(), 2u);
  EXPECT_EQ(session.worldMap.destinations[1].mapId, 8u);

  // A map the server does not hold: nothing happens; the next request is
  // the only map change.
  const int changes = session.mapChangeCounter;
  ASSERT_TRUE(session.travelTo(99, 1, 1));
  ASSERT_TRUE(session.travelTo(8, 4, 5));
  ASSERT_TRUE(test::pumpUntil(session, [&] {
    return session.mapId == 8 && session.playerX == 4 && session.playerY == 5 && session.entities.count(kFerryman);
  }));
  EXPECT_EQ(session.mapChangeCounter, changes + 1);
  EXPECT_EQ(session.mapName, "Isle");
  EXPECT_EQ(session.mapLight, 3);
  EXPECT_EQ(session.mapWidth, 10);
  EXPECT_EQ(session.mapHeight, 12);
  EXPECT_EQ(session.entities.count(501), 0u);
  EXPECT_EQ(session.entities.count(601), 0u);  // the other players stay at home
  EXPECT_EQ(map->currentMapId(), 8);
  EXPECT_EQ(map->playerCell(), (test::MapServer::Cell{4, 5}));

  // Back to the server's own map: its characters and players again.
  ASSERT_TRUE(session.travelTo(7, 20, 15));
  ASSERT_TRUE(test::pumpUntil(session, [&] {
    return session.mapId == 7 && session.entities.count(501) && session.entities.count(601) &&
           session.entities.count(kSign);
  }));
  EXPECT_EQ(session.entities.count(kFerryman), 0u);
  EXPECT_EQ(session.mapName, "Tavrin Meadow");
  EXPECT_EQ(map->currentMapId(), 7);
}

}  // namespace
}  // namespace tavrin::net
