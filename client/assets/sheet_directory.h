// The directory of a numbered sheet archive ("efx0.dat", "mon0.dat", ...),
// read with a plain file read so that the archive need not be mapped until
// one of its frames is wanted.
//
// Layout (little-endian): u32 record count C (2 to 100001), then C - 1
// records of 17 bytes {u32 absolute offset, 13-byte name up to the first
// NUL}. The sheet's sprite is the first record whose name, lower-cased, is
// at least 4 characters long and ends in ".epf"; its frame count is the u16
// at that record's offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "client/assets/sprite_sheet_slot.h"

namespace tavrin {

// The sprite entry of the archive open in `in`: its name as stored and its
// frame count. False when the directory cannot be read whole, its count is
// out of range, it names no sprite or the sprite's count cannot be read.
bool readSheetDirectory(std::istream& in, std::string& spriteName, int& frameCount);

// The numbered sheet archives `dataDir`/`prefix`0.dat, `prefix`1.dat, ...
// (names matched ignoring case) up to the first that is missing or whose
// directory cannot be read, with their frames numbered on from 0;
// `totalFrames` is the number of frames of them all. The scan stops before
// the frame total would pass INT_MAX. Nothing is opened for good: each
// slot's archive and sprite are loaded on first need.
std::vector<SpriteSheetSlot> scanNumberedSheets(const std::string& dataDir, const std::string& prefix,
                                                int& totalFrames);

// Sheets whose sprites always stay loaded, whatever their size.
inline constexpr std::size_t kSheetsAlwaysKept = 2;

// What a loaded sheet counts against its owner's byte budget.
using SheetCost = std::uint64_t (*)(const SpriteSheetSlot& slot);
// The bytes of the loaded sprite entry.
std::uint64_t sheetSpriteBytes(const SpriteSheetSlot& slot);
// The bytes the open archive maps and holds.
std::uint64_t sheetArchiveBytes(const SpriteSheetSlot& slot);

// The parsed sprite of sheets[`sheet`], opened on first need and marked most
// recently used in `lru` (least recently used first). After a load the
// least recently used sheets are released while the loaded sheets cost more
// than `budget` and more than kSheetsAlwaysKept are loaded. Null for an
// index out of range or a sheet whose archive or sprite cannot be read (it
// is tried again on the next call).
EpfSprite* loadSheetSprite(std::vector<SpriteSheetSlot>& sheets, std::vector<std::size_t>& lru,
                           std::size_t sheet, std::uint64_t budget, SheetCost cost);

}  // namespace tavrin
