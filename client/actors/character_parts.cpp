/*
 * Loads the paperdoll part kinds from char.dat on demand. partKind finds a kind's row in the fixed
 * table, then reads its description and palette entries through resolveEntry, which tolerates the
 * extension's case. It parses both and keeps the result in `kinds`. A kind that fails once keeps a
 * null slot and is never loaded again. estimateMemory adds up the open archives and the part lists
 * for the memory overlay.
 */
#include "client/actors/character_parts.h"

#include <cctype>
#include <exception>
#include <utility>

namespace tavrin {
namespace {

// One row per kind. It holds the lookup key, the .dsc and .pal entry names in char.dat, the file
// prefix of its sprite archives and the sprite name prefix inside them.
struct KindRow {
  const char* key;
  const char* description;
  const char* palette;
  const char* sheetPrefix;
  const char* spritePrefix;
};

const KindRow kKindTable[] = {
    {"Body", "Body.dsc", "Body.pal", "body", "Body"},
    {"Coat", "Coat.dsc", "Coat.pal", "coat", "Coat"},
    {"Hair", "Hair.dsc", "Hair.pal", "hair", "Hair"},
    {"Face", "Face.dsc", "Face.pal", "face", "Face"},
    {"FaceDec", "FaceDec.dsc", "FaceDec.pal", "FaceDec", "FaceDec"},
    {"HairDec", "HairDec.dsc", "HairDec.pal", "HairDec", "HairDec"},
    {"Neck", "Neck.dsc", "Neck.pal", "Neck", "Neck"},
    {"Mantle", "Mantle.dsc", "Mantle.pal", "mantle", "Mantle"},
    {"Helmet", "Helmet.dsc", "Helmet.pal", "helmet", "Helmet"},
    {"Shoes", "Shoes.dsc", "Shoes.pal", "shoes", "Shoes"},
    {"Sword", "Sword.dsc", "Sword.pal", "sword", "Sword"},
    {"Shield", "Shield.dsc", "Shield.pal", "shield", "Shield"},
    {"Spear", "Spear.dsc", "Spear.pal", "spear", "Spear"},
    {"Bow", "Bow.dsc", "Bow.pal", "bow", "Bow"},
    {"Fan", "Fan.dsc", "Fan.pal", "fan", "Fan"},
    {"Emotion", "Emotion.dsc", "Emotion.pal", "Emotion", "Emotion"},
};

// A linear search with exact, case-sensitive matching, so "body" finds no row.
const KindRow* findKindRow(const std::string& name) {
  for (const KindRow& row : kKindTable) {
    if (name == row.key) return &row;
  }
  return nullptr;
}

std::string withCase(std::string text, int (*convert)(int)) {
  // Passing each char through unsigned char keeps bytes above 127 in the range the <cctype>
  // functions accept.
  for (char& c : text) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
  return text;
}

std::size_t archiveBytes(const DatArchive& archive) { return archive.mappedBytes() + archive.heapBytes(); }

}  // namespace

CharacterParts::CharacterParts(std::string dataDirIn) : dataDir(std::move(dataDirIn)) {
  charArchive = std::make_unique<DatArchive>(dataDir + "/char.dat");
}

PartKind* CharacterParts::partKind(const std::string& name) {
  if (const auto it = kinds.find(name); it != kinds.end()) return it->second.get();
  const KindRow* row = findKindRow(name);
  if (row == nullptr) return nullptr;

  // The slot is created before any read, so each early return below leaves a null entry and the
  // kind stays failed.
  std::unique_ptr<PartKind>& slot = kinds[name];
  bool found = false;
  const std::vector<std::uint8_t> description = readEntry(row->description, found);
  if (!found) return nullptr;
  const std::vector<std::uint8_t> palette = readEntry(row->palette, found);
  if (!found) return nullptr;

  auto kind = std::make_unique<PartKind>();
  kind->sheetPrefix = row->sheetPrefix;
  kind->epfPrefix = row->spritePrefix;
  kind->parts = parsePartDescriptions(description.data(), description.size());
  try {
    // A palette that does not parse drops the whole kind, even though the descriptions parsed.
    kind->palette = std::make_unique<PalFile>(palette.data(), palette.size());
  } catch (const std::exception&) {
    return nullptr;
  }
  slot = std::move(kind);
  return slot.get();
}

int CharacterParts::partCount(const std::string& name) {
  const PartKind* kind = partKind(name);
  return kind == nullptr ? 0 : static_cast<int>(kind->parts.size());
}

bool CharacterParts::hasPart(const char* kind, int partIndex) { return partIndex >= 0 && partIndex < partCount(kind); }

std::string CharacterParts::resolveEntry(const std::string& name) const {
  if (charArchive == nullptr) return {};
  std::vector<std::string> candidates{name};
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
    // The stem keeps its dot. "Body.pal" is tried as given, then as "Body.PAL", then as "Body.pal"
    // again. A name without a dot is tried only as given.
    const std::string stem = name.substr(0, dot + 1);
    const std::string extension = name.substr(dot + 1);
    candidates.push_back(stem + withCase(extension, ::toupper));
    candidates.push_back(stem + withCase(extension, ::tolower));
  }
  for (const std::string& candidate : candidates) {
    if (charArchive->contains(candidate)) return candidate;
  }
  return {};
}

std::vector<std::uint8_t> CharacterParts::readEntry(const std::string& name, bool& found) const {
  const std::string stored = resolveEntry(name);
  found = !stored.empty();
  if (!found) return {};
  const ByteSpan bytes = charArchive->entry(stored);
  // The bytes are copied out of the archive, so the vector the caller gets stands alone.
  return {bytes.data, bytes.data + bytes.size};
}

std::size_t CharacterParts::estimateMemory() const {
  std::size_t total = 0;
  for (const auto& [name, kind] : kinds) {
    if (kind == nullptr) continue;
    for (const SpriteSheetSlot& sheet : kind->sheets) {
      if (sheet.archive != nullptr) total += archiveBytes(*sheet.archive);
    }
    // Counts capacity rather than size, so the reserved but unused room is included.
    total += kind->parts.capacity() * sizeof(PartDescription);
    for (const PartDescription& part : kind->parts) {
      total += (part.frameRefs.capacity() + part.animationStarts.capacity()) * sizeof(int);
    }
  }
  if (charArchive != nullptr) total += archiveBytes(*charArchive);
  // miscArchive is open only while the Super palettes load, so it usually adds nothing.
  if (miscArchive != nullptr) total += archiveBytes(*miscArchive);
  return total;
}

}  // namespace tavrin
