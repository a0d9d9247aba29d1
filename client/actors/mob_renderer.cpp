/*
 * Draws monsters from the table and palettes in mon.dat and from the numbered sheet archives. The
 * constructor loads the table and palettes and scans the sheets, and the query methods pass a
 * record to the monster_table functions. renderFrame maps an animation frame to a global frame,
 * finds that frame's sheet, loads the sheet's sprite on demand, builds the palette with any dye
 * and decodes the frame through decodeMobFrame.
 */
#include "client/actors/mob_renderer.h"

#include <algorithm>
#include <stdexcept>

#include "client/actors/appearance.h"
#include "client/actors/mob_frames.h"

namespace tavrin {
namespace {

// Entries a monster dye replaces.
constexpr std::size_t kDyeFirst = 48;
constexpr std::size_t kDyeEntries = 8;

}  // namespace

MobRenderer::MobRenderer(std::string folder, std::uint64_t sheetBudgetBytes)
    : dataDir(std::move(folder)), sheetBudget(sheetBudgetBytes) {
  archive = std::make_unique<DatArchive>(dataDir + "/mon.dat");
  // Both entries are checked before either is read. The sheet scan runs last and needs dataDir
  // already set.
  if (!archive->contains("monster.dna") || !archive->contains("monster.pal")) {
    throw std::runtime_error("MobRenderer: mon.dat is missing monster.dna/monster.pal");
  }
  const ByteSpan table = archive->entry("monster.dna");
  monsters = parseMonsterTable(table.data, static_cast<std::size_t>(table.size));
  palettes = std::make_unique<PalFile>(archive->entry("monster.pal"));
  paletteCount = static_cast<int>(palettes->count());
  scanSheets();
}

MobRenderer::~MobRenderer() = default;

const MonsterRecord* MobRenderer::record(int monster) const {
  if (monster < 0 || static_cast<std::size_t>(monster) >= monsters.size()) return nullptr;
  return &monsters[static_cast<std::size_t>(monster)];
}

int MobRenderer::animationCount(int monster) const {
  const MonsterRecord* m = record(monster);
  return m == nullptr ? 0 : m->animationCount();
}

int MobRenderer::frameCount(int monster, int animation) const {
  const MonsterRecord* m = record(monster);
  return m == nullptr ? 0 : m->frameCount(animation);
}

double MobRenderer::animationSeconds(int monster, int animation) const {
  return tavrin::animationSeconds(record(monster), animation);
}

int MobRenderer::frameForTime(int monster, int animation, double seconds) const {
  return tavrin::frameForTime(record(monster), animation, seconds);
}

int MobRenderer::animationForAction(int monster, int actionCode, int facing) const {
  return tavrin::animationForAction(record(monster), actionCode, facing);
}

SpriteFrame MobRenderer::renderFrame(int monster, int animation, int frame, int dye) {
  const MonsterRecord* m = record(monster);
  if (m == nullptr) return {};
  const int a = drawnAnimation(*m, animation, m->animationCount());
  if (a < 0) return {};
  // The frame wraps around the animation, so frame -1 of a 4-frame animation is frame 3.
  const int f = positiveModulo(frame, m->frameCount(a));

  // The sum is taken in 64 bits, and a negative result means there is no frame. Example: offset 30
  // and base 250, with sheets of 200 and 100 frames, give global frame 280, sheet 1 and local
  // frame 80.
  const std::int64_t global = std::int64_t{m->frameEntry(a, f).frameOffset} + m->baseFrame;
  if (global < 0) return {};
  std::size_t sheet = 0;
  while (sheet < monsterSheets.size() &&
         std::int64_t{monsterSheets[sheet].firstFrame} + monsterSheets[sheet].frameCount <= global) {
    ++sheet;
  }
  if (sheet == monsterSheets.size()) return {};
  const EpfSprite* sprite = loadSheet(sheet);
  if (sprite == nullptr) return {};
  const std::int64_t local = global - monsterSheets[sheet].firstFrame;
  if (local >= static_cast<std::int64_t>(sprite->frames.size())) return {};
  const int index = static_cast<int>(local);
  if (sprite->frameWidth(index) < 1 || sprite->frameHeight(index) < 1) return {};

  std::vector<Rgb> colours = mobColours(*palettes, m->palette);
  // A palette file that holds no palette at all leaves nothing to draw with.
  if (colours.empty()) return {};

  // Dye 0 leaves the palette alone, -1 becomes row 31 and 33 becomes row 1; a palette shorter than
  // 56 entries is never dyed.
  const int row = positiveModulo(dye, 32);
  if (row >= 1 && colours.size() >= kDyeFirst + kDyeEntries) {
    std::copy(dyeRow(row).begin(), dyeRow(row).end(), colours.begin() + kDyeFirst);
  }
  return decodeMobFrame(*sprite, index, colours, ShadowBrush::Block);
}

std::size_t MobRenderer::estimateMemory() const {
  // Counts the archives' heap bytes and the capacities of the table's lists; parsed sprites are
  // not included.
  std::uint64_t bytes = archive ? archive->heapBytes() : 0;
  for (const SpriteSheetSlot& slot : monsterSheets) {
    if (slot.archive) bytes += slot.archive->heapBytes();
  }
  bytes += monsters.capacity() * sizeof(MonsterRecord);
  for (const MonsterRecord& m : monsters) {
    bytes += m.frames.capacity() * sizeof(MonsterFrame) + m.animationStarts.capacity() * sizeof(std::uint32_t);
  }
  return static_cast<std::size_t>(bytes);
}

}  // namespace tavrin
