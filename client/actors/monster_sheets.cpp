// The numbered sheet archives of the monster renderer: the directory scan
// that numbers their frames globally, and their sprites, loaded on demand
// and released least recently used first under the byte budget.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <exception>
#include <fstream>

#include "client/actors/mob_renderer.h"
#include "client/assets/legacy_bytes.h"
#include "platform/case_insensitive_path.h"

namespace tavrin {
namespace {

constexpr std::uint32_t kMinDirectoryCount = 2;
constexpr std::uint32_t kMaxDirectoryCount = 100001;
constexpr std::size_t kDirectoryRecord = 17;
constexpr std::size_t kNameSize = 13;
// Sheets whose sprites always stay loaded, whatever their size.
constexpr std::size_t kSheetsKept = 2;

bool endsWithEpf(const char* name, std::size_t length) {
  if (length < 4) return false;
  const char* tail = name + length - 4;
  return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'e' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 'p' &&
         std::tolower(static_cast<unsigned char>(tail[3])) == 'f';
}

// The sprite entry of one sheet archive: its stored name and frame count.
// False when the archive is not there, its directory cannot be read whole,
// it names no sprite or the sprite's count cannot be read.
bool readSheetDirectory(std::ifstream& in, std::string& spriteName, int& frameCount) {
  std::uint8_t countBytes[4];
  if (!in.read(reinterpret_cast<char*>(countBytes), sizeof countBytes)) return false;
  const std::uint32_t count = legacy::u32le(countBytes);
  if (count < kMinDirectoryCount || count > kMaxDirectoryCount) return false;

  std::vector<std::uint8_t> table((count - 1) * kDirectoryRecord);
  if (!in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size()))) return false;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::uint8_t* record = table.data() + i * kDirectoryRecord;
    const auto* name = reinterpret_cast<const char*>(record + 4);
    // A name that fills all 13 bytes has no closing NUL and is taken whole.
    const std::size_t length = ::strnlen(name, kNameSize);
    if (!endsWithEpf(name, length)) continue;
    std::uint8_t frameBytes[2];
    if (!in.seekg(legacy::u32le(record)) || !in.read(reinterpret_cast<char*>(frameBytes), sizeof frameBytes)) {
      return false;
    }
    spriteName.assign(name, length);
    frameCount = legacy::u16le(frameBytes);
    return true;
  }
  return false;
}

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
