/*
 * Draws the pieces that window plates are built from into palette-indexed canvases, and builds the
 * one palette they share. The texture painters (wood, parchment, board, groove, niche) fill a
 * rectangle through a per-pixel callback that picks a shade of a ramp with shadeOf. The shade is
 * driven by sine grain and by the smooth value noise below. The edge helpers then lay one-pixel
 * bevels over the result. woodFrame builds a whole plate in a fixed order where each piece
 * overwrites the last, and toFrame flattens the finished canvas row by row into a sprite frame at
 * origin (0, 0).
 */
#include "tests/support/demo/demo_window_kit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/demo_pixel_font.h"

namespace tavrin::test::demo::plate {
namespace {

// Smooth value noise in [0, 1) over cells of `cell` pixels.
double smooth(int x, int y, double cell, int seed) {
  // The pixel is split into a cell index and a fraction inside that cell. For example, x = 50 with
  // cell 23 gives fx ≈ 2.17, ix = 2 and tx ≈ 0.17.
  const double fx = x / cell;
  const double fy = y / cell;
  const int ix = static_cast<int>(std::floor(fx));
  const int iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix;
  const double ty = fy - iy;
  const auto at = [seed](int i, int j) {
    return unit(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(seed), 77);
  };
  // The smoothstep 3t² − 2t³ flattens the slope at the cell corners, so the cells join without
  // creases. For example, tx = 0.5 gives 0.5, and tx = 0.17 gives about 0.077.
  const double sx = tx * tx * (3 - 2 * tx);
  const double sy = ty * ty * (3 - 2 * ty);
  // This is a bilinear blend of the four corner values, so the result always lies between the
  // smallest and largest of them.
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

}  // namespace

PaletteSpec platePalette() {
  PaletteSpec p;
  // Index 0 and every index past kIronLight keep the value-initialised colour that resize gives
  // them.
  p.colors.resize(256);
  // Each ramp is given its base index, its darkest colour and its lightest colour. The header
  // reserves eight slots per ramp: 2..9, 10..17 and 18..25.
  figureRamp(p.colors, kWood, {46, 26, 12}, {186, 130, 72});
  figureRamp(p.colors, kParchment, {158, 124, 80}, {250, 240, 212});
  figureRamp(p.colors, kBoard, {22, 16, 12}, {92, 70, 50});
  p.colors[kOutline] = {32, 18, 8};
  p.colors[kGoldDark] = {140, 98, 34};
  p.colors[kGold] = {214, 170, 76};
  p.colors[kGoldLight] = {252, 226, 150};
  p.colors[kInk] = {52, 32, 14};
  p.colors[kWax] = {140, 30, 24};
  p.colors[kWaxLight] = {200, 76, 56};
  p.colors[kCream] = {252, 242, 214};
  p.colors[kIron] = {88, 80, 72};
  p.colors[kIronLight] = {176, 168, 152};
  return p;
}

EpfFrameSpec toFrame(const PixelCanvas& c) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width() * c.height()));
  for (int y = 0; y < c.height(); ++y) {
    // The indices are stored row-major, with pixel (x, y) at y * width + x.
    for (int x = 0; x < c.width(); ++x) indices[static_cast<std::size_t>(y * c.width() + x)] = c.at(x, y);
  }
  return epfFrame(0, 0, c.width(), c.height(), std::move(indices));
}

void wood(PixelCanvas& c, int x, int y, int w, int h, double bright, int seed) {
  c.paint(x, y, x + w, y + h, [=](int px, int py) {
    // Planks 18 pixels high, each with its own grain phase; a dark seam
    // between planks.
    const int plank = (py + 64) / 18;
    // Seams fall on every eighteenth row. For example, py = 8 gives 72 % 18 == 0, which is a seam,
    // and the rows after it belong to plank 4.
    if ((py + 64) % 18 == 0) return kWood + 1;
    // The phase lies between 0 and about 2π and is fixed per plank and seed, so the grain of
    // neighbouring planks does not line up.
    const double phase = unit(static_cast<std::uint32_t>(plank), static_cast<std::uint32_t>(seed), 5) * 6.28;
    const double grain = std::sin(py * 0.9 + 2.6 * std::sin(px * 0.021 + phase) + phase);
    const double knots = smooth(px, py, 23, seed + plank) - 0.5;
    // The grain adds up to ±0.8 and the knots up to ±0.7 around `bright`.
    return shadeOf(kWood, bright + 0.8 * grain + 1.4 * knots, px, py);
  });
}

void parchment(PixelCanvas& c, int x, int y, int w, int h, double bright, int seed) {
  c.paint(x, y, x + w, y + h, [=](int px, int py) {
    const double mottle = smooth(px, py, 31, seed) - 0.5 + 0.5 * (smooth(px, py, 9, seed + 1) - 0.5);
    // Darker towards the edges of the sheet.
    const double edge = std::min({px - x, x + w - 1 - px, py - y, y + h - 1 - py});
    // edge is the distance to the nearest side of the rectangle. An edge of 0 darkens by 1.32, an
    // edge of 5 by 0.22, and an edge of 6 or more not at all.
    const double burn = edge < 6 ? (6 - edge) * 0.22 : 0;
    return shadeOf(kParchment, bright + 1.6 * mottle - burn, px, py);
  });
}

void board(PixelCanvas& c, int x, int y, int w, int h, double bright, int seed) {
  c.paint(x, y, x + w, y + h, [=](int px, int py) {
    const double grain = std::sin(py * 0.7 + 1.8 * std::sin(px * 0.017 + seed));
    return shadeOf(kBoard, bright + 0.35 * grain + 0.9 * (smooth(px, py, 27, seed) - 0.5), px, py);
  });
}

void raisedEdge(PixelCanvas& c, int x, int y, int w, int h, int light, int dark) {
  c.fillRect(x, y, x + w, y + 1, light);
  c.fillRect(x, y, x + 1, y + h, light);
  c.fillRect(x, y + h - 1, x + w, y + h, dark);
  c.fillRect(x + w - 1, y, x + w, y + h, dark);
}

void sunkenEdge(PixelCanvas& c, int x, int y, int w, int h, int light, int dark) {
  // Swapping the colours puts the dark one on the top-left sides.
  raisedEdge(c, x, y, w, h, dark, light);
}

void woodFrame(PixelCanvas& c, int border, bool darkInside, int seed) {
  const int w = c.width();
  const int h = c.height();
  // The wood fills the whole canvas first, and every later call overwrites part of it.
  wood(c, 0, 0, w, h, 3.6, seed);
  c.fillRect(0, 0, w, 1, kOutline);
  c.fillRect(0, h - 1, w, h, kOutline);
  c.fillRect(0, 0, 1, h, kOutline);
  c.fillRect(w - 1, 0, w, h, kOutline);
  raisedEdge(c, 1, 1, w - 2, h - 2, kWood + 6, kWood + 1);
  if (darkInside) {
    board(c, border, border, w - 2 * border, h - 2 * border, 3.2, seed);
  } else {
    parchment(c, border, border, w - 2 * border, h - 2 * border, 5.6, seed);
  }
  // Two rings sit just outside the panel. With border 9 on a 472-wide plate, the gold ring starts
  // at 7 and is 458 wide.
  sunkenEdge(c, border - 1, border - 1, w - 2 * border + 2, h - 2 * border + 2, kWood + 6, kOutline);
  sunkenEdge(c, border - 2, border - 2, w - 2 * border + 4, h - 2 * border + 4, kGoldLight, kGoldDark);
  // The studs are centred in the border strip at each corner; border 9 gives 4 and width − 5.
  for (const auto& [sx, sy] : {std::pair{border / 2, border / 2}, std::pair{w - 1 - border / 2, border / 2},
                               std::pair{border / 2, h - 1 - border / 2}, std::pair{w - 1 - border / 2, h - 1 - border / 2}}) {
    stud(c, sx, sy);
  }
}

void well(PixelCanvas& c, int x, int y, int w, int h, bool dark, int seed) {
  if (dark) {
    board(c, x + 1, y + 1, w - 2, h - 2, 1.6, seed);
    sunkenEdge(c, x, y, w, h, kBoard + 5, kOutline);
  } else {
    parchment(c, x + 1, y + 1, w - 2, h - 2, 6.3, seed);
    sunkenEdge(c, x, y, w, h, kParchment + 7, kParchment + 1);
    // A darker row under the top edge reads as shadow inside the well.
    c.fillRect(x + 1, y + 1, x + w - 1, y + 2, kParchment + 3);
  }
}

void field(PixelCanvas& c, int x, int y, int w, int h) {
  c.fillRect(x, y, x + w, y + h, kCream);
  sunkenEdge(c, x, y, w, h, kParchment + 7, kWood + 2);
  c.fillRect(x + 1, y + 1, x + w - 1, y + 2, kParchment + 4);
}

void ledge(PixelCanvas& c, int x, int y, int w, int h, int seed) {
  wood(c, x, y, w, h, 2.6, seed);
  raisedEdge(c, x, y, w, h, kWood + 5, kOutline);
}

void groove(PixelCanvas& c, int x, int y, int w, int h) {
  c.paint(x, y, x + w, y + h, [=](int px, int py) { return shadeOf(kWood, 1.2 + 0.8 * std::sin((px - x) * 0.5), px, py); });
  sunkenEdge(c, x, y, w, h, kWood + 5, kOutline);
}

void niche(PixelCanvas& c, int x, int y, int w, int h) {
  c.paint(x, y, x + w, y + h, [=](int px, int py) {
    // Lit from above: lighter at the top of the niche.
    const double t = static_cast<double>(py - y) / std::max(h, 1);
    // The shade falls from 4.6 at the top to about 1.0 at the bottom.
    return shadeOf(kBoard, 4.6 - 3.6 * t, px, py);
  });
  sunkenEdge(c, x, y, w, h, kGoldLight, kGoldDark);
  sunkenEdge(c, x + 1, y + 1, w - 2, h - 2, kWood + 6, kOutline);
}

void stud(PixelCanvas& c, int cx, int cy) {
  c.fillEllipse(cx + 0.5, cy + 0.5, 2.6, 2.6, [](int, int) { return kGoldDark; });
  c.fillEllipse(cx + 0.2, cy + 0.2, 1.6, 1.6, [](int, int) { return kGold; });
  c.set(cx - 1, cy - 1, kGoldLight);
}

void goldRule(PixelCanvas& c, int x, int y, int w) {
  c.fillRect(x, y, x + w, y + 1, kGold);
  c.fillRect(x + 1, y + 1, x + w, y + 2, kGoldDark);
  c.set(x, y, kGoldLight);
  c.set(x + w - 1, y, kGoldLight);
}

void titleBand(PixelCanvas& c, int x, int y, int w, int h, const std::string& title, int seed) {
  wood(c, x, y, w, h, 2.4, seed);
  raisedEdge(c, x, y, w, h, kWood + 5, kOutline);
  goldRule(c, x + 4, y + 2, w - 8);
  goldRule(c, x + 4, y + h - 4, w - 8);
  // Bands 26 pixels high or taller get double-size lettering, and the text is centred vertically
  // within the band.
  const int scale = h >= 26 ? 2 : 1;
  const int textY = y + (h - kPixelTextHeight * scale) / 2;
  pixelTextCentred(c, title, x + w / 2, textY, scale, kGoldLight, kOutline);
}

void caption(PixelCanvas& c, const std::string& text, int x, int y, bool light) {
  // Ink lettering passes −1 in place of an outline colour.
  pixelText(c, text, x, y, 1, light ? kCream : kInk, light ? kOutline : -1);
}

}  // namespace tavrin::test::demo::plate
