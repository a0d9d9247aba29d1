/*
 * Generates deterministic byte sequences of a chosen size for codec tests, each from a
 * std::mt19937 seeded by the caller, so one seed always gives the same bytes. The four generators
 * model different inputs: uniform noise, words in wrapped lines, RGBA sprite rows with repeated
 * content, and a repeated pattern that mutates now and then. The last three build whole words,
 * rows or periods and then cut the result to exactly size bytes.
 */
#include "tests/support/codec/sample_data.h"

#include <array>
#include <random>
#include <string>

namespace tavrin::test {

std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> out(size);
  // Keeps the top eight bits of each 32-bit draw, one draw per byte.
  for (auto& b : out) b = static_cast<std::uint8_t>(rng() >> 24);
  return out;
}

std::vector<std::uint8_t> textLikeBytes(std::size_t size, std::uint32_t seed) {
  static const std::array<const char*, 32> kWords = {
      "the",    "map",   "server", "sends", "a",      "frame",  "with",    "its",
      "tile",   "of",    "and",    "to",    "player", "walks",  "north",   "into",
      "forest", "where", "old",    "stone", "towers", "stand",  "quietly", "under",
      "grey",   "sky",   "while",  "crows", "circle", "above.", "Then",    "night,"};
  std::mt19937 rng(seed);
  std::string text;
  // The extra 16 bytes cover the last word and its separator, which may run past size before the
  // final resize.
  text.reserve(size + 16);
  int column = 0;
  while (text.size() < size) {
    const char* word = kWords[rng() % kWords.size()];
    text += word;
    // column counts the word plus its separator; past 70 a newline replaces the space, so at
    // column 68 adding "server" gives 75 and a newline follows it.
    column += static_cast<int>(std::char_traits<char>::length(word)) + 1;
    if (column > 70) {
      text += '\n';
      column = 0;
    } else {
      text += ' ';
    }
  }
  text.resize(size);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> spriteLikeBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::array<std::array<std::uint8_t, 4>, 12> palette{};
  for (auto& c : palette) c = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                               static_cast<std::uint8_t>(rng()), 255};
  const std::size_t width = 48;
  std::vector<std::uint8_t> out;
  out.reserve(size + width * 4);
  std::vector<std::uint8_t> row(width * 4, 0);
  while (out.size() < size) {
    // A new frame every 48 rows: margins and a body outline.
    const std::size_t rowIndex = (out.size() / (width * 4)) % 48;
    // A row is redrawn at each frame's top and with chance 1 in 6 elsewhere; otherwise the
    // previous row is reused, with one pixel recoloured in a third of those cases, which gives the
    // vertical repetition.
    if (rowIndex == 0 || rng() % 6 == 0) {
      const std::size_t left = 6 + rng() % 10;
      const std::size_t right = width - 6 - rng() % 10;
      for (std::size_t x = 0; x < width; ++x) {
        std::array<std::uint8_t, 4> px{0, 0, 0, 0};
        // Inside the margins, colour bands change every 2 to 5 pixels and shift by one palette
        // entry every 8 rows; outside them pixels stay all zero.
        if (x >= left && x < right) px = palette[(x / (2 + rng() % 4) + rowIndex / 8) % palette.size()];
        for (int k = 0; k < 4; ++k) row[x * 4 + k] = px[k];
      }
    } else if (rng() % 3 == 0) {
      const std::size_t x = rng() % width;
      const auto& px = palette[rng() % palette.size()];
      for (int k = 0; k < 4; ++k) row[x * 4 + k] = px[k];
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> repetitiveBytes(std::size_t size, std::size_t period, std::uint32_t seed) {
  std::mt19937 rng(seed);
  // The pattern is drawn from randomBytes with a different seed from the stream that picks the
  // mutations.
  std::vector<std::uint8_t> pattern = randomBytes(period, seed + 100);
  std::vector<std::uint8_t> out;
  out.reserve(size);
  while (out.size() < size) {
    // About one period in 64 gets one pattern byte rewritten before it is appended, so later
    // copies differ slightly from earlier ones.
    if (rng() % 64 == 0) pattern[rng() % period] = static_cast<std::uint8_t>(rng());
    out.insert(out.end(), pattern.begin(), pattern.end());
  }
  out.resize(size);
  return out;
}

}  // namespace tavrin::test
