/*
 * Builds the demo's two kinds of spell effects: palette-indexed frames (a burst over the target
 * and a glow on the ground), and RGBA PNG pictures (a heal glow and a hit spark) with an
 * effect.txt each. burstFrame and glowFrame draw on a PixelCanvas with indexes into the two ramps
 * that effectPalette fills. demoEffectData then puts their frames into one sheet, with a palette
 * choice per frame and front and back frame lists that point into that sheet. Picture mixes
 * straight-alpha colour in doubles and turns it into PNG bytes. demoImageEffectFiles pairs those
 * bytes with the paths under assets/effects.
 */
#include "tests/support/demo/demo_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

namespace {

constexpr double kPi = std::numbers::pi;

// --- the spell burst (legacy frames) -------------------------------------------

// Palette entries of both effect palettes: a ramp of eight shades of the
// palette's own colour and a ramp of eight towards white.
constexpr int kRamp = 16;
// The ramp takes entries 16..23 and the hot ramp 24..31; every other entry stays black.
constexpr int kHot = 24;

constexpr int kBurstFrames = 8;
constexpr int kGlowFrames = 6;
// These are indexes into spec.palettes, in the order demoEffectData lists them.
constexpr int kArcanePalette = 0;
constexpr int kEmberPalette = 1;

PaletteColor lerp(PaletteColor a, PaletteColor b, double t) {
  auto mixByte = [t](std::uint8_t x, std::uint8_t y) {
    // t is clamped, so values outside 0..1 give the end colours; for example, mixing 0 and 255 at
    // 0.5 gives 127.5, which rounds to 128.
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
  };
  return {mixByte(a.r, b.r), mixByte(a.g, b.g), mixByte(a.b, b.b)};
}

PaletteSpec effectPalette(PaletteColor dark, PaletteColor bright) {
  PaletteSpec palette;
  palette.colors.assign(256, PaletteColor{0, 0, 0});
  for (int k = 0; k < 8; ++k) {
    // Dividing by 7 makes step 0 exactly dark and step 7 exactly bright, so entry 23 and entry 24
    // are the same colour.
    palette.colors[static_cast<std::size_t>(kRamp + k)] = lerp(dark, bright, k / 7.0);
    palette.colors[static_cast<std::size_t>(kHot + k)] = lerp(bright, PaletteColor{255, 255, 255}, k / 7.0);
  }
  return palette;
}

// The clamp keeps the result inside the chosen eight-entry ramp, whatever dither returns.
int shade(int ramp, double v, int x, int y) { return ramp + std::clamp(dither(v, x, y), 0, 7); }

// Burst frame t: a bright core that shrinks, a ring of sparks that widens
// and dims, and rays in the first frames. Centred 30 pixels above the
// anchor (the target's chest).
EpfFrameSpec burstFrame(int t) {
  // The paint and trim rectangles, -80..80 across and -110..50 down, cover the same 160 by 160
  // area.
  PixelCanvas c(160, 160, 80, 110);
  const double cx = 0;
  const double cy = -30;
  // The radius goes from 8 at t=0 to 57 at t=7, while fade drops from 1 to 0.125.
  const double radius = 8 + 7.0 * t;
  const double fade = 1.0 - t / static_cast<double>(kBurstFrames);

  // The ring: a band around the radius, brightest in its middle.
  c.paint(-80, -110, 80, 50, [&](int x, int y) {
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    // band is 1 on the radius and 0 three pixels to either side, so the ring is six pixels wide.
    const double band = 1.0 - std::abs(d - radius) / 3.0;
    if (band <= 0) return -1;
    return shade(kRamp, 7.0 * band * fade + 1.0, x, y);
  });
  // Sparks thrown ahead of the ring.
  for (int i = 0; i < 16; ++i) {
    // Each spark sits in its own sixteenth of the turn, moved by unit(i, 71); unit(i, 72) sets how
    // far it reaches.
    const double angle = 2 * kPi * (i + unit(i, 71)) / 16.0;
    const double reach = radius * (0.85 + 0.35 * unit(i, 72)) + 4;
    const int sx = static_cast<int>(std::lround(cx + std::cos(angle) * reach));
    const int sy = static_cast<int>(std::lround(cy + std::sin(angle) * reach));
    // The spark's shade dims with fade: 31 at t=0, and 27 at t=4 (7 times 0.5 truncates to 3).
    const int hot = kHot + std::clamp(static_cast<int>(7 * fade), 0, 7);
    c.set(sx, sy, hot);
    // In frames 0..5 each spark is a plus sign whose arms are one shade dimmer than its centre.
    if (t < 6) {
      c.set(sx + 1, sy, hot - 1);
      c.set(sx - 1, sy, hot - 1);
      c.set(sx, sy + 1, hot - 1);
      c.set(sx, sy - 1, hot - 1);
    }
  }
  // The core and the rays of the first frames.
  if (t < 4) {
    // The core's radius shrinks from 12 to 9, 6 and 3 over frames 0..3, and subtracting t from the
    // shade dims it further.
    const double core = 12.0 - 3.0 * t;
    c.fillEllipse(cx, cy, core, core, [&](int x, int y) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / core;
      return shade(kHot, 7.0 * (1.0 - d) + 1.0 - t, x, y);
    });
    for (int i = 0; i < 8; ++i) {
      const double angle = kPi / 8 + 2 * kPi * i / 8.0;
      const double inner = core + 2;
      // The rays run from just outside the core to 10 - 2t past the ring; at t=0 that is 14 to 18.
      // Their colour steps down from entry 23 to 20.
      const double outer = radius + 10 - 2 * t;
      c.line(static_cast<int>(std::lround(cx + std::cos(angle) * inner)),
             static_cast<int>(std::lround(cy + std::sin(angle) * inner)),
             static_cast<int>(std::lround(cx + std::cos(angle) * outer)),
             static_cast<int>(std::lround(cy + std::sin(angle) * outer)), kRamp + 7 - t);
    }
  }
  EpfFrameSpec frame;
  trimmedFrame(c, -80, -110, 80, 50, 0, frame);
  return frame;
}

// Ground glow frame t: a flat ellipse under the target, widening.
EpfFrameSpec glowFrame(int t) {
  PixelCanvas c(120, 40, 60, 20);
  // rx grows from 18 to 43 over the six frames, with ry at 0.38 of it; the ellipse is centred 6
  // pixels below the anchor.
  const double rx = 18 + 5.0 * t;
  const double ry = rx * 0.38;
  c.fillEllipse(0, 6, rx, ry, [&](int x, int y) {
    const double d = std::hypot((x + 0.5) / rx, (y + 0.5 - 6) / ry);
    return shade(kRamp, 8.0 * (1.0 - d) + 1.0, x, y);
  });
  EpfFrameSpec frame;
  trimmedFrame(c, -60, -20, 60, 20, 0, frame);
  return frame;
}

// --- the image effects (RGBA pictures) -------------------------------------------

struct Colour {
  double r = 0, g = 0, b = 0;
};

// A straight-alpha RGBA picture; put() draws "over" what is there.
class Picture {
 public:
  Picture(int width, int height)
      : width_(width), height_(height), rgba_(static_cast<std::size_t>(width * height) * 4, 0.0) {}

  void put(int x, int y, Colour c, double alpha) {
    // Draws that fall off the picture, or have zero or negative alpha, are ignored, and alpha is
    // capped at 1.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
    alpha = std::min(alpha, 1.0);
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    double* p = &rgba_[at * 4];
    // This is the "over" rule for straight alpha, so the colour is divided by the new alpha. For
    // example, colour 200 at alpha 0.5 on an empty pixel gives alpha 0.5 and colour 200. outA is
    // above zero because alpha is.
    const double outA = alpha + p[3] * (1 - alpha);
    const double colour[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) p[k] = (colour[k] * alpha + p[k] * p[3] * (1 - alpha)) / outA;
    p[3] = outA;
  }

  // A soft round light of radius r: full alpha at the centre, none at r.
  void glow(double cx, double cy, double r, Colour c, double alpha) {
    // The loops scan the circle's bounding box plus one pixel of margin, and alpha fades
    // quadratically towards the edge.
    for (int y = static_cast<int>(cy - r) - 1; y <= cy + r + 1; ++y) {
      for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
        if (d < 1) put(x, y, c, alpha * (1 - d) * (1 - d));
      }
    }
  }

  std::vector<std::uint8_t> png() const {
    std::vector<std::uint8_t> bytes(rgba_.size());
    // std::lround returns a long, so the clamp bounds are long as well.
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    for (std::size_t i = 0; i < rgba_.size(); i += 4) {
      const std::uint8_t alpha = byte(rgba_[i + 3] * 255.0);
      if (alpha == 0) continue;  // transparent pixels stay (0, 0, 0, 0)
      for (std::size_t k = 0; k < 3; ++k) bytes[i + k] = byte(rgba_[i + k]);
      bytes[i + 3] = alpha;
    }
    return encodePng(width_, height_, bytes);
  }

 private:
  int width_;
  int height_;
  std::vector<double> rgba_;
};

// The heal glow's pictures are 80 x 112, the anchor at (40, 96).
constexpr int kGlowWidth = 80;
constexpr int kGlowHeight = 112;
constexpr double kGlowAnchorX = 40;
constexpr double kGlowAnchorY = 96;
constexpr int kHealFrames = 8;

std::vector<std::uint8_t> healFront(int t) {
  Picture pic(kGlowWidth, kGlowHeight);
  const double phase = t / static_cast<double>(kHealFrames);
  // A faint column of light over the target.
  for (int y = 8; y < kGlowHeight - 10; ++y) {
    // up is 0 at the anchor row and grows towards the top, so the column is strongest near the
    // feet; rows below the anchor get slightly more.
    const double up = (kGlowAnchorY - y) / kGlowAnchorY;
    for (int x = 18; x < 62; ++x) {
      const double across = 1 - std::abs(x + 0.5 - kGlowAnchorX) / 22;
      // The last factor makes the column flicker between 0.8 and 1.0 once across the eight frames.
      pic.put(x, y, Colour{140, 255, 170}, 0.16 * across * across * (1 - up) * (0.8 + 0.2 * std::sin(2 * kPi * phase)));
    }
  }
  // Motes rising and fading, each on its own lane and in its own phase.
  for (int i = 0; i < 14; ++i) {
    const double lane = 14 + 52 * unit(i, 81);
    // The fmod wraps each mote's progress, so it rises 84 pixels from y=90 once per loop of eight
    // frames.
    const double p = std::fmod(unit(i, 82) + phase, 1.0);
    const double y = kGlowAnchorY - 6 - p * 84;
    const double x = lane + 3 * std::sin(2 * kPi * (p * 2 + unit(i, 83)));
    // sin(pi p) is 0 at both ends of the rise, so a mote fades in and out and the loop has no
    // visible jump.
    const double alpha = std::sin(kPi * p);
    pic.glow(x, y, 6, Colour{120, 255, 150}, 0.8 * alpha);
    pic.put(static_cast<int>(x), static_cast<int>(y), Colour{235, 255, 235}, alpha);
  }
  return pic.png();
}

std::vector<std::uint8_t> healBack(int t) {
  Picture pic(kGlowWidth, kGlowHeight);
  // pulse swings between 0.5 and 1.0, so rx swings between 18 and 32.
  const double pulse = 0.75 + 0.25 * std::sin(2 * kPi * t / kHealFrames);
  const double rx = 28 * pulse + 4;
  const double ry = rx * 0.36;
  for (int y = 70; y < kGlowHeight; ++y) {
    for (int x = 0; x < kGlowWidth; ++x) {
      const double d = std::hypot((x + 0.5 - kGlowAnchorX) / rx, (y + 0.5 - kGlowAnchorY) / ry);
      // The ring is brightest at 0.85 of the ellipse and fades to nothing at 0.3 either side; a
      // faint fill covers the inside.
      const double ring = 1 - std::abs(d - 0.85) / 0.3;
      if (ring > 0) pic.put(x, y, Colour{90, 230, 120}, 0.7 * ring);
      if (d < 0.85) pic.put(x, y, Colour{90, 230, 120}, 0.18 * (1 - d));
    }
  }
  return pic.png();
}

// The hit spark's pictures are 48 x 48, the star's centre in the middle.
constexpr int kSparkSize = 48;
constexpr int kSparkFrames = 5;

std::vector<std::uint8_t> hitSpark(int t) {
  Picture pic(kSparkSize, kSparkSize);
  const double c = kSparkSize / 2.0;
  // strength falls from 1 to 0.2. reach is 15 at t=0 and 22 at t=2, and then shrinks again.
  const double strength = 1.0 - t / static_cast<double>(kSparkFrames);
  const double reach = 8 + 14 * std::sin(kPi * (t + 1) / (kSparkFrames + 1));
  const Colour hot{255, 250, 225};
  const Colour warm{255, 190, 80};
  pic.glow(c, c, reach * 0.8, warm, 0.5 * strength);
  for (int i = 0; i < 8; ++i) {
    // The star turns 0.3 radians per frame. Even rays are full length and odd rays are 0.55 of it.
    const double angle = 2 * kPi * i / 8.0 + 0.3 * t;
    const double length = reach * (i % 2 == 0 ? 1.0 : 0.55);
    // Half-pixel steps leave no gaps along a ray, and the inner half of each ray uses the hot
    // colour.
    for (double s = 0; s < length; s += 0.5) {
      const double k = 1 - s / length;
      pic.put(static_cast<int>(c + std::cos(angle) * s), static_cast<int>(c + std::sin(angle) * s),
              k > 0.5 ? hot : warm, strength * k);
    }
  }
  // The white core's radius shrinks from 5 to 2.6 over the five frames.
  pic.glow(c, c, 5 - 0.6 * t, hot, strength);
  return pic.png();
}

std::string numbered(int k) {
  char name[16];
  // For example, 3 gives "03.png".
  std::snprintf(name, sizeof name, "%02d.png", k);
  return name;
}

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

EffectDataSpec demoEffectData() {
  EffectDataSpec spec;
  // The first palette runs violet to white for the burst, the second orange to white for the
  // ground glow.
  spec.palettes = {effectPalette({40, 16, 90}, {190, 120, 255}), effectPalette({90, 40, 8}, {255, 200, 80})};

  std::vector<EpfFrameSpec> sheet;
  EffectListSpec front;
  for (int t = 0; t < kBurstFrames; ++t) {
    // A frame's index is the sheet's size before its push, so the burst is frames 0..7 and the
    // glow is frames 8..13.
    front.frames.push_back({static_cast<std::uint32_t>(sheet.size()), 60});
    sheet.push_back(burstFrame(t));
    spec.framePalettes.push_back(kArcanePalette);
  }
  // A short pause with nothing shown ends the burst.
  front.frames.push_back({0x80000000u, 120});
  EffectListSpec back;
  for (int t = 0; t < kGlowFrames; ++t) {
    // The third value rises from 0.35 to 0.85 over the six glow frames.
    back.frames.push_back({static_cast<std::uint32_t>(sheet.size()), 80, 0.35f + 0.1f * static_cast<float>(t)});
    sheet.push_back(glowFrame(t));
    spec.framePalettes.push_back(kEmberPalette);
  }
  spec.effects = {{front, back, std::nullopt}};
  // framePalettes runs alongside the single sheet, one entry per frame.
  spec.sheets = {sheet};
  return spec;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoImageEffectFiles() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  const std::string heal = "assets/effects/" + std::to_string(kHealGlowEffect) + "/";
  files.push_back({heal + "effect.txt", text("# Heal glow: green motes rising over a soft ring.\n"
                                             "delay 90\n"
                                             "tavrinX -40  # the pictures are 80 x 112, the anchor at (40, 96)\n"
                                             "tavrinY -96\n"
                                             "loop 1\n")});
  // The heal effect keeps eight front and eight back pictures, 00.png to 07.png, in their own
  // subfolders.
  for (int t = 0; t < kHealFrames; ++t) files.push_back({heal + "front/" + numbered(t), healFront(t)});
  for (int t = 0; t < kHealFrames; ++t) files.push_back({heal + "back/" + numbered(t), healBack(t)});

  const std::string spark = "assets/effects/" + std::to_string(kHitSparkEffect) + "/";
  // tavrinX -24 centres the 48-pixel picture; tavrinY -54 puts the star's centre 30 pixels above
  // the anchor, the same height as the burst's core.
  files.push_back({spark + "effect.txt", text("# Hit spark: a white-hot star at chest height.\n"
                                              "delay 50\n"
                                              "tavrinX -24\n"
                                              "tavrinY -54\n")});
  for (int t = 0; t < kSparkFrames; ++t) files.push_back({spark + numbered(t), hitSpark(t)});
  return files;
}

}  // namespace tavrin::test::demo
