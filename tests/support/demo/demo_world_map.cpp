/*
 * Draws the world map picture pixel by pixel into palette indices and pairs it with a palette of
 * seven four-shade ramps; it also draws two round destination symbols with their own small
 * palette, and returns each result as named archive entries. drawPicture builds the picture in
 * layers: meadow, sea and shore, lake, forests, hills, then the frame. Each later layer overwrites
 * an earlier one at the same pixel, and the road and compass rose go on top afterwards. Shading
 * comes from the hashed noise of unit and the ordered dithering of dither, so the picture is built
 * without any stored image data.
 */
#include "tests/support/demo/demo_world_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

// Palette ramps of the picture: four shades each.
enum Ramp { kParchment = 0, kGrass = 4, kForest = 8, kWater = 12, kHill = 16, kRoad = 20, kInk = 24 };

PaletteSpec pictureColours() {
  PaletteSpec p;
  p.colors.resize(256);
  // Each ramp fills four consecutive indices from first, interpolating linearly from dark at k = 0
  // to light at k = 3; the grass red channel, for example, runs 132, 147, 161, 176.
  const auto ramp = [&p](int first, PaletteColor dark, PaletteColor light) {
    for (int k = 0; k < 4; ++k) {
      const double t = k / 3.0;
      p.colors[static_cast<std::size_t>(first + k)] = {
          static_cast<std::uint8_t>(std::lround(dark.r + (light.r - dark.r) * t)),
          static_cast<std::uint8_t>(std::lround(dark.g + (light.g - dark.g) * t)),
          static_cast<std::uint8_t>(std::lround(dark.b + (light.b - dark.b) * t))};
    }
  };
  // The seven ramps take indices 0 to 27; the remaining entries of the 256 stay as resize left
  // them.
  ramp(kParchment, {196, 172, 124}, {236, 220, 176});
  ramp(kGrass, {132, 160, 92}, {176, 196, 120});
  ramp(kForest, {52, 92, 52}, {92, 132, 72});
  ramp(kWater, {52, 96, 152}, {112, 160, 204});
  ramp(kHill, {140, 116, 84}, {184, 160, 120});
  ramp(kRoad, {120, 84, 52}, {150, 110, 70});
  ramp(kInk, {40, 30, 24}, {90, 70, 56});
  return p;
}

// Row-major index buffer covering the whole world map, every pixel starting at index 0. set drops
// writes outside the picture, while at expects coordinates inside it.
struct Picture {
  int w = kDemoWorldMapWidth;
  int h = kDemoWorldMapHeight;
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), 0);
  void set(int x, int y, int index) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(index);
  }
  int at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
};

// A shade 0..3 of a ramp from a brightness in [0, 1], dithered.
int shade(int ramp, double v, int x, int y) { return ramp + std::clamp(dither(v * 3.0, x, y), 0, 3); }

// A wobbly blob: distance to (cx, cy) scaled by the radii, with a ragged
// edge; below 1 inside.
double blobDistance(int x, int y, double cx, double cy, double rx, double ry, std::uint32_t seed) {
  // Dividing by the radii makes the plain distance exactly 1 on the ellipse edge. The wobble, at
  // most 0.19, is subtracted so the edge bulges in and out with the angle in five- and eleven-lobe
  // patterns, shifted by seed.
  const double dx = (x - cx) / rx;
  const double dy = (y - cy) / ry;
  const double angle = std::atan2(dy, dx);
  const double wobble = 0.12 * std::sin(angle * 5.0 + seed) + 0.07 * std::sin(angle * 11.0 + seed * 3.0);
  return std::sqrt(dx * dx + dy * dy) - wobble;
}

// Walks steps + 1 evenly spaced points, one per pixel of the longer axis, and lifts each by up to
// 40 pixels at the middle (sine of t times pi). The road bows toward smaller y while both ends
// stay on their points.
void drawRoad(Picture& pic, int x0, int y0, int x1, int y1) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // A gentle bend, dashed.
    const double x = x0 + (x1 - x0) * t;
    const double y = y0 + (y1 - y0) * t - std::sin(t * 3.14159) * 40.0;
    // Points come in groups of six that alternate drawn and skipped (0 to 5 drawn, 6 to 11
    // skipped, and so on); each drawn point is a 2 x 2 block in the second ramp shade.
    if ((i / 6) % 2 == 1) continue;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) pic.set(static_cast<int>(x) + dx, static_cast<int>(y) + dy, kRoad + 1);
  }
}

Picture drawPicture() {
  Picture pic;
  for (int y = 0; y < pic.h; ++y) {
    for (int x = 0; x < pic.w; ++x) {
      // The land: meadow, with the sea along the east edge.
      const double coast = 600.0 + 40.0 * std::sin(y / 37.0) + 18.0 * std::sin(y / 11.0);
      // Noise is sampled on a 9-pixel grid, so the meadow brightness changes in 9 x 9 blocks that
      // dither then blends.
      int index = shade(kGrass, 0.35 + 0.4 * unit(x / 9, y / 9, 3101), x, y);
      // The coast wanders around x = 600 by up to 58 pixels. East of it is sea, and an 8-pixel
      // band just west of it is parchment shore.
      if (x > coast) {
        index = shade(kWater, 0.2 + 0.5 * unit(x / 14, y / 5, 3102), x, y);
      } else if (x > coast - 8) {
        index = shade(kParchment, 0.8, x, y);
      }
      // The lake by the village.
      if (blobDistance(x, y, 170.0, 300.0, 80.0, 55.0, 1) < 1.0) {
        index = shade(kWater, 0.45 + 0.4 * unit(x / 12, y / 4, 3103), x, y);
      }
      // Forests in the north and west, hills in the south.
      if (blobDistance(x, y, 120.0, 90.0, 150.0, 70.0, 2) < 1.0 ||
          blobDistance(x, y, 420.0, 60.0, 110.0, 50.0, 4) < 1.0 ||
          blobDistance(x, y, 40.0, 380.0, 70.0, 110.0, 5) < 1.0) {
        index = shade(kForest, 0.2 + 0.7 * unit(x / 5, y / 5, 3104), x, y);
      }
      // Hills are tested after forests, so they win wherever the blobs overlap; their shade
      // follows diagonal stripes from the sine of x + 2y.
      if (blobDistance(x, y, 420.0, 390.0, 120.0, 55.0, 6) < 1.0) {
        index = shade(kHill, 0.3 + 0.5 * std::abs(std::sin((x + 2 * y) / 18.0)), x, y);
      }
      // A parchment frame.
      const int edge = std::min({x, y, pic.w - 1 - x, pic.h - 1 - y});
      // edge is the distance to the nearest border. The outer ten pixels fade from the darkest
      // parchment at the border toward lighter inward, and the rings at distances 10 and 13 are
      // ink, all overwriting the land chosen above.
      if (edge < 10) index = shade(kParchment, edge / 10.0, x, y);
      if (edge == 10 || edge == 13) index = kInk + 1;
      pic.set(x, y, index);
    }
  }
  // Drawn after the land pass, so the road lies over whatever terrain it crosses.
  drawRoad(pic, kDemoVillageX, kDemoVillageY, kDemoHarbourX, kDemoHarbourY);
  // A compass rose in the south-east corner.
  const int cx = 650;
  const int cy = 420;
  // At each step r along both arms, a cross-section is drawn whose half-width (24 - |r|) / 6
  // shrinks from 4 at the centre to 0 from |r| = 19 outward. This gives a four-pointed star 49
  // pixels across.
  for (int r = -24; r <= 24; ++r) {
    pic.set(cx + r, cy, kInk);
    pic.set(cx, cy + r, kInk);
    const int spread = (24 - std::abs(r)) / 6;
    for (int s = -spread; s <= spread; ++s) {
      pic.set(cx + s, cy + r, kInk + 2);
      pic.set(cx + r, cy + s, kInk + 2);
    }
  }
  return pic;
}

// A round symbol of `size` pixels: an outline, a body and a light spot.
EpfFrameSpec symbolFrame(int size, int body, int spot) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(size * size), 0);
  std::vector<bool> drawn(indices.size(), false);
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      // Pixels farther than size / 2 from the centre stay undrawn and are excluded by the stencil.
      // A ring 1.6 pixels wide just inside that edge gets index 1.
      if (d > size / 2.0) continue;
      const std::size_t i = static_cast<std::size_t>(y * size + x);
      drawn[i] = true;
      // The spot is a disc of radius 2.2 centred two pixels up and left of the middle; for size 13
      // the centre is 6, so the spot sits around (4, 4).
      indices[i] = static_cast<std::uint8_t>(d > size / 2.0 - 1.6 ? 1 : (std::hypot(x - c + 2, y - c + 2) < 2.2 ? spot : body));
    }
  }
  return epfFrame(0, 0, size, size, indices, encodeStencil(size, size, drawn));
}

}  // namespace

// The picture becomes a single frame at (0, 0) covering all of it, with entry names built from
// kDemoWorldMapName.
std::vector<DatFileEntry> demoWorldMapEntries() {
  const Picture pic = drawPicture();
  const std::string name = kDemoWorldMapName;
  return {
      {name + ".epf", makeEpfSprite({epfFrame(0, 0, pic.w, pic.h, pic.px)})},
      {name + ".pal", makePaletteFile(pictureColours())},
  };
}

// Only indices 1 to 5 are set. Frame 0 is a 13-pixel gold symbol with its light, frame 1 a
// 17-pixel red one with its own light, and both use index 1 as the outline.
std::vector<DatFileEntry> demoWorldMapSymbolEntries() {
  PaletteSpec p;
  p.colors.resize(256);
  p.colors[1] = {36, 24, 16};     // outline
  p.colors[2] = {214, 160, 48};   // gold
  p.colors[3] = {250, 236, 170};  // its light
  p.colors[4] = {232, 72, 56};    // red, highlighted
  p.colors[5] = {255, 200, 180};
  return {
      {"WMSYMBOL.epf", makeEpfSprite({symbolFrame(13, 2, 3), symbolFrame(17, 4, 5)})},
      {"SORVAT.PAL", makePaletteFile(p)},
  };
}

}  // namespace tavrin::test::demo
