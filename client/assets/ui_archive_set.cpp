/*
 * Finds interface sprites and palettes across three archive slots and caches them by lower-cased
 * name. A lookup opens each slot's archive lazily and tries the slots in the fixed order set by
 * the constructor, stopping at the first one whose archive holds the name exactly or ignoring the
 * case of A-Z. The sprite's palette is looked for in that same slot first, then in the other
 * slots. Found sprites and misses both stay in the cache, and decodeFrame builds on getSprite to
 * turn one frame into RGBA pixels.
 */
#include "client/assets/ui_archive_set.h"

#include <exception>
#include <utility>

namespace tavrin {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string toLower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = lowerAscii(c);
  return out;
}

// Only the last dot counts, so "a.b.epf" gives "a.b.pal" and "title" gives "title.pal".
std::string defaultPaletteName(const std::string& spriteName) {
  const auto dot = spriteName.rfind('.');
  if (dot == std::string::npos) return spriteName + ".pal";
  return spriteName.substr(0, dot) + ".pal";
}

// An exact match returns at once without scanning the name list.
std::string resolveEntryName(const DatArchive& archive, const std::string& name) {
  if (archive.contains(name)) return name;
  const std::string wanted = toLower(name);
  // The archive's names come in no defined order; of several spellings that
  // differ only in case the smallest one wins, so the answer never changes
  // between runs.
  std::string best;
  bool found = false;
  for (const std::string& candidate : archive.names()) {
    // The length test is cheap and skips lower-casing most candidates, since toLower never changes
    // a string's length.
    if (candidate.size() != wanted.size() || toLower(candidate) != wanted) continue;
    if (!found || candidate < best) best = candidate;
    found = true;
  }
  return found ? best : std::string();
}

UiArchiveSet::UiArchiveSet(std::string folder) : folder_(std::move(folder)) {
  static const char* const kNames[3] = {"/bint0.dat", "/bint1.dat", "/bint2.dat"};
  // The array order here is the search order that findArchive and findPalette use.
  for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].path = folder_ + kNames[i];
}

UiArchiveSet::~UiArchiveSet() {
  // Sprites view their archives' bytes: they go first.
  sprites_.clear();
  for (auto& slot : slots_) slot.archive.reset();
}

void UiArchiveSet::openSlot(UiArchiveSlot& slot) {
  // The flag is set before the attempt, so an archive that fails to open stays null and is never
  // retried.
  if (slot.tried) return;
  slot.tried = true;
  try {
    slot.archive = std::make_unique<DatArchive>(slot.path);
  } catch (const std::exception&) {
    slot.archive.reset();
  }
}

// Slots after the first hit are not opened.
UiArchiveSlot* UiArchiveSet::findArchive(const std::string& name) {
  for (auto& slot : slots_) {
    openSlot(slot);
    if (!slot.archive) continue;
    try {
      if (!resolveEntryName(*slot.archive, name).empty()) return &slot;
    } catch (const std::exception&) {
      // A name list that cannot be read counts as not holding the name.
    }
  }
  return nullptr;
}

std::unique_ptr<PalFile> UiArchiveSet::loadPaletteFrom(const std::string& paletteName, UiArchiveSlot* slot) {
  if (slot == nullptr) return nullptr;
  openSlot(*slot);
  if (!slot->archive) return nullptr;
  try {
    const std::string entryName = resolveEntryName(*slot->archive, paletteName);
    if (entryName.empty()) return nullptr;
    return std::make_unique<PalFile>(slot->archive->entry(entryName));
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<PalFile> UiArchiveSet::findPalette(const std::string& paletteName, UiArchiveSlot* preferred) {
  if (preferred != nullptr) {
    if (auto palette = loadPaletteFrom(paletteName, preferred)) return palette;
  }
  for (auto& slot : slots_) {
    // The preferred slot was already tried above, so it is skipped here instead of being parsed
    // again.
    if (&slot == preferred) continue;
    if (auto palette = loadPaletteFrom(paletteName, &slot)) return palette;
  }
  return nullptr;
}

UiSpriteEntry* UiArchiveSet::getSprite(const std::string& name, const std::string& paletteName) {
  // "Title.EPF" and "title.epf" share one cache entry.
  const std::string key = toLower(name);
  if (auto it = sprites_.find(key); it != sprites_.end()) {
    UiSpriteEntry& entry = it->second;
    // A cached sprite without a palette is only retried when the caller names a palette; an empty
    // name does not retry the default.
    if (entry.sprite && !entry.palette && !paletteName.empty()) {
      entry.palette = findPalette(paletteName, findArchive(name));
    }
    return entry.sprite ? &entry : nullptr;
  }

  UiSpriteEntry entry;
  if (UiArchiveSlot* slot = findArchive(name)) {
    try {
      const std::string entryName = resolveEntryName(*slot->archive, name);
      entry.sprite = std::make_unique<EpfSprite>(slot->archive->entry(entryName));
      const std::string wantedPalette = paletteName.empty() ? defaultPaletteName(name) : paletteName;
      entry.palette = findPalette(wantedPalette, slot);
    } catch (const std::exception&) {
      // A sprite or palette that fails to parse is dropped, so the entry is remembered as a miss.
      entry.sprite.reset();
      entry.palette.reset();
    }
  }
  // The key is known to be absent here, so emplace always inserts; misses are stored too, so a
  // later call does not search again.
  UiSpriteEntry& stored = sprites_.emplace(key, std::move(entry)).first->second;
  return stored.sprite ? &stored : nullptr;
}

RgbaFrame UiArchiveSet::decodeFrame(const std::string& name, int index, const std::string& paletteName) {
  RgbaFrame frame;
  UiSpriteEntry* entry = getSprite(name, paletteName);
  if (entry == nullptr || !entry->palette) return frame;
  // A non-null entry always has a sprite, so this dereference needs no check.
  const EpfSprite& sprite = *entry->sprite;
  if (index < 0 || static_cast<std::size_t>(index) >= sprite.frames.size()) return frame;
  try {
    frame.width = sprite.frameWidth(index);
    frame.height = sprite.frameHeight(index);
    // Width and height stay set even when the frame is rejected or fails to decode.
    if (frame.width <= 0 || frame.height <= 0) return frame;
    frame.left = sprite.frameLeft(index);
    frame.top = sprite.frameTop(index);
    frame.pixels = sprite.decodeFrame(index, *entry->palette, 0);
  } catch (const std::exception&) {
    frame.pixels.clear();
  }
  frame.valid = !frame.pixels.empty();
  return frame;
}

std::uint64_t UiArchiveSet::estimateMemory() const {
  std::uint64_t total = 0;
  for (const auto& slot : slots_) {
    // Slots that were never opened, or that failed to open, add nothing.
    if (slot.archive) total += slot.archive->heapBytes();
  }
  return total;
}

}  // namespace tavrin
