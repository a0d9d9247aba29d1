#include "tests/support/demo/demo_cutscene.h"

#include <algorithm>
#include <cmath>

#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {
namespace {

constexpr int W = kCutsceneStillWidth;
constexpr int H = kCutsceneStillHeight;

struct Rgb {
  int r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t)};
}

// A still, drawn in scene rows: row `top` of the scene is the still's first
// row, and the still keeps H rows from there.
class Still {
 public:
  explicit Still(int top = 0) : top_(top), rgba_(static_cast<std::size_t>(W) * H * 4, 255) {}

  // The scene row below the still's last one.
  int bottom() const { return top_ + H; }

  void set(int x, int y, Rgb c) {
    y -= top_;
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    const std::size_t at = (static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4;
    rgba_[at] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
    rgba_[at + 1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
    rgba_[at + 2] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
  }
  void rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y, c);
  }
  void disc(double cx, double cy, double r, Rgb c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) set(x, y, c);
  }
  // A roof or a fir: an upright triangle from its apex down to its base.
  void peak(int apexX, int apexY, int baseY, int halfBase, Rgb c) {
    for (int y = apexY; y < baseY; ++y) {
      const int half = halfBase * (y - apexY) / std::max(baseY - apexY, 1);
      for (int x = apexX - half; x <= apexX + half; ++x) set(x, y, c);
    }
  }
  void sky(int bottom, Rgb top, Rgb horizon) {
    for (int y = 0; y < bottom; ++y) rect(0, y, W, y + 1, mix(top, horizon, static_cast<double>(y) / bottom));
  }
  // A small house: wall, roof, door and a lit window.
  void house(int x, int baseY, int w, Rgb wall, Rgb roof, Rgb window) {
    const int h = w * 3 / 4;
    rect(x, baseY - h, x + w, baseY, wall);
    peak(x + w / 2, baseY - h - w / 2, baseY - h, w / 2 + 4, roof);
    rect(x + w / 2 - w / 8, baseY - h / 2, x + w / 2 + w / 8, baseY, {70, 45, 30});
    rect(x + w / 8, baseY - h * 3 / 4, x + w / 8 + w / 5, baseY - h * 3 / 4 + w / 5, window);
  }
  std::vector<std::uint8_t> pixels() const { return rgba_; }

 private:
  int top_;
  std::vector<std::uint8_t> rgba_;
};

// The village at dawn: an orange sky over green hills, the sun rising
// behind them and four houses with lit windows.
Still dawn() {
  Still s(60);
  s.sky(250, {40, 60, 130}, {250, 170, 90});
  s.disc(455, 238, 42, {255, 220, 120});
  s.disc(455, 238, 30, {255, 245, 190});
  for (int x = 0; x < W; ++x) {
    const int ridge = 235 + static_cast<int>(18.0 * std::sin(x / 70.0) + 8.0 * std::sin(x / 23.0 + 1.0));
    for (int y = ridge; y < s.bottom(); ++y) {
      const double shade = (y - ridge) / 140.0 + unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 31) * 0.08;
      s.set(x, y, mix({70, 130, 60}, {30, 70, 35}, shade));
    }
  }
  s.house(90, 300, 70, {150, 110, 80}, {150, 50, 40}, {255, 220, 110});
  s.house(200, 290, 60, {170, 130, 90}, {120, 60, 50}, {255, 210, 100});
  s.house(380, 305, 80, {140, 100, 75}, {160, 60, 45}, {255, 225, 120});
  s.house(510, 295, 55, {160, 120, 85}, {110, 50, 45}, {255, 215, 105});
  return s;
}

// A house on the square: its timbered front, door and windows over the
// cobbles.
Still square() {
  Still s;
  s.sky(150, {110, 170, 230}, {200, 225, 245});
  for (int y = 150; y < s.bottom(); ++y)
    for (int x = 0; x < W; ++x) {
      const int row = (y - 150) / 12;
      const bool joint = (y - 150) % 12 == 0 || (x + (row % 2) * 14) % 28 == 0;
      const int grain = static_cast<int>(unit(static_cast<std::uint32_t>(x / 4), static_cast<std::uint32_t>(y / 4), 37) * 24);
      s.set(x, y, joint ? Rgb{95, 95, 100} : Rgb{140 + grain, 138 + grain, 135 + grain});
    }
  s.rect(150, 70, 490, 250, {225, 205, 165});
  for (int x : {150, 260, 380, 484}) s.rect(x, 70, x + 6, 250, {100, 65, 40});
  s.rect(150, 152, 490, 158, {100, 65, 40});
  s.peak(320, 6, 72, 200, {150, 55, 40});
  s.rect(290, 172, 350, 250, {110, 70, 40});
  s.disc(340, 214, 3, {220, 190, 80});
  for (int x : {185, 410}) {
    s.rect(x, 92, x + 50, 140, {120, 170, 210});
    s.rect(x + 23, 92, x + 27, 140, {100, 65, 40});
    s.rect(x, 114, x + 50, 118, {100, 65, 40});
  }
  return s;
}

// The lake at dusk: a violet sky, the moon and its light on the water
// between dark firs.
Still lake() {
  Still s(40);
  s.sky(190, {60, 40, 100}, {230, 130, 140});
  s.disc(470, 80, 26, {245, 240, 215});
  for (int y = 190; y < s.bottom(); ++y) {
    const Rgb water = mix({70, 70, 130}, {20, 30, 70}, (y - 190) / static_cast<double>(s.bottom() - 190));
    for (int x = 0; x < W; ++x) {
      const double glint = std::sin(x * 0.21 + y * 1.7) + std::sin(y * 0.9);
      const bool moonPath = std::abs(x - 470) < 12 + (y - 190) / 3 && glint > 0.6;
      s.set(x, y, moonPath ? Rgb{230, 220, 190} : water);
    }
  }
  for (int i = 0; i < 9; ++i) {
    const int x = i < 5 ? 20 + i * 40 : 470 + (i - 5) * 45;
    const int top = 60 + static_cast<int>(hash32(static_cast<std::uint32_t>(i), 41) % 60);
    s.peak(x, top, 215, 26, {20, 45, 35});
    s.rect(x - 3, 210, x + 4, 222, {40, 30, 25});
  }
  return s;
}

}  // namespace

std::vector<std::uint8_t> demoCutsceneStill(int n) {
  switch (n) {
    case 0: return dawn().pixels();
    case 1: return square().pixels();
    default: return lake().pixels();
  }
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoCutsceneFiles() {
  const std::string folder = "assets/cutscenes/1/";
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  for (int n = 0; n < 3; ++n) {
    files.emplace_back(folder + "0" + std::to_string(n + 1) + ".png", encodePng(W, H, demoCutsceneStill(n)));
  }
  // The stills are wider than the screen (640 x 272 fits the full-size box
  // at 1280 x 544), so each shot shows letterbox bars. Each scale leaves
  // the picture wider than the box by more than its drift (and the jolt at
  // a cut), so no edge is ever uncovered, and each shot starts at least as
  // tall as the last one ended, so the bars only ever open to the picture.
  const std::string script =
      "# Morning in the village: three stills, each with a slow push-in.\n"
      "leadIn 0.4\n"
      "fadeIn 1.0\n"
      "skipAfter 1.5\n"
      "flashColor 255 230 180\n"
      "# shot duration zoom scale pan flash shake\n"
      "shot 3.0 0.05 1.06 60 0 0\n"
      "shot 2.8 0.04 1.12 -40 0.8 0\n"
      "shot 3.2 0.06 1.17 0 1 0\n";
  files.emplace_back(folder + "scene.txt", std::vector<std::uint8_t>(script.begin(), script.end()));
  return files;
}

}  // namespace tavrin::test::demo
