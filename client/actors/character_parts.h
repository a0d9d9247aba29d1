// The character part library: the paperdoll parts every picture of a player
// is built from.
//
// It reads "char.dat" in the data folder (a part description .dsc and a
// palette .pal per part kind, the face palette and the hair and accessory
// tables), the numbered sprite archives of each kind beside it ("body0.dat",
// "body1.dat", ...) and the Super dye palettes of "misc.dat". Every kind,
// sheet, sprite, table and palette is loaded on first need and kept; a kind
// that failed to load stays failed. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/appearance.h"
#include "client/actors/paperdoll_compose.h"
#include "client/actors/part_descriptions.h"
#include "client/assets/dat_archive.h"
#include "client/assets/pal_file.h"
#include "client/assets/sprite_sheet_slot.h"

namespace tavrin {

// One loaded part kind.
struct PartKind {
  std::string sheetPrefix;             // file name prefix of its sprite archives
  std::string epfPrefix;               // name prefix of the sprite wanted inside each archive
  std::vector<PartDescription> parts;  // the part index is the position here
  std::unique_ptr<PalFile> palette;
  std::vector<SpriteSheetSlot> sheets;
  int totalFrames = 0;  // sum of the sheets' frame counts
  bool sheetsLoaded = false;
  // Built part palettes by key: dye (bits 0-15), skin tone (16-31), palette
  // index (32-47), cycle phase (48-63). An empty list records a palette that
  // could not be made.
  std::map<std::uint64_t, std::vector<Rgb>> paletteCache;
};

// The number of colour-cycle phases worth drawing for a cycle of `period`
// steps, kept within 1..8: 2-8 stay; above 8 the first of 8, 7, 6, 5, 4, 3
// that divides it, else 1 for an odd and 2 for an even period; 1 or less
// gives 1.
int cycleReduction(int period);

class CharacterParts {
 public:
  // Opens dataDir + "/char.dat"; the archive's std::runtime_error
  // ("DatArchive: ...") leaves the constructor.
  explicit CharacterParts(std::string dataDir);
  CharacterParts(const CharacterParts&) = delete;
  CharacterParts& operator=(const CharacterParts&) = delete;

  // --- kinds and entries ---------------------------------------------------

  // The loaded kind, or null for a name outside the kind table (matched
  // exactly, case included) or a kind that failed to load.
  PartKind* partKind(const std::string& name);
  int partCount(const std::string& name);
  // True when partIndex is 0 or more and below the kind's part count.
  bool hasPart(const char* kind, int partIndex);
  // The entry name as stored in char.dat: `name`, then its extension in
  // upper and in lower case; empty when none is there.
  std::string resolveEntry(const std::string& name) const;
  std::vector<std::uint8_t> readEntry(const std::string& name, bool& found) const;

  // --- sheets and frames ---------------------------------------------------

  // Scans the kind's numbered sprite archives once.
  void loadSheets(PartKind& kind);
  // The parsed sprite of one sheet, or null; a sprite that failed to load
  // is tried again on the next call.
  EpfSprite* sheetSprite(PartKind& kind, std::size_t sheet);
  // Decodes global frame `globalFrame` of the kind with `colors` or, when
  // null, with palette `paletteIndex` of the kind's palette file (an index
  // outside it counts as 0). False, with `rgba` empty and the geometry 0,
  // when the frame is not there, is empty, is larger than the image bound
  // or does not decode.
  bool frameRgba(PartKind& kind, int globalFrame, int paletteIndex, const std::vector<Rgb>* colors,
                 std::vector<std::uint8_t>& rgba, int& width, int& height, int& left, int& top);
  // The lowest edge (top + height) of the frames of one animation of a
  // part, INT_MIN when none of them is there.
  int partExtent(const char* kind, int partIndex, int animation);
  // partExtent of animation 2, remembered per part index in `cache`.
  int cachedExtent(std::map<int, int>& cache, const char* kind, int partIndex);

  // --- palettes and tables -------------------------------------------------

  // The 256 colours of the face palette (skin tone ramps), or null.
  const std::vector<Rgb>* facePalette();
  // Super palette 0-6 of misc.dat, or null.
  const std::vector<Rgb>* superPalette(int index);
  // The dye to use for a Hair part: the dye's row shifted by the part's
  // offset from haircol.tbl, its Super palette choice kept.
  int hairColor(int hairIndex, int dye);
  // Bit 0: the face is drawn with this HairDec, bit 1: the face
  // decorations, bit 2: the hair. 7 for an index the table does not hold.
  int accessoryMask(int hairDecIndex);
  // The colours of a part for a dye, skin tone and cycle phase, built once
  // and cached in the kind; null means the kind's own palette unchanged.
  const std::vector<Rgb>* partPalette(PartKind& kind, int paletteIndex, int dye, int skinTone, int phase);
  // Replaces the skin ramp (entries 32-39) with the skin tone's ramp of the
  // face palette; with onlyOverDefault only where the ramp is the default.
  void applySkinTone(std::vector<Rgb>& colors, int skinTone, bool onlyOverDefault);
  // Distinct colour-cycle phases of a part's palette under a dye, 1..8.
  int paletteCycle(PartKind& kind, int paletteIndex, int dye);

  // --- paperdoll composition ----------------------------------------------

  // One image of the whole character: the drawn slots' parts for the facing
  // (outside 0..3 counts as 2), `animation` base and `frame`, dyed, stacked
  // for the facing and shadowed. A negative `weaponAnimation` or
  // `faceAnimation` follows `animation`; a negative `emotion` is none;
  // `phase` picks the colour-cycle phase. Not valid when nothing decodes or
  // the image would be wider or taller than the image bound.
  ComposedSprite compose(const PaperdollParts& parts, int facing, int frame, int animation, int weaponAnimation,
                         int faceAnimation, int emotion, int phase);
  // The common cycle length, 1..8, of the slots' frames in animation
  // `animation` + facing.
  int animationCycle(const PaperdollParts& parts, int facing, int animation);
  // Frames of the Body part's animation `animation` (no facing added), or
  // of `animation` + facing; at least 1.
  int bodyFrameCount(const PaperdollParts& parts, int animation);
  int bodyFrameCountFacing(const PaperdollParts& parts, int facing, int animation);

  // Bytes held by open archives and the part lists, for the memory overlay.
  std::size_t estimateMemory() const;

  // Members, kept open to the owner and the tests like the decoders' records.
  std::vector<Rgb> faceColors;
  bool faceLoaded = false;
  std::vector<int> hairOffsets;
  bool hairLoaded = false;
  std::vector<std::uint8_t> accessoryMasks;
  bool accessoryLoaded = false;
  std::map<int, int> coatExtents;
  std::map<int, int> bodyExtents;
  std::unique_ptr<DatArchive> miscArchive;  // open only while the Super palettes load
  std::array<std::vector<Rgb>, 7> superColors;
  std::array<std::unique_ptr<PalFile>, 7> superFiles;
  bool superLoaded = false;
  std::string dataDir;
  std::unique_ptr<DatArchive> charArchive;
  // Null entries record kinds that failed to load.
  std::map<std::string, std::unique_ptr<PartKind>> kinds;
};

}  // namespace tavrin
