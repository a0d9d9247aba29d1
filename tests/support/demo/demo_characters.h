// The demo's character art, drawn by code: paperdoll parts for both
// genders, faces, hair styles, coats, helmets, shoes, a sword, a spear, a bow
// and a shield, in the four facings, walking and attacking.
//
// Every picture is an indexed image whose left and top are relative to the
// character's feet (the anchor), so the layers of one character line up
// when they are stacked on that point. Facings: 0 up (the back is seen),
// 1 right, 2 down (the front), 3 left.
//
// Animations of a part, each played as base + facing:
//   body, coat, hair, face, helmet, shoes
//      0  walking (frame 0 stands)           4 frames
//      4  walking with the weapon arm ready  4 frames
//      8  seated on a mount                  1 frame
//     12  the attack swing                   3 frames (16 and 20, the spear
//         and bow attacks, play the same frames)
//   sword, spear, bow
//      0  carried while walking (matches the body's 4)
//      4  the attack swing (matches the body's 12)
//   shield
//      4  carried while walking (0 plays the same frames)
//      8  during an action (matches the body's 12)
// Animations a part has no frames for (idle, emotions) are empty, and
// so are the face's while it is seen from behind.
//
// Colours, in the palettes of the bodies, coats, helmets, shoes, weapons
// and the shield (palette entries):
//   1 outline, 2..6 eyes, mouth and cheeks, 7 gold, 8..15 steel, 16..23 leather,
//   24..31 wood, 32..39 skin (the ramp a skin tone replaces), 40..47 linen,
//   48..55 the part's own colour (the ramp a dye replaces), and from 56 on
//   the dye table's rows 1..25, eight entries each, so that a dye d of 1..25
//   turns 48..55 into row d. A dye of 26..31 rotates the fixed colours in.
// The face palette (the Face kind's palette 0, "Face.pal") holds the skin
// tones 1..5 at entries 40 + 8 (tone - 1) .. 47 + 8 (tone - 1).
//
// The hair and the faces take their colour from the new character screen's
// swatches, which show entry 132 + 8 d (mod 256) of the hair palette for a
// dye d (0 for the first swatch). So the hair is drawn with the ramp 128..135
// of the Hair kind's palette, whose entries 128 + 8 d .. + 7 (mod 256) hold
// the hair's natural brown for d = 0 and the dye table's row d for d = 1..31:
// a dye d shows row d, and its fifth colour is the swatch's. The faces (the
// Face kind's palette 1) hold the same ramps one row on, at 136 + 8 d, and
// draw their eyes, brows and beards with 136..143: so the face ramp reads
// neither the fixed colours (0..7) nor the skin ramp (32..39) under any
// swatch's dye. Entries 1..7 of both keep their fixed colours, which the
// hair under dye 16 and a face under dye 15 (no swatch's) show in part.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/part_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {

enum class CharacterKind { Body, Coat, Hair, Face, Helmet, Shoes, Sword, Spear, Bow, Shield };

// Part indices of each kind.
namespace parts {
inline constexpr int kMaleBody = 0;
inline constexpr int kFemaleBody = 1;
inline constexpr int kTunic = 0;   // tunic over leather trousers, dyeable
inline constexpr int kRobe = 1;    // a robe down to the feet (hides the body), dyeable
inline constexpr int kArmour = 2;  // mail shirt with a dyeable tabard
inline constexpr int kShortHair = 0;
inline constexpr int kLongHair = 1;
inline constexpr int kSpikyHair = 2;
inline constexpr int kPonytail = 3;
// Faces as the new character screen's face strip shows them: 0..9 clean
// shaven, round eyes on the even ones and heavy brows on the odd ones;
// 10..13 bearded.
inline constexpr int kRoundEyes = 0;
inline constexpr int kBrowedFace = 1;
inline constexpr int kBeardedFace = 10;  // the first bearded one
inline constexpr int kIronHelm = 0;
inline constexpr int kFeatheredCap = 1;  // dyeable
// Shoes 0 and 1 exist without frames: a look's shoes below 2 mean none.
inline constexpr int kBoots = 2;
inline constexpr int kDyedShoes = 3;
inline constexpr int kSword = 0;
inline constexpr int kSpear = 0;
inline constexpr int kBow = 0;
inline constexpr int kRoundShield = 0;  // dyeable emblem
}  // namespace parts

inline constexpr int kWalkAnimation = 0;
inline constexpr int kArmedAnimation = 4;
inline constexpr int kShieldActionAnimation = 8;
inline constexpr int kRideAnimation = 8;  // body-type kinds; weapons and shields are put away
inline constexpr int kAttackAnimation = 12;
inline constexpr int kSpearAttackAnimation = 16;
inline constexpr int kBowAttackAnimation = 20;
inline constexpr int kWeaponAttackAnimation = 4;
inline constexpr int kWalkFrames = 4;
inline constexpr int kAttackFrames = 3;
inline constexpr int kRideFrames = 1;

// Skin tones the face palette holds (1..kSkinTones).
inline constexpr int kSkinTones = 5;

// The ramps the hair and the faces are drawn with (see the colours above).
inline constexpr int kHairRamp = 128;
inline constexpr int kFaceRamp = 136;
// The palette of the Face kind the faces use.
inline constexpr int kFacePartPalette = 1;

// How many parts a kind lists. The hair and face parts are every part the
// new character screen offers (hair 0..54, faces 0..13); the hair styles
// are drawn four times over (part mod 4), the faces in three kinds (above).
int characterPartCount(CharacterKind kind);
inline constexpr int kOfferedHairParts = 55;
inline constexpr int kOfferedFaceParts = 14;

// The animation whose pictures `animation` plays: the spear and bow attacks
// play the attack's, a shield's walk plays its armed walk, any other
// animation its own.
int characterPictureAnimation(CharacterKind kind, int animation);

// Which drawing a part wears: parts with the same one share their frames.
int characterPartPicture(CharacterKind kind, int part);

// One frame of a part: `animation` is the part's animation base from the
// table above (without the facing), `facing` 0..3, `frame` from 0. Nothing
// for a part, animation or frame that has no picture.
std::optional<EpfFrameSpec> characterPartFrame(CharacterKind kind, int part, int animation, int facing, int frame);

// The character data of the demo: per drawn kind its palettes, one sheet of
// frames and per part the palette it uses, its first frame and its
// animations as frame references counted from that first frame (identical
// pictures of a part are stored once); the hair colour table. Deterministic.
CharacterDataSpec demoCharacterData();

// The face palette: the Face kind's own colours plus the skin tones.
PaletteSpec demoFacePalette();
// The palette of the hair and the faces' second palette: the ramps of the
// new character screen's colours, the natural one at `first`.
PaletteSpec demoSwatchRampPalette(int first);

}  // namespace tavrin::test::demo
