// The monster renderer: monsters and NPCs drawn from the monster table and
// palettes of "mon.dat" and the numbered sheet archives beside it ("mon0.dat",
// "mon1.dat", ...), whose frames are numbered globally across the sheets.
//
// Construction reads the table, the palettes and each sheet archive's
// directory; a sheet's sprite is parsed when one of its frames is first
// drawn and released again, least recently used first, once the loaded
// sprite entries pass the byte budget (the two newest always stay). No
// decoded frame is kept here: callers upload and cache what they draw.
// Nothing throws after construction. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/monster_table.h"
#include "client/actors/sprite_frame.h"
#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"
#include "client/assets/sprite_sheet_slot.h"

namespace tavrin {

// Bytes of sheet sprite entries kept loaded: 64 MiB.
inline constexpr std::uint64_t kMonsterSheetBudget = 0x4000000;

class MobRenderer {
 public:
  // Opens dataDir + "/mon.dat", reads "monster.dna" and "monster.pal" and
  // scans the sheet archives. Throws std::runtime_error
  // "MobRenderer: mon.dat is missing monster.dna/monster.pal" when either
  // entry is missing; the errors of the archive ("DatArchive: ...") and of
  // the palette file ("PalFile: ...") pass through.
  explicit MobRenderer(std::string dataDir, std::uint64_t sheetBudgetBytes = kMonsterSheetBudget);
  ~MobRenderer();
  MobRenderer(const MobRenderer&) = delete;
  MobRenderer& operator=(const MobRenderer&) = delete;

  // The monster's animation count; 0 for a monster outside the table.
  int animationCount(int monster) const;
  // Frames of an animation; 0 when the monster or animation is out of range.
  int frameCount(int monster, int animation) const;
  // See the functions of the same names in monster_table.h.
  double animationSeconds(int monster, int animation) const;
  int frameForTime(int monster, int animation, double seconds) const;
  int animationForAction(int monster, int actionCode, int facing) const;

  // The decoded frame with its shadow. The animation falls back as
  // drawnAnimation says, the frame wraps around the animation, the palette
  // is the monster's (0 when it is negative or past the palettes) and a dye
  // (taken mod 32, -1 being 31) replaces entries 48..55 with its dye row.
  // Empty when there is nothing to draw.
  SpriteFrame renderFrame(int monster, int animation, int frame, int dye);

  // The parsed sprite of one sheet, loaded on demand under the budget (see
  // above); null when `sheet` is no sheet or its sprite cannot be read (it
  // is tried again on the next call).
  EpfSprite* loadSheet(std::size_t sheet);

  // Bytes for the memory overlay: the archives' heap copies (made only when
  // a file could not be mapped) and the monster table's lists.
  std::size_t estimateMemory() const;

  // The monster's record, or null outside the table.
  const MonsterRecord* record(int monster) const;

  // Members, open to the owner and the tests like the decoders' records.
  // Declared in the order they were read, so that they are released in the
  // opposite one (the sheets' sprites before their archives).
  std::string dataDir;
  std::unique_ptr<DatArchive> archive;  // mon.dat
  std::unique_ptr<PalFile> palettes;    // monster.pal
  int paletteCount = 0;
  std::vector<MonsterRecord> monsters;         // by monster (sprite) number
  std::vector<SpriteSheetSlot> monsterSheets;  // by N of "mon" + N + ".dat"
  int totalFrames = 0;                         // frames of all sheets
  std::vector<std::size_t> sheetLru;           // sheets with a loaded sprite, least recently used first
  std::uint64_t sheetBudget = kMonsterSheetBudget;

 private:
  void scanSheets();
};

}  // namespace tavrin
