/*
 * Decodes an MP3 held in memory for the music mixer. open gives libmpg123 read and seek callbacks
 * that serve the file straight from the stream's mp3 vector at readPosition, limits the decoder to
 * signed 16-bit output, and builds an SDL audio stream that converts the file's rate and channels
 * to the device's. read pulls converted bytes from that SDL stream and, whenever it runs dry,
 * refills it through decodeFrames. At the end of the file a looping stream seeks the decoder back
 * to the start. Otherwise the SDL stream is flushed and finished is set, so the converted tail
 * drains and read then returns short.
 */
#include "client/audio/mp3_stream.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace tavrin {

namespace {

// The decoder reads the file straight from the stream's own bytes.
mpg123_ssize_t readFromMemory(void* handle, void* buffer, size_t count) {
  // The handle is the Mp3Stream given to mpg123_open_handle, so both callbacks share its
  // readPosition.
  auto* self = static_cast<Mp3Stream*>(handle);
  // The min keeps left at 0 instead of wrapping if the position were past the end. A read at the
  // end returns 0, which the decoder takes as end of file.
  const std::size_t left = self->mp3.size() - std::min(self->readPosition, self->mp3.size());
  const std::size_t n = std::min(count, left);
  if (n > 0) std::copy_n(self->mp3.data() + self->readPosition, n, static_cast<std::uint8_t*>(buffer));
  self->readPosition += n;
  return static_cast<mpg123_ssize_t>(n);
}

// Works like lseek on the in-memory file. It returns the new position, or -1 for an unknown whence
// or a target outside 0..size; a target equal to size is allowed. For example, with size 1000,
// position 400 and SEEK_CUR -500, the target is -100, so it fails without moving.
off_t seekInMemory(void* handle, off_t offset, int whence) {
  auto* self = static_cast<Mp3Stream*>(handle);
  const auto size = static_cast<long long>(self->mp3.size());
  long long base = 0;
  if (whence == SEEK_CUR) base = static_cast<long long>(self->readPosition);
  else if (whence == SEEK_END) base = size;
  else if (whence != SEEK_SET) return -1;
  const long long target = base + static_cast<long long>(offset);
  if (target < 0 || target > size) return -1;
  self->readPosition = static_cast<std::size_t>(target);
  return static_cast<off_t>(target);
}

bool initialiseDecoderLibrary() {
  static std::once_flag once;
  static bool ready = false;
  // mpg123_init runs once per process even when several threads open streams. A failure is
  // remembered, and every later open returns null.
  std::call_once(once, [] { ready = mpg123_init() == MPG123_OK; });
  return ready;
}

}  // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::open(std::vector<std::uint8_t> bytes, int deviceRate,
                                           std::uint16_t deviceFormat, int deviceChannels) {
  if (bytes.empty() || deviceRate <= 0 || deviceChannels <= 0) return nullptr;
  if (!initialiseDecoderLibrary()) return nullptr;
  auto self = std::make_unique<Mp3Stream>();
  self->mp3 = std::move(bytes);

  int error = MPG123_OK;
  self->decoder = mpg123_new(nullptr, &error);
  if (!self->decoder) return nullptr;
  // Each early null return below destroys self, whose destructor closes and deletes the decoder
  // and frees any SDL stream made so far.
  mpg123_handle* decoder = self->decoder;
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Signed 16-bit output at whatever rate and channel count the file has.
  mpg123_format_none(decoder);
  // Enabling every supported rate, mono and stereo, in signed 16-bit only, leaves the file's own
  // rate free but fixes the sample type the SDL stream is built for.
  const long* rates = nullptr;
  std::size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (std::size_t i = 0; i < rateCount; ++i) {
    mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  // The cleanup callback is null because the handle is self, which the unique_ptr owns, not the
  // decoder.
  if (mpg123_replace_reader_handle(decoder, readFromMemory, seekInMemory, nullptr) != MPG123_OK) return nullptr;
  if (mpg123_open_handle(decoder, self.get()) != MPG123_OK) return nullptr;
  long fileRate = 0;
  int fileChannels = 0;
  int encoding = 0;
  // getformat reads the first frame through the callbacks, so bytes with no MP3 audio fail here.
  if (mpg123_getformat(decoder, &fileRate, &fileChannels, &encoding) != MPG123_OK) return nullptr;
  if (fileRate <= 0 || fileChannels <= 0 || encoding != MPG123_ENC_SIGNED_16) return nullptr;

  // AUDIO_S16SYS matches the decoder's native-endian 16-bit samples.
  self->stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(fileChannels), static_cast<int>(fileRate),
                                    deviceFormat, static_cast<Uint8>(deviceChannels), deviceRate);
  if (!self->stream) return nullptr;
  self->channels = fileChannels;
  // For a stereo file this is 4096 × 2 = 8192 samples.
  self->pcm.assign(kMp3DecodeFrames * static_cast<std::size_t>(fileChannels), 0);
  return self;
}

Mp3Stream::~Mp3Stream() {
  if (stream) SDL_FreeAudioStream(stream);
  if (decoder) {
    mpg123_close(decoder);
    mpg123_delete(decoder);
  }
}

std::size_t Mp3Stream::decodeFrames() {
  // Bytes in one PCM frame: 2 for mono, 4 for stereo.
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * sizeof(std::int16_t);
  // A format notice or an empty read is followed by a few more tries.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::size_t done = 0;
    const int result = mpg123_read(decoder, pcm.data(), pcm.size() * sizeof(std::int16_t), &done);
    // Only whole frames count. For stereo, 16384 bytes are 4096 frames, and fewer than 4 bytes
    // count as nothing.
    if (done >= frameBytes) return done / frameBytes;
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int fileChannels = 0;
      int encoding = 0;
      // The audio stream was made for the first format; another one ends
      // the track.
      mpg123_getformat(decoder, &rate, &fileChannels, &encoding);
      if (fileChannels != channels || encoding != MPG123_ENC_SIGNED_16) return 0;
      continue;
    }
    // MPG123_DONE at the end of the file and any error both land here and stop decoding.
    if (result != MPG123_OK) return 0;
  }
  // Four tries in a row that produce no frame are treated as the end.
  return 0;
}

std::size_t Mp3Stream::read(std::uint8_t* destination, std::size_t length) {
  if (!destination || length == 0 || !stream || !decoder) return 0;
  std::size_t delivered = 0;
  while (delivered < length) {
    // SDL_AudioStreamGet takes an int, so each request is capped at 1 GiB.
    const std::size_t want = std::min<std::size_t>(length - delivered, 1u << 30);
    const int got = SDL_AudioStreamGet(stream, destination + delivered, static_cast<int>(want));
    if (got > 0) {
      delivered += static_cast<std::size_t>(got);
      continue;
    }
    // A negative result is an SDL error. Once finished is set, the flushed stream has been drained
    // and nothing more will come.
    if (got < 0 || finished) break;
    std::size_t frames = decodeFrames();
    // A looping track is rewound to byte 0 and decoded again at once, so the loop leaves no gap. A
    // failed seek or an empty second decode ends the track.
    if (frames == 0 && loop && mpg123_seek(decoder, 0, SEEK_SET) >= 0) frames = decodeFrames();
    if (frames > 0) {
      const std::size_t bytes = frames * static_cast<std::size_t>(channels) * sizeof(std::int16_t);
      // A failed put ends the track like the end of the file, and the flush still lets the
      // converted tail be read.
      if (SDL_AudioStreamPut(stream, pcm.data(), static_cast<int>(bytes)) != 0) {
        finished = true;
        SDL_AudioStreamFlush(stream);
      }
      continue;
    }
    finished = true;
    // The flush pushes out the converter's buffered remainder, which the next pass of the loop can
    // still get.
    SDL_AudioStreamFlush(stream);
  }
  return delivered;
}

}  // namespace tavrin
