// Music playback: single tracks and playlists, the per-frame playlist step
// and the mixer's music hook on the audio thread.
#include "client/audio/music_player.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace tavrin {

MusicPlayer::MusicPlayer(std::string dataDirectory)
    : dataDir(std::move(dataDirectory)), musicDir(dataDir + "/../music") {
  archives.resize(kMusicArchiveCount);
  for (int i = 0; i < kMusicArchiveCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/mus%03d.dat", i);
    // Archive paths are only recorded here. Each archive is indexed on its first lookup.
    archives[static_cast<std::size_t>(i)].path = dataDir + name;
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Seeding from the steady clock gives each run its own shuffle order.
  random.seed(static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // Mix_QuerySpec returns nonzero once the mixer is open. Otherwise, or for a zero field, the
  // header's defaults stay.
  if (Mix_QuerySpec(&rate, &format, &channels) != 0) {
    if (rate > 0) deviceRate = rate;
    if (format != 0) deviceFormat = format;
    if (channels > 0) deviceChannels = channels;
  }
  // Sized in advance so the audio thread normally need not allocate; mixCallback still grows it
  // for a larger block.
  mixBuffer.resize(65536);
}

MusicPlayer::~MusicPlayer() { stop(); }

bool MusicPlayer::openTrack(int number) {
  std::unique_ptr<Mp3Stream> stream = openTrackStream(number);
  if (!stream) return false;
  // Inside a playlist the track must not loop, or it would never end and advance would never move
  // on.
  stream->loop = playlist.empty();
  installStream(std::move(stream));
  return true;
}

void MusicPlayer::shufflePlaylist(std::vector<int>& list) { std::shuffle(list.begin(), list.end(), random); }

bool MusicPlayer::play(int number) {
  if (number <= 0) return false;
  // Same number, not ended and a stream installed: nothing restarts. current is read under the
  // lock because the audio thread uses it.
  if (number == currentId && !trackEnded.load()) {
    std::lock_guard<std::mutex> lock(mutex);
    if (current) return true;
  }
  // A single track loops for ever.
  if (std::unique_ptr<Mp3Stream> stream = openTrackStream(number)) {
    stream->loop = true;
    playlist.clear();
    playlistIndex = 0;
    shuffle = false;
    installStream(std::move(stream));
    currentId = number;
    return true;
  }
  // A playlist is built aside and replaces the old one only once one of its
  // tracks opened; until then what was playing goes on.
  bool shuffled = false;
  std::vector<int> list = loadPlaylist(number, ".lst");
  if (list.empty()) {
    list = loadPlaylist(number, ".lsr");
    if (list.empty()) return false;
    shuffled = true;
    shufflePlaylist(list);
  }
  // Each entry is tried once in list order. With list {7, 3, 9} where 7 fails to open, the stream
  // for 3 is installed at index 1.
  for (std::size_t attempt = 0, index = 0; attempt < list.size(); ++attempt, index = (index + 1) % list.size()) {
    if (std::unique_ptr<Mp3Stream> stream = openTrackStream(list[index])) {
      stream->loop = false;
      playlist = std::move(list);
      playlistIndex = index;
      shuffle = shuffled;
      installStream(std::move(stream));
      currentId = number;
      return true;
    }
  }
  return false;
}

void MusicPlayer::advance() {
  // exchange tests and clears the flag in one step, so one ended track moves the playlist by one
  // entry.
  if (playlist.empty() || !trackEnded.exchange(false)) return;
  for (std::size_t attempt = 0; attempt < playlist.size(); ++attempt) {
    playlistIndex = (playlistIndex + 1) % playlist.size();
    // Wrapping back to entry 0 reshuffles a shuffled list, so each pass plays in a new order.
    if (playlistIndex == 0 && shuffle) shufflePlaylist(playlist);
    if (openTrack(playlist[playlistIndex])) return;
  }
  // Nothing of it opens any more: the ended stream stays, silent.
  playlist.clear();
  playlistIndex = 0;
}

void MusicPlayer::stop() {
  if (hooked) {
    // Unhooking first stops the mixer calling mixCallback before current is taken away.
    Mix_HookMusic(nullptr, nullptr);
    hooked = false;
  }
  std::unique_ptr<Mp3Stream> taken;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The stream is moved out under the lock and destroyed when taken goes out of scope, after the
    // lock is released.
    taken = std::move(current);
  }
  playlist.clear();
  playlistIndex = 0;
  shuffle = false;
  currentId = 0;
  trackEnded.store(false);
}

int MusicPlayer::setVolume(int value) {
  // Values are clamped to 0..128: 200 becomes 128 and -5 becomes 0. The audio thread reads the
  // value atomically, block by block.
  const int clamped = std::clamp(value, 0, 128);
  volume.store(clamped);
  return clamped;
}

void MusicPlayer::installStream(std::unique_ptr<Mp3Stream> stream) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::swap(current, stream);
    // A rough byte count: buffer capacities plus, for each archive, 8 bytes per hash bucket and 24
    // per entry on top of its key's capacity.
    std::size_t estimate = mixBuffer.capacity();
    if (current) estimate += current->mp3.capacity() + current->pcm.capacity() * sizeof(std::int16_t);
    for (const MusicArchive& archive : archives) {
      estimate += archive.path.capacity() + archive.entries.bucket_count() * 8;
      for (const auto& [key, entry] : archive.entries) estimate += key.capacity() + 24;
    }
    memoryEstimate = estimate;
  }
  // Cleared after the swap so an end reported for the old stream cannot move the playlist past the
  // new one.
  trackEnded.store(false);
  if (!hooked) {
    // The hook is installed once, and the next stream swaps in under the lock without touching it.
    Mix_HookMusic(&MusicPlayer::mixCallback, this);
    hooked = true;
  }
  // `stream` now holds the old one, destroyed here outside the lock.
}

void MusicPlayer::mixCallback(void* player, Uint8* output, int length) {
  if (!player || !output || length <= 0) return;
  auto* self = static_cast<MusicPlayer*>(player);
  // try_to_lock means the audio thread never waits for the main thread.
  std::unique_lock<std::mutex> lock(self->mutex, std::try_to_lock);
  // The main thread is swapping or stopping streams: this block gets no music.
  if (!lock.owns_lock() || !self->current) return;
  const auto wanted = static_cast<std::size_t>(length);
  // The buffer grows and never shrinks, so it allocates only when the device asks for more than it
  // already holds.
  if (self->mixBuffer.size() < wanted) self->mixBuffer.resize(wanted);
  const std::size_t n = self->current->read(self->mixBuffer.data(), wanted);
  // An empty read only raises the flag. advance on the main thread acts on it.
  if (n == 0) {
    self->trackEnded.store(true);
    return;
  }
  if (n < wanted) {
    // The short tail is padded with silence so the whole block can be mixed at one length.
    std::memset(self->mixBuffer.data() + n, 0, wanted - n);
    self->trackEnded.store(true);
  }
  // SDL_MixAudioFormat adds the music into output at the current volume rather than overwriting
  // it.
  SDL_MixAudioFormat(output, self->mixBuffer.data(), self->deviceFormat, static_cast<Uint32>(length),
                     self->volume.load());
}

}  // namespace tavrin
