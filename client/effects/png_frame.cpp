// stb_image is compiled here, PNG only and with its functions private to
// this file, so that no other library's copy can clash with it.
#include "client/effects/png_frame.h"

#include <climits>

#include "config/build_settings.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Makes stb_image itself refuse pictures whose side is above the same limit that headerSize
// checks.
#define STBI_MAX_DIMENSIONS ::tavrin::config::kMaxEffectImageSide
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tavrin {
namespace {

// Only the PNG header is read, through stbi_info_from_memory. Sizes above INT_MAX are refused
// because stb takes the length as an int.
bool headerSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
  int channels = 0;
  if (stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 0) return false;
  // Width and height may be set even when this returns false. Callers use them only after a true
  // result.
  return width > 0 && height > 0 && width <= config::kMaxEffectImageSide && height <= config::kMaxEffectImageSide;
}

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kChunkHead = 8;    // length and type
constexpr std::size_t kChunkFrame = 12;  // length, type and check value

}  // namespace

// Each chunk has a 4-byte big-endian length, and the whole chunk takes 12 + length bytes. The walk
// hops from one chunk to the next until it reaches "IEND".
bool pngChunksFit(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kSignatureSize) return false;
  std::size_t position = kSignatureSize;
  while (size - position >= kChunkHead) {
    const std::uint8_t* chunk = data + position;
    const std::size_t length = (std::size_t{chunk[0]} << 24) | (std::size_t{chunk[1]} << 16) |
                               (std::size_t{chunk[2]} << 8) | std::size_t{chunk[3]};
    // The subtraction order keeps the test from overflowing. For example, with 100 bytes and a
    // chunk at position 8, a length of 81 fails, because only 100 - 8 - 12 = 80 bytes fit.
    if (size - position < kChunkFrame || length > size - position - kChunkFrame) return false;
    // Bytes after the "IEND" chunk are not examined.
    if (chunk[4] == 'I' && chunk[5] == 'E' && chunk[6] == 'N' && chunk[7] == 'D') return true;
    position += kChunkFrame + length;
  }
  // Less than a chunk head is left: the decoder finds the end of the data
  // there without reserving anything for it.
  return true;
}

bool acceptEffectPng(const std::uint8_t* data, std::size_t size) {
  int width = 0;
  int height = 0;
  return headerSize(data, size, width, height);
}

RgbaFrame decodeEffectPng(const std::uint8_t* data, std::size_t size, int left, int top) {
  RgbaFrame frame;
  int width = 0;
  int height = 0;
  // Both checks run before stb reserves any pixel memory.
  if (!headerSize(data, size, width, height) || !pngChunksFit(data, size)) return frame;
  int channels = 0;
  // Asking for 4 channels makes every picture come back as RGBA, whatever format it was stored in.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
  if (pixels == nullptr) return frame;
  if (width > 0 && height > 0) {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    frame.pixels.assign(pixels, pixels + bytes);
    frame.width = width;
    frame.height = height;
    frame.left = left;
    frame.top = top;
    frame.valid = true;
  }
  // stb's buffer is freed once its pixels have been copied into the frame's own vector.
  stbi_image_free(pixels);
  return frame;
}

}  // namespace tavrin
