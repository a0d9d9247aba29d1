// The demo installation's music as the client plays it: the login theme as
// mixer music, and the lake map's playlist through the music player.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "client/audio/music_player.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_music.h"

namespace tavrin {
namespace {

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(DemoMusic, TheLoginThemePlaysAndTheMapsPlaylistStartsWithTheFirstLakeTune) {
  test::AppHarness harness;
  harness.writeFile("assets/audio/login_theme.ogg", text(test::demo::loginTheme()));
  harness.writeFile("assets/data/mus000.dat", text(test::demo::demoMusicArchive()));
  core::Application& app = harness.start();
  ASSERT_TRUE(app.audioReady);
  ASSERT_NE(app.loginScreens->loginMusic, nullptr) << "the login theme loads from disk";
  EXPECT_EQ(Mix_PlayingMusic(), 1);

  app.session = std::make_unique<net::GameSession>();
  app.session->musicId = test::demo::kDemoMapMusic;
  app.session->musicChanged = true;
  app.updateMusic();
  ASSERT_NE(app.music->player, nullptr);
  const MusicPlayer& player = *app.music->player;
  EXPECT_EQ(player.currentId, test::demo::kDemoMapMusic);
  EXPECT_EQ(player.playlist, (std::vector<int>{1, 2}));
  EXPECT_EQ(player.playlistIndex, 0u);
  ASSERT_NE(player.current, nullptr);
  EXPECT_EQ(player.current->mp3, test::demo::lakeTune(1));
}

TEST(DemoMusic, TheTunesAreSeveralSecondsLong) {
  // Long enough to be heard as tunes, short enough for a small demo.
  for (const int track : test::demo::kDemoLakeTunes) {
    auto stream = Mp3Stream::open(test::demo::lakeTune(track), 22050, AUDIO_S16SYS, 1);
    ASSERT_NE(stream, nullptr) << track;
    std::vector<std::uint8_t> block(65536);
    std::size_t total = 0;
    while (const std::size_t n = stream->read(block.data(), block.size())) total += n;
    const double seconds = static_cast<double>(total) / (2 * 22050);
    EXPECT_GT(seconds, 5.0) << track;
    EXPECT_LT(seconds, 10.0) << track;
  }
}

}  // namespace
}  // namespace tavrin
