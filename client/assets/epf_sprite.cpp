/*
 * Parses a sprite's header and frame table once, then decodes single frames to RGBA on request.
 * The sprite keeps only a pointer to the caller's bytes. Each decode therefore re-checks the
 * frame's positions against size_ and pixelEnd_ before it reads any pixels. Colours go through a
 * ColorLookup built for each decode from the given span. The lookup caps the palette at 256
 * entries and turns an index past the palette into std::out_of_range.
 */
#include "client/assets/epf_sprite.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "client/assets/legacy_bytes.h"

namespace tavrin {
namespace {

constexpr std::uint64_t kHeaderSize = 12;
constexpr std::uint64_t kFrameRecordSize = 16;

const char* const kStencilOverrun = "EpfSprite: stencil data ran past end of buffer while decoding";
const char* const kPixelOverrun = "EpfSprite: unstencilled frame runs past its pixel data";

using Rgba = std::array<std::uint8_t, 4>;

// Opaque RGBA of every usable index; indices at or past `count` are errors.
struct ColorLookup {
  // A palette longer than 256 entries is cut to 256, since a byte index cannot reach further.
  explicit ColorLookup(std::span<const Rgb> colors) : count(colors.size() < 256 ? colors.size() : 256) {
    for (std::size_t i = 0; i < count; ++i) table[i] = Rgba{colors[i].r, colors[i].g, colors[i].b, 255};
  }
  void write(std::uint8_t index, std::uint8_t* out) const {
    // Only a palette shorter than 256 entries can trigger this throw.
    if (index >= count) throw std::out_of_range("invalid vector subscript");
    std::memcpy(out, table[index].data(), 4);
  }
  std::size_t count;
  std::array<Rgba, 256> table{};
};

}  // namespace

EpfSprite::EpfSprite(const std::uint8_t* data, std::uint64_t size) : data_(data), size_(size) { parseHeader(); }

void EpfSprite::parseHeader() {
  if (data_ == nullptr) throw std::runtime_error("EpfSprite: null data");
  if (size_ < kHeaderSize) throw std::runtime_error("EpfSprite: data too short for the 12-byte header");

  const std::uint64_t count = legacy::u16le(data_);
  const std::uint64_t pixelLength = legacy::u32le(data_ + 8);
  // pixelLength is a u32, so pixelEnd_ cannot overflow. The frame table starts at this position.
  pixelEnd_ = kHeaderSize + pixelLength;
  // The size is compared first, so the subtraction cannot wrap. For example, size 60 with pixel
  // length 20 leaves 28 bytes, which is room for one 16-byte record but not two.
  if (size_ < pixelEnd_ || size_ - pixelEnd_ < kFrameRecordSize * count) {
    throw std::runtime_error("EpfSprite: frame table of contents extends past end of data");
  }

  frames.resize(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* r = data_ + pixelEnd_ + kFrameRecordSize * i;
    EpfFrame& f = frames[static_cast<std::size_t>(i)];
    // Reading the coordinates as int16 allows negative values.
    f.top = static_cast<std::int16_t>(legacy::u16le(r));
    f.left = static_cast<std::int16_t>(legacy::u16le(r + 2));
    f.bottom = static_cast<std::int16_t>(legacy::u16le(r + 4));
    f.right = static_cast<std::int16_t>(legacy::u16le(r + 6));
    // Adding 12 turns the stored offsets into positions within the entry. The addition is done in
    // 64 bits, so it cannot wrap.
    f.pixelPosition = std::uint64_t{legacy::u32le(r + 8)} + kHeaderSize;
    f.stencilPosition = std::uint64_t{legacy::u32le(r + 12)} + kHeaderSize;
  }
}

const EpfFrame& EpfSprite::frameAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= frames.size()) {
    throw std::out_of_range("invalid vector subscript");
  }
  return frames[static_cast<std::size_t>(index)];
}

int EpfSprite::frameWidth(int index) const {
  const EpfFrame& f = frameAt(index);
  return int(f.right) - int(f.left);
}

int EpfSprite::frameHeight(int index) const {
  const EpfFrame& f = frameAt(index);
  return int(f.bottom) - int(f.top);
}

int EpfSprite::frameLeft(int index) const { return frameAt(index).left; }

int EpfSprite::frameTop(int index) const { return frameAt(index).top; }

std::vector<std::uint8_t> EpfSprite::decodeFrame(int index, const PalFile& palettes, int paletteIndex) const {
  return decodeFrameWithColors(index, palettes.palette(paletteIndex));
}

std::vector<std::uint8_t> EpfSprite::decodeFrameWithColors(int index, std::span<const Rgb> colors) const {
  const EpfFrame& f = frameAt(index);
  // A rectangle with no width or no height decodes to an empty vector instead of an error.
  if (f.left >= f.right || int(f.bottom) - int(f.top) <= 0) return {};

  const std::uint64_t w = static_cast<std::uint64_t>(int(f.right) - int(f.left));
  const std::uint64_t h = static_cast<std::uint64_t>(int(f.bottom) - int(f.top));
  const std::uint64_t area = w * h;
  // A stencil position at or past the pixel area means the frame has no stencil and draws its
  // whole rectangle.
  const bool stencilled = f.stencilPosition < pixelEnd_;

  // Everything is checked before the output is allocated, so a damaged frame
  // can neither read outside the entry nor ask for more memory than four
  // bytes per byte of the entry.
  if (stencilled) {
    // A stencilled frame's indices are checked against the whole entry, not just against the pixel
    // area.
    if (f.pixelPosition > size_ || size_ - f.pixelPosition < area) throw std::runtime_error(kPixelOverrun);
    // Every row ends with its own 0 byte.
    if (size_ - f.stencilPosition < h) throw std::runtime_error(kStencilOverrun);
  } else if (f.pixelPosition > pixelEnd_ || pixelEnd_ - f.pixelPosition < area) {
    throw std::runtime_error(kPixelOverrun);
  }

  const ColorLookup lookup(colors);
  const std::uint8_t* indices = data_ + f.pixelPosition;
  // Zero-filled, so pixels that a stencil skips stay (0, 0, 0, 0).
  std::vector<std::uint8_t> out(static_cast<std::size_t>(area * 4), 0);

  if (!stencilled) {
    std::uint8_t* dst = out.data();
    if (lookup.count == 256) {
      // Every byte is a valid index.
      for (std::uint64_t i = 0; i < area; ++i, dst += 4) std::memcpy(dst, lookup.table[indices[i]].data(), 4);
    } else {
      for (std::uint64_t i = 0; i < area; ++i, dst += 4) lookup.write(indices[i], dst);
    }
    return out;
  }

  const bool anyIndex = lookup.count == 256;
  std::uint64_t pos = f.stencilPosition;
  for (std::uint64_t row = 0; row < h; ++row) {
    // Index rows and output rows are both w pixels wide, and the output uses 4 bytes per pixel.
    // For example, with w 10, row 2 starts at index 20 and at output byte 80.
    const std::uint8_t* rowIndices = indices + w * row;
    std::uint8_t* rowOut = out.data() + w * row * 4;
    std::uint64_t column = 0;
    for (;;) {
      // The up-front check only guaranteed h stencil bytes, so each further read is bounded here.
      if (pos >= size_) throw std::runtime_error(kStencilOverrun);
      const std::uint8_t b = data_[pos++];
      if (b == 0) break;
      if (b < 0x80) {
        // A skip may push the column past w. Later runs in that row then draw nothing but still
        // advance the column.
        column += b;
        continue;
      }
      // A run is cut where the row ends; a column already at or past the
      // width draws nothing.
      const std::uint64_t run = b & 0x7Fu;
      if (column < w) {
        // For example, with w 10, column 8 and byte 0x85, the run is 5: columns 8 and 9 are drawn
        // and the column becomes 13.
        const std::uint64_t drawn = std::min(run, w - column);
        const std::uint8_t* from = rowIndices + column;
        std::uint8_t* to = rowOut + column * 4;
        if (anyIndex) {
          // Every byte is a valid index.
          for (std::uint64_t i = 0; i < drawn; ++i) std::memcpy(to + 4 * i, lookup.table[from[i]].data(), 4);
        } else {
          for (std::uint64_t i = 0; i < drawn; ++i) lookup.write(from[i], to + 4 * i);
        }
      }
      column += run;
    }
  }
  return out;
}

}  // namespace tavrin
