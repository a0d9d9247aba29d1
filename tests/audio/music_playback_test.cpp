// The music player: single tracks, playlists, failed requests, the mixer
// hook and the volume. Most tests call the hook themselves in place of the
// audio thread; the application test runs the mixer on the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "client/audio/music_player.h"
#include "client/net/game_session.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/eventually.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/music/mp3_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kBlock = 4096;

Bytes bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Tracks 1 to 3 of different lengths, so that the playing one is known by
// its bytes; 9 is damaged. Playlist 10 plays 1, 2, 3 in order, 11 shuffles
// them, 20 holds only tracks that do not open, 21 skips over them.
class MusicPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "data");
    std::filesystem::create_directories(dir.path() / "music");
    for (int t = 1; t <= 3; ++t) {
      tracks[t] = test::encodeMp3(test::toneSamples(200.0 * t, 0.1 + 0.05 * t, 22050, 1), 22050, 1);
    }
    test::legacy::writeBytesToFile(
        (dir.path() / "data/mus000.dat").string(),
        test::makeMusicArchive({{musicEntryName(1, ".mp3"), tracks[1]},
                                {musicEntryName(2, ".mp3"), tracks[2]},
                                {musicEntryName(3, ".mp3"), tracks[3]},
                                {musicEntryName(9, ".mp3"), bytesOf("damaged, not an mp3 at all")},
                                {musicEntryName(10, ".lst"), test::makePlaylist({1, 2, 3})},
                                {musicEntryName(11, ".lsr"), test::makePlaylist({1, 2, 3})},
                                {musicEntryName(20, ".lst"), test::makePlaylist({9, 8})},
                                {musicEntryName(21, ".lst"), test::makePlaylist({9, 1, 8, 2})},
                                {musicEntryName(22, ".lst"), test::makePlaylist({4, 5})}}));
    player = std::make_unique<MusicPlayer>((dir.path() / "data").string());
  }
  void TearDown() override { player.reset(); }

  void writeLoose(int number, const Bytes& bytes) {
    test::legacy::writeBytesToFile((dir.path() / "music" / musicEntryName(number, ".mp3")).string(), bytes);
  }
  // Which numbered track the installed stream plays; 0 none, -1 another.
  int playing() {
    std::lock_guard<std::mutex> lock(player->mutex);
    if (!player->current) return 0;
    for (const auto& [number, bytes] : tracks) {
      if (player->current->mp3 == bytes) return number;
    }
    return -1;
  }
  Mp3Stream* stream() {
    std::lock_guard<std::mutex> lock(player->mutex);
    return player->current.get();
  }
  // One audio block as the mixer asks for it, mixed into silence.
  std::vector<std::uint8_t> mixBlock(int length = kBlock) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length), 0);
    MusicPlayer::mixCallback(player.get(), out.data(), length);
    return out;
  }
  // Audio blocks until the track ends; false when it does not within
  // `maxBlocks`.
  bool playToTheEnd(int maxBlocks = 200) {
    for (int i = 0; i < maxBlocks; ++i) {
      mixBlock();
      if (player->trackEnded.load()) return true;
    }
    return false;
  }

  test::TempDir dir;
  std::map<int, Bytes> tracks;
  std::unique_ptr<MusicPlayer> player;
};

bool silent(const std::vector<std::uint8_t>& block) {
  return std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; });
}

int peak(const std::vector<std::uint8_t>& block) {
  int most = 0;
  for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(block[i] | block[i + 1] << 8);
    most = std::max(most, std::abs(static_cast<int>(sample)));
  }
  return most;
}

TEST_F(MusicPlayback, ASingleTrackLoopsAndAskingAgainDoesNotRestartIt) {
  EXPECT_FALSE(player->hooked);
  ASSERT_TRUE(player->play(2));
  EXPECT_EQ(player->currentId, 2);
  EXPECT_EQ(playing(), 2);
  EXPECT_TRUE(player->playlist.empty());
  EXPECT_TRUE(player->hooked);
  Mp3Stream* first = stream();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->loop);
  EXPECT_FALSE(silent(mixBlock()));

  EXPECT_TRUE(player->play(2));
  EXPECT_EQ(stream(), first) << "the same number goes on uninterrupted";
  // Three passes and more: the track never ends and no block is silent.
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(silent(mixBlock())) << i;
  EXPECT_FALSE(player->trackEnded.load());
  player->advance();
  EXPECT_EQ(stream(), first);
}

TEST_F(MusicPlayback, ZeroAndNegativeNumbersKeepTheMusic) {
  ASSERT_TRUE(player->play(1));
  Mp3Stream* first = stream();
  for (const int number : {0, -1, -65536}) {
    EXPECT_FALSE(player->play(number)) << number;
    EXPECT_EQ(stream(), first) << number;
    EXPECT_EQ(player->currentId, 1) << number;
  }
}

TEST_F(MusicPlayback, APlaylistPlaysInOrderAndWraps) {
  ASSERT_TRUE(player->play(10));
  EXPECT_EQ(player->playlist, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(player->currentId, 10);
  EXPECT_FALSE(player->shuffle);
  EXPECT_EQ(playing(), 1);
  EXPECT_FALSE(stream()->loop);

  // Nothing moves on before the track ended.
  player->advance();
  EXPECT_EQ(playing(), 1);
  EXPECT_TRUE(player->play(10));
  EXPECT_EQ(playing(), 1) << "asking again does not restart the playlist";

  for (const int next : {2, 3, 1, 2}) {
    ASSERT_TRUE(playToTheEnd());
    // The block after the end is silent until the main thread moves on.
    EXPECT_TRUE(silent(mixBlock()));
    player->advance();
    EXPECT_EQ(playing(), next);
    EXPECT_FALSE(player->trackEnded.load());
  }
  EXPECT_EQ(player->playlistIndex, 1u);
}

TEST_F(MusicPlayback, APlaylistSkipsTracksThatDoNotOpen) {
  ASSERT_TRUE(player->play(21));  // 9 (damaged), 1, 8 (missing), 2
  EXPECT_EQ(playing(), 1);
  EXPECT_EQ(player->playlistIndex, 1u);
  for (const int next : {2, 1, 2}) {
    ASSERT_TRUE(playToTheEnd());
    player->advance();
    EXPECT_EQ(playing(), next);
  }
}

TEST_F(MusicPlayback, ARequestThatCannotPlayKeepsTheMusicAndItsPlaylist) {
  ASSERT_TRUE(player->play(10));
  ASSERT_TRUE(playToTheEnd());
  player->advance();
  ASSERT_EQ(playing(), 2);
  Mp3Stream* before = stream();
  // 77: nothing at all; 9: a damaged track; 20: a playlist of which no
  // track opens.
  for (const int number : {77, 9, 20}) {
    EXPECT_FALSE(player->play(number)) << number;
    EXPECT_EQ(stream(), before) << number;
    EXPECT_EQ(player->playlist, (std::vector<int>{1, 2, 3})) << number;
    EXPECT_EQ(player->playlistIndex, 1u) << number;
    EXPECT_EQ(player->currentId, 10) << number;
    EXPECT_FALSE(player->shuffle) << number;
  }
  // The old playlist goes on from where it was.
  ASSERT_TRUE(playToTheEnd());
  player->advance();
  EXPECT_EQ(playing(), 3);
}

TEST_F(MusicPlayback, ANumberThatFailedIsTriedAgainWhenAskedAgain) {
  ASSERT_TRUE(player->play(1));
  EXPECT_FALSE(player->play(6));
  EXPECT_EQ(player->currentId, 1);
  tracks[6] = test::encodeMp3(test::toneSamples(500, 0.2, 22050, 2), 22050, 2);
  writeLoose(6, tracks[6]);
  ASSERT_TRUE(player->play(6));
  EXPECT_EQ(player->currentId, 6);
  EXPECT_EQ(playing(), 6);
}

TEST_F(MusicPlayback, APlaylistWhoseTracksAllVanishIsDropped) {
  tracks[4] = test::encodeMp3(test::toneSamples(300, 0.1, 22050, 1), 22050, 1);
  tracks[5] = test::encodeMp3(test::toneSamples(350, 0.12, 22050, 1), 22050, 1);
  writeLoose(4, tracks[4]);
  writeLoose(5, tracks[5]);
  ASSERT_TRUE(player->play(22));
  EXPECT_EQ(playing(), 4);
  std::filesystem::remove(dir.path() / "music" / musicEntryName(4, ".mp3"));
  std::filesystem::remove(dir.path() / "music" / musicEntryName(5, ".mp3"));
  ASSERT_TRUE(playToTheEnd());
  player->advance();
  EXPECT_TRUE(player->playlist.empty());
  EXPECT_EQ(playing(), 4) << "the ended stream stays installed";
  EXPECT_TRUE(silent(mixBlock()));
}

TEST_F(MusicPlayback, AShuffledPlaylistIsReshuffledEachTimeItWraps) {
  player->random.seed(7);
  ASSERT_TRUE(player->play(11));
  EXPECT_TRUE(player->shuffle);
  std::vector<int> order = player->playlist;
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(playing(), player->playlist[0]);

  const std::mt19937 afterStart = player->random;
  for (std::size_t step = 1; step <= 2; ++step) {
    ASSERT_TRUE(playToTheEnd());
    player->advance();
    EXPECT_EQ(player->playlistIndex, step);
    EXPECT_EQ(playing(), player->playlist[step]);
    EXPECT_TRUE(player->random == afterStart) << "no reshuffle before the wrap";
  }
  ASSERT_TRUE(playToTheEnd());
  player->advance();
  EXPECT_EQ(player->playlistIndex, 0u);
  EXPECT_FALSE(player->random == afterStart) << "reshuffled on wrapping to the first entry";
  order = player->playlist;
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(playing(), player->playlist[0]);
}

TEST_F(MusicPlayback, StopSilencesUnhooksAndForgets) {
  ASSERT_TRUE(player->play(10));
  player->stop();
  EXPECT_FALSE(player->hooked);
  EXPECT_EQ(stream(), nullptr);
  EXPECT_EQ(player->currentId, 0);
  EXPECT_TRUE(player->playlist.empty());
  EXPECT_EQ(player->playlistIndex, 0u);
  EXPECT_TRUE(silent(mixBlock()));
  // The next request hooks the player in again, and 10 starts afresh.
  ASSERT_TRUE(player->play(10));
  EXPECT_TRUE(player->hooked);
  EXPECT_EQ(playing(), 1);
}

TEST_F(MusicPlayback, VolumeIsClampedAndScalesTheMix) {
  struct Case {
    int asked;
    int stored;
  };
  for (const Case c : {Case{200, 128}, Case{128, 128}, Case{64, 64}, Case{0, 0}, Case{-5, 0}}) {
    EXPECT_EQ(player->setVolume(c.asked), c.stored) << c.asked;
    EXPECT_EQ(player->volume.load(), c.stored) << c.asked;
  }
  // The same stretch of the same track at three volumes.
  std::map<int, int> peaks;
  for (const int volume : {128, 64, 0}) {
    player->stop();
    player->setVolume(volume);
    ASSERT_TRUE(player->play(3));
    mixBlock();
    peaks[volume] = peak(mixBlock());
  }
  EXPECT_GT(peaks[128], 3000);
  EXPECT_NEAR(static_cast<double>(peaks[64]) / peaks[128], 0.5, 0.02);
  EXPECT_EQ(peaks[0], 0);
}

TEST_F(MusicPlayback, ABlockIsLeftWithoutMusicWhileTheMainThreadHoldsThePlayer) {
  ASSERT_TRUE(player->play(1));
  const std::size_t position = stream()->readPosition;
  std::vector<std::uint8_t> out(kBlock, 0x11);
  {
    std::lock_guard<std::mutex> lock(player->mutex);
    std::thread audio([&] { MusicPlayer::mixCallback(player.get(), out.data(), kBlock); });
    audio.join();
  }
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0x11; }));
  EXPECT_EQ(stream()->readPosition, position);
  EXPECT_FALSE(player->trackEnded.load());
  // Nothing for a null output or an empty block either.
  MusicPlayer::mixCallback(player.get(), nullptr, kBlock);
  MusicPlayer::mixCallback(player.get(), out.data(), 0);
  EXPECT_EQ(stream()->readPosition, position);
}

TEST_F(MusicPlayback, ABlockLargerThanTheBufferGrowsIt) {
  ASSERT_TRUE(player->play(3));
  EXPECT_FALSE(silent(mixBlock(100000)));
  EXPECT_GE(player->mixBuffer.size(), 100000u);
}

// The game's music through the application: the server's number, the
// volume from the options, the real mixer on the dummy driver, and the
// session reset.
TEST(ApplicationMusic, PlaysTheServersNumberAtTheMusicVolumeUntilTheSessionEnds) {
  test::AppHarness harness;
  const Bytes track = test::encodeMp3(test::toneSamples(440, 1.0, 22050, 2), 22050, 2);
  const Bytes archive = test::makeMusicArchive({{"00000005.mp3", track}});
  harness.writeFile("assets/data/mus000.dat", std::string(archive.begin(), archive.end()));
  core::Application& app = harness.start();
  ASSERT_TRUE(app.audioReady);
  app.session = std::make_unique<net::GameSession>();
  app.options[core::kOptionMusic] = true;
  app.musicVolume = 50;

  app.updateMusic();  // the first in-game frame makes the player
  ASSERT_NE(app.music->player, nullptr);
  EXPECT_EQ(app.music->player->currentId, 0);

  app.session->musicId = 5;
  app.session->musicChanged = true;
  app.updateMusic();
  EXPECT_FALSE(app.session->musicChanged);
  MusicPlayer& player = *app.music->player;
  EXPECT_EQ(player.currentId, 5);
  EXPECT_EQ(player.volume.load(), 64);
  // The mixer's audio thread pulls the track through the hook.
  EXPECT_TRUE(test::eventually([&] {
    std::lock_guard<std::mutex> lock(player.mutex);
    return player.current && player.current->readPosition > 0;
  }));

  // A number without music (a missing or damaged file) leaves what plays.
  app.session->musicId = 6;
  app.session->musicChanged = true;
  app.updateMusic();
  EXPECT_EQ(player.currentId, 5);

  app.options[core::kOptionMusic] = false;
  app.applyVolumes();
  EXPECT_EQ(player.volume.load(), 0);

  app.resetSession();
  EXPECT_EQ(player.currentId, 0);
  EXPECT_FALSE(player.hooked);
  std::lock_guard<std::mutex> lock(player.mutex);
  EXPECT_EQ(player.current, nullptr);
}

}  // namespace
}  // namespace tavrin
