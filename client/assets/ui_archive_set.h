// The interface art of the legacy data: sprites and palettes spread over the
// three archives bint0.dat, bint1.dat and bint2.dat of the data folder.
// Sprites are found by name (exactly, else ignoring the case of A-Z) in
// that search order, paired with a palette and cached for the life of the
// set; single frames decode to RGBA for upload.
//
// Nothing here throws: a missing archive, a missing name or a broken entry
// ends as a null answer or an invalid frame, and is remembered (an archive
// is opened at most once, a name not found stays a miss).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"

namespace tavrin {

struct UiArchiveSlot {
  std::string path;
  std::unique_ptr<DatArchive> archive;  // null until opened; null for good when opening failed
  bool tried = false;                   // the open was attempted
};

struct UiSpriteEntry {
  std::unique_ptr<EpfSprite> sprite;  // null for a remembered miss
  std::unique_ptr<PalFile> palette;   // may be null
};

class UiArchiveSet {
 public:
  // Sets up the three slots under `folder`; nothing is opened yet.
  explicit UiArchiveSet(std::string folder);
  UiArchiveSet(const UiArchiveSet&) = delete;
  UiArchiveSet& operator=(const UiArchiveSet&) = delete;
  // Frees every cached sprite and palette, then the archives.
  ~UiArchiveSet();

  // The cached sprite `name` with its palette, loading it on the first ask;
  // null when the sprite is not available. An empty palette name asks for
  // the sprite's default palette (defaultPaletteName). A palette once found
  // stays, whatever later calls pass. The pointer lives as long as the set.
  UiSpriteEntry* getSprite(const std::string& name, const std::string& paletteName);

  // Frame `index` of sprite `name` through palette 0 of its palette.
  // Invalid (no pixels) when the sprite or its palette is missing, the index
  // is out of range, the frame has no area or decoding fails; the size and
  // anchor are filled as soon as the frame has a size.
  RgbaFrame decodeFrame(const std::string& name, int index, const std::string& paletteName);

  // The first slot, in search order, whose archive holds `name` (any case
  // of A-Z); opens archives on the way. Null when none does.
  UiArchiveSlot* findArchive(const std::string& name);

  // The palette `paletteName` parsed from the slot's archive; null when the
  // archive is missing, the name is not there or the entry does not parse.
  std::unique_ptr<PalFile> loadPaletteFrom(const std::string& paletteName, UiArchiveSlot* slot);

  // The palette from `preferred` first (when not null), then from every
  // other slot in search order.
  std::unique_ptr<PalFile> findPalette(const std::string& paletteName, UiArchiveSlot* preferred);

  // Heap bytes of the opened archives (mapped archives count 0).
  std::uint64_t estimateMemory() const;

  const std::string& folder() const { return folder_; }
  const std::array<UiArchiveSlot, 3>& slots() const { return slots_; }

 private:
  void openSlot(UiArchiveSlot& slot);

  std::string folder_;
  std::array<UiArchiveSlot, 3> slots_;
  std::map<std::string, UiSpriteEntry> sprites_;
};

// `name` when the archive holds it exactly; else the archive's spelling of
// the first entry equal to it ignoring the case of A-Z; else "".
std::string resolveEntryName(const DatArchive& archive, const std::string& name);

// The name up to its last '.' followed by ".pal"; ".pal" appended when the
// name has no '.'.
std::string defaultPaletteName(const std::string& spriteName);

// Every byte through the C tolower of the "C" locale (only A-Z change).
std::string toLower(const std::string& text);

}  // namespace tavrin
