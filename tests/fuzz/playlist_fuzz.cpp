// Playlist text: the numbers it lists after its count.
#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/audio/music_player.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/music/mp3_writer.h"

namespace tavrin::fuzz {

// Parses the whole input as playlist text, then requires at most size / 2 + 1 numbers and none of
// them negative. For example, the 5-byte text "1 2 3" may yield at most 3 numbers.
int fuzzPlaylist(const std::uint8_t* data, std::size_t size) {
  const std::vector<int> tracks = parsePlaylist(std::span<const std::uint8_t>(data, size));
  fuzzCheck(tracks.size() <= size / 2 + 1, "more numbers than the text can hold");
  for (const int track : tracks) {
    fuzzCheck(track >= 0, "a track number is negative");
    // The cast to 64 bits keeps the value only because the check above has already required the
    // number to be non-negative.
    fuzzConsume(static_cast<std::uint64_t>(track));
  }
  return 0;
}

FuzzSeeds playlistSeeds() {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  return {
      test::makePlaylist({1, 2, 3}),
      text("3\n10\n11\n12\n13\n"),
      text("5, 10 11"),
      text("0\n10\n"),
      text("2\n99999999999999999999\n5\n"),
      text(""),
  };
}

}  // namespace tavrin::fuzz
