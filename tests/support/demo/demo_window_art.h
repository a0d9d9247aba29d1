// Interface art of the demo installation's game windows, drawn by code in
// wood, parchment and gold (see demo_window_kit.h), at the art sizes the
// windows stretch to their rectangles:
//   NPC dialog  "DLGMSG1B.epf" say 472 x 283, "DLGMSG3B.epf" menu 473 x 345,
//               "DLGMSG5.epf" text input 383 x 258, "DLGMERC2.epf" amount
//               334 x 203 (palettes "DLGMSG1.pal", "DLGMSG3.pal",
//               "DLGMSG5.pal", "pal01.pal")
//   merchant    "DLGMERC3.epf" 476 x 427 ("pal01.pal")
//   exchange    "DLGEXC1.epf" 645 x 461 ("DLGEXC1.PAL"), its item picker
//               "DLGEXC2.epf" 342 x 422 and count prompt "DLGEXC3.epf"
//               342 x 228 ("pal01.pal"; the item creation window uses the
//               same two)
//   creation    "MIXITEM.epf" 418 x 385 ("MIXITEM.pal")
//   boards      "DLGBBS01.epf" .. "DLGBBS04.epf", the board list, post list,
//               reading and writing pages, 440 x 407, dark panels under the
//               windows' light text
//   mailbox     "DLGBBS05.epf" .. "DLGBBS07.epf", the letter list, reading
//               and writing pages, 440 x 407
//   scrollbar   "slidebg.epf" (0 top cap, 1 middle, 2 bottom cap, 13 wide)
//               and its thumb "scrbutt.epf" frame 0 with "rbutton.pal"
// Each frame lays its wells, fields, portrait niche, scroll groove and
// button ledge under the places the window draws its text, list rows,
// scrollbar and buttons. Stored in "assets/data/bint2.dat"; the buttons
// are in "butt001.epf" (see demo_button_art.h).
// The paper popup's sheet is a picture: "assets/textures/paperpopup.png".
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

// The sprites and palettes of the windows above, boards and mailbox
// included.
std::vector<DatFileEntry> demoWindowArtEntries();

// The boards' and the mailbox's seven pages, with their palettes.
std::vector<DatFileEntry> demoBoardArtEntries();

inline constexpr const char* kPaperPicturePath = "assets/textures/paperpopup.png";
// The paper popup's sheet as a PNG file: parchment with a darkened,
// ragged edge, kept inside the margins the popup leaves around its text.
std::vector<std::uint8_t> paperPicture();

}  // namespace tavrin::test::demo
