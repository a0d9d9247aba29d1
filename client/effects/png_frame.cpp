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

bool headerSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) return false;
  int channels = 0;
  if (stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) == 0) return false;
  return width > 0 && height > 0 && width <= config::kMaxEffectImageSide && height <= config::kMaxEffectImageSide;
}

}  // namespace

bool acceptEffectPng(const std::uint8_t* data, std::size_t size) {
  int width = 0;
  int height = 0;
  return headerSize(data, size, width, height);
}

RgbaFrame decodeEffectPng(const std::uint8_t* data, std::size_t size, int left, int top) {
  RgbaFrame frame;
  int width = 0;
  int height = 0;
  if (!headerSize(data, size, width, height)) return frame;
  int channels = 0;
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
  stbi_image_free(pixels);
  return frame;
}

}  // namespace tavrin
