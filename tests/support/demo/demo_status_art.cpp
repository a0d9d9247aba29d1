#include "tests/support/demo/demo_status_art.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "client/windows/status_windows.h"
#include "tests/support/demo/demo_button_art.h"
#include "tests/support/demo/demo_page_buttons.h"
#include "tests/support/demo/demo_pixel_font.h"
#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

EpfFrameSpec toFrame(const PixelCanvas& c) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width() * c.height()));
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) indices[static_cast<std::size_t>(y * c.width() + x)] = c.at(x, y);
  }
  return epfFrame(0, 0, c.width(), c.height(), std::move(indices));
}

// The same with only the drawn pixels kept: the rest is clear, so what lies
// under the picture shows round its edge.
EpfFrameSpec toCutFrame(const PixelCanvas& c) {
  EpfFrameSpec frame = toFrame(c);
  std::vector<bool> drawn(static_cast<std::size_t>(c.width() * c.height()));
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) drawn[static_cast<std::size_t>(y * c.width() + x)] = c.drawn(x, y);
  }
  frame.stencil = encodeStencil(c.width(), c.height(), drawn);
  return frame;
}

PaletteSpec palette(const std::vector<PaletteColor>& colours) {
  PaletteSpec p;
  p.colors.resize(256);
  for (std::size_t i = 0; i < colours.size(); ++i) p.colors[i + 1] = colours[i];
  return p;
}

// A box with a one-pixel edge.
void box(PixelCanvas& c, int x, int y, int w, int h, int edge, int fill) {
  c.fillRect(x, y, x + w, y + h, edge);
  c.fillRect(x + 1, y + 1, x + w - 1, y + h - 1, fill);
}

// --- the user look panel ----------------------------------------------------------
enum Look { kBorder = 1, kParchment, kLight, kWell, kWellInner, kGold, kBand, kDesc, kRule, kLabelBand };

void panelBase(PixelCanvas& c) {
  c.paint(0, 0, 192, 287, [](int x, int y) { return (x * 7 + y * 13) % 29 == 0 ? kLight : kParchment; });
  for (int i = 0; i < 3; ++i) {
    c.fillRect(i, i, 192 - i, i + 1, kBorder);
    c.fillRect(i, 286 - i, 192 - i, 287 - i, kBorder);
    c.fillRect(i, i, i + 1, 287 - i, kBorder);
    c.fillRect(191 - i, i, 192 - i, 287 - i, kBorder);
  }
  c.fillRect(3, 3, 189, 4, kGold);
}

PixelCanvas profilePage() {
  PixelCanvas c(192, 287);
  panelBase(c);
  box(c, 9, 8, 57, 19, kBorder, kBand);
  box(c, 75, 8, 86, 19, kBorder, kBand);
  for (int y : {29, 50, 71}) box(c, 59, y, 102, 18, kRule, kLabelBand);
  box(c, 22, 99, 116, 92, kBorder, kWell);
  c.fillRect(24, 101, 136, 189, kWellInner);
  c.fillRect(10, 196, 182, 197, kRule);
  box(c, 8, 201, 158, 66, kRule, kDesc);
  return c;
}

PixelCanvas equipmentPage() {
  PixelCanvas c(192, 287);
  panelBase(c);
  constexpr int kColumns[3] = {10, 66, 123};
  constexpr int kRows[5] = {12, 65, 117, 169, 221};
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 4 && col == 2) continue;
      box(c, kColumns[col], kRows[row], 52, 51, kBorder, kWell);
      c.fillRect(kColumns[col] + 3, kRows[row] + 3, kColumns[col] + 49, kRows[row] + 48, kWellInner);
    }
  }
  box(c, 122, 224, 62, 34, kBorder, kBand);
  return c;
}

PixelCanvas statsPage() {
  PixelCanvas c(192, 287);
  panelBase(c);
  // A band under each field row, and a rule between the groups.
  const int rows[][3] = {{48, 172, 10}, {48, 172, 29}, {50, 86, 69},  {93, 172, 69},  {64, 170, 88},
                         {28, 52, 118}, {85, 109, 118}, {142, 166, 118}, {60, 108, 137}, {40, 78, 156},
                         {120, 166, 156}, {70, 166, 176}, {70, 166, 196}, {70, 166, 215}};
  for (const auto& r : rows) box(c, r[0] - 2, r[2], r[1] - r[0] + 4, 17, kRule, kLabelBand);
  for (int y : {52, 110, 238}) c.fillRect(12, y, 180, y + 1, kGold);
  // Small marks left of the rows, standing in for captions.
  for (const auto& r : rows) c.fillRect(r[0] - 9, r[2] + 6, r[0] - 5, r[2] + 10, kGold);
  return c;
}

PixelCanvas legendPage() {
  PixelCanvas c(192, 287);
  panelBase(c);
  box(c, 8, 6, 160, 16, kBorder, kBand);
  // The writing field: plain paper from under the title band, where the
  // first row of lettering starts, down through the middle bands. It is not
  // ruled: the rows step by the font's line height, which no ruling of the
  // 12-row bands could follow, so a rule would cross the lettering.
  c.fillRect(4, 24, 188, 266, kDesc);
  c.fillRect(176, 24, 184, 266, kLight);
  c.fillRect(3, 266, 189, 268, kGold);
  return c;
}

// --- buttons ------------------------------------------------------------------
enum Button { kEdge = 1, kFaceOff, kFaceOn, kGlyph, kFaceLight };

PixelCanvas statButton(int glyph, bool lit) {
  PixelCanvas c(26, 26);
  c.fillEllipse(12.5, 12.5, 12.5, 12.5, [](int, int) { return kEdge; });
  c.fillEllipse(12.5, 12.5, 11.0, 11.0,
                [lit](int x, int y) { return x + y < 20 ? kFaceLight : (lit ? kFaceOn : kFaceOff); });
  if (glyph == 0) {  // trade: two arrows
    c.line(7, 9, 18, 9, kGlyph);
    c.line(15, 6, 18, 9, kGlyph);
    c.line(8, 16, 19, 16, kGlyph);
    c.line(8, 16, 11, 19, kGlyph);
  } else if (glyph == 1) {  // invite: a plus
    c.fillRect(11, 6, 15, 20, kGlyph);
    c.fillRect(6, 11, 20, 15, kGlyph);
  } else {  // the third: a dot
    c.fillEllipse(12.5, 12.5, 3.5, 3.5, [](int, int) { return kGlyph; });
  }
  return c;
}

enum List { kListEdge = 1, kListBody, kListWell, kListBand, kListLight, kListInk };

// A caption beside a check box of the layout, centred on the box's rows:
// to its right, or ending left of it.
void boxCaption(PixelCanvas& c, const SDL_Rect& box, const std::string& text, bool right) {
  const int gap = 5;
  const int x = right ? box.x + box.w + gap : box.x - gap - pixelTextWidth(text);
  pixelText(c, text, x, box.y + (box.h - kPixelTextHeight) / 2, 1, kListInk, kListEdge);
}

PixelCanvas userListFrame() {
  PixelCanvas c(707, 450);
  c.paint(0, 0, 707, 450, [](int x, int y) { return (x + 2 * y) % 37 == 0 ? kListBand : kListBody; });
  for (int i = 0; i < 3; ++i) {
    c.fillRect(i, i, 707 - i, i + 1, kListEdge);
    c.fillRect(i, 449 - i, 707 - i, 450 - i, kListEdge);
    c.fillRect(i, i, i + 1, 450 - i, kListEdge);
    c.fillRect(706 - i, i, 707 - i, 450 - i, kListEdge);
  }
  c.fillRect(3, 3, 704, 42, kListBand);
  c.fillRect(3, 42, 704, 43, kListLight);
  for (int o : {17, 152, 287, 423, 558}) {
    box(c, o - 2, 88, 124, 248, kListEdge, kListWell);
    box(c, o, 338, 112, 24, kListEdge, kListBand);  // the count
  }
  box(c, 73, 384, 92, 22, kListEdge, kListWell);    // the tab label
  box(c, 168, 384, 98, 22, kListEdge, kListWell);   // users listed
  box(c, 168, 412, 98, 25, kListEdge, kListWell);   // users online
  box(c, 372, 382, 150, 48, kListEdge, kListBand);  // the order boxes
  boxCaption(c, core::kUserListSortOffBox, "UNSORTED", true);
  boxCaption(c, core::kUserListSortOnBox, "BY NAME", true);
  boxCaption(c, core::kUserListMarkedBox, "MARKED ONLY", false);
  return c;
}

}  // namespace

std::vector<DatFileEntry> demoStatusArtEntries() {
  const PaletteSpec lookPalette = palette({{70, 44, 20},
                                           {222, 196, 150},
                                           {238, 218, 178},
                                           {150, 118, 80},
                                           {112, 86, 56},
                                           {200, 160, 80},
                                           {110, 70, 34},
                                           {240, 228, 200},
                                           {200, 172, 126},
                                           {196, 168, 120}});
  const PaletteSpec buttonPalette =
      palette({{60, 36, 14}, {170, 140, 96}, {236, 196, 104}, {50, 30, 10}, {200, 170, 120}});
  const PaletteSpec listPalette =
      palette({{10, 30, 56}, {46, 84, 124}, {20, 48, 80}, {70, 116, 160}, {120, 170, 210}, {236, 244, 250}});

  std::vector<EpfFrameSpec> look = {toFrame(profilePage()), toFrame(equipmentPage()), toFrame(statsPage()),
                                    toFrame(legendPage())};
  std::vector<EpfFrameSpec> stat(9);
  // Round buttons: the corners of their squares are clear.
  stat[2] = toCutFrame(statButton(0, false));
  stat[7] = toCutFrame(statButton(0, true));
  stat[3] = toCutFrame(statButton(1, false));
  stat[8] = toCutFrame(statButton(1, true));
  stat[4] = toCutFrame(statButton(2, false));
  std::vector<DatFileEntry> entries = {
      {"userlook.epf", makeEpfSprite(look)},
      {"userlook.pal", makePaletteFile(lookPalette)},
      {"statbuts.epf", makeEpfSprite(stat)},
      {"button.pal", makePaletteFile(buttonPalette)},
      {"USERLIST.epf", makeEpfSprite({toFrame(userListFrame())})},
      {"USERLIST.pal", makePaletteFile(listPalette)},
  };
  for (DatFileEntry& entry : demoPageButtonEntries()) entries.push_back(std::move(entry));
  for (DatFileEntry& entry : demoButtonEntries()) entries.push_back(std::move(entry));
  return entries;
}

}  // namespace tavrin::test::demo
