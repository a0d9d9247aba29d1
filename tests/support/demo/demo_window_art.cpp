#include "tests/support/demo/demo_window_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "client/windows/trade_windows.h"
#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/demo_picture.h"
#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/demo/demo_window_kit.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

using namespace plate;

// --- the NPC dialog ----------------------------------------------------------

PixelCanvas sayPlate() {
  PixelCanvas c(472, 283);
  woodFrame(c, 9, false, 11);
  niche(c, 49, 37, 68, 109);  // the portrait (53, 41, 60, 101)
  goldRule(c, 122, 26, 318);
  goldRule(c, 24, 210, 424);  // above the buttons (y 220)
  return c;
}

PixelCanvas menuPlate() {
  PixelCanvas c(473, 345);
  woodFrame(c, 9, false, 12);
  niche(c, 49, 37, 68, 109);
  goldRule(c, 122, 26, 319);
  well(c, 45, 143, 368, 134, false, 12);  // the options (49, 147, 354, 126) and their bar
  ledge(c, 152, 279, 168, 36, 12);        // OK and cancel (162 and 247, 285)
  return c;
}

// Drawn 6/5 larger: the field (48, 162, 288, 18), the buttons at art y 196.
PixelCanvas inputPlate() {
  PixelCanvas c(383, 258);
  woodFrame(c, 8, false, 13);
  goldRule(c, 32, 26, 320);
  field(c, 45, 159, 294, 24);
  ledge(c, 121, 190, 139, 30, 13);
  return c;
}

// Drawn 23/16 wider and 5/4 taller: the portrait (30, 11, 56, 95), the
// field (37, 122, 259, 24), the buttons at art y 161.
PixelCanvas amountPlate() {
  PixelCanvas c(334, 203);
  woodFrame(c, 6, false, 14);
  niche(c, 27, 8, 62, 101);
  field(c, 35, 120, 263, 28);
  ledge(c, 108, 156, 118, 28, 14);
  return c;
}

// --- the merchant --------------------------------------------------------------

PixelCanvas shopPlate() {
  PixelCanvas c(476, 427);
  woodFrame(c, 9, false, 15);
  niche(c, 32, 13, 79, 124);          // the portrait (36, 17, 71, 116)
  goldRule(c, 117, 140, 344);
  well(c, 22, 143, 404, 182, false, 15);  // the goods (26, 148, 396, 173)
  groove(c, 432, 146, 23, 177);           // the scrollbar (434, 148, 19, 173)
  well(c, 22, 332, 404, 26, false, 16);   // the chosen row's line
  ledge(c, 152, 368, 172, 38, 15);        // OK and cancel (164 and 249, 375)
  return c;
}

// --- the exchange ----------------------------------------------------------------

// Two arrows, one each way, between the columns: the upper points to the
// partner's column, the lower back to the player's.
void arrow(PixelCanvas& c, int tailX, int tipX, int y, int ink) {
  const int dir = tipX > tailX ? 1 : -1;
  const int headX = tipX - dir * 7;
  c.fillRect(std::min(tailX, headX), y - 1, std::max(tailX, headX) + 1, y + 2, ink);
  for (int k = 0; k <= 7; ++k) c.fillRect(headX + dir * k, y - (7 - k), headX + dir * k + 1, y + (7 - k) + 1, ink);
}

void tradeArrows(PixelCanvas& c, int cx, int cy) {
  arrow(c, cx - 12, cx + 13, cy - 9, kGoldDark);
  arrow(c, cx - 13, cx + 12, cy - 10, kGold);
  arrow(c, cx + 12, cx - 13, cy + 10, kGoldDark);
  arrow(c, cx + 13, cx - 12, cy + 9, kGold);
}

PixelCanvas exchangePlate() {
  PixelCanvas c(645, 461);
  woodFrame(c, 9, false, 16);
  titleBand(c, 200, 14, 245, 32, "EXCHANGE", 16);
  // Columns at art x 23 and 234 scaled by 23/16: 33 and 336.
  const int columns[2] = {33, 336};
  const char* heads[2] = {"YOUR OFFER", "THEIR OFFER"};
  for (int k = 0; k < 2; ++k) {
    const int x = columns[k];
    caption(c, heads[k], x + 1, 53, false);
    well(c, x - 2, 64, 259, 32, false, 20 + k);            // the name (y 67, 28 high)
    // The player's level; the partner's number is the server's to name.
    if (k == 0) caption(c, "LEVEL", x + 6, 108, false);
    field(c, x + 63, 99, 196, 25);                        // the number (y 100, 22 high)
    well(c, x - 2, 124, 259, 232, false, 22 + k);         // the items (255 x 228)
    caption(c, "GOLD", x + 6, 373, false);
    field(c, x + 61, 359, 198, 34);                       // the gold (192 x 30 at y 361)
  }
  tradeArrows(c, 311, 236);
  // OK, ADD and CANCEL stand a few rows under the status line's lettering:
  // their ledge begins a row below their top, so the line keeps its air on
  // the parchment.
  const int ledgeLeft = core::kExchangeButtonX - 10;
  const int ledgeRight = core::kExchangeButtonX + 2 * core::kExchangeButtonStep + core::kExchangeButtonW + 10;
  const int ledgeTop = core::kExchangeButtonY + 1;
  ledge(c, ledgeLeft, ledgeTop, ledgeRight - ledgeLeft, core::kExchangeButtonY + core::kExchangeButtonH + 4 - ledgeTop,
        16);
  return c;
}

// The inventory picker of the exchange and the item creation window: the
// list (25, 22, 257, 328), its scrollbar (287, 22, 31, 328) and the buttons
// at y 360 (x 97 and 182, or 139).
PixelCanvas pickerPlate() {
  PixelCanvas c(342, 422);
  woodFrame(c, 7, false, 17);
  caption(c, "YOUR ITEMS", 25, 10, false);
  well(c, 23, 20, 261, 332, false, 17);
  groove(c, 292, 20, 21, 332);
  ledge(c, 88, 355, 166, 34, 17);
  return c;
}

// The count prompt: the question at (31, 70), the digits at (39, 130), OK
// at (139, 170).
PixelCanvas countPlate() {
  PixelCanvas c(342, 228);
  woodFrame(c, 7, false, 18);
  titleBand(c, 71, 16, 200, 30, "HOW MANY?", 18);
  field(c, 33, 127, 276, 37);
  ledge(c, 131, 166, 80, 32, 18);
  return c;
}

// --- the item creation window ------------------------------------------------------

// An anvil beside the list, in iron, with a hammer lying on it; (x, y)
// is the top-left of the anvil's face.
void anvil(PixelCanvas& c, int x, int y) {
  // The hammer lying on the face: a wooden handle and an iron head.
  c.fillRect(x + 20, y - 4, x + 48, y - 1, kWood + 4);
  c.fillRect(x + 20, y - 4, x + 48, y - 3, kWood + 6);
  c.fillRect(x + 12, y - 9, x + 21, y, kIron);
  c.fillRect(x + 12, y - 9, x + 21, y - 8, kIronLight);
  // The horn to the left, the face, the waist and the foot.
  c.fillEllipse(x + 4, y + 4.5, 9, 4.5, [](int, int) { return kIron; });
  c.fillRect(x + 4, y, x + 46, y + 10, kIron);
  c.fillRect(x - 4, y, x + 46, y + 2, kIronLight);
  c.fillRect(x + 14, y + 10, x + 36, y + 20, kIron);
  c.fillRect(x + 8, y + 20, x + 42, y + 28, kIron);
  c.fillRect(x + 8, y + 20, x + 42, y + 21, kIronLight);
  c.fillRect(x - 2, y + 28, x + 52, y + 30, kOutline);  // its shadow
}

PixelCanvas creationPlate() {
  PixelCanvas c(418, 385);
  woodFrame(c, 9, false, 19);
  titleBand(c, 40, 16, 338, 38, "ITEM CREATION", 19);
  well(c, 37, 70, 311, 235, false, 19);  // the offer (53, 85, 245, 218)
  groove(c, 316, 84, 16, 220);           // its scrollbar (304, 85, 37, 218)
  anvil(c, 356, 190);
  ledge(c, 42, 336, 334, 38, 19);  // ADD, DELETE, OK, cancel at y 343
  return c;
}

std::vector<std::uint8_t> sprite(std::initializer_list<PixelCanvas> frames) {
  std::vector<EpfFrameSpec> specs;
  for (const PixelCanvas& f : frames) specs.push_back(toFrame(f));
  return makeEpfSprite(specs);
}

}  // namespace

std::vector<DatFileEntry> demoWindowArtEntries() {
  const std::vector<std::uint8_t> palette = makePaletteFile(platePalette());
  std::vector<DatFileEntry> entries = {
      {"DLGMSG1B.epf", sprite({sayPlate()})},
      {"DLGMSG1.pal", palette},
      {"DLGMSG3B.epf", sprite({menuPlate()})},
      {"DLGMSG3.pal", palette},
      {"DLGMSG5.epf", sprite({inputPlate()})},
      {"DLGMSG5.pal", palette},
      {"DLGMERC2.epf", sprite({amountPlate()})},
      {"DLGMERC3.epf", sprite({shopPlate()})},
      {"pal01.pal", palette},
      {"DLGEXC1.epf", sprite({exchangePlate()})},
      {"DLGEXC1.pal", palette},
      {"DLGEXC2.epf", sprite({pickerPlate()})},
      {"DLGEXC3.epf", sprite({countPlate()})},
      {"MIXITEM.epf", sprite({creationPlate()})},
      {"MIXITEM.pal", palette},
  };
  for (DatFileEntry& e : demoBoardArtEntries()) entries.push_back(std::move(e));
  return entries;
}

std::vector<std::uint8_t> paperPicture() {
  constexpr int kW = 420;
  constexpr int kH = 260;
  Picture pic(kW, kH);
  const Rgba light{246, 234, 204};
  const Rgba dark{206, 176, 128};
  const Rgba burnt{122, 84, 44};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // A ragged edge: the sheet ends a few pixels in, by a wobbling line.
      const double wobble = 2.5 + 2.0 * unit(static_cast<std::uint32_t>(x / 3), static_cast<std::uint32_t>(y / 3), 41);
      const double edge = std::min({x + 0.5, kW - 0.5 - x, y + 0.5, kH - 0.5 - y});
      if (edge < wobble) continue;
      const double mottle = 0.5 * unit(static_cast<std::uint32_t>(x / 7), static_cast<std::uint32_t>(y / 5), 42) +
                            0.3 * unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 43);
      Rgba c = mix(light, dark, 0.15 + 0.35 * mottle);
      // Fibres running across the sheet.
      if (unit(static_cast<std::uint32_t>(y), 44) < 0.04) c = mix(c, dark, 0.35);
      // Browned towards the edge, burnt at the very rim (inside the margins
      // the popup keeps free of text: 5.5% and 7.5% of the sheet).
      const double rim = std::clamp(1.0 - (edge - wobble) / 16.0, 0.0, 1.0);
      c = mix(c, burnt, rim * rim * 0.85);
      // A fold across the middle.
      if (std::abs(y - kH / 2) < 1) c = mix(c, dark, 0.4);
      if (y == kH / 2 + 1) c = mix(c, light, 0.5);
      pic.put(x, y, c);
    }
  }
  return encodePng(kW, kH, pic.rgba());
}

}  // namespace tavrin::test::demo
