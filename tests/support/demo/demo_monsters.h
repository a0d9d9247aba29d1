// The demo's monster archive, drawn by code: a slime, a wolf, a skeleton and
// two NPC looks (a merchant and a guard) standing, walking and attacking in
// the four facings, a signpost that only stands, and one mount (a pony)
// standing and walking.
//
// Every picture's left and top are relative to the feet (the anchor).
// Facings: 0 up (the back is seen), 1 right, 2 down (the front), 3 left
// (facing 1 mirrored).
//
// Monster table (monster.dna), by monster number; the numbers between are
// empty records. Animations of every look, each played as base + facing:
//    1  standing  2 frames of 450 ms
//    5  walking   4 frames of 120 ms
//   13  attacking 3 frames of 110, 110 and 220 ms (every action code plays it)
// The wolf, the skeleton and the slime also have animation 0, the one-off
// that plays where a monster died: kDeathFrames frames of 90 ms of the front
// picture sinking to the ground and thinning out. The NPC looks have none;
// the rest of the animations are empty.
// The signpost (the look of the signpost NPCs that offer the world map) has
// only its standing animations, one frame each, the same picture in every
// facing: the renderer draws a standing picture for an empty walk or attack
// animation, so it never moves. Its post stands on the feet, in the middle
// of its cell as every NPC does, and its board lies where the signpost of
// the map objects had it, over the cell above (demo_signpost_art.h).
//
// Monster palettes (monster.pal), palette p for the look of number p in the
// order below; in every palette: 1 outline, 2..6 eyes, mouth and glow, 7
// gold, 8..15 steel, 16..23 leather, 24..31 wood, 32..39 skin, 40..47 linen,
// 48..55 the look's own colour (the ramp a dye replaces), 56..63 bone,
// 64..71 fur, 72..79 hair. The signpost is drawn in its wood ramp and
// outline only, which hold the map objects' wood and outline colours in its
// palette (so a dye leaves it as it is); its ground shadow is entry 80.
//
// Mount table (RIDINGS.DNA): mount kDemoMount; a rider's sprite value is
// mount x 32 + dye + 1. Its animations 1 + facing (1 frame) and 5 + facing
// (4 frames). Mount palette (RIDINGS.PAL): 1 outline, 3 eye, 7 gold, 8..15
// steel, 16..23 leather, 40..47 mane, 48..55 the coat, and from 56 on the dye
// table's rows 1..25, eight entries each, so that the rotation of a dye d
// of 1..25 turns the coat into row d.
#pragma once

#include <optional>
#include <vector>

#include "tests/support/legacy/monster_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {

enum class MonsterLook { Slime, Wolf, Skeleton, Merchant, Guard, Signpost };
enum class MonsterPose { Stand, Walk, Attack };

// Monster numbers of the looks (the `sprite` of a monster or NPC).
namespace monsters {
inline constexpr int kWolf = 10;
inline constexpr int kSkeleton = 11;
inline constexpr int kSlime = 12;
inline constexpr int kMerchant = 40;
inline constexpr int kGuard = 41;
inline constexpr int kSignpost = 42;
}  // namespace monsters

inline constexpr int kDemoMount = 1;

inline constexpr int kStandAnimation = 1;
inline constexpr int kMonsterWalkAnimation = 5;
inline constexpr int kMonsterAttackAnimation = 13;
inline constexpr int kStandFrames = 2;
inline constexpr int kMonsterWalkFrames = 4;
inline constexpr int kMonsterAttackFrames = 3;

inline constexpr int kDeathAnimation = 0;
inline constexpr int kDeathFrames = 6;

// All six looks, in palette order.
const std::vector<MonsterLook>& monsterLooks();
int monsterNumber(MonsterLook look);
// Frames of a pose.
int poseFrames(MonsterPose pose);
// Frames of a look's pose: poseFrames for the creatures and the NPC
// figures; the signpost has one standing frame and no walk or attack.
int lookFrames(MonsterLook look, MonsterPose pose);

// One picture of a look, or of the mount (Stand and Walk only); nothing
// for a facing outside 0..3 or a frame past the look's pose's.
std::optional<EpfFrameSpec> monsterPicture(MonsterLook look, MonsterPose pose, int facing, int frame);
std::optional<EpfFrameSpec> mountPicture(MonsterPose pose, int facing, int frame);
// Whether the look is a monster that dies on screen (animation 0).
bool diesOnScreen(MonsterLook look);
// Frame `frame` of the death animation; nothing for a look without one or a
// frame outside 0 .. kDeathFrames - 1.
std::optional<EpfFrameSpec> deathPicture(MonsterLook look, int frame);

// The whole archive: the monster table, palettes and one sheet, and the
// mount entries. Deterministic.
MonsterDataSpec demoMonsterData();

}  // namespace tavrin::test::demo
