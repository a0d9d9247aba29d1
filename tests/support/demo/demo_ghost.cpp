#include "tests/support/demo/demo_ghost.h"

#include <algorithm>
#include <cmath>

#include "tests/support/demo/demo_ui_art.h"

namespace tavrin::test::demo {
namespace {

constexpr double kCentreX = (kGhostWidth - 1) / 2.0;
constexpr double kHeadY = 17.0;
constexpr double kHeadRadius = 15.0;
constexpr int kTailTop = 56;

void put(std::vector<std::uint8_t>& rgba, int x, int y, int r, int g, int b, int a) {
  const std::size_t at = (static_cast<std::size_t>(y) * kGhostWidth + static_cast<std::size_t>(x)) * 4;
  rgba[at] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
  rgba[at + 1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
  rgba[at + 2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
  rgba[at + 3] = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
}

// Half the body's width at row y: the head's circle, then a robe widening
// a little, then a tail narrowing to a point with a wave along its edge.
double halfWidth(int y) {
  if (y < kHeadY) {
    const double dy = kHeadY - y;
    return dy >= kHeadRadius ? -1.0 : std::sqrt(kHeadRadius * kHeadRadius - dy * dy);
  }
  if (y < kTailTop) return kHeadRadius + (y - kHeadY) * 0.12;
  const double t = static_cast<double>(y - kTailTop) / (kGhostHeight - kTailTop);
  return (kHeadRadius + (kTailTop - kHeadY) * 0.12) * (1.0 - t) + 2.0 * std::sin(y * 0.55);
}

}  // namespace

std::vector<std::uint8_t> ghostPixels() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kGhostWidth) * kGhostHeight * 4, 0);
  for (int y = 0; y < kGhostHeight; ++y) {
    const double half = halfWidth(y);
    if (half <= 0.0) continue;
    // The tail fades out; the wave moves the tail's middle side to side.
    const double sway = y >= kTailTop ? 3.0 * std::sin((y - kTailTop) * 0.3) : 0.0;
    const int fade = y >= kTailTop ? (kGhostHeight - y) * 200 / (kGhostHeight - kTailTop) : 200;
    for (int x = 0; x < kGhostWidth; ++x) {
      const double dx = std::abs(x - kCentreX - sway);
      if (dx > half) continue;
      const bool edge = dx > half - 1.2;
      const int shade = static_cast<int>(30.0 * dx / std::max(half, 1.0));
      if (edge) {
        put(rgba, x, y, 150, 170, 215, std::min(fade + 40, 240));
      } else {
        put(rgba, x, y, 235 - shade, 242 - shade, 255, fade);
      }
    }
  }
  // Two dark, hollow eyes and a small round mouth.
  for (int side : {-1, 1}) {
    const int ex = static_cast<int>(kCentreX) + side * 5 + (side > 0 ? 1 : 0);
    for (int dy = 0; dy < 5; ++dy) {
      for (int dx = 0; dx < 3; ++dx) put(rgba, ex - 1 + dx, 14 + dy, 30, 35, 70, 235);
    }
  }
  for (int dy = 0; dy < 3; ++dy) {
    for (int dx = 0; dx < 4; ++dx) put(rgba, static_cast<int>(kCentreX) - 1 + dx, 24 + dy, 50, 55, 95, 220);
  }
  return rgba;
}

std::vector<std::uint8_t> ghostPicture() { return encodePng(kGhostWidth, kGhostHeight, ghostPixels()); }

}  // namespace tavrin::test::demo
