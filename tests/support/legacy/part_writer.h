// Writes the character part data: part descriptions (.dsc), the hair colour
// and accessory tables, and a whole data folder of char.dat, the numbered
// part sheet archives beside it and misc.dat with the Super palettes.
//
// Part description file (little-endian): 23 bytes not read, u32 part count,
// then the part records back to back. A part record: u32 id, u32 palette
// index, u32 base frame, u32 extra, 14 bytes not read, u32 animation count,
// then the animations. An animation: 8 bytes not read, u32 reference count,
// then 9 bytes per reference {i16 frame reference, 7 bytes not read}.
// Bytes the reader ignores are filled with 0xA5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test {

struct PartSpec {
  std::uint32_t id = 0;
  std::uint32_t paletteIndex = 0;
  std::uint32_t baseFrame = 0;
  std::uint32_t extra = 0;
  // The frame references of each animation, in animation order; the global
  // frame of a reference is baseFrame + reference.
  std::vector<std::vector<std::int16_t>> animations;
};

struct PartDescriptionOptions {
  // Stored in place of the number of parts written.
  std::optional<std::uint32_t> storedCount;
};

std::vector<std::uint8_t> makePartDescriptions(const std::vector<PartSpec> &parts,
                                               const PartDescriptionOptions &options = {});

// Byte offsets inside the bytes makePartDescriptions writes for `parts`:
// where part i's record starts (i == parts.size(): the end of the file),
// and where animation a of part i starts (its 12-byte header).
std::size_t partRecordOffset(const std::vector<PartSpec> &parts, std::size_t i);
std::size_t partAnimationOffset(const std::vector<PartSpec> &parts, std::size_t i, std::size_t a);

// "haircol.tbl": the offsets as decimal numbers separated by ", ".
std::string makeHairColorTable(const std::vector<int> &offsets);
// "acc2drw.tbl": one run of three '0'/'1' per mask (bit 0 first), the runs
// separated by " ".
std::string makeAccessoryTable(const std::vector<std::uint8_t> &masks);
std::vector<std::uint8_t> textBytes(const std::string &text);

// The fixed names of a part kind ("Body", "Coat", ... "Emotion"): its
// description and palette entries in char.dat ("Body.dsc", "Body.pal"),
// its sheet archive ("body" + N + ".dat") and the sprite entry inside it
// ("Body" + N + ".epf"). Throws std::invalid_argument for an unknown kind.
std::string partDescriptionName(const std::string &kind);
std::string partPaletteName(const std::string &kind);
std::string partSheetFileName(const std::string &kind, int sheet);
std::string partSpriteName(const std::string &kind, int sheet);
// All sixteen kind names, in table order.
const std::vector<std::string> &partKindNames();

// One numbered sheet archive of a kind.
struct PartSheetSpec {
  std::vector<EpfFrameSpec> frames;
  // The sprite entry's name; empty: partSpriteName(kind, N).
  std::string spriteName;
  // Entries written before the sprite in the archive's directory.
  std::vector<DatFileEntry> entriesBefore;
};

struct PartKindSpec {
  std::string kind;  // one of partKindNames()
  std::vector<PartSpec> parts;
  // One palette: a single-record palette file; more: a counted file. The
  // Face kind's palette file is also the skin tone palette ("Face.pal").
  std::vector<PaletteSpec> palettes;
  // Sheet N is written as partSheetFileName(kind, N); global frame numbers
  // run on through the sheets in order.
  std::vector<PartSheetSpec> sheets;
  bool writeDescription = true;
  bool writePalette = true;
  // Replace the written .dsc / .pal bytes.
  std::optional<std::vector<std::uint8_t>> descriptionBytes;
  std::optional<std::vector<std::uint8_t>> paletteBytes;
};

struct CharacterDataSpec {
  std::vector<PartKindSpec> kinds;
  std::optional<std::string> hairColorTable;  // written as "haircol.tbl"
  std::optional<std::string> accessoryTable;  // written as "acc2drw.tbl"
  std::vector<DatFileEntry> extraEntries;     // more char.dat entries
  // Super palettes 0..6 of misc.dat as "Super" + N + ".pal" (an empty
  // optional skips that number). No misc.dat is written when empty.
  std::vector<std::optional<PaletteSpec>> superPalettes;
  std::vector<DatFileEntry> extraMiscEntries;  // more misc.dat entries
};

// The char.dat entries of `spec` and the misc.dat entries of its Super
// palettes, for callers that write the archives themselves.
std::vector<DatFileEntry> characterArchiveEntries(const CharacterDataSpec &spec);
std::vector<DatFileEntry> superPaletteEntries(const std::vector<std::optional<PaletteSpec>> &palettes);

// Writes folder/char.dat, every kind's sheet archives and (when there are
// Super palettes or extra misc entries) folder/misc.dat. The folder must
// exist. Throws std::runtime_error when a file cannot be written.
void writeCharacterData(const std::string &folder, const CharacterDataSpec &spec);

// A frame of w x h pixels at (left, top) drawn entirely in palette index
// `index`: the smallest sprite frame for tests that only look at geometry
// and colour.
EpfFrameSpec solidPartFrame(int left, int top, int width, int height, std::uint8_t index);

}  // namespace tavrin::test
