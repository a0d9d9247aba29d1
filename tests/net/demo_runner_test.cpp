// The demo runner on the test map server with a player in the game: a
// monster walks only onto free cells, never onto the player's, and takes
// the cell once the player has left it.
#include <gtest/gtest.h>

#include <memory>

#include "client/assets/map_file.h"
#include "client/net/game_session.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::net {
namespace {

constexpr std::uint32_t kSlime = 1073741825u;

TEST(DemoRunnerTest, AMonsterBoxedInBesideThePlayerWaitsUntilThePlayerLeaves) {
  // The slime stands right of the player, walled in above, below and on its
  // right: the player's cell is the only open one beside it.
  auto world = std::make_shared<MapFile>(MapFile::createEmpty(60, 40));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) world->setCell(x, y, 1, 0, 0);
  }
  for (const auto& [x, y] : {std::pair{22, 15}, std::pair{21, 14}, std::pair{21, 16}}) world->setCell(x, y, 1, 1, 0);
  test::MapServerScript script;
  script.world = world;
  script.playerX = 20;
  script.playerY = 15;
  test::WorldEntity slime{kSlime, 1, 21, 15, 12, 0, 2, 0, "Slime"};
  script.entities = {slime};
  script.players.clear();
  test::DemoActor monster;
  monster.kind = test::DemoActor::Kind::Monster;
  monster.entity = slime;
  monster.walkEvery = 0.5;
  monster.radius = 3;
  test::DemoWorldFile demo;
  demo.actors = {monster};

  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  test::startMapAndLogin(script, keys, map, login);
  GameSession session;
  ASSERT_TRUE(test::enterAsHero(session, *login, keys));
  test::DemoRunner runner(*map, demo, world, false);

  for (int i = 0; i < 20; ++i) {
    runner.tick(0.5);
    const auto at = map->entity(kSlime);
    ASSERT_TRUE(at);
    ASSERT_EQ(std::pair(at->x, at->y), std::pair(21, 15)) << "tick " << i;
  }

  // The player steps up and away; the slime takes the cell.
  ASSERT_TRUE(session.walk(0, 20, 15, 0, 0, 0, 0, 0));
  ASSERT_TRUE(test::eventually([&] { return map->playerCell() == test::MapServer::Cell{20, 14}; }));
  runner.tick(0.5);
  const auto moved = map->entity(kSlime);
  ASSERT_TRUE(moved);
  EXPECT_EQ(std::pair(moved->x, moved->y), std::pair(20, 15));
}

}  // namespace
}  // namespace tavrin::net
