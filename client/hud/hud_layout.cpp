/*
 * Maps the HUD art onto the 1280x720 canvas and builds the HUD's menu, gauge, label and timer
 * layouts. The left art columns scale by 1048/809 across and every art y by 720/768. The right
 * column (art 809..1023) maps onto canvas 1048..1279 through hudColumnX and hudColumnEnd, which
 * hudColumnRect and the info labels use. Gauge values become fractions, then widths of at most 136
 * pixels, then rectangles growing leftwards from x 1261. The timer is advanced once a frame by
 * advanceHudTimer and shown by formatTimerText.
 */
#include "client/hud/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/hud/side_panel.h"

namespace tavrin {

int hudArtX(int artX) { return artX * 1048 / 809; }
int hudArtY(int artY) { return artY * 720 / 768; }
// 187688 is 809 * 232, so art x 809 maps to 1048; hudColumnEnd(x) equals hudColumnX(x + 1), and
// art 1023 ends at 1048 + 49880 / 215 = 1280.
int hudColumnX(int artX) { return 1048 + (artX * 232 - 187688) / 215; }
int hudColumnEnd(int artX1) { return 1048 + (artX1 * 232 - 187456) / 215; }

SDL_Rect hudColumnRect(int artX0, int artX1, int artY0, int artY1) {
  const int x = hudColumnX(artX0);
  const int y = hudArtY(artY0);
  // The art rectangle is inclusive, so the bottom edge is the canvas y of the art row after artY1.
  return SDL_Rect{x, y, hudColumnEnd(artX1) - x, hudArtY(artY1 + 1) - y};
}

PopupMenuLayout layoutPopupMenu(const SDL_Rect& anchor, int labelWidth, int rowHeight, int boundWidth,
                                int boundHeight) {
  PopupMenuLayout out;
  // A degenerate anchor or row height gives the default, empty layout.
  if (anchor.w <= 0 || anchor.h <= 0 || rowHeight <= 0) return out;
  const int padding = std::max(5, anchor.w / 8);
  const int gap = std::max(3, rowHeight / 5);
  const int boxW = std::max(anchor.w, labelWidth + 2 * padding);
  const int boxH = kHudMenuRows * rowHeight + 2 * gap;
  // The box's right edge lines up with the anchor's, 2 pixels above it. The max(0, ...) keeps
  // std::clamp's range valid when the box is larger than the bounds, pinning it at 0. Anchor
  // {1200, 650, 40, 30}, label 80, rows 20, bounds 1280x720: padding 5, gap 4, box 90x128 at
  // (1150, 520).
  const int boxX = std::clamp(anchor.x + anchor.w - boxW, 0, std::max(0, boundWidth - boxW));
  const int boxY = std::clamp(anchor.y - boxH - 2, 0, std::max(0, boundHeight - boxH));
  out.box = SDL_Rect{boxX, boxY, boxW, boxH};
  for (int i = 0; i < kHudMenuRows; ++i) {
    // Each row is inset 2 pixels on both sides and starts below the top gap.
    out.rows[static_cast<std::size_t>(i)] = SDL_Rect{boxX + 2, boxY + gap + i * rowHeight, boxW - 4, rowHeight};
  }
  out.padding = padding;
  return out;
}

std::optional<double> gaugeFraction(std::uint32_t value, std::uint32_t maximum) {
  // A value above the maximum gives a fraction above 1, which hudGaugeWidth clamps.
  if (maximum == 0) return std::nullopt;
  return static_cast<double>(value) / static_cast<double>(maximum);
}

double experienceFraction(int percent) { return std::clamp(percent, 0, 100) / 100.0; }

int hudGaugeWidth(double fraction) {
  // std::clamp would pass a NaN through to the integer cast, so it is handled first.
  if (std::isnan(fraction)) return 0;
  // Rounds half up: 0.5 gives 68 pixels, 1.0 gives 136.
  return static_cast<int>(std::trunc(std::clamp(fraction, 0.0, 1.0) * 136.0 + 0.5));
}

SDL_Rect hudGaugeRect(int artY, double fraction) {
  const int d = hudGaugeWidth(fraction);
  // Widths of 0 or 1 are not drawn and give an empty rectangle at the right edge.
  if (d < 2) return SDL_Rect{1261, hudArtY(artY), 0, 0};
  const int y = hudArtY(artY);
  return SDL_Rect{1261 - d, y, d, hudArtY(artY + 16) - y};
}

const std::array<HudBarLabelSpec, 6>& hudBarLabelSpecs() {
  // Art y, art height, right end, left limit; tile x and y share one row, x ending at 1190 and y
  // at 1254.
  static const std::array<HudBarLabelSpec, 6> specs{{
      {659, 16, 1254, 1126},  // vita
      {678, 16, 1254, 1126},  // mana
      {697, 16, 1254, 1126},  // gold
      {716, 16, 1254, 1126},  // experience
      {736, 15, 1190, 1147},  // tile x
      {736, 15, 1254, 1211},  // tile y
  }};
  return specs;
}

// Text too wide starts at leftLimit and runs past rightEnd: width 200 gives max(1126, 1054) =
// 1126.
int hudBarLabelX(const HudBarLabelSpec& spec, int width) { return std::max(spec.leftLimit, spec.rightEnd - width); }

const std::array<SDL_Rect, 4>& hudInfoLabelRects() {
  // Built once on the first call from the column mapping.
  static const std::array<SDL_Rect, 4> rects{{
      hudColumnRect(827, 942, 16, 34),
      hudColumnRect(946, 996, 16, 34),
      hudColumnRect(826, 928, 39, 57),
      hudColumnRect(932, 996, 39, 57),
  }};
  return rects;
}

std::string formatTileCoordinate(int tile) {
  char buf[8];
  // The clamp keeps three digits, so the 8-byte buffer always fits: 7 gives "007", -5 gives "000".
  std::snprintf(buf, sizeof buf, "%03d", std::clamp(tile, 0, 999));
  return buf;
}

std::string fitHudLabel(const std::string& text, int room, const WidthMeasurer& measure) {
  // The lambda adapts the measurer to the std::optional<int> form fitPanelLine takes.
  return fitPanelLine(text, room, [&measure](const std::string& s) -> std::optional<int> { return measure(s); });
}

std::string formatTimerText(int mode, std::uint32_t targetSeconds, double elapsed) {
  // A non-finite elapsed time counts as 0; fractions of a second are dropped.
  const long long passed = std::isfinite(elapsed) ? static_cast<long long>(std::trunc(elapsed)) : 0;
  // The countdown stops at 0. Mode 2, target 90, elapsed 30.7 gives 60 s, "01:00"; mode 1, elapsed
  // 3725 gives "01:02:05".
  const long long s = mode == 1 ? std::max(0LL, passed) : std::max(0LL, static_cast<long long>(targetSeconds) - passed);
  const long long hours = s / 3600;
  const long long minutes = s / 60 - hours * 60;
  const long long seconds = s % 60;
  char buf[48];
  if (mode == 1 || hours != 0) {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, seconds);
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
  }
  return buf;
}

void advanceHudTimer(int& mode, std::uint32_t targetSeconds, double& clock, double dt) {
  if (mode == 0) return;
  // A NaN step counts as 0 and a step is clamped to 0..0.25, so one long frame advances the clock
  // at most a quarter second.
  clock += std::clamp(std::isnan(dt) ? 0.0 : dt, 0.0, 0.25);
  // Both counting modes stop here; a target of 0 ends the timer on its first advance.
  if (clock >= static_cast<double>(targetSeconds)) mode = 0;
}

}  // namespace tavrin
