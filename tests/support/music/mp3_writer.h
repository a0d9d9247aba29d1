// MP3 files made by code: PCM encoded with the LAME library, with the
// encoder's info frame (delay and padding) in front so that decoders can
// play it without gaps. Also the music archive and playlist writers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test {

// Encodes signed 16-bit PCM (interleaved when `channels` is 2) to MP3 at
// `kbps` constant bit rate. Throws std::runtime_error when LAME refuses.
std::vector<std::uint8_t> encodeMp3(const std::vector<std::int16_t>& samples, int rate, int channels, int kbps = 64);

// `seconds` of a sine tone at `hertz`, mono or interleaved stereo.
std::vector<std::int16_t> toneSamples(double hertz, double seconds, int rate, int channels, double amplitude = 0.4);

// A music archive: u32 count of records + 1, then per entry a u32 data
// offset and a 13-byte NUL-padded name, then the entries' bytes in order.
std::vector<std::uint8_t> makeMusicArchive(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries);

// Playlist text: the count, then one track number per line.
std::vector<std::uint8_t> makePlaylist(const std::vector<int>& tracks);

}  // namespace tavrin::test
