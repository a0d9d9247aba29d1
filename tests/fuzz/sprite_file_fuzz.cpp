// The legacy sprite file: the frame table, and every frame decoded through a
// whole palette and through a short one (where indices past its end are
// refused).
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "client/assets/epf_sprite.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/demo/tile_bank.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::fuzz {

namespace {

std::vector<Rgb> colors(std::size_t count) {
  std::vector<Rgb> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i ^ 0x5A)};
  }
  return out;
}

void decodeFrame(const EpfSprite& sprite, int index, const std::vector<Rgb>& palette) {
  try {
    const std::vector<std::uint8_t> rgba = sprite.decodeFrameWithColors(index, palette);
    const int width = sprite.frameWidth(index);
    const int height = sprite.frameHeight(index);
    if (width <= 0 || height <= 0) {
      fuzzCheck(rgba.empty(), "an empty frame decoded to pixels");
      return;
    }
    fuzzCheck(rgba.size() == std::size_t(width) * std::size_t(height) * 4, "a frame's RGBA is not width * height * 4");
    std::uint64_t sum = 0;
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
      fuzzCheck(rgba[i] == 0 || rgba[i] == 255, "a pixel is neither drawn nor clear");
      sum += rgba[i - 3];
    }
    fuzzConsume(sum);
  } catch (const std::runtime_error&) {
    // A frame whose data lies outside the entry.
  } catch (const std::out_of_range&) {
    // A colour index past the palette's end.
  }
}

}  // namespace

int fuzzSpriteFile(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Rgb> whole = colors(256);
  static const std::vector<Rgb> shortPalette = colors(16);
  try {
    const EpfSprite sprite(data, size);
    for (int i = 0; i < static_cast<int>(sprite.frames.size()); ++i) {
      fuzzConsume(static_cast<std::uint64_t>(sprite.frameLeft(i) + sprite.frameTop(i)));
      decodeFrame(sprite, i, whole);
      decodeFrame(sprite, i, shortPalette);
    }
  } catch (const std::runtime_error&) {
    // A malformed header or frame table is refused with a message.
  }
  return 0;
}

FuzzSeeds spriteFileSeeds() {
  using test::epfFrame;
  std::vector<std::uint8_t> ramp(6 * 5);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 9);
  std::vector<bool> ring(6 * 5, false);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) ring[std::size_t(y * 6 + x)] = x == 0 || y == 0 || x == 5 || y == 4;
  }
  test::EpfFrameSpec outOfPlace = epfFrame(0, 0, 2, 2, {1, 2, 3, 4});
  outOfPlace.pixelOffset = 0;
  // Stencilled 48-pixel tiles of a demo object.
  test::demo::ObjectBank demo;
  demo.object(test::demo::ObjectKey{test::demo::Thing::Bush, 0, 0});
  const std::vector<test::EpfFrameSpec>& demoFrames = demo.tiles().frames();
  return {
      test::makeEpfSprite({demoFrames.begin() + 1, demoFrames.end()}),
      test::makeEpfSprite({epfFrame(0, 0, 6, 5, ramp)}),
      test::makeEpfSprite({epfFrame(-3, 2, 6, 5, ramp, test::encodeStencil(6, 5, ring)),
                           epfFrame(1, 1, 3, 2, {200, 201, 202, 17, 18, 19}),
                           epfFrame(4, 4, 0, 0, {})}),
      test::makeEpfSprite({epfFrame(0, 0, 4, 1, {1, 2, 3, 4}, {0x02, 0x81, 0x7F, 0x83, 0}), outOfPlace}),
      test::makeEpfSprite({}),
  };
}

}  // namespace tavrin::fuzz
