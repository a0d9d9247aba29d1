/*
 * Draws the demo's shared interface art (scrollbar parts, options page, check box, slider knob and
 * the full map's plates) and packs it into archive entries. Each private function paints one
 * picture in carving-palette indices onto a PixelCanvas and turns it into a frame with wholeFrame.
 * demoKitArtEntries gathers the frames into EPF sprites and pairs them with one palette file,
 * which it builds once and stores under every .pal name. It also creates the single Lettering,
 * which only optionsPage uses.
 */
#include "tests/support/demo/demo_kit_art.h"

#include <cmath>

#include "tests/support/demo/demo_carving.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

using namespace carving;

// --- the scrollbar -----------------------------------------------------------

constexpr int kTrackW = 13;

// A groove: dark in the middle, a lit right lip; `cap` -1 rounds the top,
// +1 the bottom, 0 runs straight.
EpfFrameSpec trackPart(int h, int cap) {
  PixelCanvas c(kTrackW, h);
  c.paint(0, 0, kTrackW, h, [&](int x, int y) {
    if (cap != 0) {
      // For a top cap (cap -1) dy is largest at row 0, and for a bottom cap at the last row, so
      // the corner test below only ever trims the one row at the rounded end.
      const double dy = cap < 0 ? h - 0.5 - y : y + 0.5;  // distance from the straight end
      const double dx = std::abs(x + 0.5 - kTrackW / 2.0);
      if (dy > h - 1 && dx > kTrackW / 2.0 - 2) return -1;  // the rounded corners
    }
    if (x == 0) return kOutline;
    if (x == kTrackW - 1) return kWood + 2;
    // The shade value is lowest in the middle and rises toward both lips: x 6 gives 4.4 + 1.2 *
    // 0.5 / 6 = 4.5, x 1 gives 4.4 + 1.1 = 5.5.
    return shadeOf(kWell, 4.4 + 1.2 * std::abs(x - kTrackW / 2.0) / 6.0, x, y);
  });
  if (cap < 0) c.fillRect(1, 0, kTrackW - 1, 1, kOutline);
  // The bottom cap ends in the same lit row as the right lip, while a top cap is closed in
  // outline.
  if (cap > 0) c.fillRect(1, h - 1, kTrackW - 1, h, kWood + 2);
  return wholeFrame(c);
}

EpfFrameSpec thumb() {
  constexpr int w = kTrackW, h = 22;
  PixelCanvas c(w, h);
  c.fillRect(0, 0, w, h, kOutline);
  // The shade value climbs to the right and, more slowly, downward: (1, 1) gives 2.1 and (11, 20)
  // gives 7.55.
  c.paint(1, 1, w - 1, h - 1, [](int x, int y) { return shadeOf(kGold, 1.6 + 0.45 * x + 0.05 * y, x, y); });
  // Three grip ridges at rows 8, 11 and 14, each a light row over a dark one, running from x 3 to
  // 9.
  for (const int y : {8, 11, 14}) {
    c.fillRect(3, y, w - 3, y + 1, kGold + 6);
    c.fillRect(3, y + 1, w - 3, y + 2, kGold);
  }
  return wholeFrame(c);
}

// --- the options page ----------------------------------------------------------

EpfFrameSpec optionsPage(Lettering& letters) {
  constexpr int w = 192, h = 287;
  PixelCanvas c(w, h);
  wood(c, 0, 0, w, 32, 21, false);
  goldRule(c, 6, w - 6, 27);
  // Caption box from x 40 to 151 in the title band, with its text centred at x 96, half the page
  // width.
  c.fillRect(40, 5, 152, 23, kOutline);
  c.fillRect(41, 6, 151, 22, kCaption);
  letter(c, letters, "Options", 12, 96, 14, kCaption);
  parchment(c, 0, 32, w, 281, 23);
  c.fillRect(0, 31, w, 32, kOutline);
  // The scrollbar's groove.
  c.fillRect(167, 34, 186, 279, kParchment + 5);
  c.fillRect(167, 34, 168, 279, kParchment + 7);
  // The bottom wood band and its separator row are drawn after the parchment, so they cover its
  // last rows.
  wood(c, 0, 281, w, h, 22, false);
  c.fillRect(0, 281, w, 282, kOutline);
  // The four border lines come last, so they sit over the wood and parchment at the edges.
  c.fillRect(0, 0, w, 1, kOutline);
  c.fillRect(0, h - 1, w, h, kOutline);
  c.fillRect(0, 0, 1, h, kOutline);
  c.fillRect(w - 1, 0, w, h, kOutline);
  return wholeFrame(c);
}

EpfFrameSpec checkBox(bool on) {
  constexpr int w = 16, h = 15;
  PixelCanvas c(w, h);
  c.fillRect(0, 0, w, h, kOutline);
  c.paint(1, 1, w - 1, h - 1, [](int x, int y) { return shadeOf(kGold, 2.0 + 0.2 * (x + y), x, y); });
  // The inner parchment square is one shade value darker per row down from row 3, with a light top
  // row laid over it.
  c.paint(3, 3, w - 3, h - 3, [](int x, int y) { return shadeOf(kParchment, 1.0 + 0.3 * (y - 3), x, y); });
  c.fillRect(3, 3, w - 3, 4, kParchment + 6);
  if (on) {
    // The tick is drawn twice, one row apart, to make it two pixels thick: down from (4, 7) to (6,
    // 9), then up to (11, 3).
    for (int d = 0; d < 2; ++d) {
      c.line(4, 7 + d, 6, 9 + d, kRedInk);
      c.line(6, 9 + d, 11, 3 + d, kRedInk);
    }
  }
  return wholeFrame(c);
}

EpfFrameSpec sliderKnob(bool on) {
  constexpr int w = 41, h = 12;
  PixelCanvas c(w, h);
  const int ramp = on ? kGold : kWood;
  // The full-size ellipse is filled with outline first; the inner one, one pixel smaller on each
  // axis, leaves that pixel as the rim.
  c.fillEllipse(w / 2.0, h / 2.0, w / 2.0, h / 2.0, [](int, int) { return kOutline; });
  c.fillEllipse(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, [=](int x, int y) {
    return shadeOf(ramp, 3.4 - 2.8 * lightOf((x + 0.5 - w / 2.0) / (w / 2.0), (y + 0.5 - h / 2.0) / (h / 2.0), 1.0), x, y);
  });
  // A one-pixel highlight column at x 20, rows 3..8, in the light end of whichever ramp the knob
  // uses.
  c.fillRect(w / 2, 3, w / 2 + 1, h - 3, on ? kGold + 6 : kWood + 6);
  return wholeFrame(c);
}

// --- the full map's plates --------------------------------------------------------

EpfFrameSpec fullMapPlate() {
  constexpr int w = 809, h = 704;
  PixelCanvas c(w, h);
  wood(c, 0, 0, w, h, 31, false);
  // Two passes give a two-pixel outline on all four sides.
  for (int i = 0; i < 2; ++i) {
    c.fillRect(i, i, w - i, i + 1, kOutline);
    c.fillRect(i, h - 1 - i, w - i, h - i, kOutline);
    c.fillRect(i, i, i + 1, h - i, kOutline);
    c.fillRect(w - 1 - i, i, w - i, h - i, kOutline);
  }
  goldRule(c, 8, w - 8, 7);
  goldRule(c, 8, w - 8, h - 9);
  // Gold side columns at x 7 and x 801 close the frame the two gold rules make, darker on the left
  // and lighter on the right.
  c.fillRect(7, 8, 8, h - 8, kGold + 1);
  c.fillRect(w - 8, 8, w - 7, h - 8, kGold + 5);
  // The recess the map lies in, framed in parchment.
  c.fillRect(13, 64, 796, 650, kOutline);
  parchment(c, 14, 65, 795, 649, 33);
  recess(c, 18, 69, 791, 645);
  // A stud 16 pixels in from each corner, and two larger ones on the top band at x 120 and 688.
  for (const int x : {16, w - 17}) {
    for (const int y : {16, h - 17}) stud(c, x, y, 4);
  }
  for (const int x : {120, w - 121}) stud(c, x, 38, 5);
  return wholeFrame(c);
}

EpfFrameSpec namePlate() {
  constexpr int w = 320, h = 40;
  PixelCanvas c(w, h);
  for (const int x0 : {0, w - 14}) {
    c.paint(x0, 0, x0 + 14, h, [x0](int x, int y) {
      // across runs from 0 to 1 over each 14-pixel end piece; the shade value is lowest at 0.35
      // (2.4) and highest at the far edge (2.4 + 4.2 * 0.65, about 5.1).
      const double across = (x - x0 + 0.5) / 14.0;
      return shadeOf(kParchment, 2.4 + 4.2 * std::abs(across - 0.35), x, y);
    });
    c.fillRect(x0, 0, x0 + 1, h, kOutline);
    c.fillRect(x0 + 13, 0, x0 + 14, h, kOutline);
  }
  // The parchment strip between the two end pieces, bordered by outline rows 1 and 38, with a gold
  // line at row 34 from x 24 to 295.
  parchment(c, 14, 2, w - 14, h - 2, 35);
  c.fillRect(14, 1, w - 14, 2, kOutline);
  c.fillRect(14, h - 2, w - 14, h - 1, kOutline);
  c.fillRect(24, h - 6, w - 24, h - 5, kGold + 3);
  return wholeFrame(c);
}

}  // namespace

std::vector<DatFileEntry> demoKitArtEntries() {
  Lettering letters;
  const std::vector<std::uint8_t> palette = makePaletteFile(carvingPalette());
  return {
      {"slidebg.epf", makeEpfSprite({trackPart(6, -1), trackPart(16, 0), trackPart(6, 1)})},
      {"slidebg.pal", palette},
      {"scrbutt.epf", makeEpfSprite({thumb()})},
      {"rbutton.pal", palette},
      {"option.epf", makeEpfSprite({optionsPage(letters)})},
      {"option.pal", palette},
      {"onoffbut.epf", makeEpfSprite({checkBox(false), checkBox(true)})},
      {"scrbutt2.epf", makeEpfSprite({sliderKnob(true), sliderKnob(false)})},
      {"mmapback.epf", makeEpfSprite({fullMapPlate()})},
      {"mmapback.pal", palette},
      {"mapname.epf", makeEpfSprite({namePlate()})},
  };
}

}  // namespace tavrin::test::demo
