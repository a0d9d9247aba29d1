#include "client/actors/mob_renderer.h"

#include <stdexcept>

#include "client/assets/dat_archive.h"

namespace tavrin {

MobRenderer::MobRenderer(std::string dataDir) : dataDir_(std::move(dataDir)) {
  archive_ = std::make_unique<DatArchive>(dataDir_ + "/mon.dat");
  if (!archive_->contains("monster.dna") || !archive_->contains("monster.pal")) {
    throw std::runtime_error("MobRenderer: mon.dat is missing monster.dna/monster.pal");
  }
  // The monster table and sheets are not decoded by this build.
  throw std::runtime_error("MobRenderer: monster sprites are not available in this build");
}

MobRenderer::~MobRenderer() = default;

int MobRenderer::animationCount(int) const { return 0; }
int MobRenderer::frameCount(int, int) const { return 0; }
double MobRenderer::animationSeconds(int, int) const { return 0.0; }
int MobRenderer::frameForTime(int, int, double) const { return 0; }
int MobRenderer::animationForAction(int, int, int) const { return 0; }
SpriteFrame MobRenderer::renderFrame(int, int, int, int) { return {}; }

}  // namespace tavrin
