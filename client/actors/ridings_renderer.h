// The mount renderer: mounts drawn from the mount table "RIDINGS.DNA", the
// one sprite "RIDINGS.EPF" holding every mount frame and the palettes
// "RIDINGS.PAL" of "mon.dat", and where a rider sits on some mounts.
//
// Everything is read at construction and nothing changes afterwards; no
// decoded frame is kept here. Mounts have no frame durations: their drawer
// steps the frames at a fixed rate. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/monster_table.h"
#include "client/actors/sprite_frame.h"
#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"

namespace tavrin {

class RidingsRenderer {
 public:
  // Opens dataDir + "/mon.dat" (an opening of its own) and reads the three
  // entries. Throws std::runtime_error
  // "RidingsRenderer: mon.dat lacks RIDINGS.DNA/EPF/PAL" when any of them is
  // missing; the errors of the archive, the sprite and the palette file pass
  // through.
  explicit RidingsRenderer(std::string dataDir);
  RidingsRenderer(const RidingsRenderer&) = delete;
  RidingsRenderer& operator=(const RidingsRenderer&) = delete;

  // Frames of an animation (1 + facing standing, 5 + facing walking); 0 when
  // the mount or the animation is out of range.
  int frameCount(int mount, int animation) const;

  // The decoded frame with its shadow (one pixel per shadow point). The
  // animation falls back as the monster renderer's does, the frame wraps,
  // the palette is the mount's (0 when negative or past the palettes) and
  // a dye d rotates entries 48..255 by 8 d (mod 256). Empty when there is
  // nothing to draw.
  SpriteFrame renderFrame(int mount, int animation, int frame, int dye);

  // Bytes for the memory overlay: the archive's heap copy, the sprite's
  // frame table and the mount table's lists.
  std::size_t estimateMemory() const;

  // Members in the order they are read; released in the opposite one (the
  // sprite, which points into the archive, before the archive).
  std::unique_ptr<DatArchive> archive;  // mon.dat
  std::unique_ptr<EpfSprite> sprite;    // RIDINGS.EPF
  std::unique_ptr<PalFile> palettes;    // RIDINGS.PAL
  std::vector<MountRecord> mounts;      // RIDINGS.DNA, by mount number
  int paletteCount = 0;
};

// Where the rider sits on a mount: offsets added to the rider's position
// and the rider sprite's rotation in degrees.
struct RiderPose {
  int dy = 0;
  int dx = 0;
  int tiltDegrees = 0;
};

// The rider's pose on mounts 53, 54 and 56 (nothing for others). A facing
// other than 1 and 3 counts as 0.
RiderPose mountRiderPose(int mount, int facing);

// The lift of the floating mount at `seconds` of the application clock:
// round(sin(seconds * 2 pi / 2.2) * 3 + 12), halves away from zero, so 9 to
// 15 pixels over 2.2 seconds.
int mountBobOffset(double seconds);

}  // namespace tavrin
