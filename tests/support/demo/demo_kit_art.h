// Shared interface art of the demo installation, drawn by code in wood,
// parchment and brass (see demo_carving.h):
//   "slidebg.epf" (with "slidebg.pal"): the scrollbar track, frames 0 top
//     cap, 1 middle, 2 bottom cap, 13 wide;
//   "scrbutt.epf" (with "rbutton.pal"): frame 0 the scrollbar thumb, 13 x 22;
//   "option.epf" (with "option.pal"): the options page, 192 x 287, a title
//     band over parchment with the scrollbar's groove at the right;
//   "onoffbut.epf" (with "rbutton.pal"): the options' check box, frame 0
//     off, 1 on, 16 x 15;
//   "scrbutt2.epf" (with "rbutton.pal"): the volume sliders' knob, frame 0
//     while the sound is on, 1 while it is off, 41 x 12;
//   "mmapback.epf" (with "mmapback.pal"): the full map's plate, 809 x 704,
//     with the recess the map lies in at (19, 70, 771, 574);
//   "mapname.epf" (with "option.pal"): the full map's name and coordinate
//     plate, 320 x 40.
// Written into the HUD's archive (see demo_hud_art.h).
#pragma once

#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

std::vector<DatFileEntry> demoKitArtEntries();

}  // namespace tavrin::test::demo
