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

}  // namespace tavrin
