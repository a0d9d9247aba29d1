// The in-game HUD's interface art of the demo installation, drawn by code in
// wood, parchment and brass:
//   "frame.epf" (with "frame.pal"): the HUD frame, one 1024 x 768 frame.
//     Its left 809 columns frame the game view (a hole, art x 8..808 and
//     y 8..721, left undrawn), with the map name plate hanging into the top
//     of the view, the minimap toggle icon at art (8, 8, 25, 25) and the
//     chat bar below (the channel socket, the parchment input well, the
//     ledge of the strip buttons). Its right 215 columns are the right
//     column: the wells of the four info labels, the panel recess behind
//     the side panel, the parchment of the message pane and the captioned
//     troughs of the gauges, the gold and the coordinates.
//   "bar.epf" (with "bar.pal"): the gauges, three frames each (body, left
//     cap, right cap): 0-2 red, 3-5 blue, 6-8 green, 9-11 cream.
//   "menuvar.epf" (with "menuvar.pal"): the HUD menu button, 79 x 22:
//     frame 0 at rest, 1 under the pointer, 2 while the menu is open.
//   "NUMBER.EPF" (with "NPAL5.PAL"): the timer's digits 0-9 and the colon.
// and the chat bar's strip pictures "assets/textures/bar_*.png".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

// The archive's file name in the data folder.
inline constexpr const char* kHudArtArchive = "bint0.dat";

// A caption of the HUD frame's right column: `text` lettered in the middle
// of its plate, art [x0, x1) x [y0, y1) of "frame.epf", the plate's
// one-pixel outline included.
struct HudCaption {
  const char* text;
  int x0, y0, x1, y1;
};
// The captions of the vita and mana gauges, the gold, the experience gauge
// and the two coordinates.
inline constexpr std::array<HudCaption, 6> kHudCaptions{{{"VITA", 814, 658, 876, 676},
                                                        {"MANA", 814, 677, 876, 695},
                                                        {"GOLD", 814, 696, 876, 714},
                                                        {"EXP", 814, 715, 876, 733},
                                                        {"X", 883, 735, 897, 752},
                                                        {"Y", 945, 735, 957, 752}}};

// The sprites and palettes of the HUD (see above).
std::vector<DatFileEntry> demoHudArtEntries();

// (relative path, PNG bytes) of the strip pictures: bar_square,
// bar_squarefill, bar_close, bar_circle, bar_gift, bar_mail, bar_gift_new,
// bar_mail_new (25 x 18) and bar_glow (36 x 26).
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoHudStripPictures();

}  // namespace tavrin::test::demo
