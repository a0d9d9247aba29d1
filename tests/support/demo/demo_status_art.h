// Interface art of the status windows in the demo installation, drawn by
// code into indexed frames: the user look panel ("userlook.epf": frame 0
// another player's profile, 1 the equipment, 2 the stats, 3 the legend,
// each 192 x 287), its round buttons ("statbuts.epf" frames 2-4 and 7-8,
// 26 x 26 and clear outside their circle, with "button.pal"), the page
// buttons every page shares, the arrows and the legend size toggle among
// them (see demo_page_buttons.h), the user list frame ("USERLIST.epf",
// 707 x 450, its order and marked-only boxes labelled) and the wide
// buttons of the lists, the ranking and the other windows (see
// demo_button_art.h). Written as "assets/data/bint2.dat".
#pragma once

#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

// The entries of the archive, with their palettes.
std::vector<DatFileEntry> demoStatusArtEntries();

}  // namespace tavrin::test::demo
