// One decoding music track: an MP3 file held in memory, decoded by libmpg123
// into signed 16-bit PCM and converted to the mixer's output format by an
// SDL audio stream. `read` runs on the audio thread.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct mpg123_handle_struct;

namespace tavrin {

// PCM frames decoded at a time, just ahead of what the mixer consumes.
inline constexpr std::size_t kMp3DecodeFrames = 4096;

struct Mp3Stream {
  std::vector<std::uint8_t> mp3;          // the whole file, read in place by the decoder
  mpg123_handle_struct* decoder = nullptr;  // owned
  std::size_t readPosition = 0;           // the decoder's position in `mp3`
  SDL_AudioStream* stream = nullptr;      // owned: file PCM -> device format
  std::vector<std::int16_t> pcm;          // room for kMp3DecodeFrames frames
  int channels = 0;                       // the file's channel count
  bool loop = false;                      // rewind at the end instead of finishing
  bool finished = false;                  // the end was reached and the stream flushed

  Mp3Stream() = default;
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;
  ~Mp3Stream();

  // Null when the bytes are empty, the device values are not positive, the
  // decoder finds no MP3 audio in them or the audio stream cannot be made.
  static std::unique_ptr<Mp3Stream> open(std::vector<std::uint8_t> bytes, int deviceRate,
                                         std::uint16_t deviceFormat, int deviceChannels);

  // Fills `destination` with up to `length` bytes of device-format audio and
  // returns how many it delivered: fewer only at the end of a track that
  // does not loop.
  std::size_t read(std::uint8_t* destination, std::size_t length);

 private:
  // Decodes the next PCM frames into `pcm`; 0 at the end or on an error.
  std::size_t decodeFrames();
};

}  // namespace tavrin
