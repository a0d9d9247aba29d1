// Fixture writers for map cache files, built from the file layout alone
// (magic, big-endian version, masked payload) and independent of the
// client's own writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::test {

// The map byte form of a width x height map whose cells follow a pattern
// made from `seed`: u16 BE width and height, then per cell u16 BE ground,
// passability and object. `noisy` makes the cells pseudo-random (hard to
// compress) instead of repetitive (easy to compress).
std::vector<std::uint8_t> makeMapBytes(std::uint16_t width, std::uint16_t height,
                                       std::uint32_t seed, bool noisy = false);

// `data` as a zlib stream of stored blocks (at most 65535 bytes each), the
// form of an encoder other than ours; the Adler-32 is computed here.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& data);

// A whole cache file: the 4 magic bytes, `version` big-endian, then
// `payload` with every byte XORed with `mask`.
std::vector<std::uint8_t> makeMapCacheFile(std::string_view magic, std::uint32_t version,
                                           const std::vector<std::uint8_t>& payload,
                                           std::uint8_t mask);

// Whole-file helpers for binary fixtures.
void writeBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBinaryFile(const std::string& path);

}  // namespace tavrin::test
