// Decoding MP3 tracks encoded at test time with LAME into the device's
// format: lengths, looping and the end of a track.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/audio/mp3_stream.h"
#include "tests/support/music/mp3_writer.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Device {
  int rate;
  std::uint16_t format;
  int channels;
};
constexpr Device kMixerDevice{44100, AUDIO_S16LSB, 2};

// Every byte a non-looping stream gives, read in `block`-byte reads; the
// sizes of the reads go to `reads`.
std::size_t drain(Mp3Stream& stream, std::size_t block, std::vector<std::size_t>* reads = nullptr) {
  std::vector<std::uint8_t> buffer(block);
  std::size_t total = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    const std::size_t n = stream.read(buffer.data(), buffer.size());
    if (reads) reads->push_back(n);
    if (n == 0) break;
    total += n;
  }
  return total;
}

TEST(Mp3Stream, RefusesWhatItCannotPlay) {
  const Bytes good = test::encodeMp3(test::toneSamples(440, 0.1, 22050, 1), 22050, 1);
  const std::string text = "this is not an mp3 file, only some text that goes on for a while";
  struct Case {
    const char* what;
    Bytes bytes;
    Device device;
  };
  const Case cases[] = {
      {"no bytes", {}, kMixerDevice},
      {"text", Bytes(text.begin(), text.end()), kMixerDevice},
      {"zero bytes", Bytes(4000, 0), kMixerDevice},
      {"no device rate", good, {0, AUDIO_S16LSB, 2}},
      {"no device channels", good, {44100, AUDIO_S16LSB, 0}},
      {"a device format SDL does not know", good, {44100, 0x1234, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mp3Stream::open(c.bytes, c.device.rate, c.device.format, c.device.channels), nullptr) << c.what;
  }
  const auto stream = Mp3Stream::open(good, kMixerDevice.rate, kMixerDevice.format, kMixerDevice.channels);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->channels, 1);
  EXPECT_EQ(stream->pcm.size(), kMp3DecodeFrames);
  EXPECT_FALSE(stream->loop);
  EXPECT_FALSE(stream->finished);
}

TEST(Mp3Stream, GivesExactlyTheEncodedSamplesWithoutTheEncodersPadding) {
  // In the file's own format the stream passes the samples through: the
  // encoder's delay and padding must not lengthen a pass, or a loop would
  // have a gap.
  for (const int channels : {1, 2}) {
    const std::vector<std::int16_t> samples = test::toneSamples(440, 0.25, 22050, channels);
    const auto stream = Mp3Stream::open(test::encodeMp3(samples, 22050, channels), 22050, AUDIO_S16SYS, channels);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(drain(*stream, 4096), samples.size() * 2) << channels;
  }
}

TEST(Mp3Stream, ConvertsToTheDevicesRateAndChannels) {
  const Bytes mp3 = test::encodeMp3(test::toneSamples(440, 0.5, 22050, 1), 22050, 1);
  const auto same = Mp3Stream::open(mp3, 22050, AUDIO_S16SYS, 1);
  const auto mixer = Mp3Stream::open(mp3, kMixerDevice.rate, kMixerDevice.format, kMixerDevice.channels);
  const auto floats = Mp3Stream::open(mp3, 22050, AUDIO_F32SYS, 1);
  ASSERT_TRUE(same && mixer && floats);
  const double base = static_cast<double>(drain(*same, 4096));
  // Twice the rate and twice the channels: four times the bytes.
  // (the resampler keeps back a few milliseconds at the end of a track)
  EXPECT_NEAR(static_cast<double>(drain(*mixer, 4096)) / base, 4.0, 0.25);
  EXPECT_NEAR(static_cast<double>(drain(*floats, 4096)) / base, 2.0, 0.02);
}

TEST(Mp3Stream, TheEndIsOneShortReadAndThenNothing) {
  const auto stream = Mp3Stream::open(test::encodeMp3(test::toneSamples(440, 0.3, 22050, 1), 22050, 1),
                                      kMixerDevice.rate, kMixerDevice.format, kMixerDevice.channels);
  ASSERT_NE(stream, nullptr);
  std::vector<std::size_t> reads;
  drain(*stream, 4000, &reads);
  ASSERT_GE(reads.size(), 3u);
  for (std::size_t i = 0; i + 2 < reads.size(); ++i) EXPECT_EQ(reads[i], 4000u) << i;
  EXPECT_GT(reads[reads.size() - 2], 0u);
  EXPECT_LT(reads[reads.size() - 2], 4000u);
  EXPECT_EQ(reads.back(), 0u);
  EXPECT_TRUE(stream->finished);
  std::uint8_t more[64];
  EXPECT_EQ(stream->read(more, sizeof more), 0u);
  EXPECT_EQ(stream->read(nullptr, 64), 0u);
}

TEST(Mp3Stream, ALoopingTrackNeverReadsShortAndRepeatsItsSamples) {
  const std::vector<std::int16_t> samples = test::toneSamples(441, 0.2, 22050, 1);
  const Bytes mp3 = test::encodeMp3(samples, 22050, 1);
  const auto once = Mp3Stream::open(mp3, 22050, AUDIO_S16SYS, 1);
  ASSERT_NE(once, nullptr);
  std::vector<std::uint8_t> pass(samples.size() * 2 + 16);
  const std::size_t passBytes = once->read(pass.data(), pass.size());
  ASSERT_EQ(passBytes, samples.size() * 2);

  const auto looping = Mp3Stream::open(mp3, 22050, AUDIO_S16SYS, 1);
  ASSERT_NE(looping, nullptr);
  looping->loop = true;
  // Odd-sized reads so that the rewinds fall inside reads.
  std::vector<std::uint8_t> played;
  std::vector<std::uint8_t> block(1000);
  while (played.size() < passBytes * 3) {
    ASSERT_EQ(looping->read(block.data(), block.size()), block.size()) << "short read at " << played.size();
    played.insert(played.end(), block.begin(), block.end());
  }
  EXPECT_FALSE(looping->finished);
  // The second and third passes play the first pass's samples again, in
  // the same place: after the decoder's first frame (whose overlap still
  // holds the end of the previous pass) they match closely.
  const auto sampleAt = [](const std::vector<std::uint8_t>& bytes, std::size_t i) {
    return static_cast<int>(static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
  };
  const std::size_t passSamples = passBytes / 2;
  for (const std::size_t pass2 : {std::size_t{1}, std::size_t{2}}) {
    int worst = 0;
    for (std::size_t i = 1152; i < passSamples; ++i) {
      worst = std::max(worst, std::abs(sampleAt(pass, i) - sampleAt(played, pass2 * passSamples + i)));
    }
    EXPECT_LE(worst, 64) << "pass " << pass2;
  }
}

TEST(Mp3Stream, ADamagedTrackEndsWithoutReadingOutOfBounds) {
  // Cut short, or with a stretch overwritten: whatever decodes is played,
  // then the track ends.
  const Bytes mp3 = test::encodeMp3(test::toneSamples(440, 0.5, 22050, 1), 22050, 1);
  Bytes cut(mp3.begin(), mp3.begin() + static_cast<std::ptrdiff_t>(mp3.size() / 2));
  Bytes scribbled = mp3;
  for (std::size_t i = mp3.size() / 3; i < mp3.size() / 3 + 300; ++i) scribbled[i] = static_cast<std::uint8_t>(i * 37);
  for (const Bytes& bytes : {cut, scribbled}) {
    auto stream = Mp3Stream::open(bytes, kMixerDevice.rate, kMixerDevice.format, kMixerDevice.channels);
    ASSERT_NE(stream, nullptr);
    stream->loop = false;
    drain(*stream, 4096);
    EXPECT_TRUE(stream->finished);
  }
}

}  // namespace
}  // namespace tavrin
