// Paperdoll composition read back from the composed image: the stacking
// order per facing, the hiding rules, the weapon codes, the animation, frame
// and facing each layer shows with its fall-backs, the colour-cycle phases,
// the shadow, the image bound, and the frame-count questions of the drawers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "client/actors/character_parts.h"
#include "tests/actors/paperdoll_fixture.h"
#include "tests/actors/paperdoll_print.h"

namespace tavrin {
namespace {

using test::CharacterDataSpec;
using test::PartKindSpec;
using test::PartSheetSpec;
using test::PartSpec;
using test::doll::DollKind;
using test::doll::DollPart;
using test::doll::Shown;
using test::doll::shownAt;

// A look with nothing but the given slots.
PaperdollParts bare() {
  PaperdollParts p;
  // The body is the one slot cleared here; the tests treat every other default slot as empty, and
  // NothingThatDecodesGivesNoImage expects an invalid image from this look as it stands.
  p.body = -1;
  return p;
}

// Animations first..last, plus those of `more`.
std::set<int> range(int first, int last, std::set<int> more = {}) {
  // `more` is taken by value, so the caller's set is untouched, and first > last adds nothing;
  // range(12, 19, range(63, 66)) gives 12..19 and 63..66.
  for (int a = first; a <= last; ++a) more.insert(a);
  return more;
}

// Every animation but the given ones.
std::set<int> allBut(std::set<int> kept) {
  std::set<int> out;
  // Covers the doll's animations 0..66; kept values outside that range change nothing, so
  // allBut({3, 14}) marks 65 animations empty.
  for (int a = 0; a < test::doll::kAnimations; ++a) {
    if (!kept.count(a)) out.insert(a);
  }
  return out;
}

// ---------------------------------------------------------------------------
// The doll: every kind in a column of its own (see paperdoll_fixture.h).

enum DollId {
  // Ids start at 1 and become palette seeds 8 id + part, which shownAt splits back with seed / 8;
  // the largest, kEmotion 16 with its single part, gives seed 128, still inside a byte.
  kBody = 1, kCoat, kShoes, kMantle, kNeck, kShield, kFace, kFaceDec, kHair, kHairDec, kHelmet,
  kSword, kSpear, kBow, kFan, kEmotion
};

// Columns of the kinds (the Emotion part is drawn in the Face's place).
const std::map<int, int> kColumn = {{kBody, 0},    {kCoat, 1},   {kShoes, 2},   {kMantle, 3}, {kNeck, 4},
                                    {kShield, 5},  {kFace, 6},   {kFaceDec, 7}, {kHair, 8},   {kHairDec, 9},
                                    {kHelmet, 10}, {kSword, 11}, {kSpear, 12},  {kBow, 13},   {kFan, 14},
                                    {kEmotion, 6}};

// One doll kind per DollId; each DollPart gives its base frame and the animations left without
// references, which is where the fall-back tests below find their gaps.
CharacterDataSpec dollData() {
  // Base frame 0 and no empty animation: all 67 animations reference the first frame set.
  const DollPart plain;
  const std::vector<DollKind> kinds = {
      // Body 0 lacks the attack poses; Body 1 lacks them and the plain actions too.
      {"Body", kBody, 0, {{0, range(63, 66)}, {0, range(12, 19, range(63, 66))}}},
      // Coat 0 ends a row above the body's feet row, coat 1 on it.
      {"Coat", kCoat, 1, {plain, {test::doll::kFrameSet, {}}}, -2},
      {"Shoes", kShoes, 2, {plain}},
      {"Mantle", kMantle, 3, {plain}},
      {"Neck", kNeck, 4, {plain}},
      {"Shield", kShield, 5, {plain}},
      {"Face", kFace, 6, {plain}},
      {"FaceDec", kFaceDec, 7, {plain, plain}},
      {"Hair", kHair, 8, {plain}},
      {"HairDec", kHairDec, 9, {plain, plain, plain}},
      // Helmet 1's frames are not in the archive.
      {"Helmet", kHelmet, 10, {plain, {100000, {}}}},
      // Sword 0 lacks the spear attacks.
      {"Sword", kSword, 11, {{0, range(16, 19)}}},
      {"Spear", kSpear, 12, {plain}},
      {"Bow", kBow, 13, {plain}},
      {"Fan", kFan, 14, {plain}},
      // The Emotion part of face 0 has only emotions 3 and 14.
      {"Emotion", kEmotion, 6, {{0, allBut({3, 14})}}},
  };
  CharacterDataSpec spec;
  // dollKindSpec turns each entry into parts, ramp palettes and a sheet of 201 frames, or of two
  // such sets when a part's base frame is kFrameSet.
  for (const DollKind& k : kinds) spec.kinds.push_back(test::doll::dollKindSpec(k));
  // The hiding test reads these masks as bit 0 the face, bit 1 both face decorations and bit 2 the
  // hair, each set bit keeping its slot: 4 keeps only the hair, 3 the face and its decorations, 0
  // none of them.
  spec.accessoryTable = test::makeAccessoryTable({4, 3, 0});  // HairDec 0, 1, 2
  return spec;
}

// Each test calls open with its data first; that fills `parts`, which compose and the frame-count
// queries use.
class ComposeTest : public test::CharacterPartsFixture {
 protected:
  // Composes the look; the arguments after `animation` default to "none".
  ComposedSprite compose(const PaperdollParts& look, int facing, int frame, int animation, int weaponAnimation = -1,
                         int faceAnimation = -1, int emotion = -1, int phase = 0) {
    // Arguments go through unchanged and in order; the phase comes last, so most tests leave it at
    // 0.
    return parts->compose(look, facing, frame, animation, weaponAnimation, faceAnimation, emotion, phase);
  }
};

// The kinds a composed doll shows anywhere.
std::set<int> drawnKinds(const SpriteFrame& f) {
  // shownAt adds f.left and f.top back, so passing x - f.left and y - f.top reads pixel (x, y)
  // itself. Transparent pixels give id -1 and are skipped; the Emotion part reports kEmotion
  // although it shares the Face's column.
  std::set<int> out;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const Shown s = shownAt(f, x - f.left, y - f.top);
      if (s.id >= 0) out.insert(s.id);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Stacking order: six layers whose frames share one row; each pair of
// layers overlaps in exactly one column, where the upper one shows.

struct Layer {
  // Kind name for partKindSpec; its palette is a ramp whose blue XOR red equals `seed`, which is
  // how a pixel is traced back to its layer.
  const char* kind;
  std::uint8_t seed;
};

// Six layers make 15 pairs, hence 15 columns.
const std::vector<Layer> kStackLayers = {{"Mantle", 11}, {"Body", 22}, {"Shield", 33},
                                         {"Face", 44},   {"Hair", 55}, {"Sword", 66}};

// Column of the pair (i, j), i < j, of kStackLayers.
int pairColumn(std::size_t i, std::size_t j) {
  // Numbers the pairs in order: (0,1) is 0 up to (0,5) 4, (1,2) is 5, and so on to (4,5) 14; any
  // other pair, such as i >= j, gives -1.
  int column = 0;
  for (std::size_t a = 0; a < kStackLayers.size(); ++a) {
    for (std::size_t b = a + 1; b < kStackLayers.size(); ++b, ++column) {
      if (a == i && b == j) return column;
    }
  }
  return -1;
}

CharacterDataSpec stackData() {
  // The last pair, (4, 5), is column 14, so the frames are 15 columns wide.
  const int columns = pairColumn(kStackLayers.size() - 2, kStackLayers.size() - 1) + 1;
  CharacterDataSpec spec;
  for (std::size_t i = 0; i < kStackLayers.size(); ++i) {
    // Layer i is drawn in exactly the five columns of the pairs it belongs to, so every column
    // carries two layers.
    std::vector<bool> drawn(static_cast<std::size_t>(columns), false);
    for (std::size_t j = 0; j < kStackLayers.size(); ++j) {
      if (j != i) drawn[static_cast<std::size_t>(pairColumn(std::min(i, j), std::max(i, j)))] = true;
    }
    PartSheetSpec sheet;
    // A frame one row tall and `columns` wide, the same for every layer, all pixels palette index
    // 1, with the stencil leaving out the undrawn columns. Ramp entry 1 is (1, 254, 1 ^ seed), so
    // blue XOR red gives the seed back.
    sheet.frames.push_back(test::epfFrame(0, -1, columns, 1, std::vector<std::uint8_t>(columns, 1),
                                          test::encodeStencil(columns, 1, drawn)));
    PartSpec part;
    // All eight animations reference frame 0, so every facing, and the shield's shifted
    // animations, find the same frame.
    part.animations.assign(8, {0});  // standing 0-3, the shield's 4-7
    PartKindSpec kind = test::partKindSpec(kStackLayers[i].kind, {part}, {sheet}, kStackLayers[i].seed);
    spec.kinds.push_back(kind);
  }
  return spec;
}

TEST_F(ComposeTest, LayersStackInTheOrderOfTheirFacing) {
  open(stackData());
  PaperdollParts look = bare();
  // weaponCode 0 selects Sword part 0, as WeaponCodesPickTheKindAndIndex checks.
  look.mantle = look.body = look.shield = look.face = look.hair = look.weaponCode = 0;

  // Bottom to top.
  const std::vector<std::string> facing0 = {"Shield", "Sword", "Body", "Face", "Hair", "Mantle"};
  const std::vector<std::string> facing1 = {"Mantle", "Shield", "Body", "Face", "Hair", "Sword"};
  const std::vector<std::string> facing2 = {"Mantle", "Body", "Shield", "Face", "Hair", "Sword"};
  const std::vector<std::string> facing3 = {"Sword", "Mantle", "Body", "Shield", "Face", "Hair"};
  // Facings 4, -1 and INT_MIN are expected to stack like facing 2, the front.
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {0, facing0}, {1, facing1}, {2, facing2}, {3, facing3}, {4, facing2}, {-1, facing2}, {INT_MIN, facing2}};

  for (const auto& [facing, order] : cases) {
    SCOPED_TRACE("facing " + std::to_string(facing));
    const SpriteFrame f = compose(look, facing, 0, 0).frame;
    ASSERT_TRUE(f.valid);
    // Position in the order, where a higher value is drawn later. The init-capture binds a
    // reference to the structured binding, because C++17 lambdas cannot capture a binding
    // directly.
    auto height = [&order = order](const std::string& kind) {
      return std::find(order.begin(), order.end(), kind) - order.begin();
    };
    for (std::size_t i = 0; i < kStackLayers.size(); ++i) {
      for (std::size_t j = i + 1; j < kStackLayers.size(); ++j) {
        // Example, facing 0: Mantle at height 5 against Body at 2 puts the Mantle on top, so pair
        // column 0 must carry seed 11.
        const Layer& upper =
            height(kStackLayers[i].kind) > height(kStackLayers[j].kind) ? kStackLayers[i] : kStackLayers[j];
        // The composed image is one row tall and starts at the pair columns' x 0, so column c is
        // pixel c, four bytes each.
        const std::uint8_t* px = f.pixels.data() + (static_cast<std::size_t>(pairColumn(i, j)) * 4);
        EXPECT_EQ(px[2] ^ px[0], upper.seed)
            << kStackLayers[i].kind << " against " << kStackLayers[j].kind << ": " << upper.kind << " on top";
        // Both layers of a pair draw its column, so the pixel is opaque whichever layer is on top.
        EXPECT_EQ(px[3], 255);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Hiding rules.

TEST_F(ComposeTest, HidingRulesDecideWhichSlotsAreDrawn) {
  CharacterDataSpec data = dollData();
  // Index 3 gets mask 0 though the doll has only three HairDec parts, so the last case shows that
  // the part count decides, not the table.
  data.accessoryTable = test::makeAccessoryTable({4, 3, 0, 0});  // index 3 is beyond the HairDec parts
  open(data);
  // Body, face, both face decorations, hair and shoes; each case changes only what its dress
  // function sets.
  PaperdollParts base = bare();
  base.body = 0;
  base.bodyCode = 0;
  base.face = 0;
  base.faceDec = 0;
  base.faceDec2 = 1;
  base.hair = 0;
  base.shoes = 0;

  struct Case {
    const char* name;
    // A plain function pointer, to which the captureless lambdas below convert.
    void (*dress)(PaperdollParts&);
    std::set<int> drawn;
  };
  const Case cases[] = {
      {"no helmet, no decoration", [](PaperdollParts&) {}, {kBody, kShoes, kFace, kFaceDec, kHair}},
      {"no coat, body code 1 keeps the shoes", [](PaperdollParts& p) { p.bodyCode = 1; },
       {kBody, kShoes, kFace, kFaceDec, kHair}},
      {"no coat, body code 2 hides the shoes", [](PaperdollParts& p) { p.bodyCode = 2; },
       {kBody, kFace, kFaceDec, kHair}},
      {"a coat keeps the shoes", [](PaperdollParts& p) { p.bodyCode = 2, p.coat = 0; },
       {kBody, kCoat, kShoes, kFace, kFaceDec, kHair}},
      {"a coat reaching the body's feet hides the body", [](PaperdollParts& p) { p.coat = 1; },
       {kCoat, kShoes, kFace, kFaceDec, kHair}},
      {"a coat beyond the part count hides nothing", [](PaperdollParts& p) { p.coat = 2; },
       {kBody, kShoes, kFace, kFaceDec, kHair}},
      {"a helmet hides hair and hair decoration", [](PaperdollParts& p) { p.helmet = 0, p.hairDec = 0; },
       {kBody, kShoes, kFace, kFaceDec, kHelmet}},
      {"a helmet that does not decode still hides the hair", [](PaperdollParts& p) { p.helmet = 1; },
       {kBody, kShoes, kFace, kFaceDec}},
      {"decoration mask 4: hair, no face", [](PaperdollParts& p) { p.hairDec = 0; },
       {kBody, kShoes, kHair, kHairDec}},
      {"decoration mask 3: face and its decorations, no hair", [](PaperdollParts& p) { p.hairDec = 1; },
       {kBody, kShoes, kFace, kFaceDec, kHairDec}},
      {"decoration mask 0: only the decoration", [](PaperdollParts& p) { p.hairDec = 2; },
       {kBody, kShoes, kHairDec}},
      {"a decoration beyond the part count hides nothing", [](PaperdollParts& p) { p.hairDec = 3; },
       {kBody, kShoes, kFace, kFaceDec, kHair}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaperdollParts look = base;
    // Coat 0's frames sit at row -2, above the body's row -1, so the body stays; coat 1 uses the
    // second frame set at row -1 and hides it.
    c.dress(look);
    // Facing 2, frame 0, animation 0: every doll kind has frames there, so only the hiding rules
    // take slots away.
    const SpriteFrame f = compose(look, 2, 0, 0).frame;
    ASSERT_TRUE(f.valid);
    EXPECT_EQ(drawnKinds(f), c.drawn);
  }
  // Both face decoration slots go with mask bit 1: each alone is hidden too.
  PaperdollParts second = base;
  // Only faceDec2 remains, and mask 4 of HairDec 0 lacks the face-decoration bit, so it must go as
  // well.
  second.faceDec = -1;
  second.hairDec = 0;
  EXPECT_FALSE(drawnKinds(compose(second, 2, 0, 0).frame).count(kFaceDec));
}

// ---------------------------------------------------------------------------
// Weapon codes: the kind by range, the index reset to 0 above the range's
// highest index or at the kind's part count.

CharacterDataSpec weaponData() {
  // Sword, Spear and Bow get one part more than their range's highest index (448, 124, 131), so
  // the resets at 449, 10125 and 20132 come from the range; the Fan's 10 parts make the count
  // decide at 30010.
  const std::vector<std::pair<const char*, int>> kinds = {{"Sword", 450}, {"Spear", 126}, {"Bow", 133}, {"Fan", 10}};
  CharacterDataSpec spec;
  // Seeds go 100, 101, 102, 103 in list order, matching Case::seed.
  std::uint8_t seed = 100;
  for (const auto& [name, count] : kinds) {
    std::vector<PartSpec> partList;
    PartSheetSpec sheet;
    for (int i = 0; i < count; ++i) {
      PartSpec part;
      // Part i starts at frame i, which paints palette index i % 256, so the red channel reads
      // back the part index modulo 256.
      part.baseFrame = static_cast<std::uint32_t>(i);
      part.animations.assign(8, {0});
      partList.push_back(part);
      sheet.frames.push_back(test::solidPartFrame(0, -1, 1, 1, static_cast<std::uint8_t>(i % 256)));
    }
    spec.kinds.push_back(test::partKindSpec(name, partList, {sheet}, seed++));
  }
  return spec;
}

TEST_F(ComposeTest, WeaponCodesPickTheKindAndIndex) {
  open(weaponData());
  struct Case {
    int code;
    std::uint8_t seed;  // Sword 100, Spear 101, Bow 102, Fan 103
    int part;
  };
  // In these cases the ten-thousands pick the kind and the rest the index: 10124 is Spear 124, and
  // 30021 is a Fan index past the count, so Fan 0.
  const Case cases[] = {
      {0, 100, 0},      {448, 100, 448},    {449, 100, 0},      {9999, 100, 0},   {10000, 101, 0},
      {10124, 101, 124}, {10125, 101, 0},   {20131, 102, 131},  {20132, 102, 0},  {30009, 103, 9},
      {30010, 103, 0},   {30021, 103, 0},   {30022, 103, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("weapon code " + std::to_string(c.code));
    PaperdollParts look = bare();
    look.weaponCode = c.code;
    const SpriteFrame f = compose(look, 2, 0, 0).frame;
    ASSERT_TRUE(f.valid);
    // Only the weapon is drawn, so the image is a single pixel.
    ASSERT_EQ(f.pixels.size(), 4u);
    EXPECT_EQ(f.pixels[2] ^ f.pixels[0], c.seed);
    EXPECT_EQ(f.pixels[0], c.part % 256);
  }
}

// ---------------------------------------------------------------------------
// Animations and frames of each layer.

TEST_F(ComposeTest, EachLayerShowsItsAnimationAndFrameWithFallbacks) {
  open(dollData());
  PaperdollParts base = bare();
  base.body = 0;
  base.face = 0;
  base.hair = 0;
  base.shield = 0;
  // weaponCode 0 is Sword part 0; shield, face and hair are set so that their columns can be read.
  base.weaponCode = 0;

  struct Case {
    const char* name;
    // Body 1 lacks animations 12..19 as well as 63..66.
    int body;  // part of the look
    int frame, animation, weaponAnimation, faceAnimation, emotion;
    // Read through kColumn; the emotion cases read kFace's column, where the Emotion part is
    // drawn.
    int column;  // the layer read
    Shown shown;
  };
  // Facing 1 throughout.
  const Case cases[] = {
      {"the body walks in its facing", 0, 2, 0, -1, -1, -1, kBody, {kBody, 0, 1, 2}},
      {"a frame past the last shows the last", 0, 9, 0, -1, -1, -1, kBody, {kBody, 0, 1, 2}},
      {"a negative frame shows the first", 0, -4, 0, -1, -1, -1, kBody, {kBody, 0, 1, 0}},
      {"a spear attack the body has", 0, 1, 16, -1, -1, -1, kBody, {kBody, 0, 17, 1}},
      {"a missing attack pose plays the plain action, same frame", 0, 1, 63, -1, -1, -1, kBody, {kBody, 0, 13, 1}},
      {"without the plain action it stands at frame 0", 1, 1, 63, -1, -1, -1, kBody, {kBody, 1, 1, 0}},
      {"a missing spear attack plays the plain action", 0, 1, 16, -1, -1, -1, kSword, {kSword, 0, 13, 1}},
      {"without it a spear attack stands at frame 0", 1, 2, 16, -1, -1, -1, kBody, {kBody, 1, 1, 0}},
      {"a missing pose outside the attacks stands at frame 0", 0, 2, 62, -1, -1, -1, kBody, {kBody, 0, 1, 0}},
      {"the weapon plays its own animation", 0, 1, 0, 4, -1, -1, kSword, {kSword, 0, 5, 1}},
      {"a negative weapon animation follows the animation", 0, 1, 12, -1, -1, -1, kSword, {kSword, 0, 13, 1}},
      {"the shield walks with 4", 0, 1, 0, -1, -1, -1, kShield, {kShield, 0, 5, 1}},
      {"the shield acts with 8", 0, 1, 12, -1, -1, -1, kShield, {kShield, 0, 9, 1}},
      {"idle: the body plays its idle frames", 0, 2, 55, -1, -1, -1, kBody, {kBody, 0, 56, 2}},
      {"idle: a weapon outside the idle poses shows frame 0", 0, 2, 59, 4, -1, -1, kSword, {kSword, 0, 5, 0}},
      {"idle: a weapon following the idle pose plays it", 0, 2, 59, -1, -1, -1, kSword, {kSword, 0, 60, 2}},
      {"idle: the shield shows frame 0", 0, 2, 57, -1, -1, -1, kShield, {kShield, 0, 5, 0}},
      {"the face plays its own animation", 0, 1, 0, -1, 20, -1, kFace, {kFace, 0, 21, 1}},
      {"emotion 3 draws the emotion part in the face's place", 0, 1, 0, -1, -1, 3, kFace, {kEmotion, 0, 3, 1}},
      {"during emotion 3 the hair faces front", 0, 1, 0, -1, -1, 3, kHair, {kHair, 0, 2, 1}},
      {"during emotion 3 the body keeps its facing", 0, 1, 0, -1, -1, 3, kBody, {kBody, 0, 1, 1}},
      {"emotion 14 draws its emotion part", 0, 1, 0, -1, -1, 14, kFace, {kEmotion, 0, 14, 1}},
      {"with emotion 14 the hair keeps the facing", 0, 1, 0, -1, -1, 14, kHair, {kHair, 0, 1, 1}},
      {"emotion 5 without an emotion part: the face, front", 0, 1, 0, -1, -1, 5, kFace, {kFace, 0, 2, 1}},
      {"emotion 20 without an emotion part: the face, facing", 0, 1, 0, -1, -1, 20, kFace, {kFace, 0, 1, 1}},
  };
  // The expected animation is the one stored in the part, the given base plus the facing:
  // animation 0 in facing 1 reads 1, 16 reads 17, and body 0's missing 64 falls back to 13; the
  // shield reads 5 when walking and 9 when acting, its animations being 4 and 8 above.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaperdollParts look = base;
    look.body = c.body;
    // The emotion cases expect the emotion part at animation 3 or 14 with no facing added; during
    // emotion 3 the hair shows base 0 plus 2, the front.
    const SpriteFrame f = compose(look, 1, c.frame, c.animation, c.weaponAnimation, c.faceAnimation, c.emotion).frame;
    ASSERT_TRUE(f.valid);
    // Every doll frame is one pixel, one row above the feet, hence dy -1.
    EXPECT_EQ(shownAt(f, kColumn.at(c.column), -1), c.shown);
  }
}

TEST_F(ComposeTest, FacingsOutsideTheFourAreDrawnAsTheFront) {
  open(dollData());
  PaperdollParts look = bare();
  look.body = look.face = look.hair = look.shield = look.weaponCode = look.mantle = 0;
  // Facing 2 with action 12 and emotion 3 is the reference that the other facings must reproduce
  // pixel for pixel.
  const ComposedSprite front = compose(look, 2, 1, 12, -1, -1, 3);
  ASSERT_TRUE(front.frame.valid);
  // Without a difference between facings, the equalities below would prove nothing.
  ASSERT_NE(compose(look, 1, 1, 12, -1, -1, 3).frame.pixels, front.frame.pixels);  // facings differ
  for (int facing : {-1, -2, 4, 7, INT_MIN, INT_MAX}) {
    SCOPED_TRACE("facing " + std::to_string(facing));
    const ComposedSprite c = compose(look, facing, 1, 12, -1, -1, 3);
    EXPECT_EQ(c.frame.pixels, front.frame.pixels);
    EXPECT_EQ(c.frame.left, front.frame.left);
    EXPECT_EQ(c.frame.top, front.frame.top);
    // The frame-count queries must map the facings outside 0..3 the same way compose does.
    EXPECT_EQ(parts->bodyFrameCountFacing(look, facing, 12), parts->bodyFrameCountFacing(look, 2, 12));
    EXPECT_EQ(parts->animationCycle(look, facing, 12), parts->animationCycle(look, 2, 12));
  }
}

// ---------------------------------------------------------------------------
// Palettes: skin tone, colour-cycle phases.

TEST_F(ComposeTest, TheSkinToneReachesTheSkinSlotsOnly) {
  // Every kind draws palette index 32 (the first skin entry) in a column of
  // its own; the Face kind's palette is also the skin tone palette.
  const std::vector<std::pair<const char*, bool>> kinds = {
      {"Body", true},    {"Coat", true},    {"Shoes", true},   {"Mantle", true}, {"Face", true},
      {"Neck", false},   {"Shield", false}, {"FaceDec", false}, {"Hair", false}, {"Sword", false}};
  // Kind i draws at column i with seed i + 1, so the Face, fifth in the list, has seed 5.
  CharacterDataSpec spec;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    PartSpec part;
    part.animations.assign(8, {0});
    PartSheetSpec sheet;
    sheet.frames.push_back(test::solidPartFrame(static_cast<int>(i), -1, 1, 1, 32));
    spec.kinds.push_back(test::partKindSpec(kinds[i].first, {part}, {sheet}, static_cast<std::uint8_t>(i + 1)));
  }
  open(spec);
  PaperdollParts look = bare();
  look.body = look.coat = look.shoes = look.mantle = look.face = look.neck = look.shield = look.faceDec =
      look.hair = look.weaponCode = 0;
  look.bodyCode = 2;  // with the coat the shoes stay
  look.skinTone = 1;
  // The coat's extent equals the body's: the body is hidden, so it is
  // looked at alone below.
  const SpriteFrame f = compose(look, 2, 0, 0).frame;
  ASSERT_TRUE(f.valid);

  const std::uint8_t faceSeed = 5;  // Face is kinds[4]
  // Starts at 1 because the Body at column 0 is hidden by the coat in this composition.
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].first);
    // The image is one row tall, and f.left + i is column i relative to the feet.
    const std::uint8_t* px = f.pixels.data() + static_cast<std::size_t>(f.left + static_cast<int>(i)) * 4;
    // Tone 1 takes face palette entry 40 for entry 32.
    const std::vector<std::uint8_t> expected =
        kinds[i].second ? std::vector<std::uint8_t>{40, 215, static_cast<std::uint8_t>(40 ^ faceSeed)}
                        : std::vector<std::uint8_t>{32, 223, static_cast<std::uint8_t>(32 ^ (i + 1))};
    EXPECT_EQ(std::vector<std::uint8_t>(px, px + 3), expected);
  }
  PaperdollParts body = bare();
  body.body = 0;
  body.skinTone = 1;
  // With nothing to hide it, the Body alone must also take the tone.
  const SpriteFrame alone = compose(body, 2, 0, 0).frame;
  ASSERT_TRUE(alone.valid);
  EXPECT_EQ(std::vector<std::uint8_t>(alone.pixels.begin(), alone.pixels.begin() + 3),
            (std::vector<std::uint8_t>{40, 215, 40 ^ faceSeed}));
}

// Body and Hair drawing palette index 48, their palettes cycling over
// `bodyCycle` and `hairCycle` entries from 48 (0: no cycle).
CharacterDataSpec cyclingData(int bodyCycle, int hairCycle) {
  // Body gets column 0 and seed 1, Hair column 1 and seed 2, because `column` is incremented
  // inside the sheet call before the seed is taken.
  CharacterDataSpec spec;
  int column = 0;
  for (const auto& [name, cycle] : {std::pair{"Body", bodyCycle}, std::pair{"Hair", hairCycle}}) {
    PartSpec part;
    part.animations.assign(4, {0});
    PartSheetSpec sheet;
    sheet.frames.push_back(test::solidPartFrame(column++, -1, 1, 1, 48));
    PartKindSpec kind = test::partKindSpec(name, {part}, {sheet}, static_cast<std::uint8_t>(column));
    // A cycle of n covers entries 48..48 + n - 1, so 4 is 48..51 and 1 is the single entry 48.
    if (cycle > 0) kind.palettes[0].cycles.push_back({48, static_cast<std::uint8_t>(48 + cycle - 1)});
    spec.kinds.push_back(kind);
  }
  return spec;
}

TEST_F(ComposeTest, CycleCountIsTheReducedCommonCycleOfTheDrawnParts) {
  struct Case {
    int body, hair, count;
  };
  // Zero means that part has no cycle. Here 2 and 3 give their common multiple 6, but 4 and 6 give
  // 6 rather than 12, and 3 and 7 give 7 rather than 21.
  const Case cases[] = {{0, 0, 1}, {4, 0, 4}, {4, 6, 6}, {3, 7, 7}, {2, 3, 6}, {8, 8, 8}, {5, 7, 7}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.body) + " and " + std::to_string(c.hair));
    // Each case reopens the data, since the cycles live in the palettes.
    open(cyclingData(c.body, c.hair));
    PaperdollParts look = bare();
    look.body = look.hair = 0;
    const ComposedSprite composed = compose(look, 2, 0, 0);
    EXPECT_TRUE(composed.frame.valid);
    EXPECT_EQ(composed.cycleCount, c.count);
  }
}

TEST_F(ComposeTest, PhasesStepThroughTheCycleOfEachPart) {
  open(cyclingData(4, 0));
  PaperdollParts look = bare();
  look.body = 0;
  // An invalid frame yields an empty vector, so the size assertion below fails instead of reading
  // pixels that are not there.
  auto colourAt = [&](int phase) {
    const SpriteFrame f = compose(look, 2, 0, 0, -1, -1, -1, phase).frame;
    return f.valid ? std::vector<std::uint8_t>(f.pixels.begin(), f.pixels.begin() + 3) : std::vector<std::uint8_t>{};
  };
  // The ramp of seed 1: entry k is (k, 255 - k, k ^ 1); the cycle moves 48..51.
  EXPECT_EQ(colourAt(0), (std::vector<std::uint8_t>{48, 207, 49}));
  std::set<int> seen;  // the ramp entry each phase shows
  // Phases 0..3 must each show a different entry within 48..51.
  for (int phase = 0; phase < 4; ++phase) {
    const std::vector<std::uint8_t> c = colourAt(phase);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_GE(c[0], 48);
    EXPECT_LE(c[0], 51);
    seen.insert(c[0]);
  }
  EXPECT_EQ(seen.size(), 4u) << "each phase shows another entry of the cycle";
  // Phase 4 wraps to 0 and 7 to 3; the negative phase -3 is expected to look like phase 0.
  EXPECT_EQ(colourAt(4), colourAt(0));
  EXPECT_EQ(colourAt(7), colourAt(3));
  EXPECT_EQ(colourAt(-3), colourAt(0));
}

// ---------------------------------------------------------------------------
// Shadow and image bound.

TEST_F(ComposeTest, TheShadowFallsBelowTheFeetShearedRight) {
  // One column three pixels right of the feet, from 10 above them to 2 below.
  PartSpec part;
  // The four standing animations all reference frame 0.
  part.animations.assign(4, {0});
  PartSheetSpec sheet;
  sheet.frames.push_back(test::solidPartFrame(3, -10, 1, 13, 9));
  CharacterDataSpec spec;
  spec.kinds.push_back(test::partKindSpec("Body", {part}, {sheet}));
  open(spec);
  PaperdollParts look = bare();
  look.body = 0;
  const SpriteFrame f = compose(look, 2, 0, 0).frame;
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(f.width, 1);
  EXPECT_EQ(f.height, 13);
  // left and top are the feet's place in image coordinates: shownAt adds them to offsets, so the
  // part's column 3 is image x 0 and its top row -10 is image y 0.
  EXPECT_EQ(f.left, -3);
  EXPECT_EQ(f.top, 10);

  // Shadow points relative to the feet, for heights 10 down to -2: x is
  // 3 + 0.55 h and y 0.42 h, each truncated toward zero.
  const std::vector<std::pair<int, int>> points = {{8, 4}, {7, 3}, {7, 3}, {6, 2}, {6, 2}, {5, 2}, {5, 1},
                                                   {4, 1}, {4, 0}, {3, 0}, {3, 0}, {2, 0}, {1, 0}};
  EXPECT_EQ(f.shadowWidth, 9);   // x 1..8, plus the block's second column
  EXPECT_EQ(f.shadowHeight, 6);  // y 0..4, plus the block's second row
  // Same convention as left: the lowest shadow x, 1, lands in shadow column 0.
  EXPECT_EQ(f.shadowAnchorX, -1);
  EXPECT_EQ(f.shadowAnchorY, 0);
  ASSERT_EQ(f.shadowPixels.size(), 9u * 6u * 4u);
  std::vector<bool> painted(9 * 6, false);
  // Example: height 10 gives x 3 + 5.5 = 8.5, so 8, and y 4.2, so 4, painting columns 7 and 8 of
  // rows 4 and 5; height -2 gives 1.9, so 1, and -0.84, so 0.
  for (const auto& [x, y] : points) {
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) painted[static_cast<std::size_t>((y + dy) * 9 + (x - 1 + dx))] = true;
    }
  }
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) {
      const std::uint8_t* px = f.shadowPixels.data() + static_cast<std::size_t>(y * 9 + x) * 4;
      // Covered pixels are black at alpha 90; all others are fully transparent.
      const std::vector<std::uint8_t> expected = painted[static_cast<std::size_t>(y * 9 + x)]
                                                     ? std::vector<std::uint8_t>{0, 0, 0, 90}
                                                     : std::vector<std::uint8_t>{0, 0, 0, 0};
      EXPECT_EQ(std::vector<std::uint8_t>(px, px + 4), expected) << "shadow pixel " << x << ", " << y;
    }
  }
}

TEST_F(ComposeTest, AnImageBeyondTheBoundIsRefusedButKeepsItsCycleCount) {
  struct Case {
    int bodyLeft, bodyTop, swordLeft, swordTop;
    bool valid;
  };
  // Body and Sword are single pixels, so their spread alone sets the size: -512 to 511 is 1024
  // columns, -512 to 512 is 1025.
  const Case cases[] = {
      {-512, -1, 511, -1, true},     // 1024 wide
      {-512, -1, 512, -1, false},    // 1025 wide
      {0, -600, 0, 423, true},       // 1024 tall
      {0, -600, 0, 424, false},      // 1025 tall
      {-30000, -1, 30000, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bodyLeft) + ".." + std::to_string(c.swordLeft) + ", " +
                 std::to_string(c.bodyTop) + ".." + std::to_string(c.swordTop));
    CharacterDataSpec spec;
    for (const auto& [name, left, top] : {std::tuple{"Body", c.bodyLeft, c.bodyTop},
                                          std::tuple{"Sword", c.swordLeft, c.swordTop}}) {
      PartSpec part;
      part.animations.assign(4, {0});
      PartSheetSpec sheet;
      sheet.frames.push_back(test::solidPartFrame(left, top, 1, 1, 48));
      spec.kinds.push_back(test::partKindSpec(name, {part}, {sheet}));
    }
    // Only the Body's palette cycles, over 48..51, so every case expects a cycle count of 4
    // whether the image is kept or not.
    spec.kinds[0].palettes[0].cycles.push_back({48, 51});
    open(spec);
    PaperdollParts look = bare();
    // weaponCode 0 draws Sword part 0.
    look.body = look.weaponCode = 0;
    const ComposedSprite composed = compose(look, 2, 0, 0);
    EXPECT_EQ(composed.frame.valid, c.valid);
    EXPECT_EQ(composed.cycleCount, 4);
    // A refused image carries no pixels, no size and no shadow.
    if (!c.valid) {
      EXPECT_TRUE(composed.frame.pixels.empty());
      EXPECT_EQ(composed.frame.width, 0);
      EXPECT_EQ(composed.frame.height, 0);
      EXPECT_TRUE(composed.frame.shadowPixels.empty());
    }
  }
}

TEST_F(ComposeTest, NothingThatDecodesGivesNoImage) {
  open(dollData());
  PaperdollParts look = bare();
  EXPECT_FALSE(compose(look, 2, 0, 0).frame.valid);  // no slot at all
  look.helmet = 1;                                   // frames not in the archive
  // The doll's Coat has two parts, so 7 is past the count.
  look.coat = 7;                                     // beyond the part count
  look.neck = -5;
  const ComposedSprite c = compose(look, 2, 0, 0);
  EXPECT_FALSE(c.frame.valid);
  EXPECT_TRUE(c.frame.pixels.empty());
  // With nothing drawn there is no cycle to combine, and the count is 1.
  EXPECT_EQ(c.cycleCount, 1);
}

// ---------------------------------------------------------------------------
// Frame counts the drawers ask for.

// Parts whose animation 1 (standing, facing 1) holds the given references;
// animation 0 is empty.
CharacterDataSpec referenceData(const std::map<std::string, std::vector<std::vector<std::int16_t>>>& kinds) {
  // No sheet is passed to partKindSpec; the tests using this data only ask frame counts.
  CharacterDataSpec spec;
  for (const auto& [name, perPart] : kinds) {
    std::vector<PartSpec> partList;
    for (const auto& refs : perPart) {
      PartSpec part;
      // Animation 0 is empty and animation 1 holds the references; it is what animation 0 in
      // facing 1 reads.
      part.animations = {{}, refs};
      partList.push_back(part);
    }
    spec.kinds.push_back(test::partKindSpec(name, partList));
  }
  return spec;
}

std::vector<std::int16_t> counting(int n) {
  std::vector<std::int16_t> refs;
  // References alternate 0, 1, so the animation moves and has length n; counting(1) is the single
  // reference 0.
  for (int i = 0; i < n; ++i) refs.push_back(static_cast<std::int16_t>(i % 2));
  return refs;
}

TEST_F(ComposeTest, AnimationCycleIsTheReducedCommonLengthOfTheMovingParts) {
  using Refs = std::vector<std::vector<std::int16_t>>;
  struct Case {
    const char* name;
    std::map<std::string, Refs> kinds;
    int weaponCode;
    int cycle;
  };
  // A Body of {0} is a single frame and adds nothing, and a still run of five 4s is ignored. The
  // Shoes count even though bodyCode 2 hides them. Weapon code 1 is Sword part 1, while 10001 is
  // not mapped to the Spear, which leaves 1.
  const Case cases[] = {
      {"4 and 6 frames", {{"Body", {counting(4)}}, {"Hair", {counting(6)}}}, -1, 6},
      {"3 and 7 frames", {{"Body", {counting(3)}}, {"Hair", {counting(7)}}}, -1, 7},
      {"2 and 3 frames", {{"Body", {counting(2)}}, {"Hair", {counting(3)}}}, -1, 6},
      {"a still animation does not count", {{"Body", {{4, 4, 4, 4, 4}}}, {"Hair", {counting(3)}}}, -1, 3},
      {"a hidden slot counts", {{"Body", {{0}}}, {"Shoes", {counting(5)}}}, -1, 5},
      {"the weapon code is a sword index", {{"Body", {{0}}}, {"Sword", {{0}, counting(4)}}}, 1, 4},
      {"a spear code is not mapped",
       {{"Body", {{0}}}, {"Sword", {{0}, counting(4)}}, {"Spear", {{0}, counting(4)}}},
       10001,
       1},
      {"long lists do not overflow",
       {{"Body", {counting(30011)}}, {"Hair", {counting(30013)}}, {"Shoes", {counting(30030)}}}, -1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(referenceData(c.kinds));
    PaperdollParts look = bare();
    look.body = look.hair = look.shoes = 0;
    look.bodyCode = 2;  // no coat: the shoes are hidden in a composition
    look.weaponCode = c.weaponCode;
    // Facing 1 with animation 0 reads each part's animation 1.
    EXPECT_EQ(parts->animationCycle(look, 1, 0), c.cycle);
  }
}

TEST_F(ComposeTest, BodyFrameCountsAreTheBodyAnimationsLengthAtLeastOne) {
  // Body part 0 moves over 4 references in animation 1, and part 1 has a single one.
  open(referenceData({{"Body", {counting(4), counting(1)}}}));
  PaperdollParts look = bare();
  look.body = 0;
  struct Case {
    int body, animation, facing;  // facing -99: without facing
    int count;
  };
  // Without a facing the animation is read as given: 1 gives 4, while an empty, absent or negative
  // animation gives 1, as does a body outside 0..1. With a facing it is added: 0 in facing 1 and
  // -2 in facing 3 both read animation 1. Facings -5 and INT_MIN count as 2, so -1 reads 1, and
  // INT_MAX in facing 1 gives 1.
  const Case cases[] = {
      {0, 1, -99, 4},      {0, 0, -99, 1},  {0, 2, -99, 1},      {0, -1, -99, 1},     {-1, 1, -99, 1},
      {2, 1, -99, 1},      {1, 1, -99, 1},  {0, 0, 1, 4},        {0, 0, 2, 1},       {0, -2, 3, 4},
      {0, INT_MAX, 1, 1},  {0, -1, -5, 4},  {0, -1, INT_MIN, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("body " + std::to_string(c.body) + ", animation " + std::to_string(c.animation) + ", facing " +
                 std::to_string(c.facing));
    look.body = c.body;
    const int count = c.facing == -99 ? parts->bodyFrameCount(look, c.animation)
                                      : parts->bodyFrameCountFacing(look, c.facing, c.animation);
    EXPECT_EQ(count, c.count);
  }
}

}  // namespace
}  // namespace tavrin
