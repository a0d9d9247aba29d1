// Deterministic sample inputs for the codec's tests and benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrin::test {

// Uniform random bytes (incompressible).
std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed = 1);

// English-like words and punctuation in lines.
std::vector<std::uint8_t> textLikeBytes(std::size_t size, std::uint32_t seed = 2);

// RGBA pixels of sprite frames: transparent margins, runs of a few palette
// colours, rows that repeat the row above with small changes.
std::vector<std::uint8_t> spriteLikeBytes(std::size_t size, std::uint32_t seed = 3);

// A short random pattern repeated with rare changes; long matches, far back.
std::vector<std::uint8_t> repetitiveBytes(std::size_t size, std::size_t period, std::uint32_t seed = 4);

}  // namespace tavrin::test
