// One numbered sprite archive of a frame set ("body0.dat", "body1.dat", ...):
// where it is, which sprite entry inside it holds the frames, and the archive
// and parsed sprite once something needed them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"

namespace tavrin {

struct SpriteSheetSlot {
  std::string archivePath;
  std::string epfName;  // the sprite entry's name as stored in the archive
  int frameCount = 0;   // from the archive's directory scan
  int firstFrame = 0;   // global number of the sheet's first frame
  // Opened on first need. Declared in this order so that the sprite, which
  // points into the archive's bytes, goes first.
  std::unique_ptr<DatArchive> archive;
  std::unique_ptr<EpfSprite> sprite;
  std::uint64_t loadedBytes = 0;  // byte length of the loaded sprite entry, 0 while none
};

// Lets go of a sheet's sprite and archive; the slot stays scanned.
inline void releaseSheet(SpriteSheetSlot& slot) {
  slot.sprite.reset();
  slot.archive.reset();
  slot.loadedBytes = 0;
}

}  // namespace tavrin
