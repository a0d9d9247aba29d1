// A music archive: its directory indexed, then every indexed entry read
// back through the player's lookup, which must stay inside the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/audio/music_player.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/music/mp3_writer.h"

namespace tavrin::fuzz {

int fuzzMusicArchive(const std::uint8_t* data, std::size_t size) {
  writeFuzzInput(data, size, "mus000.dat");
  MusicPlayer player(fuzzScratchFolder());
  // No name in a record is longer than 13 bytes; every other archive of
  // the scratch folder is missing.
  const std::vector<std::uint8_t> none = player.readArchiveEntry("00000000000001.mp3");
  fuzzCheck(none.empty(), "a missing entry gave bytes");
  MusicArchive& archive = player.archives[0];
  fuzzCheck(archive.indexed, "the first archive was not indexed by a lookup");
  for (const auto& [name, entry] : archive.entries) {
    fuzzCheck(name.size() <= 13, "an entry name is longer than its record");
    fuzzCheck(entry.offset <= size, "an entry starts beyond the file");
    const std::vector<std::uint8_t> bytes = player.readArchiveEntry(name);
    if (bytes.empty()) continue;
    fuzzCheck(bytes.size() == entry.size, "an entry read gave another size");
    fuzzCheck(static_cast<std::uint64_t>(entry.offset) + entry.size <= size, "an entry read ran past the file");
    fuzzCheck(std::equal(bytes.begin(), bytes.end(), data + entry.offset), "an entry read gave other bytes");
    fuzzConsume(bytes.front());
  }
  return 0;
}

FuzzSeeds musicArchiveSeeds() {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  std::vector<std::uint8_t> counted = test::makeMusicArchive({{"00000001.mp3", text("one")}});
  counted[0] = 0x11;  // more records than the file holds
  std::vector<std::uint8_t> wrapping = test::makeMusicArchive({{"a.mp3", text("wraps")}});
  wrapping[0] = 0xF2;  // 0xF0F0F0F2 records: 4 + 17 x (n - 1) wraps to 5 in 32 bits
  wrapping[1] = 0xF0;
  wrapping[2] = 0xF0;
  wrapping[3] = 0xF0;
  return {
      test::makeMusicArchive({{"00000001.mp3", text("first track")},
                              {"00000002.MP3", text("second")},
                              {"00000010.lst", test::makePlaylist({1, 2})},
                              {"empty.mp3", {}},
                              {"ABCDEFGHIJKLM", text("thirteen")}}),
      test::makeMusicArchive({}),
      counted,
      wrapping,
  };
}

}  // namespace tavrin::fuzz
