// The brush of the demo's window plates: one palette of wood, parchment
// and dark board shades with gold and ink, and the pieces every plate is
// built from (grained wood, parchment, sunken wells, fields, button
// ledges, studs, gilded rules and lettering). Pieces take art pixels of
// the plate they are drawn on.
#pragma once

#include <string>

#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo::plate {

// Palette indices; each ramp holds eight shades, darkest first.
inline constexpr int kOutline = 1;
inline constexpr int kWood = 2;        // 2..9
inline constexpr int kParchment = 10;  // 10..17
inline constexpr int kBoard = 18;      // 18..25, the dark panels white text stands on
inline constexpr int kGoldDark = 26;
inline constexpr int kGold = 27;
inline constexpr int kGoldLight = 28;
inline constexpr int kInk = 29;
inline constexpr int kWax = 30;
inline constexpr int kWaxLight = 31;
inline constexpr int kCream = 32;
inline constexpr int kIron = 33;
inline constexpr int kIronLight = 34;

// The palette of every plate (written under each name the plates ask for).
PaletteSpec platePalette();

EpfFrameSpec toFrame(const PixelCanvas& c);

// Horizontal planks of grained wood; `bright` is the mid shade (0..7).
void wood(PixelCanvas& c, int x, int y, int w, int h, double bright, int seed);
// Parchment with soft mottling; `bright` as above.
void parchment(PixelCanvas& c, int x, int y, int w, int h, double bright, int seed);
// The dark board panel, faintly grained.
void board(PixelCanvas& c, int x, int y, int w, int h, double bright, int seed);

// Edges of a raised (light top-left) or sunken (dark top-left) box.
void raisedEdge(PixelCanvas& c, int x, int y, int w, int h, int light, int dark);
void sunkenEdge(PixelCanvas& c, int x, int y, int w, int h, int light, int dark);

// A whole plate: grained wood with an outline, a bevel and a gilded rule
// inside the border, and parchment (or the dark board) from `border` in.
void woodFrame(PixelCanvas& c, int border, bool darkInside, int seed);
// A sunken well of parchment (dark text) or board (light text).
void well(PixelCanvas& c, int x, int y, int w, int h, bool dark, int seed);
// A light entry field with a sunken edge.
void field(PixelCanvas& c, int x, int y, int w, int h);
// A ledge of darker wood buttons sit on.
void ledge(PixelCanvas& c, int x, int y, int w, int h, int seed);
// The groove a scrollbar runs in.
void groove(PixelCanvas& c, int x, int y, int w, int h);
// A dark niche with a gilded rim, for a portrait.
void niche(PixelCanvas& c, int x, int y, int w, int h);
// A brass stud centred on (cx, cy).
void stud(PixelCanvas& c, int cx, int cy);
// A gilded rule one pixel high with a shadow under it.
void goldRule(PixelCanvas& c, int x, int y, int w);
// A title band of wood across the plate with centred capitals.
void titleBand(PixelCanvas& c, int x, int y, int w, int h, const std::string& title, int seed);
// A caption in small capitals; `light` picks cream on dark, else ink.
void caption(PixelCanvas& c, const std::string& text, int x, int y, bool light);

}  // namespace tavrin::test::demo::plate
