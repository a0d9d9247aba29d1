// The side panel's interface art of the demo installation, drawn by code:
// the tab strip ("tabs.epf", seven 25 x 269 frames: none lit, then each of
// the six rows lit), the items page ("iteminv.epf": frame 0 the grid page,
// frame 1 the list page), the spells page ("spellinv.epf"), the group page
// ("group.epf"), a group member's row ("groupcol.epf") and the
// 37 fill steps of a group gauge ("bgauge.epf", in the blue tones the red
// gauge recolours). Pages are 192 x 287 art pixels, laid out where the
// pages cut their header, row strip, footer and button column.
//
// Every sprite is drawn with one palette, written under each name the
// sprites look for: "iteminv.pal", "tabs.pal", "groupcol.pal" and
// "bgauge.pal". The page buttons the group page uses ("invenbut.epf") come
// with the status windows' art (see demo_page_buttons.h).
#pragma once

#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

// The archive's file name in the data folder.
inline constexpr const char* kPanelArtArchive = "bint1.dat";

// The sprites and palettes of the archive.
std::vector<DatFileEntry> demoPanelArtEntries();

}  // namespace tavrin::test::demo
