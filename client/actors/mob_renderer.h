// The monster renderer: monster and NPC sprites from "mon.dat" and its
// numbered sheet archives.
//
// This build only checks that the monster archive is there and usable and
// then refuses to start, so monsters and NPCs are drawn as plain squares;
// the lookups below answer "nothing" until the sprite decoding lands.
#pragma once

#include <memory>
#include <string>

#include "client/actors/sprite_frame.h"

namespace tavrin {

class DatArchive;

class MobRenderer {
 public:
  // Opens dataDir + "/mon.dat". Throws std::runtime_error
  // "MobRenderer: mon.dat is missing monster.dna/monster.pal" when either
  // entry is missing; the archive's own errors pass through.
  explicit MobRenderer(std::string dataDir);
  ~MobRenderer();
  MobRenderer(const MobRenderer&) = delete;
  MobRenderer& operator=(const MobRenderer&) = delete;

  int animationCount(int monster) const;
  int frameCount(int monster, int animation) const;
  double animationSeconds(int monster, int animation) const;
  int frameForTime(int monster, int animation, double seconds) const;
  int animationForAction(int monster, int actionCode, int facing) const;
  SpriteFrame renderFrame(int monster, int animation, int frame, int dye);

 private:
  std::string dataDir_;
  std::unique_ptr<DatArchive> archive_;
};

}  // namespace tavrin
