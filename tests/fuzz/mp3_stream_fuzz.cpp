// A music track: opened for the mixer's device, read to its end, then
// looped for a few more blocks; the decoder reads the bytes in place
// through our reader, which must stay inside them.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "client/audio/mp3_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/music/mp3_writer.h"

namespace tavrin::fuzz {

int fuzzMp3Stream(const std::uint8_t* data, std::size_t size) {
  auto stream = Mp3Stream::open(std::vector<std::uint8_t>(data, data + size), 44100, AUDIO_S16LSB, 2);
  if (!stream) return 0;
  fuzzCheck(stream->channels > 0, "an opened track has no channels");
  std::vector<std::uint8_t> block(4096);
  std::uint64_t total = 0;
  // A small input cannot hold more than a few seconds of audio.
  for (int reads = 0; reads < 2000; ++reads) {
    const std::size_t n = stream->read(block.data(), block.size());
    fuzzCheck(n <= block.size(), "a read delivered more than was asked");
    fuzzCheck(stream->readPosition <= stream->mp3.size(), "the decoder's position left the bytes");
    if (n == 0) break;
    total += n;
    fuzzConsume(block[n - 1]);
  }
  fuzzConsume(total);
  stream->loop = true;
  stream->finished = false;
  for (int reads = 0; reads < 4; ++reads) {
    fuzzCheck(stream->read(block.data(), block.size()) <= block.size(), "a looping read delivered too much");
    fuzzCheck(stream->readPosition <= stream->mp3.size(), "the decoder's position left the bytes");
  }
  return 0;
}

FuzzSeeds mp3StreamSeeds() {
  const std::vector<std::uint8_t> mono = test::encodeMp3(test::toneSamples(440, 0.1, 22050, 1), 22050, 1, 32);
  const std::vector<std::uint8_t> stereo = test::encodeMp3(test::toneSamples(330, 0.08, 11025, 2), 11025, 2, 32);
  return {
      mono,
      stereo,
      std::vector<std::uint8_t>(mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(mono.size() / 2)),
  };
}

}  // namespace tavrin::fuzz
