// The numbered sprite archives of a part kind: the directory scan that
// numbers their frames globally, the sprites, decoded frames and extents.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <exception>
#include <fstream>

#include "client/actors/character_parts.h"
#include "client/assets/legacy_bytes.h"
#include "config/build_settings.h"
#include "platform/case_insensitive_path.h"

namespace tavrin {
namespace {

// The leading directory count is accepted only in this range; readDirectory then reads count - 1
// records, so there is at least one record and at most 100000.
constexpr std::uint32_t kMinDirectoryCount = 2;
constexpr std::uint32_t kMaxDirectoryCount = 100001;
// Each directory record is a 4-byte little-endian offset followed by a 13-byte name field.
constexpr std::size_t kDirectoryRecord = 17;
constexpr std::size_t kNameSize = 13;

std::string lowerCase(std::string text) {
  // Each byte goes through unsigned char so that bytes above 127 never reach std::tolower as
  // negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool endsWithEpf(const std::string& lowerName) {
  return lowerName.size() >= 4 && lowerName.compare(lowerName.size() - 4, 4, ".epf") == 0;
}

struct DirectoryRecord {
  std::uint32_t offset = 0;
  std::string name;
};

// The sheet's directory, or false when the archive is not there or its
// directory cannot be read whole.
bool readDirectory(std::ifstream& in, std::vector<DirectoryRecord>& records) {
  std::uint8_t countBytes[4];
  if (!in.read(reinterpret_cast<char*>(countBytes), sizeof countBytes)) return false;
  const std::uint32_t count = legacy::u32le(countBytes);
  if (count < kMinDirectoryCount || count > kMaxDirectoryCount) return false;

  // The whole table is read in one call, so an archive cut short inside it returns false instead
  // of giving partial records. records is cleared only after that read succeeds.
  std::vector<std::uint8_t> table((count - 1) * kDirectoryRecord);
  if (!in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size()))) return false;
  records.clear();
  records.reserve(count - 1);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::uint8_t* record = table.data() + i * kDirectoryRecord;
    const auto* name = reinterpret_cast<const char*>(record + 4);
    // The name stops at the first NUL within its 13 bytes, or takes all 13 when there is none.
    records.push_back({legacy::u32le(record), std::string(name, ::strnlen(name, kNameSize))});
  }
  return true;
}

// The wanted sprite entry, else the first one ending in ".epf"; null when
// there is none.
const DirectoryRecord* pickSprite(const std::vector<DirectoryRecord>& records, const std::string& wanted) {
  // Names are compared lowercased, so "Foo0.EPF" matches a wanted "foo0.epf"; `wanted` must
  // already be lowercase, as loadSheets passes it.
  const DirectoryRecord* firstSprite = nullptr;
  for (const DirectoryRecord& record : records) {
    const std::string lower = lowerCase(record.name);
    if (!endsWithEpf(lower)) continue;
    if (lower == wanted) return &record;
    if (firstSprite == nullptr) firstSprite = &record;
  }
  return firstSprite;
}

// The sheet holding global frame `frame`, or null.
SpriteSheetSlot* sheetOf(PartKind& kind, int frame, std::size_t& index) {
  for (std::size_t i = 0; i < kind.sheets.size(); ++i) {
    SpriteSheetSlot& sheet = kind.sheets[i];
    // Subtracting before comparing keeps the test within int. Example: sheets starting at 0 (100
    // frames) and 100 (50 frames) put frame 120 in sheet 1, at local frame 20.
    if (frame >= sheet.firstFrame && frame - sheet.firstFrame < sheet.frameCount) {
      index = i;
      return &sheet;
    }
  }
  return nullptr;
}

}  // namespace

void CharacterParts::loadSheets(PartKind& kind) {
  // The flag is set before scanning, so a kind is scanned at most once, and a scan that stops
  // early is never retried.
  if (kind.sheetsLoaded) return;
  kind.sheetsLoaded = true;
  kind.sheets.clear();
  kind.totalFrames = 0;

  std::vector<DirectoryRecord> records;
  // Archives are probed as prefix + 0, 1, 2 … + ".dat" until the first one that is absent,
  // unreadable or has no sprite entry; archives after such a gap are never reached.
  for (int n = 0;; ++n) {
    const std::string path = dataDir + "/" + kind.sheetPrefix + std::to_string(n) + ".dat";
    std::ifstream in(platform::resolveCaseInsensitivePath(path), std::ios::binary);
    if (!in.is_open() || !readDirectory(in, records)) return;

    const DirectoryRecord* sprite = pickSprite(records, lowerCase(kind.epfPrefix + std::to_string(n) + ".epf"));
    if (sprite == nullptr) return;
    std::uint8_t countBytes[2];
    // Only the two bytes at the entry's offset are read here, as the frame count; sheetSprite
    // parses the sprite itself later.
    if (!in.seekg(sprite->offset) || !in.read(reinterpret_cast<char*>(countBytes), sizeof countBytes)) return;
    const int frameCount = legacy::u16le(countBytes);
    // Global frame numbers are ints: a kind never numbers past INT_MAX.
    if (frameCount > INT_MAX - kind.totalFrames) return;

    SpriteSheetSlot slot;
    slot.archivePath = path;
    slot.epfName = sprite->name;
    slot.frameCount = frameCount;
    // Sheets are numbered consecutively: counts of 120 and 80 give first frames 0 and 120, and a
    // total of 200.
    slot.firstFrame = kind.totalFrames;
    kind.sheets.push_back(std::move(slot));
    kind.totalFrames += frameCount;
  }
}

// Parses a sheet's sprite on first use and keeps it, together with its archive, in the slot; later
// calls return the cached pointer.
EpfSprite* CharacterParts::sheetSprite(PartKind& kind, std::size_t sheet) {
  if (sheet >= kind.sheets.size()) return nullptr;
  SpriteSheetSlot& slot = kind.sheets[sheet];
  if (slot.sprite != nullptr) return slot.sprite.get();
  try {
    slot.archive = std::make_unique<DatArchive>(slot.archivePath);
    const ByteSpan bytes = slot.archive->entry(slot.epfName);
    slot.sprite = std::make_unique<EpfSprite>(bytes);
    slot.loadedBytes = bytes.size;
  } catch (const std::exception&) {
    slot.sprite.reset();
    slot.archive.reset();
    slot.loadedBytes = 0;
    return nullptr;
  }
  return slot.sprite.get();
}

bool CharacterParts::frameRgba(PartKind& kind, int globalFrame, int paletteIndex, const std::vector<Rgb>* colors,
                               std::vector<std::uint8_t>& rgba, int& width, int& height, int& left, int& top) {
  // Outputs are zeroed first, so every false return leaves an empty buffer and zero geometry.
  rgba.clear();
  width = height = left = top = 0;
  loadSheets(kind);
  if (globalFrame < 0 || globalFrame >= kind.totalFrames) return false;
  std::size_t sheetIndex = 0;
  const SpriteSheetSlot* sheet = sheetOf(kind, globalFrame, sheetIndex);
  if (sheet == nullptr) return false;
  const EpfSprite* sprite = sheetSprite(kind, sheetIndex);
  if (sprite == nullptr) return false;
  // The directory's count and the sprite's own may differ: only the
  // sprite's frames are there.
  const int local = globalFrame - sheet->firstFrame;
  if (static_cast<std::size_t>(local) >= sprite->frames.size()) return false;

  const int w = sprite->frameWidth(local);
  const int h = sprite->frameHeight(local);
  // Frames with an empty or oversized rectangle are refused before any decoding.
  if (w <= 0 || h <= 0 || w > config::kMaxCharacterImageSide || h > config::kMaxCharacterImageSide) return false;

  try {
    std::vector<std::uint8_t> pixels;
    // Explicit colours override the kind's palette. Otherwise an index outside 0 .. count - 1
    // falls back to palette 0, and a kind without a palette cannot be drawn.
    if (colors != nullptr) {
      pixels = sprite->decodeFrameWithColors(local, *colors);
    } else {
      if (kind.palette == nullptr) return false;
      const int count = static_cast<int>(kind.palette->count());
      pixels = sprite->decodeFrame(local, *kind.palette, paletteIndex >= 0 && paletteIndex < count ? paletteIndex : 0);
    }
    if (pixels.empty()) return false;
    rgba = std::move(pixels);
  } catch (const std::exception&) {
    return false;
  }
  width = w;
  height = h;
  left = sprite->frameLeft(local);
  top = sprite->frameTop(local);
  return true;
}

// The largest height + top over the animation's frames, skipping frames that are out of range,
// missing or without height. Example: (height 60, top -10) and (50, 5) give 55. INT_MIN when the
// kind, the part or the animation gives nothing.
int CharacterParts::partExtent(const char* kindName, int partIndex, int animation) {
  PartKind* kind = partKind(kindName);
  if (kind == nullptr || partIndex < 0 || static_cast<std::size_t>(partIndex) >= kind->parts.size()) return INT_MIN;
  const PartDescription& part = kind->parts[static_cast<std::size_t>(partIndex)];
  const int length = part.animationLength(animation);
  if (length == 0) return INT_MIN;

  loadSheets(*kind);
  int extent = INT_MIN;
  for (int position = 0; position < length; ++position) {
    const int frame = part.globalFrame(animation, position);
    if (frame < 0 || frame >= kind->totalFrames) continue;
    std::size_t sheetIndex = 0;
    const SpriteSheetSlot* sheet = sheetOf(*kind, frame, sheetIndex);
    if (sheet == nullptr) continue;
    const EpfSprite* sprite = sheetSprite(*kind, sheetIndex);
    const int local = frame - sheet->firstFrame;
    if (sprite == nullptr || static_cast<std::size_t>(local) >= sprite->frames.size()) continue;
    const int height = sprite->frameHeight(local);
    if (height <= 0) continue;
    extent = std::max(extent, height + sprite->frameTop(local));
  }
  return extent;
}

// Extents are memoized per part index for animation 2 only. INT_MIN results are cached too, so a
// part without an extent is not scanned again.
int CharacterParts::cachedExtent(std::map<int, int>& cache, const char* kind, int partIndex) {
  if (const auto it = cache.find(partIndex); it != cache.end()) return it->second;
  const int extent = partExtent(kind, partIndex, 2);
  cache[partIndex] = extent;
  return extent;
}

}  // namespace tavrin
