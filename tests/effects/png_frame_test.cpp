// PNG frames of image effects: the header check that accepts a file, the
// chunk check that keeps a damaged file from being decoded, and the decode.
#include "client/effects/png_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/build_settings.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/effect_writer.h"

namespace tavrin {
namespace {

// Offsets in a file written by the PNG writer: the signature (8 bytes), the
// header chunk (12 + 13 bytes), then the data chunk.
constexpr std::size_t kDataChunk = 8 + 12 + 13;

void putU32BE(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

TEST(PngFrame, AChunkLongerThanTheFileIsNotDecoded) {
  const std::vector<std::uint8_t> whole = test::solidPng(5, 3, 200, 100, 50, 128);
  ASSERT_EQ(std::string(whole.begin() + kDataChunk + 4, whole.begin() + kDataChunk + 8), "IDAT");
  const std::size_t dataLength = whole.size() - kDataChunk - 12 - 12;  // less the data and end chunks' frames

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool fits;
  };
  auto withDataLength = [&](std::uint32_t length) {
    std::vector<std::uint8_t> bytes = whole;
    putU32BE(bytes, kDataChunk, length);
    return bytes;
  };
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(whole.begin(), whole.begin() + size); };
  std::vector<std::uint8_t> trailing = whole;
  trailing.insert(trailing.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'x', 'x', 'x', 'x'});
  // The finding: a data chunk claiming 1.8 GB right after the header.
  std::vector<std::uint8_t> claim = cut(kDataChunk + 8);
  putU32BE(claim, kDataChunk, 0x70203111u);
  const Case cases[] = {
      {"whole", whole, true},
      {"bytes after the end chunk", trailing, true},
      // Longer by the end chunk's 12 bytes, it still ends at the file's end.
      {"data chunk over the end chunk", withDataLength(static_cast<std::uint32_t>(dataLength + 12)), true},
      {"data chunk 1 byte past the file", withDataLength(static_cast<std::uint32_t>(dataLength + 13)), false},
      {"data chunk of 4 GiB - 1", withDataLength(0xFFFFFFFFu), false},
      {"cut inside the data chunk", cut(kDataChunk + 14), false},
      {"cut inside the data chunk's check value", cut(whole.size() - 13), false},
      {"cut after the data chunk", cut(whole.size() - 12), true},
      {"cut 5 bytes into the end chunk", cut(whole.size() - 7), true},
      {"a claim of 1.8 GB", claim, false},
      {"signature only", cut(8), true},
      {"short of a signature", cut(7), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pngChunksFit(c.bytes.data(), c.bytes.size()), c.fits);
    const RgbaFrame frame = decodeEffectPng(c.bytes.data(), c.bytes.size(), 0, 0);
    if (!c.fits) {
      EXPECT_FALSE(frame.valid);
      EXPECT_TRUE(frame.pixels.empty());
    }
  }
  EXPECT_FALSE(pngChunksFit(nullptr, 100));
}

TEST(PngFrame, AcceptedPicturesDecodeToTheirPixelsAtTheGivenOffset) {
  const std::vector<std::uint8_t> png = test::solidPng(5, 3, 200, 100, 50, 128);
  EXPECT_TRUE(acceptEffectPng(png.data(), png.size()));
  const RgbaFrame frame = decodeEffectPng(png.data(), png.size(), -7, 9);
  ASSERT_TRUE(frame.valid);
  EXPECT_EQ(frame.width, 5);
  EXPECT_EQ(frame.height, 3);
  EXPECT_EQ(frame.left, -7);
  EXPECT_EQ(frame.top, 9);
  ASSERT_EQ(frame.pixels.size(), 60u);
  EXPECT_EQ(std::vector<std::uint8_t>(frame.pixels.begin(), frame.pixels.begin() + 4),
            (std::vector<std::uint8_t>{200, 100, 50, 128}));

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool accepted;
  };
  const Case cases[] = {
      {"largest side", test::solidPng(config::kMaxEffectImageSide, 1, 1, 2, 3), true},
      {"one past the largest side", test::solidPng(1, config::kMaxEffectImageSide + 1, 1, 2, 3), false},
      {"empty", {}, false},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, false},
      {"header only", std::vector<std::uint8_t>(png.begin(), png.begin() + kDataChunk), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(acceptEffectPng(c.bytes.data(), c.bytes.size()), c.accepted);
  }
  // A header without pixels is accepted but decodes as nothing.
  const std::vector<std::uint8_t> header(png.begin(), png.begin() + kDataChunk);
  EXPECT_FALSE(decodeEffectPng(header.data(), header.size(), 0, 0).valid);
}

}  // namespace
}  // namespace tavrin
