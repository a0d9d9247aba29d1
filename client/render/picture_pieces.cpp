#include "client/render/picture_pieces.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tavrin {
namespace {

enum class Kind : std::uint8_t { Clear, Opaque, Translucent };

Kind kindOf(std::uint8_t alpha) {
  return alpha == 0 ? Kind::Clear : alpha == 255 ? Kind::Opaque : Kind::Translucent;
}

struct Run {
  int x = 0;
  int w = 0;
  Kind kind = Kind::Clear;
  bool operator==(const Run&) const = default;
};

}  // namespace

PicturePieces splitByAlpha(const RgbaImage& picture) {
  PicturePieces pieces;
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
    return pieces;
  }
  // The rectangles still open (their runs continue in the row above), each
  // with its run; a row with other runs closes them.
  std::vector<Run> openRuns;
  std::vector<SDL_Rect> openRects;
  std::vector<Run> runs;
  auto close = [&](const SDL_Rect& rect, Kind kind) {
    (kind == Kind::Opaque ? pieces.opaque : pieces.translucent).push_back(rect);
  };
  for (int y = 0; y <= picture.height; ++y) {
    runs.clear();
    if (y < picture.height) {
      const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * 4;
      for (int x = 0; x < picture.width;) {
        const Kind kind = kindOf(row[static_cast<std::size_t>(x) * 4 + 3]);
        int end = x + 1;
        while (end < picture.width && kindOf(row[static_cast<std::size_t>(end) * 4 + 3]) == kind) ++end;
        if (kind != Kind::Clear) runs.push_back(Run{x, end - x, kind});
        x = end;
      }
    }
    // A rectangle goes on while the row below has its run; the others end,
    // and the row's new runs begin rectangles. Both lists go left to right.
    std::vector<Run> nextRuns;
    std::vector<SDL_Rect> nextRects;
    std::size_t open = 0;
    for (const Run& run : runs) {
      while (open < openRuns.size() && openRuns[open].x < run.x) {
        close(openRects[open], openRuns[open].kind);
        ++open;
      }
      if (open < openRuns.size() && openRuns[open] == run) {
        SDL_Rect rect = openRects[open++];
        ++rect.h;
        nextRects.push_back(rect);
      } else {
        nextRects.push_back(SDL_Rect{run.x, y, run.w, 1});
      }
      nextRuns.push_back(run);
    }
    for (; open < openRuns.size(); ++open) close(openRects[open], openRuns[open].kind);
    openRuns = std::move(nextRuns);
    openRects = std::move(nextRects);
  }
  return pieces;
}

}  // namespace tavrin
