// Background music: the server names it by a number, and the player finds
// that number's bytes (a loose MP3 file in the music folder, else an entry
// of the numbered music archives), plays a single track looping forever or
// a playlist of tracks in order or shuffled, and mixes it into the mixer's
// output through the music hook. Everything but `mixCallback` runs on the
// main thread.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/audio/mp3_stream.h"

namespace tavrin {

// Where an archive entry's bytes lie in its file.
struct MusicEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// One legacy music archive, indexed on the first lookup that reaches it.
struct MusicArchive {
  std::string path;
  bool indexed = false;
  std::unordered_map<std::string, MusicEntry> entries;  // lower-case name -> bytes
};

// The data folder the client's music player reads.
inline constexpr const char* kMusicDataFolder = "assets/data";

// mus000.dat to mus031.dat in the data folder.
inline constexpr int kMusicArchiveCount = 32;

// "%08d" of the number followed by the extension: track 5 is "00000005.mp3".
std::string musicEntryName(int number, const char* extension);

// The track numbers of a playlist text: every run of ASCII digits is one
// number (growing numbers stop at INT_MAX), anything else separates. The
// first number is a count that is removed and, when fewer, cuts the list.
std::vector<int> parsePlaylist(std::span<const std::uint8_t> bytes);

struct MusicPlayer {
  std::string dataDir;
  std::string musicDir;
  std::vector<MusicArchive> archives;
  std::mutex mutex;                  // guards `current` against the audio thread
  std::unique_ptr<Mp3Stream> current;
  std::vector<std::uint8_t> mixBuffer;
  std::atomic<bool> trackEnded{false};
  std::size_t memoryEstimate = 0;    // written and read on the main thread only
  std::atomic<int> volume{128};
  bool hooked = false;               // the mixer's music hook points here
  int deviceRate = 44100;
  std::uint16_t deviceFormat = 0x8010;
  int deviceChannels = 2;
  std::vector<int> playlist;
  std::size_t playlistIndex = 0;
  bool shuffle = false;
  int currentId = 0;                 // 0: none
  std::mt19937 random;

  explicit MusicPlayer(std::string dataDir);
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;
  ~MusicPlayer();

  // Reads one archive's directory; marks it indexed even when that fails.
  static void indexArchive(MusicArchive& archive);
  // The entry's bytes from the first archive that has it; empty when none
  // does or the read failed.
  std::vector<std::uint8_t> readArchiveEntry(const std::string& name);
  // The parsed playlist number + extension from the archives; empty when
  // there is none.
  std::vector<int> loadPlaylist(int number, const char* extension);
  // Track `number` (loose file first, then the archives) opened for the
  // device; null when it has no bytes or they do not decode.
  std::unique_ptr<Mp3Stream> openTrackStream(int number);
  // Opens and installs track `number`; it loops when there is no playlist.
  bool openTrack(int number);

  // Starts music `number`: a single track, else playlist number.lst (in
  // order), else number.lsr (shuffled). A number that cannot play changes
  // nothing. Asking again for what is playing does not restart it.
  bool play(int number);
  // Per-frame step: opens the next playlist entry once a track ended.
  void advance();
  // Silence: unhooks from the mixer and forgets the stream and playlist.
  void stop();
  // Volume 0..128 (clamped) from the next audio block on; returns it.
  int setVolume(int value);
  void installStream(std::unique_ptr<Mp3Stream> stream);
  // The mixer's music hook, on the audio thread.
  static void mixCallback(void* player, Uint8* output, int length);

 private:
  void shufflePlaylist(std::vector<int>& list);
};

// The client's music: the player, made on the first in-game frame, and
// whether making it failed (music then stays off for the run).
struct MusicState {
  std::unique_ptr<MusicPlayer> player;
  bool playerFailed = false;
};

}  // namespace tavrin
