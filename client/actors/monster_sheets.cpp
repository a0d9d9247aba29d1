// The numbered sheet archives of the monster renderer: the directory scan
// that numbers their frames globally, and their sprites, loaded on demand
// and released least recently used first under the byte budget.
#include <algorithm>
#include <climits>
#include <exception>
#include <fstream>

#include "client/actors/mob_renderer.h"
#include "client/assets/sheet_directory.h"
#include "platform/case_insensitive_path.h"

namespace tavrin {
namespace {

// Sheets whose sprites always stay loaded, whatever their size.
constexpr std::size_t kSheetsKept = 2;

void releaseSprite(SpriteSheetSlot& slot) {
  slot.sprite.reset();
  slot.archive.reset();
  slot.loadedBytes = 0;
}

}  // namespace

void MobRenderer::scanSheets() {
  monsterSheets.clear();
  totalFrames = 0;
  for (int n = 0;; ++n) {
    const std::string path = dataDir + "/mon" + std::to_string(n) + ".dat";
    std::ifstream in(platform::resolveCaseInsensitivePath(path), std::ios::binary);
    std::string spriteName;
    int frameCount = 0;
    if (!in.is_open() || !readSheetDirectory(in, spriteName, frameCount)) return;
    // Global frame numbers are ints: the sheets never number past INT_MAX.
    if (frameCount > INT_MAX - totalFrames) return;

    SpriteSheetSlot slot;
    slot.archivePath = path;
    slot.epfName = std::move(spriteName);
    slot.frameCount = frameCount;
    slot.firstFrame = totalFrames;
    monsterSheets.push_back(std::move(slot));
    totalFrames += frameCount;
  }
}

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
      releaseSprite(slot);
      return nullptr;
    }
    const ByteSpan bytes = slot.archive->entry(slot.epfName);
    slot.sprite = std::make_unique<EpfSprite>(bytes);
    slot.loadedBytes = bytes.size;
  } catch (const std::exception&) {
    releaseSprite(slot);
    return nullptr;
  }
  sheetLru.push_back(sheet);

  std::uint64_t loaded = 0;
  for (std::size_t listed : sheetLru) loaded += monsterSheets[listed].loadedBytes;
  while (loaded > sheetBudget && sheetLru.size() > kSheetsKept) {
    SpriteSheetSlot& oldest = monsterSheets[sheetLru.front()];
    sheetLru.erase(sheetLru.begin());
    loaded -= oldest.loadedBytes;
    releaseSprite(oldest);
  }
  return slot.sprite.get();
}

}  // namespace tavrin
