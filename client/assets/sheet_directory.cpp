/*
 * Reads a numbered sheet archive's directory with plain stream reads. It scans the archives of one
 * prefix into slots with consecutive global frame numbers and loads a slot's archive and sprite on
 * demand. loadSheetSprite adds a slot's index to lru only after its sprite loads and removes it
 * when it releases the slot. The summed cost of the listed slots is brought back under the budget
 * by releasing the oldest.
 */
#include "client/assets/sheet_directory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <vector>

#include "client/assets/legacy_bytes.h"
#include "platform/case_insensitive_path.h"

namespace tavrin {
namespace {

constexpr std::uint32_t kMinDirectoryCount = 2;
constexpr std::uint32_t kMaxDirectoryCount = 100001;
constexpr std::size_t kDirectoryRecord = 17;
constexpr std::size_t kNameSize = 13;

bool endsWithEpf(const char* name, std::size_t length) {
  if (length < 4) return false;
  const char* tail = name + length - 4;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return tail[0] == '.' && lower(tail[1]) == 'e' && lower(tail[2]) == 'p' && lower(tail[3]) == 'f';
}

}  // namespace

bool readSheetDirectory(std::istream& in, std::string& spriteName, int& frameCount) {
  std::uint8_t countBytes[4];
  if (!in.read(reinterpret_cast<char*>(countBytes), sizeof countBytes)) return false;
  const std::uint32_t count = legacy::u32le(countBytes);
  // These bounds cap the table read below at 100000 records of 17 bytes.
  if (count < kMinDirectoryCount || count > kMaxDirectoryCount) return false;

  std::vector<std::uint8_t> table((count - 1) * kDirectoryRecord);
  if (!in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size()))) return false;
  // Only count - 1 records follow the count.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::uint8_t* record = table.data() + i * kDirectoryRecord;
    const auto* name = reinterpret_cast<const char*>(record + 4);
    // A name that fills all 13 bytes has no closing NUL and is taken whole.
    const std::size_t length = ::strnlen(name, kNameSize);
    // endsWithEpf compares the last four bytes ignoring ASCII case, so "A.EPF" and "a.epf" both
    // match.
    if (!endsWithEpf(name, length)) continue;
    std::uint8_t frameBytes[2];
    // A record's first four bytes are an absolute offset from the start of the file; the frame
    // count is the u16 LE stored there.
    if (!in.seekg(legacy::u32le(record)) || !in.read(reinterpret_cast<char*>(frameBytes), sizeof frameBytes)) {
      return false;
    }
    // Only the first matching record is used; later ".epf" names are never looked at.
    spriteName.assign(name, length);
    frameCount = legacy::u16le(frameBytes);
    return true;
  }
  return false;
}

std::vector<SpriteSheetSlot> scanNumberedSheets(const std::string& dataDir, const std::string& prefix,
                                                int& totalFrames) {
  std::vector<SpriteSheetSlot> sheets;
  totalFrames = 0;
  // Archives are numbered from 0 with no gaps; the first number that fails to open or read ends
  // the scan.
  for (int n = 0;; ++n) {
    const std::string path = dataDir + "/" + prefix + std::to_string(n) + ".dat";
    std::ifstream in(platform::resolveCaseInsensitivePath(path), std::ios::binary);
    std::string spriteName;
    int frameCount = 0;
    if (!in.is_open() || !readSheetDirectory(in, spriteName, frameCount)) break;
    // Global frame numbers are ints: the sheets never number past INT_MAX.
    if (frameCount > INT_MAX - totalFrames) break;

    // frameCount comes from a u16, so it is never negative. Example: sheets of 100 and 250 frames
    // get firstFrame 0 and 100, and totalFrames ends at 350.
    SpriteSheetSlot slot;
    slot.archivePath = path;
    slot.epfName = std::move(spriteName);
    slot.frameCount = frameCount;
    slot.firstFrame = totalFrames;
    sheets.push_back(std::move(slot));
    totalFrames += frameCount;
  }
  return sheets;
}

std::uint64_t sheetSpriteBytes(const SpriteSheetSlot& slot) { return slot.loadedBytes; }

std::uint64_t sheetArchiveBytes(const SpriteSheetSlot& slot) {
  return slot.archive == nullptr ? 0 : slot.archive->mappedBytes() + slot.archive->heapBytes();
}

EpfSprite* loadSheetSprite(std::vector<SpriteSheetSlot>& sheets, std::vector<std::size_t>& lru,
                           std::size_t sheet, std::uint64_t budget, SheetCost cost) {
  if (sheet >= sheets.size()) return nullptr;
  // The index is removed first so that it is listed at most once and, after a load, sits at the
  // back as most recently used.
  lru.erase(std::remove(lru.begin(), lru.end(), sheet), lru.end());
  SpriteSheetSlot& slot = sheets[sheet];
  if (slot.sprite != nullptr) {
    lru.push_back(sheet);
    return slot.sprite.get();
  }

  try {
    slot.sprite.reset();
    slot.archive = std::make_unique<DatArchive>(slot.archivePath);
    if (!slot.archive->contains(slot.epfName)) {
      // The archive opened but holds no such entry, so it is closed again rather than kept.
      releaseSheet(slot);
      return nullptr;
    }
    const ByteSpan bytes = slot.archive->entry(slot.epfName);
    slot.sprite = std::make_unique<EpfSprite>(bytes);
    slot.loadedBytes = bytes.size;
  } catch (const std::exception&) {
    // Any failure while opening or parsing drops both pointers, leaving the slot unloaded and out
    // of lru.
    releaseSheet(slot);
    return nullptr;
  }
  lru.push_back(sheet);

  std::uint64_t loaded = 0;
  // The cost is summed over every listed sheet, the new one included.
  for (std::size_t listed : lru) loaded += cost(sheets[listed]);
  // More than kSheetsAlwaysKept entries must remain, so the front is never the sheet just pushed
  // to the back, and the returned sprite is not released here. Example: costs 60, 50 and 30
  // against a budget of 100 release the 60 and stop at 80.
  while (loaded > budget && lru.size() > kSheetsAlwaysKept) {
    SpriteSheetSlot& oldest = sheets[lru.front()];
    lru.erase(lru.begin());
    loaded -= cost(oldest);
    releaseSheet(oldest);
  }
  return slot.sprite.get();
}

}  // namespace tavrin
