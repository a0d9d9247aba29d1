/*
 * Decodes one sprite frame into an anchored RGBA SpriteFrame and derives its ground shadow.
 * decodeMobFrame checks the rectangle, decodes the pixels, sets the anchor and then calls
 * addGroundShadow. addGroundShadow projects each opaque pixel through shadowPoint in two passes:
 * the first sizes the bitmap and the second paints it.
 */
#include "client/actors/mob_frames.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "config/build_settings.h"

namespace tavrin {
namespace {

constexpr std::uint8_t kShadowAlpha = 90;

struct ShadowPoint {
  int x = 0;
  int y = 0;
};

ShadowPoint shadowPoint(int column, int row, const SpriteFrame& frame) {
  const int x = column - frame.left;
  const int height = frame.top - row;  // -(row - top)
  // Pixels above the anchor are sheared right and squashed, and the casts truncate toward zero.
  // Example: column 12, left 10, top 40 and row 30 give height 10 and the point (7, 4).
  return {static_cast<int>(x + 0.55 * height), static_cast<int>(0.42 * height)};
}

// Calls `visit` with the shadow point of every opaque pixel.
template <class Visit>
void forEachShadowPoint(const SpriteFrame& frame, Visit visit) {
  for (int row = 0; row < frame.height; ++row) {
    const std::uint8_t* pixel = frame.pixels.data() + std::size_t(row) * std::size_t(frame.width) * 4;
    for (int column = 0; column < frame.width; ++column, pixel += 4) {
      if (pixel[3] != 0) visit(shadowPoint(column, row, frame));
    }
  }
}

}  // namespace

std::vector<Rgb> mobColours(const PalFile& palettes, int palette) {
  const int count = static_cast<int>(palettes.count());
  // A palette file holding no palette yields no colours.
  if (count < 1) return {};
  const int p = std::max(palette, 0);
  return palettes.palette(p < count ? p : 0);
}

SpriteFrame decodeMobFrame(const EpfSprite& sprite, int index, std::span<const Rgb> colours, ShadowBrush brush) {
  if (index < 0 || static_cast<std::size_t>(index) >= sprite.frames.size()) return {};
  const int width = sprite.frameWidth(index);
  const int height = sprite.frameHeight(index);
  // Larger rectangles only come from damaged frame records; their shadow
  // alone could ask for gigabytes.
  if (width < 1 || height < 1 || width > config::kMaxMonsterImageSide || height > config::kMaxMonsterImageSide) {
    return {};
  }
  SpriteFrame frame;
  try {
    frame.pixels = sprite.decodeFrameWithColors(index, colours);
  } catch (const std::exception&) {
    return {};
  }
  // A decoded buffer of any size other than width × height × 4 is refused, so later code may index
  // the frame by its rectangle.
  if (frame.pixels.size() != std::size_t(width) * std::size_t(height) * 4) return {};
  frame.width = width;
  frame.height = height;
  frame.left = -sprite.frameLeft(index);
  frame.top = -sprite.frameTop(index);
  frame.valid = true;
  addGroundShadow(frame, brush);
  return frame;
}

void addGroundShadow(SpriteFrame& frame, ShadowBrush brush) {
  frame.shadowPixels.clear();
  frame.shadowWidth = frame.shadowHeight = frame.shadowAnchorX = frame.shadowAnchorY = 0;
  if (frame.width < 1 || frame.height < 1 ||
      frame.pixels.size() < std::size_t(frame.width) * std::size_t(frame.height) * 4) {
    return;
  }

  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  forEachShadowPoint(frame, [&](ShadowPoint p) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  });
  if (minX > maxX) return;  // nothing opaque

  // One column and one row past the extremes are added so the Block brush's right and lower
  // neighbours of the last point still fit.
  const int w = maxX - minX + 2;
  const int h = maxY - minY + 2;
  frame.shadowWidth = w;
  frame.shadowHeight = h;
  // This puts the projection of the anchor point (0, 0) at (-minX, -minY) inside the shadow
  // bitmap.
  frame.shadowAnchorX = -minX;
  frame.shadowAnchorY = -minY;
  frame.shadowPixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
  const auto paint = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* pixel = frame.shadowPixels.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
    // Every painted pixel gets the same colour, so the Block brush skips pixels already at shadow
    // alpha, and overlapping blocks never darken further.
    if (brush == ShadowBrush::Block && pixel[3] >= kShadowAlpha) return;
    pixel[0] = pixel[1] = pixel[2] = 0;
    pixel[3] = kShadowAlpha;
  };
  forEachShadowPoint(frame, [&](ShadowPoint p) {
    const int x = p.x - minX;
    const int y = p.y - minY;
    paint(x, y);
    if (brush == ShadowBrush::Block) {
      paint(x + 1, y);
      paint(x, y + 1);
      paint(x + 1, y + 1);
    }
  });
}

}  // namespace tavrin
