// Writes the monster archive "mon.dat" and its numbered sheet archives:
// the monster table "monster.dna", the palettes "monster.pal", the mount
// table "RIDINGS.DNA" with "RIDINGS.EPF" and "RIDINGS.PAL", and the sheets
// "mon" + N + ".dat" whose sprites number their frames globally in order.
//
// Monster table (little-endian): u32 record count, then per record i32 base
// frame, u8 animation count, 1 byte not read, i16 palette, then per
// animation a u16 frame count and 9 bytes per frame {u16 frame offset,
// u16 duration in ms, 5 bytes not read}. The mount table has the same
// layout; its frames' duration bytes are not read either. Bytes the reader
// ignores are filled with 0xA5.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test {

struct MonsterFrameSpec {
  std::uint16_t frameOffset = 0;
  std::uint16_t durationMs = 0;
};

struct MonsterSpec {
  std::int32_t baseFrame = 0;
  std::int16_t palette = 0;
  std::vector<std::vector<MonsterFrameSpec>> animations;  // at most 255
};

struct MountSpec {
  std::int32_t baseFrame = 0;
  std::int16_t palette = 0;
  std::vector<std::vector<std::uint16_t>> animations;  // frame offsets, at most 255 animations
};

struct MonsterTableOptions {
  // Stored in place of the number of records written.
  std::optional<std::uint32_t> storedCount;
};

// Throw std::invalid_argument for a record of more than 255 animations or
// an animation of more than 65535 frames.
std::vector<std::uint8_t> makeMonsterTable(const std::vector<MonsterSpec>& monsters,
                                           const MonsterTableOptions& options = {});
std::vector<std::uint8_t> makeRidingsTable(const std::vector<MountSpec>& mounts,
                                           const MonsterTableOptions& options = {});

// Byte offsets inside the bytes makeMonsterTable writes for `monsters`:
// where record i starts (i == monsters.size(): the end of the table) and
// where animation a of record i starts (its u16 frame count).
std::size_t monsterRecordOffset(const std::vector<MonsterSpec>& monsters, std::size_t i);
std::size_t monsterAnimationOffset(const std::vector<MonsterSpec>& monsters, std::size_t i, std::size_t a);

// "mon" + n + ".dat" and the sprite entry written inside it, "mon" + n + ".epf".
std::string monsterSheetFileName(int n);
std::string monsterSpriteName(int n);

struct MonsterSheetSpec {
  std::vector<EpfFrameSpec> frames;
  // The sprite entry's name; empty: monsterSpriteName(N).
  std::string spriteName;
  // Entries written before the sprite in the archive's directory.
  std::vector<DatFileEntry> entriesBefore;
};

struct RidingsSpec {
  std::vector<MountSpec> mounts;
  std::vector<PaletteSpec> palettes;  // one: a single record; otherwise a counted file
  std::vector<EpfFrameSpec> frames;   // RIDINGS.EPF
};

struct MonsterDataSpec {
  std::vector<MonsterSpec> monsters;
  std::vector<PaletteSpec> palettes;  // one: a single record; otherwise a counted file
  // Sheet N is written as monsterSheetFileName(N).
  std::vector<MonsterSheetSpec> sheets;
  // The three RIDINGS entries; none written when empty.
  std::optional<RidingsSpec> ridings;
  bool writeTable = true;
  bool writePalettes = true;
  // Replace the written monster.dna / monster.pal bytes.
  std::optional<std::vector<std::uint8_t>> tableBytes;
  std::optional<std::vector<std::uint8_t>> paletteBytes;
  std::vector<DatFileEntry> extraEntries;  // more mon.dat entries
};

// The entries of mon.dat, for callers that write or change the archive
// themselves: monster.dna, monster.pal, RIDINGS.DNA, RIDINGS.EPF,
// RIDINGS.PAL (those that are written), then the extra entries.
std::vector<DatFileEntry> monsterArchiveEntries(const MonsterDataSpec& spec);
// The bytes of sheet archive N.
std::vector<std::uint8_t> makeMonsterSheet(const MonsterSheetSpec& sheet, int n);

// Writes folder/mon.dat and every sheet archive. The folder must exist.
// Throws std::runtime_error when a file cannot be written.
void writeMonsterData(const std::string& folder, const MonsterDataSpec& spec);

}  // namespace tavrin::test
