#include "tests/support/demo/demo_hud_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/support/demo/demo_carving.h"
#include "tests/support/demo/demo_picture.h"
#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

using namespace carving;

// --- the frame -------------------------------------------------------------

// The game view's hole in art pixels: [kHoleX0, kHoleX1) x [kHoleY0, kHoleY1).
constexpr int kHoleX0 = 8;
constexpr int kHoleY0 = 8;
constexpr int kHoleX1 = 809;
constexpr int kHoleY1 = 722;
constexpr int kColumnX = 809;

// The caption plates' lettering height in art pixels.
constexpr int kCaptionSize = 11;
// The captions' strokes across are two rows high, not one: the client
// stretches the frame's 768 rows onto 720 and, at the nearest quality, drops
// every sixteenth row, never two side by side. The row is grown on top,
// which also lifts the capitals (set low in the font's line box) towards
// the middle of their plates.
constexpr int kCaptionExtraRows = 1;

// The map name plate: the name is drawn at canvas (440, 2, 188 x 17), art
// x 340..485 and y 2..20; the plate holds it with room to spare.
constexpr int kPlateX0 = 326;
constexpr int kPlateX1 = 498;
constexpr int kPlateY1 = 25;

void mapNamePlate(PixelCanvas& c) {
  // The rollers at both ends, then the sheet between them.
  for (const int x0 : {kPlateX0 - 8, kPlateX1 - 2}) {
    c.paint(x0, 0, x0 + 10, kPlateY1 + 2, [x0](int x, int y) {
      const double across = (x - x0 + 0.5) / 10.0;  // 0..1 over the roller
      return shadeOf(kParchment, 2.4 + 4.2 * std::abs(across - 0.35), x, y);
    });
    c.fillRect(x0, kPlateY1 + 2, x0 + 10, kPlateY1 + 3, kOutline);
    c.fillRect(x0 - 1, 0, x0, kPlateY1 + 3, kOutline);
    c.fillRect(x0 + 10, 0, x0 + 11, kPlateY1 + 3, kOutline);
  }
  parchment(c, kPlateX0 + 2, 0, kPlateX1 - 2, kPlateY1, 11);
  c.fillRect(kPlateX0 + 2, kPlateY1, kPlateX1 - 2, kPlateY1 + 1, kOutline);
  // A gilded rule along the bottom of the sheet, under the name.
  c.fillRect(kPlateX0 + 8, kPlateY1 - 3, kPlateX1 - 8, kPlateY1 - 2, kGold + 3);
}

// The minimap toggle: a small map in a brass frame, art (8, 8, 25, 25).
void minimapIcon(PixelCanvas& c) {
  constexpr int x0 = 8, y0 = 8, x1 = 33, y1 = 33;
  c.fillRect(x0, y0, x1, y1, kOutline);
  c.paint(x0 + 1, y0 + 1, x1 - 1, y1 - 1, [](int x, int y) { return shadeOf(kGold, 2.0 + 0.12 * (x + y - 26), x, y); });
  parchment(c, x0 + 3, y0 + 3, x1 - 3, y1 - 3, 5);
  // The lake, a wood to its north-east and the road past them.
  c.fillEllipse(17.5, 23.5, 5.5, 4.0, [](int x, int y) { return shadeOf(kWater, 3.5 - 0.3 * (y - 20), x, y); });
  c.fillEllipse(25.0, 15.5, 4.0, 3.5, [](int x, int y) { return shadeOf(kGreen, 2.5 + 0.4 * (y - 13), x, y); });
  c.line(12, 13, 20, 15, kParchment + 6);
  c.line(20, 15, 28, 27, kParchment + 6);
  c.set(21, 17, kRedInk);
  c.set(22, 17, kRedInk);
}

// The frame around the game view: wood, a dark lip at the hole and a
// gilded rule a little way out.
void viewSurround(PixelCanvas& c) {
  wood(c, 0, 0, kColumnX, kHoleY1, 1, false);
  // The left band's grain runs down.
  wood(c, 0, 0, kHoleX0, kHoleY1, 2, true);
  // The lip: outline, then a dark edge, as if the view lay below the wood.
  c.fillRect(kHoleX0 - 1, kHoleY0 - 1, kHoleX1, kHoleY0, kOutline);
  c.fillRect(kHoleX0 - 1, kHoleY0 - 1, kHoleX0, kHoleY1 + 1, kOutline);
  c.fillRect(kHoleX0 - 1, kHoleY1, kHoleX1, kHoleY1 + 1, kOutline);
  c.fillRect(kHoleX0 - 2, kHoleY0 - 2, kHoleX1, kHoleY0 - 1, kWood + 6);
  c.fillRect(kHoleX0 - 2, kHoleY0 - 2, kHoleX0 - 1, kHoleY1 + 1, kWood + 6);
  c.fillRect(2, 2, kColumnX, 3, kGold + 2);
  c.fillRect(2, 2, 3, kHoleY1 - 2, kGold + 2);
  c.fillRect(0, 0, kColumnX, 1, kOutline);
  c.fillRect(0, 0, 1, 768, kOutline);
  for (int y = kHoleY0; y < kHoleY1; ++y) {
    for (int x = kHoleX0; x < kHoleX1; ++x) c.erase(x, y);
  }
}

// The chat bar (art rows 722..767): the channel button's socket, the
// parchment well of the input line and the ledge of the strip buttons.
void chatBar(PixelCanvas& c) {
  constexpr int top = kHoleY1 + 1;
  wood(c, 1, top, kColumnX, 767, 3, false);
  c.fillRect(0, 767, kColumnX, 768, kOutline);
  recess(c, 9, 724, 91, 758);          // the channel button sits in here
  parchment(c, 96, 725, 617, 757, 7);  // the input line's text is dark
  c.fillRect(95, 724, 618, 725, kOutline);
  c.fillRect(95, 724, 96, 758, kOutline);
  c.fillRect(95, 757, 618, 758, kWood + 1);
  c.fillRect(617, 724, 618, 758, kWood + 1);
  c.fillRect(96, 725, 617, 726, kParchment + 5);
  // The ledge of the strip buttons: a dark groove from the gift icon to the
  // menu button.
  recess(c, 622, 726, kColumnX, 756);
  for (const int x : {4, 619}) stud(c, x, 740, 2);
}

// --- the right column (art x 809..1023) -----------------------------------

// A caption on its plate (see kHudCaptions).
void caption(PixelCanvas& c, Lettering& letters, const HudCaption& cap) {
  c.fillRect(cap.x0, cap.y0, cap.x1, cap.y1, kOutline);
  c.fillRect(cap.x0 + 1, cap.y0 + 1, cap.x1 - 1, cap.y1 - 1, kCaption);
  letter(c, letters, cap.text, kCaptionSize, (cap.x0 + cap.x1) / 2.0, (cap.y0 + cap.y1) / 2.0, kCaption,
         kCaptionExtraRows);
}

void rightColumn(PixelCanvas& c, Lettering& letters) {
  wood(c, kColumnX, 0, 1024, 768, 4, false);
  // The seam between the view's frame and the column.
  c.fillRect(kColumnX, 0, kColumnX + 1, 768, kOutline);
  c.fillRect(kColumnX + 1, 0, kColumnX + 2, 768, kWood + 1);
  c.fillRect(1023, 0, 1024, 768, kOutline);
  c.fillRect(kColumnX, 0, 1024, 1, kOutline);
  c.fillRect(kColumnX, 767, 1024, 768, kOutline);

  // The info labels' wells: name and level, then the two status texts.
  recess(c, 825, 14, 944, 36);
  recess(c, 945, 14, 998, 36);
  recess(c, 824, 37, 930, 59);
  recess(c, 930, 37, 998, 59);
  stud(c, 1010, 25, 3);
  stud(c, 1010, 48, 3);
  goldRule(c, 818, 1016, 68);

  // The side panel's recess (canvas 1048..1275 x 75..344): the panel
  // covers it while a page is open; closed, a compass on parchment shows.
  recess(c, kColumnX + 1, 78, 1021, 370);
  medallion(c, 924, 224, 62);

  goldRule(c, 818, 1016, 380);
  // The message pane: parchment for its dark text, with the groove of its
  // scrollbar (canvas x 1261..1266) at the right.
  c.fillRect(829, 389, 1018, 625, kOutline);
  c.fillRect(830, 390, 1017, 624, kWood + 5);
  parchment(c, 832, 392, 1015, 622, 9);
  c.fillRect(1004, 395, 1013, 619, kParchment + 5);
  c.fillRect(1004, 395, 1005, 619, kParchment + 7);
  for (const int y : {395, 618}) {
    stud(c, 821, y, 3);
    stud(c, 1019, y, 2);
  }
  goldRule(c, 818, 1016, 640);

  // Gauges (art rows 659, 678, 716; 16 high), the gold (697) and the
  // coordinates (736, 15 high): captions at the left, dark troughs where the
  // gauges grow leftwards from art x 1007 and the numbers end at art 1000.
  for (const HudCaption& cap : kHudCaptions) caption(c, letters, cap);
  // The troughs: beside the four captions of the gauges and the gold, then
  // beside X and beside Y.
  for (int i = 0; i < 4; ++i) recess(c, 878, kHudCaptions[i].y0, 1010, kHudCaptions[i].y1);
  recess(c, 897, 735, 944, 752);
  recess(c, 957, 735, 1010, 752);
  for (const int y : {761}) {
    stud(c, 818, y, 2);
    stud(c, 1015, y, 2);
  }
}

EpfFrameSpec hudFrame() {
  PixelCanvas c(1024, 768);
  Lettering letters;
  viewSurround(c);
  chatBar(c);
  rightColumn(c, letters);
  mapNamePlate(c);
  minimapIcon(c);
  return wholeFrame(c);
}

// --- gauges ----------------------------------------------------------------

constexpr int kGaugeH = 16;

// A round tube lit from above: the ramp's light shades at the top.
EpfFrameSpec gaugePart(int ramp, int width, int cap) {
  PixelCanvas c(width, kGaugeH);
  c.paint(0, 0, width, kGaugeH, [&](int x, int y) {
    const double across = (y + 0.5) / kGaugeH;  // 0 top .. 1 bottom
    double v = 1.0 + 7.5 * std::pow(std::abs(across - 0.3), 1.3);
    if (cap < 0 && x == 0) v += 2;           // a left cap's rim
    if (cap > 0 && x == width - 1) v += 2;   // a right cap's rim
    return shadeOf(ramp, v, x, y);
  });
  c.fillRect(0, 0, width, 1, kGaugeEdge);
  c.fillRect(0, kGaugeH - 1, width, kGaugeH, kGaugeEdge);
  if (cap < 0) c.fillRect(0, 0, 1, kGaugeH, kGaugeEdge);
  if (cap > 0) c.fillRect(width - 1, 0, width, kGaugeH, kGaugeEdge);
  // A glint along the top.
  if (cap == 0) c.fillRect(0, 3, width, 4, ramp);
  return wholeFrame(c);
}

std::vector<EpfFrameSpec> gaugeFrames() {
  std::vector<EpfFrameSpec> frames;
  for (const int ramp : {kGaugeRed, kGaugeBlue, kGaugeGreen, kGaugeCream}) {
    frames.push_back(gaugePart(ramp, 12, 0));
    frames.push_back(gaugePart(ramp, 3, -1));
    frames.push_back(gaugePart(ramp, 3, 1));
  }
  return frames;
}

// --- the menu button -------------------------------------------------------

EpfFrameSpec menuButton(int state, Lettering& letters) {
  constexpr int w = 79, h = 22;
  PixelCanvas c(w, h);
  const double lift = state == 2 ? 1.5 : state == 1 ? -0.6 : 0.0;
  c.paint(0, 0, w, h, [&](int x, int y) { return shadeOf(kWood, 1.6 + lift + 0.22 * y, x, y); });
  c.fillRect(0, 0, w, 1, kOutline);
  c.fillRect(0, h - 1, w, h, kOutline);
  c.fillRect(0, 0, 1, h, kOutline);
  c.fillRect(w - 1, 0, w, h, kOutline);
  c.fillRect(1, 1, w - 1, 2, state == 2 ? kWood + 6 : kGold + 1);
  c.fillRect(1, h - 2, w - 1, h - 1, kWood + 6);
  // Three bars and the word, in gold.
  for (int i = 0; i < 3; ++i) c.fillRect(9, 6 + 4 * i, 21, 8 + 4 * i, state == 2 ? kGold : kGold + 2);
  c.fillRect(27, 4, 28, h - 4, kWood + 5);
  letter(c, letters, "MENU", 11, 52, h / 2.0, kButtonInk);
  return wholeFrame(c);
}

// --- the timer's digits ------------------------------------------------------

EpfFrameSpec timerGlyph(int k, Lettering& letters) {
  constexpr int w = 22, h = 30;
  PixelCanvas c(w, h);
  const std::string text = k == 10 ? ":" : std::string(1, static_cast<char>('0' + k));
  letter(c, letters, text, 26, w / 2.0, h / 2.0, kDigitInk);
  // Only the lettering is drawn; give it a dark edge.
  c.outline(kOutline);
  EpfFrameSpec out;
  if (!trimmedFrame(c, 0, 0, w, h, 0, out)) out = epfFrame(0, 0, 1, 1, {kOutline});
  return out;
}

// --- the strip pictures (RGBA) -------------------------------------------------

const Rgba kStripWood{92, 60, 30};
const Rgba kStripEdge{36, 22, 10};
const Rgba kStripGold{236, 200, 110};
const Rgba kStripGoldDark{150, 108, 44};

// A small wooden key with a bevel; the mark is drawn on it by the caller.
Picture stripKey(int w, int h) {
  Picture pic(w, h);
  for (int y = 0; y < h; ++y) pic.fill(0, y, w, 1, mix(Rgba{128, 88, 46}, kStripWood, y / (h - 1.0)));
  pic.fill(1, 1, w - 2, 1, Rgba{176, 130, 72});
  pic.fill(1, h - 2, w - 2, 1, Rgba{60, 38, 18});
  pic.frame(0, 0, w, h, kStripEdge);
  return pic;
}

std::vector<std::uint8_t> png(const Picture& pic) { return encodePng(pic.width(), pic.height(), pic.rgba()); }

// The split, hide/show and opacity toggles: an empty or a filled square,
// a cross (the log shown: press to hide) and a ring (hidden).
std::vector<std::uint8_t> squareKey(bool filled) {
  Picture pic = stripKey(25, 18);
  pic.frame(7, 4, 11, 10, kStripGold);
  if (filled) pic.fill(9, 6, 7, 6, kStripGold);
  return png(pic);
}

std::vector<std::uint8_t> closeKey() {
  Picture pic = stripKey(25, 18);
  for (int i = 0; i < 8; ++i) {
    for (int d = 0; d < 2; ++d) {
      pic.put(8 + i + d, 5 + i, kStripGold);
      pic.put(16 - i + d, 5 + i, kStripGold);
    }
  }
  return png(pic);
}

std::vector<std::uint8_t> circleKey() {
  Picture pic = stripKey(25, 18);
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 25; ++x) {
      const double d = std::hypot(x + 0.5 - 12.5, (y + 0.5 - 9.0) * 1.2);
      if (d > 3.4 && d < 5.6) pic.put(x, y, kStripGold);
    }
  }
  return png(pic);
}

// The mail icon: a sealed letter; lit, it has a red seal and bright paper.
std::vector<std::uint8_t> mailIcon(bool lit) {
  Picture pic(25, 18);
  const Rgba paper = lit ? Rgba{252, 244, 214} : Rgba{224, 206, 166};
  pic.fill(2, 3, 21, 13, paper);
  pic.frame(2, 3, 21, 13, kStripEdge);
  for (int i = 0; i < 10; ++i) {
    pic.put(3 + i, 4 + i * 6 / 10, kStripGoldDark);
    pic.put(21 - i, 4 + i * 6 / 10, kStripGoldDark);
  }
  const Rgba seal = lit ? Rgba{200, 40, 34} : Rgba{140, 70, 50};
  for (int y = 8; y < 13; ++y) {
    for (int x = 10; x < 15; ++x) {
      if (std::hypot(x - 12.0, y - 10.0) < 2.6) pic.put(x, y, seal);
    }
  }
  return png(pic);
}

// The gift icon: a box with a ribbon.
std::vector<std::uint8_t> giftIcon(bool lit) {
  Picture pic(25, 18);
  const Rgba box = lit ? Rgba{70, 150, 210} : Rgba{70, 110, 140};
  const Rgba ribbon = lit ? Rgba{250, 214, 90} : Rgba{200, 170, 100};
  pic.fill(4, 6, 17, 11, box);
  pic.fill(3, 4, 19, 3, mix(box, Rgba{255, 255, 255}, 0.25));
  pic.frame(4, 6, 17, 11, kStripEdge);
  pic.frame(3, 4, 19, 3, kStripEdge);
  pic.fill(11, 4, 3, 13, ribbon);
  for (int i = 0; i < 4; ++i) {
    pic.put(10 - i, 3 - i / 2, ribbon);
    pic.put(14 + i, 3 - i / 2, ribbon);
  }
  return png(pic);
}

// The glow behind a lit icon: a soft warm halo.
std::vector<std::uint8_t> glow() {
  Picture pic(36, 26);
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 36; ++x) {
      const double d = std::hypot((x + 0.5 - 18) / 18.0, (y + 0.5 - 13) / 13.0);
      if (d < 1) pic.put(x, y, Rgba{255, 220, 120, 200 * (1 - d) * (1 - d)});
    }
  }
  return png(pic);
}

}  // namespace

std::vector<DatFileEntry> demoHudArtEntries() {
  Lettering letters;
  std::vector<EpfFrameSpec> menu;
  for (int state = 0; state < 3; ++state) menu.push_back(menuButton(state, letters));
  std::vector<EpfFrameSpec> digits;
  for (int k = 0; k <= 10; ++k) digits.push_back(timerGlyph(k, letters));
  const std::vector<std::uint8_t> palette = makePaletteFile(carvingPalette());
  return {
      {"frame.epf", makeEpfSprite({hudFrame()})},
      {"frame.pal", palette},
      {"bar.epf", makeEpfSprite(gaugeFrames())},
      {"bar.pal", palette},
      {"menuvar.epf", makeEpfSprite(menu)},
      {"menuvar.pal", palette},
      {"NUMBER.EPF", makeEpfSprite(digits)},
      {"NPAL5.PAL", palette},
  };
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoHudStripPictures() {
  return {
      {"assets/textures/bar_square.png", squareKey(false)},
      {"assets/textures/bar_squarefill.png", squareKey(true)},
      {"assets/textures/bar_close.png", closeKey()},
      {"assets/textures/bar_circle.png", circleKey()},
      {"assets/textures/bar_gift.png", giftIcon(false)},
      {"assets/textures/bar_mail.png", mailIcon(false)},
      {"assets/textures/bar_gift_new.png", giftIcon(true)},
      {"assets/textures/bar_mail_new.png", mailIcon(true)},
      {"assets/textures/bar_glow.png", glow()},
  };
}

}  // namespace tavrin::test::demo
