// Ogg Vorbis files made by code (the login theme is mixer music that the
// mixer recognises by its file name as Ogg Vorbis).
#pragma once

#include <cstdint>
#include <vector>

namespace tavrin::test {

// Encodes signed 16-bit PCM (interleaved when `channels` is 2) to Ogg
// Vorbis at a fixed quality. The same input always gives the same bytes.
// Throws std::runtime_error when the encoder refuses.
std::vector<std::uint8_t> encodeOggVorbis(const std::vector<std::int16_t>& samples, int rate, int channels);

}  // namespace tavrin::test
