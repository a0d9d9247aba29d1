#include "client/render/rgba_scale.h"

#include <algorithm>
#include <cstring>

namespace tavrin {

void scaleRgbaNearest(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to) {
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
  if (source.pixels.size() < static_cast<std::size_t>(source.width) * source.height * 4 ||
      target.pixels.size() < static_cast<std::size_t>(target.width) * target.height * 4) {
    return;
  }
  // The source column of every target column, -1 where either lies outside.
  std::vector<int> columns(static_cast<std::size_t>(to.w), -1);
  for (int i = 0; i < to.w; ++i) {
    const std::int64_t sx = from.x + (std::int64_t{2} * i + 1) * from.w / (std::int64_t{2} * to.w);
    const std::int64_t tx = std::int64_t{to.x} + i;
    if (sx >= 0 && sx < source.width && tx >= 0 && tx < target.width) {
      columns[static_cast<std::size_t>(i)] = static_cast<int>(sx);
    }
  }
  for (int j = 0; j < to.h; ++j) {
    const std::int64_t sy = from.y + (std::int64_t{2} * j + 1) * from.h / (std::int64_t{2} * to.h);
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

}  // namespace tavrin
