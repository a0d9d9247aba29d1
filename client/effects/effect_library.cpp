// Construction of the effect library, the tables of efx.dat and the list
// accessors.
#include "client/effects/effect_library.h"

#include <exception>
#include <utility>

#include "client/effects/effect_table.h"

namespace tavrin {
namespace {

// An empty list becomes null, so callers treat an empty list the same as a missing one.
const EffectFrameList* nonEmpty(const EffectFrameList& list) { return list.frames.empty() ? nullptr : &list; }

}  // namespace

EffectLibrary::EffectLibrary(std::string dataDirIn, std::string effectsDirIn, const AssetPack* assetsIn,
                             std::uint64_t sheetBudgetBytes)
    : dataDir(std::move(dataDirIn)),
      effectsDir(std::move(effectsDirIn)),
      assets(assetsIn),
      sheetBudget(sheetBudgetBytes) {
  // Opened first because every later loader reads from it; a throw here leaves before any table is
  // read.
  archive = std::make_unique<DatArchive>(dataDir + "/efx.dat");
  loadLegacyTables();
  scanEfxArchives();
  // The packed numbers come back ascending, which the folder scan's binary search needs; image
  // effects overwrite legacy effects of the same number because the tables are loaded first.
  loadEffectFolders(loadPackedEffects());
}

EffectLibrary::~EffectLibrary() = default;

void EffectLibrary::loadLegacyTables() {
  if (archive->contains("EFFECT.PAL")) {
    const ByteSpan entry = archive->entry("EFFECT.PAL");
    // Copied because the repair writes to the bytes while the entry only views the archive.
    std::vector<std::uint8_t> copy(entry.data, entry.data + entry.size);
    repairPaletteCount(copy);
    try {
      palettes = std::make_unique<PalFile>(copy.data(), copy.size());
    } catch (const std::exception&) {
      // With no palettes, decodeFrame returns an invalid frame for every legacy frame.
      palettes.reset();
    }
  }
  if (archive->contains("EFFECT.FRM")) {
    const ByteSpan entry = archive->entry("EFFECT.FRM");
    framePalettes = parseFramePalettes(entry.data, entry.size);
  }
  if (archive->contains("effect.tbl")) {
    const ByteSpan entry = archive->entry("effect.tbl");
    // The table is parsed from the descrambled copy, and its records are indexed by effect number.
    const std::vector<std::uint8_t> table = descrambleEffectTable(entry.data, entry.size);
    effects = parseEffectTable(table.data(), table.size());
  }
}

const EffectFrameList* EffectLibrary::frontFrames(int effectId) const {
  if (effectId < 0 || effectId >= effectCount()) return nullptr;
  return nonEmpty(effects[static_cast<std::size_t>(effectId)].front);
}

const EffectFrameList* EffectLibrary::backFrames(int effectId) const {
  if (effectId < 0 || effectId >= effectCount()) return nullptr;
  return nonEmpty(effects[static_cast<std::size_t>(effectId)].back);
}

std::uint64_t EffectLibrary::estimateMemory() const {
  // Archives loaded by mapping report their own heap bytes, so only heap copies add here.
  std::uint64_t bytes = archive != nullptr ? archive->heapBytes() : 0;
  for (const SpriteSheetSlot& slot : sheets) {
    if (slot.archive != nullptr) bytes += slot.archive->heapBytes();
  }
  for (const EffectPngFrame& frame : pngFrames) bytes += frame.bytes.size();
  return bytes;
}

}  // namespace tavrin
