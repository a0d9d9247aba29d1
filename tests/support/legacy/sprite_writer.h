// Writes legacy .epf sprites: u16 LE frame count, 6 unused bytes, u32 LE
// pixel length P, the pixel area, then 16-byte frame records {i16 top, left,
// bottom, right; u32 pixel offset; u32 stencil offset}, offsets relative to
// byte 12. A frame without a stencil stores P as its stencil offset.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tavrin::test {

struct EpfFrameSpec {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t bottom = 0;
  std::int16_t right = 0;
  // Palette indices, normally (right - left) * (bottom - top), row-major.
  std::vector<std::uint8_t> indices;
  // Stencil bytes placed right after the indices; empty: no stencil.
  std::vector<std::uint8_t> stencil;
  // Stored offsets (relative to byte 12) in place of the computed ones.
  std::optional<std::uint32_t> pixelOffset;
  std::optional<std::uint32_t> stencilOffset;
};

// Every frame's indices and stencil go into the pixel area in frame order.
std::vector<std::uint8_t> makeEpfSprite(const std::vector<EpfFrameSpec>& frames);

// A frame of w x h pixels at (left, top) whose indices are given row-major.
EpfFrameSpec epfFrame(int left, int top, int width, int height, std::vector<std::uint8_t> indices,
                      std::vector<std::uint8_t> stencil = {});

// Stencil bytes drawing exactly the pixels whose `drawn` flag is set
// (row-major, width * height flags): skips and draws of at most 127, one 0
// byte at the end of every row.
std::vector<std::uint8_t> encodeStencil(int width, int height, const std::vector<bool>& drawn);

// Offset of frame record i in a sprite written by makeEpfSprite.
std::size_t epfFrameRecordOffset(const std::vector<std::uint8_t>& sprite, std::size_t i);

}  // namespace tavrin::test
