// The effect library: the numbered effect animations the server starts at
// an entity or a tile, each with a front list (drawn over the actors) and a
// back list (drawn under them), and the pictures of their frames.
//
// Construction fills the library from two kinds of source:
// - legacy effects: the tables of efx.dat in the data folder (palettes
//   "EFFECT.PAL", a palette number per frame "EFFECT.FRM", the effect table
//   "effect.tbl") and the sheet archives efx0.dat, efx1.dat, ... whose
//   sprites hold the frames, numbered across the sheets in that order;
// - image effects: PNG frames below "effects/<n>/" in the packed asset file
//   and in the effects folder (one subfolder per effect number), which
//   replace the legacy effect of the same number. A number filled from the
//   packed asset file is not read from the folder.
//
// Only the tables and the sheets' directories are read at construction. A
// sheet archive is opened when one of its frames is first decoded and
// closed again, least recently used first, while the open sheet archives
// pass the byte budget (the two most recent always stay). PNG frames are
// kept as their file bytes and decoded on request.
//
// Damaged sources disable only themselves: a damaged table ends at its last
// sound record, a damaged sheet gives invalid frames, an effect folder that
// cannot be walked is skipped, and an effects folder that cannot be listed
// is read no further (what the tables and the packed asset file gave
// stays). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/assets/asset_pack.h"
#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"
#include "client/assets/sprite_sheet_slot.h"
#include "client/effects/effect_records.h"
#include "client/effects/effect_settings.h"

namespace tavrin {

// Bytes of sheet archives kept open: 32 MiB.
inline constexpr std::uint64_t kEffectSheetBudget = 0x2000000;

class EffectLibrary {
 public:
  // Opens dataDir + "/efx.dat" and builds the library. The image effects on
  // disk are read from effectsDir, or from dataDir + "/../effects" when it
  // is empty; `assets` may be null. Throws the archive's std::runtime_error
  // ("DatArchive: ...") when efx.dat cannot be opened; nothing else throws.
  EffectLibrary(std::string dataDir, std::string effectsDir, const AssetPack* assets,
                std::uint64_t sheetBudgetBytes = kEffectSheetBudget);
  ~EffectLibrary();
  EffectLibrary(const EffectLibrary&) = delete;
  EffectLibrary& operator=(const EffectLibrary&) = delete;

  // The effect's front or back list; null when effectId is negative, not
  // below the effect count, or the list is empty.
  const EffectFrameList* frontFrames(int effectId) const;
  const EffectFrameList* backFrames(int effectId) const;

  // The pixels, size and offset (left, top from the anchor) of one frame
  // id; invalid (no pixels) for a blank frame, a frame beyond the sheets or
  // the PNG frames, or one that does not decode.
  RgbaFrame decodeFrame(int frameId);

  // The parsed sprite of one sheet, opened on demand under the budget (see
  // above); null when `sheet` is no sheet or its sprite cannot be read (it
  // is tried again on the next call).
  EpfSprite* efxSprite(std::size_t sheet);

  // Bytes for the memory overlay: the heap copies of efx.dat and of the open
  // sheet archives (made only when a file could not be mapped) and the
  // bytes of the PNG frames.
  std::uint64_t estimateMemory() const;

  int effectCount() const { return static_cast<int>(effects.size()); }

  // Members, open to the owner and the tests like the decoders' records.
  // Declared in the order they are filled, so that they are released in the
  // opposite one (the sheets' sprites before their archives).
  std::vector<EffectPngFrame> pngFrames;  // frame id kPngFrameBase + k is entry k
  std::string dataDir;
  std::string effectsDir;
  const AssetPack* assets = nullptr;  // not owned
  std::unique_ptr<DatArchive> archive;  // efx.dat
  std::unique_ptr<PalFile> palettes;    // EFFECT.PAL, null when missing or damaged
  std::vector<int> framePalettes;       // EFFECT.FRM: palette number of each legacy frame
  std::vector<EffectAnimation> effects;  // by effect number from 0
  std::vector<SpriteSheetSlot> sheets;   // by N of "efx" + N + ".dat"
  int legacyFrameCount = 0;              // frames of all sheets
  std::vector<std::size_t> sheetLru;     // sheets with an open archive, least recently used first
  std::uint64_t sheetBudget = kEffectSheetBudget;

 private:
  void loadLegacyTables();
  void scanEfxArchives();
  // The numbers of the image effects of the packed asset file, ascending.
  std::vector<int> loadPackedEffects();
  // The image effects of the effects folder, except the numbers in `filled`.
  void loadEffectFolders(const std::vector<int>& filled);
  // Appends the accepted PNG files directly in `folder` to `list`, in byte
  // order of their paths. Throws std::filesystem::filesystem_error when the
  // folder cannot be listed.
  void scanFrameFolder(const EffectSettings& settings, const std::string& folder, EffectFrameList& list);
  void addPngFrame(std::vector<std::uint8_t> bytes, int offsetX, int offsetY, int delay, EffectFrameList& list);
  // Gives each non-empty list the loop range over all its frames when
  // `settings` ask for it, and puts the effect in place as number n.
  void placeImageEffect(int n, const EffectSettings& settings, EffectAnimation effect);
};

}  // namespace tavrin
