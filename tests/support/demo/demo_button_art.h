// The wide buttons of the demo installation's interface art, drawn by
// code: "butt001.epf" with "butt001.pal", 63 x 24 frames of wooden buttons
// with a lettered label, four frames per button, one per state (normal,
// pressed, disabled, highlighted):
//   56 OK, 60 CLOSE, 68 VIEW, 72 BACK, 76 NEXT, 84 DELETE, 88 CANCEL,
//   92 SEND, 120 CLOSE, 124 UP, 128 WRITE, 132 REPLY, 144 ADD,
//   176 BACK, 180 NEXT.
// The other frames are empty. Stored in "assets/data/bint2.dat".
#pragma once

#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

// The sprite and its palette.
std::vector<DatFileEntry> demoButtonEntries();

}  // namespace tavrin::test::demo
