// Numbered sound effects from a sound archive made at test time, played on
// the dummy audio device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "client/audio/sound_effects.h"
#include "client/audio/sound_effects_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/log_capture.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::core {
namespace {

// Copies the characters of a string into a byte vector, so that plain text can be stored as an
// archive entry.
std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(SoundEntryNames, AtLeastThreeDigits) {
  // Numbers are zero-padded to three digits. A number with more digits is kept whole, so 12345
  // gives "12345.wav" and is not cut.
  EXPECT_EQ(soundEntryName(7), "007.wav");
  EXPECT_EQ(soundEntryName(408), "408.wav");
  EXPECT_EQ(soundEntryName(12345), "12345.wav");
}

class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The archive holds two silent waves, 007 and 408, and an entry 009 that is not a wave. Number
    // 12 is left out on purpose. The archive is written before start() so that the started
    // application finds it in its data folder.
    test::writeDatArchiveFile((harness.root() / "assets/data/snd.dat").string(),
                              {{"007.wav", bytesOf(test::silentWav(20))},
                               {"408.wav", bytesOf(test::silentWav(20))},
                               {"009.wav", bytesOf("not a wave file")}});
    harness.start();
  }
  Application& app() { return harness.app(); }

  test::AppHarness harness;
};

TEST_F(SoundEffects, PlaysCachedChunksAndLogsEachMissingNumberOnce) {
  ASSERT_TRUE(app().audioReady);
  test::LogCapture log;
  // Number 0 and negative numbers are turned away before the archive is touched, so
  // soundArchiveTried stays false.
  app().playSound(0);
  app().playSound(-3);
  EXPECT_FALSE(app().soundEffects->soundArchiveTried);  // not even opened for those

  // Halting every channel first means that whatever the mixer holds next comes from playSound(7).
  Mix_HaltChannel(-1);
  app().playSound(7);
  EXPECT_TRUE(app().soundEffects->soundArchiveTried);
  ASSERT_NE(app().soundEffects->soundArchive, nullptr);
  ASSERT_EQ(app().soundEffects->soundCache.count(7), 1u);
  Mix_Chunk* chunk = app().soundEffects->soundCache.at(7);
  ASSERT_NE(chunk, nullptr);
  EXPECT_TRUE(test::mixerChannelGot(chunk));
  app().playSound(7);
  EXPECT_EQ(app().soundEffects->soundCache.at(7), chunk);  // decoded once

  // Two failures are tested. Number 12 is absent from the archive, and 009.wav is present but
  // cannot be decoded. Each failure is cached as a null chunk, so its second play logs nothing
  // more. That is why exactly two milestone lines are expected.
  app().playSound(12);
  app().playSound(12);
  app().playSound(9);
  app().playSound(9);
  EXPECT_EQ(app().soundEffects->soundCache.at(12), nullptr);
  EXPECT_EQ(app().soundEffects->soundCache.at(9), nullptr);
  std::vector<std::string> milestones;
  for (const std::string& line : log.lines) {
    // rfind with position 0 works as a starts-with test.
    if (line.rfind("Milestone 85:", 0) == 0) milestones.push_back(line);
  }
  ASSERT_EQ(milestones.size(), 2u);
  EXPECT_EQ(milestones[0], "Milestone 85: sound id 12 (012.wav) not found in snd.dat");
  EXPECT_EQ(milestones[1].rfind("Milestone 85: failed to load sound 009.wav: ", 0), 0u);
}

TEST_F(SoundEffects, VolumesFollowTheOptions) {
  struct Case {
    int volume;
    int expected;
  };
  // Options range from 0 to 100 and map onto the mixer's 0 to 128, truncating. For example, 70
  // gives 70 * 128 / 100 = 89.6, which becomes 89, and 1 gives 1.28, which becomes 1.
  for (const Case c : {Case{70, 89}, Case{100, 128}, Case{1, 1}, Case{0, 0}}) {
    app().soundVolume = c.volume;
    app().musicVolume = c.volume;
    app().options[kOptionSound] = true;
    app().options[kOptionMusic] = true;
    app().applyVolumes();
    // A volume of -1 only reads the current value of channel 0 and of the music.
    EXPECT_EQ(Mix_Volume(0, -1), c.expected) << c.volume;
    EXPECT_EQ(Mix_VolumeMusic(-1), c.expected) << c.volume;
  }
  // Sounds off: still loaded and played, at volume 0.
  app().soundVolume = 100;
  // With the sound option off the channel volume becomes 0, yet playSound still decodes and caches
  // the chunk.
  app().options[kOptionSound] = false;
  app().applyVolumes();
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  app().playSound(408);
  EXPECT_NE(app().soundEffects->soundCache.at(408), nullptr);
}

TEST(SoundArchiveMissing, OneLineThenSilence) {
  test::AppHarness harness;
  // No snd.dat is written here. The first play tries to open the archive, fails and logs once.
  // Every later play returns without trying again or caching anything.
  Application& app = harness.start();
  test::LogCapture log;
  app.playSound(5);
  app.playSound(6);
  EXPECT_TRUE(app.soundEffects->soundArchiveTried);
  EXPECT_EQ(app.soundEffects->soundArchive, nullptr);
  EXPECT_TRUE(app.soundEffects->soundCache.empty());
  int lines = 0;
  for (const std::string& line : log.lines) {
    if (line.rfind("Milestone 85: snd.dat unavailable, sounds disabled: DatArchive: ", 0) == 0) ++lines;
  }
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace tavrin::core
