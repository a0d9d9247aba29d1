// The demo world's music end to end: the client, logged in with the demo
// installation to the test servers running tools/demo/world.txt, is asked
// for the lake's music on entry and plays its playlist on the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/audio/music_player.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/demo/demo_music.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

TEST(DemoWorldMusic, EnteringTheLakePlaysItsPlaylist) {
  test::DemoWorldServers servers{
      test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
  ASSERT_EQ(servers.world.music, test::demo::kDemoMapMusic);
  std::unique_ptr<Application> app = servers.enterGame([](SDL_Scancode) { return false; });
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->music->player && app->music->player->currentId == test::demo::kDemoMapMusic;
  }));
  MusicPlayer& player = *app->music->player;
  EXPECT_EQ(player.playlist, (std::vector<int>{1, 2}));
  EXPECT_TRUE(player.hooked);
  // The mixer's audio thread decodes it.
  EXPECT_TRUE(test::eventually([&] {
    std::lock_guard<std::mutex> lock(player.mutex);
    return player.current && player.current->readPosition > 0;
  }));
  app.reset();
}

}  // namespace
}  // namespace tavrin::core
