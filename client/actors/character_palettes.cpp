// Part palettes: dyes, skin tones and colour cycling, and the tables that
// feed them (the face palette, the Super palettes, haircol.tbl, acc2drw.tbl).
#include <array>
#include <exception>

#include "client/actors/character_parts.h"
#include "client/actors/part_tables.h"

namespace tavrin {
namespace {

// The skin ramp is entries 32 to 39 of a 256-colour palette, and applySkinTone replaces only these
// eight.
constexpr int kSkinRampFirst = 32;
constexpr int kSkinRampLength = 8;
// A dye shift moves palette entries from 48 up. Entries 0 to 47 always keep the base colours.
constexpr std::size_t kDyeShiftFirst = 48;
// The Super palettes are numbered 0 to 6. A dye of 32 or more picks one as (dye >> 5) - 1, so dyes
// 32-63 give 0 and dyes 224-255 give 6.
constexpr int kSuperPaletteCount = 7;

// A HairDec palette gets the skin tone only when its entries 32-39 equal this ramp exactly.
const std::array<Rgb, kSkinRampLength> kDefaultSkinRamp = {{
    {189, 125, 60},
    {198, 143, 77},
    {207, 162, 95},
    {217, 180, 112},
    {226, 199, 130},
    {236, 217, 147},
    {245, 236, 165},
    {255, 255, 183},
}};

// Dyes and skin tones below 1 count as 0, otherwise only their low byte.
int lowByteOrZero(int value) { return value < 1 ? 0 : value & 255; }

// A palette index of the kind's palette file, 0 when outside it.
int clampedPalette(const PalFile& palette, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < palette.count() ? index : 0;
}

}  // namespace

// Worked examples: period 12 gives 6, since 8 and 7 do not divide it but 6 does. Period 35 gives
// 7, period 22 gives 2 because none of 8 to 3 divides it, and period 11 gives 1.
int cycleReduction(int period) {
  if (period <= 1) return 1;
  if (period <= 8) return period;
  for (int divisor : {8, 7, 6, 5, 4, 3}) {
    if (period % divisor == 0) return divisor;
  }
  return period % 2 == 0 ? 2 : 1;
}

// Loaded on the first call only. A missing entry or a parse failure leaves faceColors empty, so
// every later call returns null without reading again. The 256-colour floor covers the indices up
// to 255 that applySkinTone reads.
const std::vector<Rgb>* CharacterParts::facePalette() {
  if (!faceLoaded) {
    faceLoaded = true;
    bool found = false;
    const std::vector<std::uint8_t> bytes = readEntry("Face.pal", found);
    if (found) {
      try {
        const PalFile palette(bytes.data(), bytes.size());
        if (palette.count() > 0) faceColors = palette.palette(0);
      } catch (const std::exception&) {
        faceColors.clear();
      }
    }
  }
  return faceColors.size() >= 256 ? &faceColors : nullptr;
}

// Opens misc.dat once and looks up all seven palettes in that one pass. Each tries the stems
// Super, SUPER and super with .PAL and then .pal. The first stem that has a match ends the search
// for that number, even when its parse then fails.
const std::vector<Rgb>* CharacterParts::superPalette(int index) {
  if (!superLoaded) {
    superLoaded = true;
    try {
      miscArchive = std::make_unique<DatArchive>(dataDir + "/misc.dat");
    } catch (const std::exception&) {
      miscArchive.reset();
    }
    for (int n = 0; miscArchive != nullptr && n < kSuperPaletteCount; ++n) {
      for (const char* stem : {"Super", "SUPER", "super"}) {
        std::string name;
        for (const char* extension : {".PAL", ".pal"}) {
          const std::string candidate = stem + std::to_string(n) + extension;
          if (miscArchive->contains(candidate)) {
            name = candidate;
            break;
          }
        }
        if (name.empty()) continue;
        try {
          auto file = std::make_unique<PalFile>(miscArchive->entry(name));
          if (file->count() > 0) {
            superColors[static_cast<std::size_t>(n)] = file->palette(0);
            superFiles[static_cast<std::size_t>(n)] = std::move(file);
          }
        } catch (const std::exception&) {
          superColors[static_cast<std::size_t>(n)].clear();
        }
        break;
      }
    }
    // Only the parsed palettes are kept, so the archive is closed once the loading ends.
    miscArchive.reset();
  }
  if (index < 0 || index >= kSuperPaletteCount) return nullptr;
  const std::vector<Rgb>& colors = superColors[static_cast<std::size_t>(index)];
  return colors.empty() ? nullptr : &colors;
}

// Example: with an offset of 30 and a dye of 69, shifted is 99, the row is 3 and the result is 3 +
// 64 = 67. A missing table leaves the offsets empty, and then the dye is returned unchanged.
int CharacterParts::hairColor(int hairIndex, int dye) {
  if (dye <= 0 || hairIndex < 0) return dye;
  if (!hairLoaded) {
    hairLoaded = true;
    bool found = false;
    const std::vector<std::uint8_t> bytes = readEntry("haircol.tbl", found);
    if (found) hairOffsets = parseHairColorTable(bytes.data(), bytes.size());
  }
  if (static_cast<std::size_t>(hairIndex) >= hairOffsets.size()) return dye;
  // Offsets may be as large as an int holds: add in 64 bits.
  const long long shifted = static_cast<long long>(hairOffsets[static_cast<std::size_t>(hairIndex)]) + (dye & 255);
  // The double modulo keeps the row in 0..31 even for a negative offset: -35 gives -3, then 29.
  const int row = static_cast<int>(((shifted % 32) + 32) % 32);
  return row + (dye & 0xE0);
}

int CharacterParts::accessoryMask(int hairDecIndex) {
  if (!accessoryLoaded) {
    accessoryLoaded = true;
    const std::string name = resolveEntry("acc2drw.tbl");
    if (!name.empty()) {
      const ByteSpan bytes = charArchive->entry(name);
      accessoryMasks = parseAccessoryTable(bytes.data, static_cast<std::size_t>(bytes.size));
    }
  }
  // An empty or short table gives 7, which draws the face, the face decorations and the hair.
  if (hairDecIndex < 0 || static_cast<std::size_t>(hairDecIndex) >= accessoryMasks.size()) return 7;
  return accessoryMasks[static_cast<std::size_t>(hairDecIndex)];
}

const std::vector<Rgb>* CharacterParts::partPalette(PartKind& kind, int paletteIndex, int dye, int skinTone,
                                                    int phase) {
  dye = lowByteOrZero(dye);
  skinTone = lowByteOrZero(skinTone);
  // With no dye, no skin tone and phase 0, null tells the caller to use the kind's own palette.
  if (dye == 0 && skinTone == 0 && phase == 0) return nullptr;
  const int p = kind.palette == nullptr ? 0 : clampedPalette(*kind.palette, paletteIndex);

  const std::uint64_t key = std::uint64_t(dye) | (std::uint64_t(skinTone) << 16) | (std::uint64_t(p) << 32) |
                            (std::uint64_t(static_cast<std::uint16_t>(phase)) << 48);
  if (const auto it = kind.paletteCache.find(key); it != kind.paletteCache.end()) {
    return it->second.empty() ? nullptr : &it->second;
  }

  const bool super = dye >= 32;
  const std::vector<Rgb>* base = nullptr;
  if (super) {
    base = superPalette((dye >> 5) - 1);
  } else if (kind.palette != nullptr && kind.palette->count() > 0) {
    base = &kind.palette->palette(p);
  }
  // The cache entry is made before the base is checked, so a palette that cannot be built is
  // remembered as empty and not tried again.
  std::vector<Rgb>& colors = kind.paletteCache[key];
  if (base == nullptr || base->empty()) return nullptr;
  colors = *base;
  // A palette shorter than 256 colours is used as copied, without shift, skin tone or cycle.
  if (colors.size() < 256) return &colors;

  // Only the low five bits shift. Entry i takes base entry (8*shift + i) % 256, so with shift 2
  // entry 48 takes 64 and entry 250 takes 10.
  if (const int shift = dye & 31; shift != 0) {
    for (std::size_t i = kDyeShiftFirst; i < 256; ++i) colors[i] = (*base)[(8 * std::size_t(shift) + i) % 256];
  }
  applySkinTone(colors, skinTone, kind.sheetPrefix == "HairDec");
  // Super palettes never cycle, which matches paletteCycle returning 1 for them.
  if (phase != 0 && !super) kind.palette->applyCycle(p, static_cast<unsigned>(phase), colors);
  return &colors;
}

void CharacterParts::applySkinTone(std::vector<Rgb>& colors, int skinTone, bool onlyOverDefault) {
  if (skinTone < 1 || colors.size() < 256) return;
  if (onlyOverDefault) {
    for (int i = 0; i < kSkinRampLength; ++i) {
      if (!(colors[static_cast<std::size_t>(kSkinRampFirst + i)] == kDefaultSkinRamp[static_cast<std::size_t>(i)])) {
        return;
      }
    }
  }
  const std::vector<Rgb>* face = facePalette();
  if (face == nullptr) return;
  for (int i = 0; i < kSkinRampLength; ++i) {
    // Skin tone t takes face entries 8t+32 to 8t+39, wrapping at 256. Tone 3 reads 56-63, and tone
    // 28 reads 0-7.
    const long long source = (8LL * skinTone + kSkinRampFirst + i) % 256;
    colors[static_cast<std::size_t>(kSkinRampFirst + i)] = (*face)[static_cast<std::size_t>(source)];
  }
}

// Returns 1, meaning a single phase, for Super dyes, for a kind without palettes, for a period
// below 2 and when the period cannot be read.
int CharacterParts::paletteCycle(PartKind& kind, int paletteIndex, int dye) {
  if (lowByteOrZero(dye) >= 32) return 1;
  if (kind.palette == nullptr || kind.palette->count() == 0) return 1;
  try {
    const int period = static_cast<int>(kind.palette->cyclePeriod(clampedPalette(*kind.palette, paletteIndex)));
    return period < 2 ? 1 : cycleReduction(period);
  } catch (const std::exception&) {
    return 1;
  }
}

}  // namespace tavrin
