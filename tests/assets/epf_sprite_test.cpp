/*
 * Checks how EpfSprite reads frame rectangles from a sprite built in memory by the test writers,
 * and how decodeFrameWithColors turns a frame into RGBA bytes, four per pixel in row-major order.
 * Each test builds bytes with makeEpfSprite, wraps them through parse or an archive entry, and
 * decodes a frame. It then fetches single pixels with pixelAt and compares them with opaque, which
 * repeats the rampColors formula with alpha 255, or with kClear. The cases cover stencil runs and
 * their clipping, offsets that mean no stencil, empty rectangles, colour-list and palette bounds,
 * and bad frame indices.
 */
#include "client/assets/epf_sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/assets/dat_archive.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/expect_throw.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin {
namespace {

using test::epfFrame;
using test::EpfFrameSpec;
using test::throwsWithMessage;

// Colour k = (k, 255 - k, k ^ 0x55).
std::vector<Rgb> rampColors(std::size_t count = 256) {
  // A count below 256 makes the list too short for high indices, which the colour-bound test
  // relies on: with 255 colours, index 255 has no entry.
  std::vector<Rgb> out;
  for (std::size_t k = 0; k < count; ++k) {
    out.push_back(Rgb{std::uint8_t(k), std::uint8_t(255 - k), std::uint8_t(k ^ 0x55)});
  }
  return out;
}

// Expected RGBA of a drawn pixel whose colour came from rampColors; for index 10 it is {10, 245,
// 95, 255}.
std::vector<std::uint8_t> opaque(std::uint8_t index) {
  return {index, std::uint8_t(255 - index), std::uint8_t(index ^ 0x55), 255};
}

// A pixel the stencil skips stays all zeros, alpha included.
const std::vector<std::uint8_t> kClear = {0, 0, 0, 0};

// Pixel (x, y) of an RGBA buffer of the given width.
std::vector<std::uint8_t> pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  // Four bytes per pixel in row-major order, so in a width-3 buffer pixel (1, 2) starts at byte 4
  // * 7 = 28.
  const auto at = rgba.begin() + 4 * (y * width + x);
  return {at, at + 4};
}

EpfSprite parse(const std::vector<std::uint8_t>& bytes) { return EpfSprite(bytes.data(), bytes.size()); }

TEST(EpfSprite, ReadsFrameRectanglesWithSignedAnchors) {
  EpfFrameSpec f = epfFrame(-16, -40, 3, 2, {1, 2, 3, 4, 5, 6});
  const auto bytes = test::makeEpfSprite({f, epfFrame(5, 7, 1, 1, {9})});
  const EpfSprite sprite = parse(bytes);
  ASSERT_EQ(sprite.frames.size(), 2u);
  EXPECT_EQ(sprite.frameLeft(0), -16);
  EXPECT_EQ(sprite.frameTop(0), -40);
  EXPECT_EQ(sprite.frameWidth(0), 3);
  EXPECT_EQ(sprite.frameHeight(0), 2);
  EXPECT_EQ(sprite.frameLeft(1), 5);
  EXPECT_EQ(sprite.frameTop(1), 7);
  // The 12-byte header plus frame 0's six index bytes, so frame 1's indices follow directly after
  // frame 0's.
  EXPECT_EQ(sprite.frames[1].pixelPosition, 12u + 6u);

  // Index -1 and index 2, one past the last of the two frames, must both throw from the accessors
  // and from decoding.
  for (int bad : {-1, 2}) {
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { sprite.frameWidth(bad); }, "invalid vector subscript"));
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { sprite.frameTop(bad); }, "invalid vector subscript"));
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { sprite.decodeFrameWithColors(bad, rampColors()); },
                                                     "invalid vector subscript"));
  }
}

TEST(EpfSprite, UnstencilledFrameIsFullyOpaque) {
  const auto bytes = test::makeEpfSprite({epfFrame(0, 0, 3, 2, {0, 1, 2, 253, 254, 255})});
  const EpfSprite sprite = parse(bytes);
  const auto rgba = sprite.decodeFrameWithColors(0, rampColors());
  ASSERT_EQ(rgba.size(), 3u * 2u * 4u);
  const std::uint8_t expected[] = {0, 1, 2, 253, 254, 255};
  // With no stencil every index becomes an opaque pixel, even 0 and 255 at the two ends of the
  // colour list.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixelAt(rgba, 3, i % 3, i / 3), opaque(expected[i])) << i;
}

TEST(EpfSprite, StencilDrawsOnlyItsRunsAndLeavesTheRestClear) {
  const int w = 5, h = 3;
  const std::vector<bool> mask = {
      0, 1, 1, 0, 1,  //
      1, 1, 1, 1, 1,  //
      0, 0, 0, 0, 0,  //
  };
  std::vector<std::uint8_t> indices(w * h);
  // Each pixel gets its own index, so a pixel drawn from the wrong position would show up.
  for (int i = 0; i < w * h; ++i) indices[i] = std::uint8_t(100 + i);
  const auto bytes = test::makeEpfSprite({epfFrame(0, 0, w, h, indices, test::encodeStencil(w, h, mask))});
  const auto rgba = parse(bytes).decodeFrameWithColors(0, rampColors());
  ASSERT_EQ(rgba.size(), std::size_t(w * h * 4));
  for (int i = 0; i < w * h; ++i) {
    // A drawn pixel takes the index at its own position, not the next unused one.
    EXPECT_EQ(pixelAt(rgba, w, i % w, i / w), mask[i] ? opaque(indices[i]) : kClear) << i;
  }
}

TEST(EpfSprite, LongRunsAreCutAtTheRowEndWithoutShiftingLaterRows) {
  // Width 3. Row 0 draws 5 (two dropped); row 1 skips 5 then draws 2, which
  // must draw nothing; row 2 skips 1 and draws 1.
  const std::vector<std::uint8_t> stencil = {0x85, 0, 5, 0x82, 0, 1, 0x81, 0};
  const std::vector<std::uint8_t> indices = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  const auto bytes = test::makeEpfSprite({epfFrame(0, 0, 3, 3, indices, stencil)});
  const auto rgba = parse(bytes).decodeFrameWithColors(0, rampColors());
  // Row 2 shows 31, the index at (1, 2), so a skip moves the index position along with the column.
  const std::vector<std::vector<std::uint8_t>> expected = {
      opaque(10), opaque(11), opaque(12),  //
      kClear,     kClear,     kClear,      //
      kClear,     opaque(31), kClear,      //
  };
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pixelAt(rgba, 3, i % 3, i / 3), expected[i]) << i;
}

TEST(EpfSprite, StencilAtTheEndOfThePixelAreaMeansNoStencil) {
  // Stencil offset == P: every pixel is drawn, and all must fit.
  EpfFrameSpec f = epfFrame(0, 0, 2, 2, {1, 2, 3, 4});
  const auto bytes = test::makeEpfSprite({f});
  const EpfSprite sprite = parse(bytes);
  // A 12-byte header plus 4 indices, so the stencil offset points exactly at the end of the pixel
  // area.
  EXPECT_EQ(sprite.frames[0].stencilPosition, 12u + 4u);
  const auto rgba = sprite.decodeFrameWithColors(0, rampColors());
  EXPECT_EQ(pixelAt(rgba, 2, 1, 1), opaque(4));

  // A far stencil offset is "no stencil" too, with no 32-bit wrap.
  f.stencilOffset = 0xFFFFFFFFu;
  // The result must match the in-range no-stencil decode byte for byte.
  EXPECT_EQ(parse(test::makeEpfSprite({f})).decodeFrameWithColors(0, rampColors()), rgba);
}

TEST(EpfSprite, EmptyRectanglesDecodeToNothing) {
  std::vector<EpfFrameSpec> frames;
  // Zero width, right before left, zero height, and bottom above top; none of these frames has
  // index bytes.
  for (auto [l, t, r, b] : {std::array{0, 0, 0, 5}, {3, 0, 1, 5}, {0, 4, 5, 4}, {0, 6, 5, 2}}) {
    EpfFrameSpec f;
    f.left = std::int16_t(l);
    f.top = std::int16_t(t);
    f.right = std::int16_t(r);
    f.bottom = std::int16_t(b);
    frames.push_back(f);
  }
  const auto bytes = test::makeEpfSprite(frames);
  const EpfSprite sprite = parse(bytes);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(sprite.decodeFrameWithColors(i, rampColors()).empty()) << i;
}

TEST(EpfSprite, ColourIndexMustBeBelowTheListLength) {
  const auto plain = test::makeEpfSprite({epfFrame(0, 0, 1, 1, {255})});
  const auto stencilled = test::makeEpfSprite({epfFrame(0, 0, 1, 1, {255}, {0x81, 0})});
  for (const auto* bytes : {&plain, &stencilled}) {
    const EpfSprite sprite = parse(*bytes);
    // Index 255 needs all 256 colours; with 255 colours or none, both the plain and the stencilled
    // path throw.
    EXPECT_EQ(sprite.decodeFrameWithColors(0, rampColors(256)), opaque(255));
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { sprite.decodeFrameWithColors(0, rampColors(255)); },
                                                     "invalid vector subscript"));
    EXPECT_THROW(sprite.decodeFrameWithColors(0, {}), std::out_of_range);
  }
}

TEST(EpfSprite, DecodeFrameUsesTheChosenPaletteOfAPalFile) {
  test::PaletteSpec a = test::rampPalette(0);
  test::PaletteSpec b = test::rampPalette(0);
  // Only palette 1 differs, and only at index 7, the one index the frame uses.
  b.colors[7] = {1, 2, 3};
  const auto palBytes = test::makePaletteFile(std::vector<test::PaletteSpec>{a, b});
  const PalFile pal(palBytes.data(), palBytes.size());
  const auto bytes = test::makeEpfSprite({epfFrame(0, 0, 1, 1, {7})});
  const EpfSprite sprite = parse(bytes);
  EXPECT_EQ(sprite.decodeFrame(0, pal, 0), (std::vector<std::uint8_t>{7, 248, 7, 255}));
  EXPECT_EQ(sprite.decodeFrame(0, pal, 1), (std::vector<std::uint8_t>{1, 2, 3, 255}));
  // The PAL file holds two palettes, so palette 2 throws.
  EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { sprite.decodeFrame(0, pal, 2); }, "invalid vector subscript"));
}

TEST(EpfSprite, WorksOverAnArchiveEntry) {
  test::legacy::ScratchFolder folder;
  const std::string path = folder.file("sprites.dat");
  // A leading entry places the sprite's bytes after other data in the archive.
  test::writeDatArchiveFile(path, {{"pad.bin", {1, 2, 3}},
                                   {"a.epf", test::makeEpfSprite({epfFrame(2, 3, 2, 1, {5, 6}, {0x81, 1, 0x81, 0})})}});
  const DatArchive archive(path);
  const EpfSprite sprite(archive.entry("a.epf"));
  EXPECT_EQ(sprite.frameLeft(0), 2);
  const auto rgba = sprite.decodeFrameWithColors(0, rampColors());
  EXPECT_EQ(pixelAt(rgba, 2, 0, 0), opaque(5));
  // The stencil draws x = 0, skips x = 1, and its second draw run falls past the row end, so pixel
  // 1 stays clear.
  EXPECT_EQ(pixelAt(rgba, 2, 1, 0), kClear);
}

}  // namespace
}  // namespace tavrin
