/*
 * Draws the macro window's frame in indexed colour, gives it a matching palette, and writes the
 * demo character's macro text. macroFrame paints Shade indices onto a PixelCanvas, toFrame copies
 * it into an EPF frame, and demoMacroArtEntries stores that frame and macroPalette's file as two
 * archive entries. demoMacroFile is independent of the art and returns thirty lines of text.
 */
#include "tests/support/demo/demo_macro_art.h"

#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

// These values are palette indices 1..9; macroPalette puts its colour i at index i + 1, so both
// lists must stay in the same order.
enum Shade { kEdge = 1, kParchment, kFleck, kBand, kWell, kWellEdge, kLedge, kCap, kCapFace };

EpfFrameSpec toFrame(const PixelCanvas& c) {
  // Copies the canvas row by row: the pixel at (x, y) goes to y * width + x.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(c.width() * c.height()));
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) indices[static_cast<std::size_t>(y * c.width() + x)] = c.at(x, y);
  }
  return epfFrame(0, 0, c.width(), c.height(), std::move(indices));
}

// Draws an edge-coloured rectangle, then fills all but its one-pixel ring.
void box(PixelCanvas& c, int x, int y, int w, int h, int edge, int fill) {
  c.fillRect(x, y, x + w, y + h, edge);
  c.fillRect(x + 1, y + 1, x + w - 1, y + h - 1, fill);
}

PixelCanvas macroFrame() {
  constexpr int kW = 287;
  constexpr int kH = 397;
  PixelCanvas c(kW, kH);
  // About one pixel in 31 becomes a fleck wherever 5x + 11y is a multiple of 31, for example (0,
  // 0) and (4, 1).
  c.paint(0, 0, kW, kH, [](int x, int y) { return (x * 5 + y * 11) % 31 == 0 ? kFleck : kParchment; });
  for (int i = 0; i < 3; ++i) {
    c.fillRect(i, i, kW - i, i + 1, kEdge);
    c.fillRect(i, kH - 1 - i, kW - i, kH - i, kEdge);
    c.fillRect(i, i, i + 1, kH - i, kEdge);
    c.fillRect(kW - 1 - i, i, kW - i, kH - i, kEdge);
  }
  // The title band: a key cap and a tag stand for "hotkeys".
  c.fillRect(3, 3, kW - 3, 42, kBand);
  c.fillRect(3, 42, kW - 3, 44, kEdge);
  box(c, 120, 10, 24, 24, kEdge, kCap);
  box(c, 123, 12, 18, 16, kEdge, kCapFace);
  box(c, 150, 15, 18, 14, kEdge, kCap);
  // The ten row wells.
  for (int r = 0; r < 10; ++r) box(c, 42, 50 + 29 * r, 216, 28, kWellEdge, kWell);
  // The ledge under the buttons.
  c.fillRect(8, 344, kW - 8, 384, kLedge);
  c.fillRect(8, 344, kW - 8, 345, kEdge);
  return c;
}

PaletteSpec macroPalette() {
  const std::vector<PaletteColor> colours = {{72, 46, 20},   {232, 214, 174}, {214, 192, 148},
                                             {150, 104, 56}, {246, 234, 206}, {170, 136, 92},
                                             {196, 164, 118}, {110, 74, 36},  {236, 206, 140}};
  PaletteSpec p;
  // All 256 entries exist, but only 1..9 are set; index 0 and the rest keep the default colour.
  p.colors.resize(256);
  for (std::size_t i = 0; i < colours.size(); ++i) p.colors[i + 1] = colours[i];
  return p;
}

}  // namespace

std::vector<DatFileEntry> demoMacroArtEntries() {
  return {
      {"DLGMACRO.epf", makeEpfSprite({toFrame(macroFrame())})},
      {"DLGMACRO.pal", makePaletteFile(macroPalette())},
  };
}

std::string demoMacroFile() {
  std::string out;
  for (int page = 0; page < 3; ++page) {
    for (int slot = 0; slot < 10; ++slot) {
      // Each line begins with the page 0..2 and slot 0..9.
      std::string line = std::to_string(page) + " " + std::to_string(slot) + " ";
      if (page == 0 && slot == 3) {
        line += "T 0 Hello from the lake!";
      } else if (page == 0 && slot == 4) {
        line += "I 1";
      } else if (page == 0 && slot == 5) {
        line += "I 3";
      } else if (page == 1 && slot == 0) {
        line += "T 0 Anyone for a rat hunt?";
      } else {
        // Every slot not named above gets "S" with its slot number plus one, so slot 0 holds S 1
        // and slot 9 holds S 10.
        line += "S " + std::to_string(slot + 1);
      }
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace tavrin::test::demo
