// Writes the item art archives of a data folder: misc.dat with "ITEM.EPF"
// (frame n is icon n), "ITEM.PAL", "ITEM.TBL" and "SYMBOLS.EPF", and
// char.dat, which may hold the fallback "ITEM.PAL".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test {

struct ItemArtSpec {
  // Each entry is left out when empty.
  std::optional<std::vector<EpfFrameSpec>> icons;        // misc.dat "ITEM.EPF"
  std::optional<std::vector<PaletteSpec>> palettes;      // misc.dat "ITEM.PAL" (a counted palette file)
  std::optional<std::vector<std::uint8_t>> table;        // misc.dat "ITEM.TBL", as stored
  std::optional<std::vector<EpfFrameSpec>> symbols;      // misc.dat "SYMBOLS.EPF"
  std::optional<std::vector<PaletteSpec>> charPalettes;  // char.dat "ITEM.PAL"
  // Replace the written bytes of an entry.
  std::optional<std::vector<std::uint8_t>> iconBytes;
  std::optional<std::vector<std::uint8_t>> paletteBytes;
  std::vector<DatFileEntry> extraMiscEntries;
  bool writeMisc = true;
  bool writeChar = true;
};

// The misc.dat entries of `spec`, for callers that write the archive
// themselves (with more entries of their own).
std::vector<DatFileEntry> itemArtEntries(const ItemArtSpec& spec);

// Writes folder/misc.dat and folder/char.dat with the entries `spec` lists. The folder
// must exist. Throws std::runtime_error when a file cannot be written.
void writeItemArt(const std::string& folder, const ItemArtSpec& spec);

}  // namespace tavrin::test
