// Legacy sprite file: frames of palette indices with optional run-length
// stencils, decoded to RGBA on demand.
//
// Layout (little-endian): u16 frame count F, 6 bytes not read, u32 pixel
// length P, P bytes of pixel area (indices and stencils of all frames), then
// F frame records of 16 bytes {i16 top, left, bottom, right; u32 pixel
// offset; u32 stencil offset}, both offsets relative to byte 12.
//
// A frame's indices are a w*h row-major array at its pixel offset. It has a
// stencil when the stencil lies inside the pixel area; otherwise every pixel
// of the rectangle is drawn. Stencil bytes, per row: 0 ends the row, 1..0x7F
// skips that many columns, 0x80..0xFF draws (b & 0x7F) columns.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "client/assets/byte_span.h"
#include "client/assets/pal_file.h"

namespace tavrin {

struct EpfFrame {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t bottom = 0;
  std::int16_t right = 0;
  // Positions within the entry (the stored offsets + 12).
  std::uint64_t pixelPosition = 0;
  std::uint64_t stencilPosition = 0;
};

// A decoded frame: 4 bytes per pixel (r, g, b, a), rows top to bottom.
struct RgbaFrame {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  bool valid = false;
};

class EpfSprite {
 public:
  // Parses the header and the frame table without copying the bytes, which
  // must outlive the sprite. Throws std::runtime_error ("EpfSprite: ...").
  EpfSprite(const std::uint8_t* data, std::uint64_t size);
  explicit EpfSprite(ByteSpan bytes) : EpfSprite(bytes.data, bytes.size) {}

  // Frame rectangle; std::out_of_range for an index not below the count.
  int frameWidth(int index) const;
  int frameHeight(int index) const;
  int frameLeft(int index) const;
  int frameTop(int index) const;

  // RGBA of the frame through `colors`: drawn pixels (r, g, b, 255), the
  // rest (0, 0, 0, 0); empty for an empty rectangle. std::runtime_error for
  // a frame whose data lies outside the entry, std::out_of_range for a bad
  // frame index or a colour index not below colors.size().
  std::vector<std::uint8_t> decodeFrameWithColors(int index, std::span<const Rgb> colors) const;
  std::vector<std::uint8_t> decodeFrame(int index, const PalFile& palettes, int paletteIndex) const;

  std::vector<EpfFrame> frames;

 private:
  void parseHeader();
  const EpfFrame& frameAt(int index) const;

  const std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t pixelEnd_ = 0;
};

}  // namespace tavrin
