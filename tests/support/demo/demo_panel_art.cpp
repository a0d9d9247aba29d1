#include "tests/support/demo/demo_panel_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "client/hud/group_rows.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

// Palette indices.
constexpr int kBlack = 0;
constexpr int kOutline = 1;
constexpr int kParchment = 2;  // 2..9, light to dark
constexpr int kWood = 10;      // 10..17, light to dark
constexpr int kGaugeBlue = 18;  // 18..25, the gauge's blues, dark to light
constexpr int kGaugeEmpty = 26;
constexpr int kGold = 27;
constexpr int kLit = 28;
constexpr int kRedInk = 29;
constexpr int kWhite = 30;
constexpr int kShade = 8;  // steps of a ramp

constexpr int kPageW = 192;
constexpr int kPageH = 287;

PaletteSpec panelPalette() {
  PaletteSpec p;
  p.colors.resize(256);
  p.colors[kBlack] = {0, 0, 0};
  p.colors[kOutline] = {44, 28, 12};
  for (int i = 0; i < kShade; ++i) {
    const double t = i / 7.0;
    p.colors[kParchment + i] = {static_cast<std::uint8_t>(240 - 70 * t), static_cast<std::uint8_t>(224 - 84 * t),
                                static_cast<std::uint8_t>(186 - 90 * t)};
    p.colors[kWood + i] = {static_cast<std::uint8_t>(160 - 96 * t), static_cast<std::uint8_t>(108 - 68 * t),
                           static_cast<std::uint8_t>(56 - 38 * t)};
  }
  // The group gauge's blues: the red gauge is made by replacing exactly these.
  const PaletteColor blues[kShade] = {{31, 116, 186},  {50, 135, 195},  {69, 155, 205},  {88, 175, 215},
                                      {108, 195, 225}, {127, 215, 235}, {146, 235, 245}, {166, 255, 255}};
  for (int i = 0; i < kShade; ++i) p.colors[kGaugeBlue + i] = blues[i];
  p.colors[kGaugeEmpty] = {34, 26, 18};
  p.colors[kGold] = {232, 190, 92};
  p.colors[kLit] = {252, 238, 204};
  p.colors[kRedInk] = {150, 40, 28};
  p.colors[kWhite] = {255, 255, 255};
  return p;
}

// An indexed picture with a few drawing steps; points outside are ignored.
class Art {
 public:
  Art(int w, int h, int background) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, static_cast<std::uint8_t>(background)) {}
  void put(int x, int y, int index) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = static_cast<std::uint8_t>(index);
  }
  void fill(int x, int y, int w, int h, int index) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) put(i, j, index);
    }
  }
  void frame(int x, int y, int w, int h, int index) {
    fill(x, y, w, 1, index);
    fill(x, y + h - 1, w, 1, index);
    fill(x, y, 1, h, index);
    fill(x + w - 1, y, 1, h, index);
  }
  // A raised box: light top and left edges, dark bottom and right ones.
  void bevel(int x, int y, int w, int h, int face, int light, int dark) {
    fill(x, y, w, h, face);
    fill(x, y, w, 1, light);
    fill(x, y, 1, h, light);
    fill(x, y + h - 1, w, 1, dark);
    fill(x + w - 1, y, 1, h, dark);
  }
  // A vertical ramp of `count` shades from `first`, top to bottom.
  void ramp(int x, int y, int w, int h, int first, int count) {
    for (int j = 0; j < h; ++j) fill(x, y + j, w, 1, first + std::min(count - 1, j * count / std::max(1, h)));
  }
  void disc(int cx, int cy, int r, int index) {
    for (int j = -r; j <= r; ++j) {
      for (int i = -r; i <= r; ++i) {
        if (i * i + j * j <= r * r) put(cx + i, cy + j, index);
      }
    }
  }
  EpfFrameSpec epf() const { return epfFrame(0, 0, w_, h_, px_); }

 private:
  int w_;
  int h_;
  std::vector<std::uint8_t> px_;
};

// The wooden frame every page shares: a header band, a body of parchment,
// a footer band, and the button column at the right of the header.
void pageFrame(Art& a, int header, int footerY) {
  a.ramp(0, 0, kPageW, header, kWood, 4);
  a.fill(0, header - 1, kPageW, 1, kOutline);
  a.fill(4, 2, 60, 2, kGold);  // a gilded rule on the header
  a.ramp(0, footerY, kPageW, kPageH - footerY, kWood + 2, 4);
  a.fill(0, footerY, kPageW, 1, kOutline);
  a.frame(0, 0, kPageW, kPageH, kOutline);
}

// The right column of a row strip: darker wood where the scrollbar runs.
void scrollColumn(Art& a, int y, int h) {
  a.fill(163, y, 29, h, kWood + 5);
  a.fill(163, y, 1, h, kOutline);
  a.fill(176, y, 2, h, kWood + 7);
}

// Items page buttons: list, grid, a blank one, expand, on a plate that
// carries the scroll column's wood up to the top (art x 163..191) and
// covers the header's right end from x 152. The page draws art x 152..191
// of the top 116 rows again over its top right, where the third column of
// cells ends at x 158: below the header the plate leaves x 152..162 to the
// rows, which are the strip itself, so the copy shows them as they are.
void itemButtons(Art& a, int header) {
  a.ramp(163, 0, 29, 116, kWood + 1, 5);
  a.fill(152, 0, 11, header, kWood + 1);
  a.fill(163, header, 1, 116 - header, kOutline);
  const int tops[4] = {20, 44, 68, 92};
  for (int i = 0; i < 4; ++i) {
    const int y = tops[i];
    a.bevel(165, y, 25, 22, kParchment + 2, kParchment, kWood + 4);
    switch (i) {
      case 0:  // list: three lines
        for (int k = 0; k < 3; ++k) a.fill(168, y + 6 + 4 * k, 16, 2, kOutline);
        break;
      case 1:  // grid: nine squares
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c) a.fill(168 + 6 * c, y + 4 + 5 * r, 4, 4, kOutline);
        }
        break;
      case 3:  // expand: an arrow down
        for (int k = 0; k < 6; ++k) a.fill(170 + k, y + 7 + k, 12 - 2 * k, 1, kRedInk);
        break;
      default: a.disc(176, y + 11, 2, kWood + 4); break;
    }
  }
}

EpfFrameSpec itemsListPage() {
  Art a(kPageW, kPageH, kParchment + 1);
  pageFrame(a, 13, 275);
  // The row strip (art y 213..232): an icon cell, the letter and a ruled
  // line. Every row of the art is the strip, and the rule stops short of
  // the button column (art x 152), so the column's copy over the top rows
  // shows them as the strip draws them.
  for (int y = 13; y + 20 <= 275; y += 20) {
    a.fill(1, y, 162, 20, kParchment);
    a.bevel(4, y + 1, 21, 18, kParchment + 3, kParchment + 5, kParchment);
    a.fill(1, y + 19, 151, 1, kParchment + 4);
    scrollColumn(a, y, 20);
  }
  itemButtons(a, 13);
  return a.epf();
}

EpfFrameSpec itemsGridPage() {
  Art a(kPageW, kPageH, kParchment + 1);
  pageFrame(a, 18, 273);
  // The row strip (art y 171..221): three sunken cells.
  for (int y = 18; y + 51 <= 273; y += 51) {
    a.fill(1, y, 162, 51, kParchment + 1);
    for (const int x : {11, 62, 113}) a.bevel(x, y + 2, 45, 47, kParchment + 3, kParchment + 6, kParchment);
    scrollColumn(a, y, 51);
  }
  itemButtons(a, 18);
  return a.epf();
}

EpfFrameSpec spellsPage() {
  Art a(kPageW, kPageH, kParchment);
  pageFrame(a, 14, 274);
  for (int y = 14; y + 20 <= 274; y += 20) {
    a.fill(1, y, 162, 20, kParchment);
    a.bevel(5, y + 2, 21, 16, kParchment + 2, kParchment + 4, kParchment);
    a.fill(30, y + 19, 130, 1, kParchment + 3);
    scrollColumn(a, y, 20);
  }
  // The button column (art x 152..191, y 0..55) and its expand button at
  // art x 167..183, y 37..52.
  a.ramp(152, 0, 40, 56, kWood + 1, 5);
  a.bevel(167, 37, 17, 16, kParchment + 2, kParchment, kWood + 4);
  for (int k = 0; k < 5; ++k) a.fill(171 + k, 42 + k, 10 - 2 * k, 1, kRedInk);
  a.disc(176, 18, 6, kGold);  // a spark over the column
  a.disc(176, 18, 3, kLit);
  return a.epf();
}

EpfFrameSpec groupPage() {
  Art a(kPageW, kPageH, kParchment + 1);
  // Header (y 0..59): wood with a banner; middle strip (75..174) parchment;
  // footer (275..286) wood.
  a.ramp(0, 0, kPageW, 60, kWood, 5);
  a.bevel(12, 14, 150, 30, kParchment + 1, kParchment, kWood + 5);
  for (const int x : {40, 60}) {  // two heads on the banner
    a.disc(x, 24, 5, kWood + 3);
    a.fill(x - 6, 31, 13, 9, kWood + 3);
  }
  a.fill(80, 27, 70, 3, kWood + 4);
  a.fill(0, 59, kPageW, 1, kOutline);
  for (int y = 60; y < 275; ++y) a.fill(1, y, 190, 1, kParchment + (y / 12) % 2);
  a.fill(176, 60, 2, 215, kParchment + 4);
  a.ramp(0, 275, kPageW, 12, kWood + 2, 4);
  a.frame(0, 0, kPageW, kPageH, kOutline);
  return a.epf();
}

// Where a rectangle the page draws in every member row falls on the row's
// art: the art rows and columns that any of the rows of a page stretches
// onto it.
struct ArtBox {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
template <typename Place>
ArtBox rowArtBox(Place place) {
  ArtBox box;
  for (int r = 0; r < 12; ++r) {
    const SDL_Rect row = groupRowRect(r);
    const SDL_Rect in = place(row);
    const auto artX = [&row](int x) { return static_cast<double>(x - row.x) * kGroupRowArtW / row.w; };
    const auto artY = [&row](int y) { return static_cast<double>(y - row.y) * kGroupRowArtH / row.h; };
    box.x0 = std::min(box.x0, static_cast<int>(std::floor(artX(in.x))));
    box.x1 = std::max(box.x1, static_cast<int>(std::ceil(artX(in.x + in.w))));
    box.y0 = std::min(box.y0, static_cast<int>(std::floor(artY(in.y))));
    box.y1 = std::max(box.y1, static_cast<int>(std::ceil(artY(in.y + in.h))));
  }
  return box;
}

// A member row, 155 x 40: a portrait niche, a name line and two gauge
// wells, each lying round the place the page draws the portrait and the
// gauges, a rim of one pixel outside it.
EpfFrameSpec groupRow() {
  Art a(kGroupRowArtW, kGroupRowArtH, kParchment + 2);
  a.frame(0, 0, kGroupRowArtW, kGroupRowArtH, kWood + 4);
  const ArtBox portrait = rowArtBox([](const SDL_Rect& row) { return groupPortraitBox(row); });
  a.bevel(portrait.x0 - 1, portrait.y0 - 1, portrait.x1 - portrait.x0 + 2, portrait.y1 - portrait.y0 + 2, kWood + 6,
          kWood + 7, kWood + 3);
  a.fill(58, 17, 92, 1, kParchment + 5);
  for (const int artX : {kGroupVitaGaugeArtX, kGroupManaGaugeArtX}) {
    const ArtBox g = rowArtBox([artX](const SDL_Rect& row) { return groupGaugeRect(row, artX); });
    // A dark rim, lit below and to the right on the row.
    a.fill(g.x0, g.y1 + 1, g.x1 - g.x0 + 2, 1, kParchment);
    a.fill(g.x1 + 1, g.y0, 1, g.y1 - g.y0 + 2, kParchment);
    a.fill(g.x0 - 1, g.y0 - 1, g.x1 - g.x0 + 2, g.y1 - g.y0 + 2, kOutline);
    a.fill(g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0, kGaugeEmpty);
  }
  return a.epf();
}

// Gauge step n of 36: the filled share in the blues, the rest dark.
EpfFrameSpec gaugeStep(int n) {
  Art a(43, 11, kGaugeEmpty);
  const int filled = n * 41 / 36;
  for (int y = 1; y < 10; ++y) a.fill(1, y, filled, 1, kGaugeBlue + std::clamp(7 - std::abs(y - 4), 0, 7));
  a.frame(0, 0, 43, 11, kOutline);
  return a.epf();
}

// The tab strip with tab `lit` (0..5) lit, or none for -1.
EpfFrameSpec tabStrip(int lit) {
  Art a(25, 269, kWood + 4);
  for (int row = 0; row < 6; ++row) {
    const int top = row * 269 / 6;
    const int h = (row + 1) * 269 / 6 - top;
    const bool on = row == lit;
    a.bevel(1, top + 1, 23, h - 2, on ? kLit : kWood + 2, on ? kWhite : kWood, kWood + 7);
    const int cx = 12;
    const int cy = top + h / 2;
    const int ink = on ? kRedInk : kParchment + 1;
    switch (row) {
      case 0:  // the own look: a figure
        a.disc(cx, cy - 6, 3, ink);
        a.fill(cx - 4, cy - 2, 9, 9, ink);
        break;
      case 1:  // the items: a bag
        a.disc(cx, cy + 2, 6, ink);
        a.fill(cx - 2, cy - 7, 5, 4, ink);
        break;
      case 2:  // the spells: a star
        for (int k = -7; k <= 7; ++k) {
          a.put(cx + k, cy, ink);
          a.put(cx, cy + k, ink);
          a.put(cx + k / 2, cy + k / 2, ink);
          a.put(cx - k / 2, cy + k / 2, ink);
        }
        break;
      case 3:  // the group: two heads
        a.disc(cx - 4, cy - 3, 3, ink);
        a.disc(cx + 4, cy - 3, 3, ink);
        a.fill(cx - 8, cy + 1, 17, 6, ink);
        break;
      case 5:  // the options: a cog
        a.disc(cx, cy, 6, ink);
        a.disc(cx, cy, 2, on ? kLit : kWood + 2);
        for (int k = -8; k <= 8; k += 16) {
          a.fill(cx + k - 1, cy - 1, 3, 3, ink);
          a.fill(cx - 1, cy + k - 1, 3, 3, ink);
        }
        break;
      default: break;  // row 4 stays blank
    }
  }
  return a.epf();
}

std::vector<std::uint8_t> sprite(const std::vector<EpfFrameSpec>& frames) { return makeEpfSprite(frames); }

}  // namespace

std::vector<DatFileEntry> demoPanelArtEntries() {
  const std::vector<std::uint8_t> palette = makePaletteFile(panelPalette());
  std::vector<EpfFrameSpec> tabs;
  for (int lit = -1; lit < 6; ++lit) tabs.push_back(tabStrip(lit));
  std::vector<EpfFrameSpec> gauge;
  for (int n = 0; n <= 36; ++n) gauge.push_back(gaugeStep(n));
  return {
      {"tabs.epf", sprite(tabs)},
      {"tabs.pal", palette},
      {"iteminv.epf", sprite({itemsGridPage(), itemsListPage()})},
      {"iteminv.pal", palette},
      {"spellinv.epf", sprite({spellsPage()})},
      {"group.epf", sprite({groupPage()})},
      {"groupcol.epf", sprite({groupRow()})},
      {"groupcol.pal", palette},
      {"bgauge.epf", sprite(gauge)},
      {"bgauge.pal", palette},
  };
}

}  // namespace tavrin::test::demo
