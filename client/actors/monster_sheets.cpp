// The numbered sheet archives of the monster renderer: the directory scan
// that numbers their frames globally, and their sprites, loaded on demand
// and released least recently used first under the byte budget.
#include <algorithm>
#include <exception>

#include "client/actors/mob_renderer.h"
#include "client/assets/sheet_directory.h"

namespace tavrin {
namespace {

// Sheets whose sprites always stay loaded, whatever their size.
constexpr std::size_t kSheetsKept = 2;

}  // namespace

void MobRenderer::scanSheets() { monsterSheets = scanNumberedSheets(dataDir, "mon", totalFrames); }

EpfSprite* MobRenderer::loadSheet(std::size_t sheet) {
  if (sheet >= monsterSheets.size()) return nullptr;
  sheetLru.erase(std::remove(sheetLru.begin(), sheetLru.end(), sheet), sheetLru.end());
  SpriteSheetSlot& slot = monsterSheets[sheet];
  if (slot.sprite != nullptr) {
    sheetLru.push_back(sheet);
    return slot.sprite.get();
  }

  try {
    slot.sprite.reset();
    slot.archive = std::make_unique<DatArchive>(slot.archivePath);
    if (!slot.archive->contains(slot.epfName)) {
      releaseSheet(slot);
      return nullptr;
    }
    const ByteSpan bytes = slot.archive->entry(slot.epfName);
    slot.sprite = std::make_unique<EpfSprite>(bytes);
    slot.loadedBytes = bytes.size;
  } catch (const std::exception&) {
    releaseSheet(slot);
    return nullptr;
  }
  sheetLru.push_back(sheet);

  std::uint64_t loaded = 0;
  for (std::size_t listed : sheetLru) loaded += monsterSheets[listed].loadedBytes;
  while (loaded > sheetBudget && sheetLru.size() > kSheetsKept) {
    SpriteSheetSlot& oldest = monsterSheets[sheetLru.front()];
    sheetLru.erase(sheetLru.begin());
    loaded -= oldest.loadedBytes;
    releaseSheet(oldest);
  }
  return slot.sprite.get();
}

}  // namespace tavrin
