// Decoders of the tables in the effect archive efx.dat: the scrambled
// effect table "effect.tbl", the per-frame palette numbers "EFFECT.FRM" and
// the count check of the palettes "EFFECT.PAL". Plain functions from bytes
// to records; they never read outside their input and never throw for bad
// bytes.
//
// effect.tbl after descrambling (little-endian): u32 effect count N (1 to
// 1000000), then N records of a 28-byte head {u32 index (its position from
// 0), u32 front frame count F, i32 front loop start, i32 front loop end,
// u32 back frame count B, i32 back loop start, i32 back loop end} followed
// by F and then B frame records of 16 bytes {u32 frame id (top bit set:
// blank), u32 delay in ms (0 or top bit set: 100), f32 transparency, u32
// not read}.
//
// EFFECT.FRM: u32 count c, then c i32 palette numbers, one per legacy frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/effects/effect_records.h"

namespace tavrin {

inline constexpr std::uint32_t kMaxEffectCount = 1000000;
inline constexpr std::uint32_t kMaxEffectListFrames = 100000;
inline constexpr std::size_t kEffectHeadSize = 28;
inline constexpr std::size_t kEffectFrameRecordSize = 16;

// Undoes the scrambling of the effect table (the item table's scheme, with
// the key table and start value of config/build_settings.h): every whole
// block of 8 input bytes gives 4 output bytes; a trailing partial block is
// ignored.
std::vector<std::uint8_t> descrambleEffectTable(const std::uint8_t* data, std::size_t size);

// The effects of a descrambled table, by number from 0. Reading stops at
// the first record that is short, out of place (index not its position) or
// names more than 100000 frames in a list; the effects before it stay.
// Loop ranges are kept only when 0 <= start <= end < the list's length.
std::vector<EffectAnimation> parseEffectTable(const std::uint8_t* data, std::size_t size);

// The palette number of each legacy frame: min(c, (size - 4) / 4) values.
std::vector<int> parseFramePalettes(const std::uint8_t* data, std::size_t size);

// A counted palette file whose count names more records than it holds:
// rewrites the count to the records that are complete, so that the file
// parses with those. A file of one bare record, a count of 0, a file
// without a complete first record or with as many records as it names is
// left as it is.
void repairPaletteCount(std::vector<std::uint8_t>& bytes);

}  // namespace tavrin
