#include "client/render/rgba_scale.h"

#include <algorithm>
#include <cstring>

namespace tavrin {
namespace {

bool fits(const RgbaImage& image) {
  return image.width >= 0 && image.height >= 0 &&
         image.pixels.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// The source step of one target pixel in 16.16 fixed point.
std::int64_t stepOf(int from, int to) { return (std::int64_t{from} << 16) / to; }

// One target pixel's place between two source pixels along one axis: the
// weight of `second` in 128ths.
struct Tap {
  int first = 0;
  int second = 0;
  int weight = 0;
};

// The taps of `to` target pixels over `from` source pixels. A target centre
// maps to source position (i + 1/2) * from / to - 1/2 (rounded as SDL rounds
// it); one before the first source centre or past the last takes that edge
// pixel whole.
std::vector<Tap> linearTaps(int from, int to) {
  std::vector<Tap> taps(static_cast<std::size_t>(to));
  const std::int64_t step = stepOf(from, to);
  std::int64_t position = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (Tap& tap : taps) {
    if (position >= 0) {
      const std::int64_t index = position >> 16;
      if (index > from - 2) {
        tap.first = tap.second = from - 1;
      } else {
        tap.first = static_cast<int>(index);
        tap.second = tap.first + 1;
        tap.weight = static_cast<int>((position >> 9) & 127);
      }
    }
    position += step;
  }
  return taps;
}

}  // namespace

void scaleRgbaNearest(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to) {
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0 || !fits(source) || !fits(target)) return;
  // The source column of every target column, -1 where either lies outside.
  const std::int64_t stepX = stepOf(from.w, to.w);
  const std::int64_t stepY = stepOf(from.h, to.h);
  std::vector<int> columns(static_cast<std::size_t>(to.w), -1);
  for (int i = 0; i < to.w; ++i) {
    const std::int64_t sx = from.x + ((stepX / 2 + i * stepX) >> 16);
    const std::int64_t tx = std::int64_t{to.x} + i;
    if (sx >= 0 && sx < source.width && tx >= 0 && tx < target.width) {
      columns[static_cast<std::size_t>(i)] = static_cast<int>(sx);
    }
  }
  for (int j = 0; j < to.h; ++j) {
    const std::int64_t sy = from.y + ((stepY / 2 + j * stepY) >> 16);
    const std::int64_t ty = std::int64_t{to.y} + j;
    if (sy < 0 || sy >= source.height || ty < 0 || ty >= target.height) continue;
    const std::uint8_t* row = source.pixels.data() + static_cast<std::size_t>(sy) * source.width * 4;
    std::uint8_t* out = target.pixels.data() + static_cast<std::size_t>(ty) * target.width * 4;
    for (int i = 0; i < to.w; ++i) {
      const int sx = columns[static_cast<std::size_t>(i)];
      if (sx < 0) continue;
      const std::size_t tx = static_cast<std::size_t>(std::int64_t{to.x} + i);
      std::memcpy(out + tx * 4, row + static_cast<std::size_t>(sx) * 4, 4);
    }
  }
}

void scaleRgbaLinear(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to) {
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0 || !fits(source) || !fits(target)) return;
  if (from.x < 0 || from.y < 0 || from.x > source.width - from.w || from.y > source.height - from.h) return;
  const std::vector<Tap> columns = linearTaps(from.w, to.w);
  const std::vector<Tap> rows = linearTaps(from.h, to.h);
  const auto pixel = [&](int x, int y) {
    return source.pixels.data() +
           (static_cast<std::size_t>(from.y + y) * source.width + static_cast<std::size_t>(from.x + x)) * 4;
  };
  for (int j = 0; j < to.h; ++j) {
    const std::int64_t ty = std::int64_t{to.y} + j;
    if (ty < 0 || ty >= target.height) continue;
    const Tap& row = rows[static_cast<std::size_t>(j)];
    std::uint8_t* out = target.pixels.data() + static_cast<std::size_t>(ty) * target.width * 4;
    for (int i = 0; i < to.w; ++i) {
      const std::int64_t tx = std::int64_t{to.x} + i;
      if (tx < 0 || tx >= target.width) continue;
      const Tap& column = columns[static_cast<std::size_t>(i)];
      const std::uint8_t* a0 = pixel(column.first, row.first);
      const std::uint8_t* a1 = pixel(column.first, row.second);
      const std::uint8_t* b0 = pixel(column.second, row.first);
      const std::uint8_t* b1 = pixel(column.second, row.second);
      std::uint8_t* px = out + static_cast<std::size_t>(tx) * 4;
      for (int c = 0; c < 4; ++c) {
        // Down the two columns first, then across, rounding down once.
        const int left = a0[c] * (128 - row.weight) + a1[c] * row.weight;
        const int right = b0[c] * (128 - row.weight) + b1[c] * row.weight;
        px[c] = static_cast<std::uint8_t>((left * (128 - column.weight) + right * column.weight) >> 14);
      }
    }
  }
}

void scaleRgba(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to,
               ScaleFilter filter) {
  if (filter == ScaleFilter::Linear) {
    scaleRgbaLinear(source, from, target, to);
  } else {
    scaleRgbaNearest(source, from, target, to);
  }
}

}  // namespace tavrin
