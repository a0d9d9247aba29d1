/*
 * Lays out .epf sprites. makeEpfSprite first packs every frame's indices and stencil into one
 * pixel area while recording where each starts, then writes the 12-byte header, the area and the
 * 16-byte frame records that point back into it. epfFrame turns a position and size into the
 * stored edges, encodeStencil builds run-length stencil bytes, and epfFrameRecordOffset reads the
 * stored pixel length back to locate the records.
 */
#include "tests/support/legacy/sprite_writer.h"

#include <algorithm>

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {

std::vector<std::uint8_t> makeEpfSprite(const std::vector<EpfFrameSpec>& frames) {
  std::vector<std::uint8_t> area;
  std::vector<std::uint32_t> pixelOffsets;
  std::vector<std::uint32_t> stencilOffsets;
  for (const EpfFrameSpec& f : frames) {
    // Offsets are taken relative to the start of the area, which sits at byte 12 of the file.
    pixelOffsets.push_back(static_cast<std::uint32_t>(area.size()));
    legacy::appendBytes(area, f.indices);
    stencilOffsets.push_back(static_cast<std::uint32_t>(area.size()));
    legacy::appendBytes(area, f.stencil);
  }
  // A frame with 4 indices and 3 stencil bytes followed by one with 6 indices gives pixel offsets
  // 0 and 7, and P = 13.
  const auto pixelLength = static_cast<std::uint32_t>(area.size());

  std::vector<std::uint8_t> out;
  legacy::appendU16LE(out, static_cast<std::uint16_t>(frames.size()));
  legacy::appendFill(out, 6, 0xA5);
  legacy::appendU32LE(out, pixelLength);
  legacy::appendBytes(out, area);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const EpfFrameSpec& f = frames[i];
    // Edges are written in the order top, left, bottom, right; negative values keep their bit
    // pattern.
    legacy::appendU16LE(out, static_cast<std::uint16_t>(f.top));
    legacy::appendU16LE(out, static_cast<std::uint16_t>(f.left));
    legacy::appendU16LE(out, static_cast<std::uint16_t>(f.bottom));
    legacy::appendU16LE(out, static_cast<std::uint16_t>(f.right));
    // Explicit offsets replace the computed ones, whether or not they point inside the area.
    legacy::appendU32LE(out, f.pixelOffset.value_or(pixelOffsets[i]));
    // A frame with an empty stencil stores P, the end of the area, unless an explicit offset is
    // given.
    legacy::appendU32LE(out, f.stencilOffset.value_or(f.stencil.empty() ? pixelLength : stencilOffsets[i]));
  }
  return out;
}

EpfFrameSpec epfFrame(int left, int top, int width, int height, std::vector<std::uint8_t> indices,
                      std::vector<std::uint8_t> stencil) {
  EpfFrameSpec f;
  f.left = static_cast<std::int16_t>(left);
  f.top = static_cast<std::int16_t>(top);
  // left 2 and width 3 give right 5. Values outside the i16 range wrap in the cast.
  f.right = static_cast<std::int16_t>(left + width);
  f.bottom = static_cast<std::int16_t>(top + height);
  f.indices = std::move(indices);
  f.stencil = std::move(stencil);
  return f;
}

std::vector<std::uint8_t> encodeStencil(int width, int height, const std::vector<bool>& drawn) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      const bool draw = drawn.at(static_cast<std::size_t>(y * width + x));
      int run = 0;
      while (x + run < width && run < 127 && drawn.at(static_cast<std::size_t>(y * width + x + run)) == draw) ++run;
      const bool lastRun = x + run == width;
      if (draw) {
        out.push_back(static_cast<std::uint8_t>(0x80 | run));
      } else if (!lastRun) {
        out.push_back(static_cast<std::uint8_t>(run));
      }
      x += run;
    }
    out.push_back(0);
  }
  return out;
}

std::size_t epfFrameRecordOffset(const std::vector<std::uint8_t>& sprite, std::size_t i) {
  // Reads the u32 LE pixel length P at bytes 8 to 11; at() throws std::out_of_range for a sprite
  // shorter than 12 bytes.
  const std::size_t pixelLength = static_cast<std::size_t>(sprite.at(8)) | (std::size_t{sprite.at(9)} << 8) |
                                  (std::size_t{sprite.at(10)} << 16) | (std::size_t{sprite.at(11)} << 24);
  // Records start right after the area: with P = 13, record 1 is at 12 + 13 + 16 = 41.
  return 12 + pixelLength + 16 * i;
}

}  // namespace tavrin::test
