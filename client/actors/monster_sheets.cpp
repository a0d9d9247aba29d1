// The numbered sheet archives of the monster renderer: the directory scan
// that numbers their frames globally, and their sprites, loaded on demand
// and released least recently used first under the byte budget.
#include "client/actors/mob_renderer.h"
#include "client/assets/sheet_directory.h"

namespace tavrin {

void MobRenderer::scanSheets() { monsterSheets = scanNumberedSheets(dataDir, "mon", totalFrames); }

EpfSprite* MobRenderer::loadSheet(std::size_t sheet) {
  return loadSheetSprite(monsterSheets, sheetLru, sheet, sheetBudget, sheetSpriteBytes);
}

}  // namespace tavrin
