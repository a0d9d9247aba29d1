// The page buttons of the demo installation's interface art, one sprite
// that every page draws its small buttons from ("invenbut.epf" with
// "invenbut.pal", 18 x 18 frames): 0-2 plain, 3 collapse (an arrow up),
// 4 expand and the legend size toggle (an arrow down over a bar), 5 and 12
// the previous-page arrow, 6 and 13 the next-page arrow, 11 the size toggle;
// frames 11-13 are the hover looks.
#pragma once

#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

// The sprite and its palette.
std::vector<DatFileEntry> demoPageButtonEntries();

}  // namespace tavrin::test::demo
