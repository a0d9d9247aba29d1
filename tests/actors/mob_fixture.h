// Helpers of the monster and mount renderer tests: small frames drawn in
// known palette indices and the pixels a rendered frame or its shadow holds.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "client/actors/sprite_frame.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/monster_writer.h"

namespace tavrin::test {

using Rgba = std::array<std::uint8_t, 4>;

// A w x h frame at (left, top) relative to the anchor, every pixel drawn in
// palette index `index`.
inline EpfFrameSpec solidFrame(int left, int top, int width, int height, std::uint8_t index) {
  return epfFrame(left, top, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), index));
}

// Colour k of rampPalette(seed), opaque.
inline Rgba rampColour(std::uint8_t seed, int k) {
  return {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k), static_cast<std::uint8_t>(k ^ seed), 255};
}

inline Rgba pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba.at(at), rgba.at(at + 1), rgba.at(at + 2), rgba.at(at + 3)};
}

inline Rgba pixelAt(const SpriteFrame& frame, int x, int y) { return pixelAt(frame.pixels, frame.width, x, y); }

// The shadow's painted pixels as (x, y) relative to the anchor; fails the
// test when a pixel is painted in anything but (0, 0, 0, 90).
inline std::set<std::pair<int, int>> shadowPoints(const SpriteFrame& frame) {
  std::set<std::pair<int, int>> points;
  EXPECT_EQ(frame.shadowPixels.size(), static_cast<std::size_t>(frame.shadowWidth * frame.shadowHeight * 4));
  for (int y = 0; y < frame.shadowHeight; ++y) {
    for (int x = 0; x < frame.shadowWidth; ++x) {
      const Rgba p = pixelAt(frame.shadowPixels, frame.shadowWidth, x, y);
      if (p[3] == 0) continue;
      EXPECT_EQ(p, (Rgba{0, 0, 0, 90})) << "shadow pixel " << x << "," << y;
      points.insert({x - frame.shadowAnchorX, y - frame.shadowAnchorY});
    }
  }
  return points;
}

inline void expectEmpty(const SpriteFrame& frame) {
  EXPECT_FALSE(frame.valid);
  EXPECT_TRUE(frame.pixels.empty());
  EXPECT_EQ(frame.width, 0);
  EXPECT_EQ(frame.height, 0);
  EXPECT_TRUE(frame.shadowPixels.empty());
}

}  // namespace tavrin::test
