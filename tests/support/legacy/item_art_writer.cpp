/*
 * Assembles the misc.dat item art entries from a spec and writes misc.dat and char.dat, each only
 * when its flag is set.
 */
#include "tests/support/legacy/item_art_writer.h"

namespace tavrin::test {

std::vector<DatFileEntry> itemArtEntries(const ItemArtSpec& spec) {
  std::vector<DatFileEntry> entries;
  // Given raw bytes take precedence over frames to build from, and an entry with neither is left
  // out.
  if (spec.iconBytes) {
    entries.push_back({"ITEM.EPF", *spec.iconBytes});
  } else if (spec.icons) {
    entries.push_back({"ITEM.EPF", makeEpfSprite(*spec.icons)});
  }
  if (spec.paletteBytes) {
    entries.push_back({"ITEM.PAL", *spec.paletteBytes});
  } else if (spec.palettes) {
    entries.push_back({"ITEM.PAL", makePaletteFile(*spec.palettes)});
  }
  if (spec.table) entries.push_back({"ITEM.TBL", *spec.table});
  if (spec.symbols) entries.push_back({"SYMBOLS.EPF", makeEpfSprite(*spec.symbols)});
  for (const DatFileEntry& extra : spec.extraMiscEntries) entries.push_back(extra);
  return entries;
}

void writeItemArt(const std::string& folder, const ItemArtSpec& spec) {
  if (spec.writeMisc) writeDatArchiveFile(folder + "/misc.dat", itemArtEntries(spec));
  if (spec.writeChar) {
    std::vector<DatFileEntry> characters;
    if (spec.charPalettes) characters.push_back({"ITEM.PAL", makePaletteFile(*spec.charPalettes)});
    // char.dat is written even without charPalettes; it then holds only the end record and no
    // entries.
    writeDatArchiveFile(folder + "/char.dat", characters);
  }
}

}  // namespace tavrin::test
