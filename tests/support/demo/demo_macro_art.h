// Interface art of the macro window in the demo installation, drawn by
// code: its frame ("DLGMACRO.epf" frame 0, 287 x 397, with "DLGMACRO.pal":
// a title band with a key cap and a tag, ten row wells and a button
// ledge). Its buttons live in "butt001.epf" (see demo_status_art.h).
// Stored in "assets/data/bint2.dat".
#pragma once

#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

std::vector<DatFileEntry> demoMacroArtEntries();

// The demo character's macro file ("macros/demo.txt"): the spells on
// 1..3 as by default, a greeting on 4, the apple on 5 and the herb on 6,
// and a call for company on Ctrl+1.
std::string demoMacroFile();

}  // namespace tavrin::test::demo
