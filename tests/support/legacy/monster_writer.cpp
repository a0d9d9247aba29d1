/*
 * Builds the little-endian monster and mount tables, the palette entries and the sprite sheets,
 * collects them as the entries of mon.dat, and writes mon.dat plus one numbered sheet archive per
 * sheet spec. Mount tables go through the monster table writer after each MountSpec is turned into
 * a MonsterSpec. The offset helpers rebuild record sizes from the same constants the writer uses,
 * so they stay correct only while those constants match the bytes makeMonsterTable appends.
 */
#include "tests/support/legacy/monster_writer.h"

#include <stdexcept>

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {
namespace {

constexpr std::uint8_t kUnread = 0xA5;
// i32 base frame (4) + u8 animation count + 1 unread byte + i16 palette (2) = 8.
constexpr std::size_t kRecordHeader = 8;
constexpr std::size_t kFrameCountSize = 2;
// u16 frame offset + u16 duration + 5 unread bytes = 9.
constexpr std::size_t kFrameSize = 9;

// Both tables as monster records; a mount's frames carry no durations.
MonsterSpec asMonster(const MountSpec& mount) {
  MonsterSpec m{mount.baseFrame, mount.palette, {}};
  for (const auto& offsets : mount.animations) {
    auto& animation = m.animations.emplace_back();
    // 0xA5A5 writes the filler byte into both duration bytes, so a mount's frames look the same as
    // the other bytes the reader ignores.
    for (std::uint16_t offset : offsets) animation.push_back({offset, 0xA5A5});
  }
  return m;
}

// A record with animations of 3 and 1 frames takes 8 + (2 + 27) + (2 + 9) = 48 bytes.
std::size_t recordSize(const MonsterSpec& monster) {
  std::size_t size = kRecordHeader;
  for (const auto& animation : monster.animations) size += kFrameCountSize + kFrameSize * animation.size();
  return size;
}

std::vector<std::uint8_t> paletteBytes(const std::vector<PaletteSpec>& palettes) {
  // Exactly one palette becomes a bare record; any other count, zero included, becomes a counted
  // file (zero gives only a u32 count of 0).
  return palettes.size() == 1 ? makePaletteFile(palettes.front()) : makePaletteFile(palettes);
}

}  // namespace

std::vector<std::uint8_t> makeMonsterTable(const std::vector<MonsterSpec>& monsters,
                                           const MonsterTableOptions& options) {
  std::vector<std::uint8_t> out;
  // storedCount lets a test write a count that disagrees with the records that follow.
  legacy::appendU32LE(out, options.storedCount.value_or(static_cast<std::uint32_t>(monsters.size())));
  for (const MonsterSpec& monster : monsters) {
    // The count must fit the u8 written below. On a throw the bytes already built are discarded
    // with `out`.
    if (monster.animations.size() > 255) throw std::invalid_argument("monster writer: more than 255 animations");
    // The signed fields are converted to unsigned bit patterns, so base frame -1 is written as FF
    // FF FF FF and palette -1 as FF FF.
    legacy::appendU32LE(out, static_cast<std::uint32_t>(monster.baseFrame));
    out.push_back(static_cast<std::uint8_t>(monster.animations.size()));
    out.push_back(kUnread);
    legacy::appendU16LE(out, static_cast<std::uint16_t>(monster.palette));
    for (const auto& animation : monster.animations) {
      if (animation.size() > 0xFFFF) throw std::invalid_argument("monster writer: more than 65535 frames");
      legacy::appendU16LE(out, static_cast<std::uint16_t>(animation.size()));
      for (const MonsterFrameSpec& frame : animation) {
        legacy::appendU16LE(out, frame.frameOffset);
        legacy::appendU16LE(out, frame.durationMs);
        legacy::appendFill(out, 5, kUnread);
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> makeRidingsTable(const std::vector<MountSpec>& mounts, const MonsterTableOptions& options) {
  std::vector<MonsterSpec> records;
  for (const MountSpec& mount : mounts) records.push_back(asMonster(mount));
  return makeMonsterTable(records, options);
}

std::size_t monsterRecordOffset(const std::vector<MonsterSpec>& monsters, std::size_t i) {
  // Starts past the u32 record count. Clamping k to monsters.size() makes any i at or past the end
  // return the end of the table.
  std::size_t offset = 4;
  for (std::size_t k = 0; k < i && k < monsters.size(); ++k) offset += recordSize(monsters[k]);
  return offset;
}

std::size_t monsterAnimationOffset(const std::vector<MonsterSpec>& monsters, std::size_t i, std::size_t a) {
  // monsters.at(i) throws std::out_of_range unless i is a valid record, while `a` past the
  // animation count gives the end of that record.
  std::size_t offset = monsterRecordOffset(monsters, i) + kRecordHeader;
  const auto& animations = monsters.at(i).animations;
  for (std::size_t k = 0; k < a && k < animations.size(); ++k) {
    offset += kFrameCountSize + kFrameSize * animations[k].size();
  }
  return offset;
}

std::string monsterSheetFileName(int n) { return "mon" + std::to_string(n) + ".dat"; }
std::string monsterSpriteName(int n) { return "mon" + std::to_string(n) + ".epf"; }

std::vector<DatFileEntry> monsterArchiveEntries(const MonsterDataSpec& spec) {
  std::vector<DatFileEntry> entries;
  // value_or's argument is always evaluated, so the default table is built even when tableBytes is
  // set, and a monster list that makeMonsterTable rejects throws here in either case.
  if (spec.writeTable) entries.push_back({"monster.dna", spec.tableBytes.value_or(makeMonsterTable(spec.monsters))});
  if (spec.writePalettes) {
    entries.push_back({"monster.pal", spec.paletteBytes.value_or(paletteBytes(spec.palettes))});
  }
  if (spec.ridings) {
    // Default options, so the stored count always equals the number of mounts.
    entries.push_back({"RIDINGS.DNA", makeRidingsTable(spec.ridings->mounts)});
    entries.push_back({"RIDINGS.EPF", makeEpfSprite(spec.ridings->frames)});
    entries.push_back({"RIDINGS.PAL", paletteBytes(spec.ridings->palettes)});
  }
  // Extra entries come last, after whichever of the five fixed entries were written.
  entries.insert(entries.end(), spec.extraEntries.begin(), spec.extraEntries.end());
  return entries;
}

std::vector<std::uint8_t> makeMonsterSheet(const MonsterSheetSpec& sheet, int n) {
  std::vector<DatFileEntry> entries = sheet.entriesBefore;
  // The sprite entry always follows entriesBefore, so tests can place other entries ahead of it in
  // the directory.
  entries.push_back({sheet.spriteName.empty() ? monsterSpriteName(n) : sheet.spriteName, makeEpfSprite(sheet.frames)});
  return makeDatArchive(entries);
}

void writeMonsterData(const std::string& folder, const MonsterDataSpec& spec) {
  // Sheets are numbered by their index in spec.sheets, starting at 0 ("mon0.dat").
  writeDatArchiveFile(folder + "/mon.dat", monsterArchiveEntries(spec));
  for (std::size_t n = 0; n < spec.sheets.size(); ++n) {
    const int number = static_cast<int>(n);
    legacy::writeBytesToFile(folder + "/" + monsterSheetFileName(number), makeMonsterSheet(spec.sheets[n], number));
  }
}

}  // namespace tavrin::test
