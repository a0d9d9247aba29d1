// The demo's character data, written by the demo data generator and read
// back through the part library: every drawn kind with its parts, every
// frame reference decoding, the walking and attack animations in the four
// facings, pictures standing on the feet, the robe hiding the body, dyes
// and skin tones landing on the colours the pictures use.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/actors/appearance.h"
#include "client/actors/character_parts.h"
#include "client/assets/epf_sprite.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using test::demo::CharacterKind;
namespace parts = test::demo::parts;

// One demo installation for the suite (writing it is the slow part).
class DemoCharactersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    test::demo::installDemoData(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { library = std::make_unique<CharacterParts>((dir_->path() / "assets" / "data").string()); }

  PartKind& kind(const char* name) {
    PartKind* k = library->partKind(name);
    if (!k) throw std::runtime_error(std::string("no kind ") + name);
    return *k;
  }

  // The RGBA of frame `position` of an animation of a part; empty when it
  // does not decode.
  std::vector<std::uint8_t> picture(const char* kindName, int part, int animation, int position,
                                    const std::vector<Rgb>* colours = nullptr) {
    PartKind& k = kind(kindName);
    const PartDescription& d = k.parts.at(static_cast<std::size_t>(part));
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0, left = 0, top = 0;
    library->frameRgba(k, d.globalFrame(animation, position), static_cast<int>(d.paletteIndex), colours, rgba, w, h,
                       left, top);
    return rgba;
  }

  std::unique_ptr<CharacterParts> library;

 private:
  static test::TempDir* dir_;
};

test::TempDir* DemoCharactersTest::dir_ = nullptr;

// The drawn kinds: name, part count, animations per part.
struct KindCase {
  const char* name;
  int parts;
  int animations;
};
constexpr KindCase kDrawnKinds[] = {
    {"Body", 2, 24},  {"Coat", 3, 24},  {"Hair", 55, 24}, {"Face", 14, 24},   {"Helmet", 2, 24},
    {"Shoes", 4, 24}, {"Sword", 1, 8},  {"Spear", 1, 8}, {"Bow", 1, 8},     {"Shield", 1, 12},
};

TEST_F(DemoCharactersTest, EveryDrawnKindIsThereWithItsParts) {
  for (const KindCase& c : kDrawnKinds) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(library->partCount(c.name), c.parts);
    for (const PartDescription& d : kind(c.name).parts) EXPECT_EQ(d.animationCount(), c.animations);
  }
  for (const char* missing : {"Mantle", "FaceDec", "HairDec", "Neck", "Fan", "Emotion"}) {
    EXPECT_EQ(library->partCount(missing), 0) << missing;
  }
  EXPECT_NE(library->facePalette(), nullptr) << "the skin tones";
}

TEST_F(DemoCharactersTest, EveryFrameReferenceDecodes) {
  for (const KindCase& c : kDrawnKinds) {
    PartKind& k = kind(c.name);
    library->loadSheets(k);
    ASSERT_EQ(k.sheets.size(), 1u) << c.name;
    for (std::size_t part = 0; part < k.parts.size(); ++part) {
      const PartDescription& d = k.parts[part];
      for (int a = 0; a < d.animationCount(); ++a) {
        for (int n = 0; n < d.animationLength(a); ++n) {
          SCOPED_TRACE(testing::Message() << c.name << " part " << part << " animation " << a << " frame " << n);
          const int frame = d.globalFrame(a, n);
          ASSERT_GE(frame, 0);
          ASSERT_LT(frame, k.totalFrames);
          std::vector<std::uint8_t> rgba;
          int w = 0, h = 0, left = 0, top = 0;
          ASSERT_TRUE(library->frameRgba(k, frame, static_cast<int>(d.paletteIndex), nullptr, rgba, w, h, left, top));
          EXPECT_GT(w, 0);
          EXPECT_GT(h, 0);
        }
      }
    }
  }
}

TEST_F(DemoCharactersTest, AnimationsWalkAttackAndRideInTheFourFacings) {
  // kind, part, animation base, frames in each facing, whether the back view is empty.
  struct Case {
    const char* kind;
    int part;
    int base;
    int frames;
    bool backEmpty;
  };
  const Case cases[] = {
      {"Body", parts::kMaleBody, 0, 4, false},      {"Body", parts::kFemaleBody, 4, 4, false},
      {"Body", parts::kMaleBody, 12, 3, false},     {"Body", parts::kFemaleBody, 16, 3, false},
      {"Body", parts::kMaleBody, 20, 3, false},     {"Body", parts::kMaleBody, 8, 1, false},
      {"Body", parts::kMaleBody, 55, 0, false},     {"Coat", parts::kRobe, 12, 3, false},
      {"Hair", parts::kPonytail, 0, 4, false},      {"Face", parts::kBeardedFace, 0, 4, true},
      {"Face", parts::kRoundEyes, 12, 3, true},     {"Helmet", parts::kFeatheredCap, 4, 4, false},
      {"Shoes", parts::kBoots, 0, 4, false},        {"Shoes", 1, 0, 0, false},
      {"Sword", parts::kSword, 0, 4, false},        {"Spear", parts::kSpear, 4, 3, false},
      {"Bow", parts::kBow, 4, 3, false},            {"Shield", parts::kRoundShield, 0, 4, false},
      {"Shield", parts::kRoundShield, 4, 4, false}, {"Shield", parts::kRoundShield, 8, 3, false},
      {"Coat", parts::kTunic, 8, 1, false},         {"Hair", parts::kShortHair, 8, 1, false},
      {"Sword", parts::kSword, 8, 0, false},
  };
  for (const Case& c : cases) {
    const PartDescription& d = kind(c.kind).parts.at(static_cast<std::size_t>(c.part));
    for (int facing = 0; facing < 4; ++facing) {
      const int expected = facing == 0 && c.backEmpty ? 0 : c.frames;
      EXPECT_EQ(d.animationLength(c.base + facing), expected)
          << c.kind << " part " << c.part << " animation " << c.base << " + " << facing;
    }
  }
}

TEST_F(DemoCharactersTest, WalkingAndAttackFramesMove) {
  for (int facing = 0; facing < 4; ++facing) {
    SCOPED_TRACE(testing::Message() << "facing " << facing);
    const std::vector<std::uint8_t> standing = picture("Body", parts::kMaleBody, facing, 0);
    ASSERT_FALSE(standing.empty());
    EXPECT_NE(picture("Body", parts::kMaleBody, facing, 1), standing);
    EXPECT_NE(picture("Body", parts::kMaleBody, facing, 3), standing);
    EXPECT_NE(picture("Body", parts::kMaleBody, 12 + facing, 1), standing);
    EXPECT_NE(picture("Sword", parts::kSword, 4 + facing, 0), picture("Sword", parts::kSword, 4 + facing, 1));
  }
}

TEST_F(DemoCharactersTest, PicturesStandOnTheFeet) {
  for (const KindCase& c : kDrawnKinds) {
    PartKind& k = kind(c.name);
    library->loadSheets(k);
    EpfSprite* sprite = library->sheetSprite(k, 0);
    ASSERT_NE(sprite, nullptr) << c.name;
    for (std::size_t part = 0; part < k.parts.size(); ++part) {
      const PartDescription& d = k.parts[part];
      for (int facing = 0; facing < 4; ++facing) {
        if (d.animationLength(facing) == 0) continue;
        SCOPED_TRACE(testing::Message() << c.name << " part " << part << " facing " << facing);
        const int frame = d.globalFrame(facing, 0);
        const int left = sprite->frameLeft(frame);
        const int top = sprite->frameTop(frame);
        // Everything of a standing figure lies within two thirds of a tile
        // (48 pixels) to either side of the feet, at most two tiles above
        // them and not below them; the bodies and shoes reach down to them.
        EXPECT_GE(left, -32);
        EXPECT_LE(left + sprite->frameWidth(frame), 32);
        EXPECT_GE(top, -96);
        const int bottom = top + sprite->frameHeight(frame);
        EXPECT_LE(bottom, 2);
        const std::string name = c.name;
        if (name == "Body" || name == "Shoes") {
          EXPECT_GE(bottom, 0);
        }
        if (name == "Body") {
          EXPECT_LT(left, 0);
          EXPECT_GT(left + sprite->frameWidth(frame), 0);
        }
      }
    }
  }
}

TEST_F(DemoCharactersTest, OnlyTheRobeReachesDownOverTheBody) {
  const int male = library->partExtent("Body", parts::kMaleBody, 2);
  const int female = library->partExtent("Body", parts::kFemaleBody, 2);
  ASSERT_NE(male, INT_MIN);
  ASSERT_NE(female, INT_MIN);
  const int robe = library->partExtent("Coat", parts::kRobe, 2);
  EXPECT_GE(robe, male);
  EXPECT_GE(robe, female);
  for (int coat : {parts::kTunic, parts::kArmour}) {
    const int extent = library->partExtent("Coat", coat, 2);
    ASSERT_NE(extent, INT_MIN);
    EXPECT_LT(extent, male) << "coat " << coat;
    EXPECT_LT(extent, female) << "coat " << coat;
  }
}

// The palette indices every picture of a part uses.
std::set<int> indicesOf(const test::PartKindSpec& kind, std::size_t part) {
  const test::PartSpec& p = kind.parts.at(part);
  std::set<int> used;
  for (const auto& animation : p.animations) {
    for (std::int16_t ref : animation) {
      const test::EpfFrameSpec& f = kind.sheets.at(0).frames.at(p.baseFrame + static_cast<std::size_t>(ref));
      const int w = f.right - f.left;
      std::size_t column = 0, row = 0, i = 0;
      // Walk the stencil so that only drawn pixels count.
      for (std::uint8_t b : f.stencil) {
        if (b == 0) {
          ++row;
          column = 0;
        } else if (b < 0x80) {
          column += b;
        } else {
          for (int run = b & 0x7F; run > 0; --run, ++column) {
            i = row * static_cast<std::size_t>(w) + column;
            used.insert(f.indices.at(i));
          }
        }
      }
    }
  }
  return used;
}

TEST(DemoCharacterColours, DyesAndSkinTonesHaveColoursToChange) {
  const test::CharacterDataSpec data = test::demo::demoCharacterData();
  const auto kindSpec = [&](const char* name) -> const test::PartKindSpec& {
    for (const auto& k : data.kinds) {
      if (k.kind == name) return k;
    }
    throw std::runtime_error(std::string("no kind ") + name);
  };
  const auto uses = [](const std::set<int>& used, int first) {
    for (int i = first; i < first + 8; ++i) {
      if (used.contains(i)) return true;
    }
    return false;
  };
  // Parts that can be dyed show their own colour ramp (the hair and the
  // faces the ramp of the new character screen's colours); parts that take
  // the skin tone show skin.
  constexpr int kOwn = 48;
  constexpr int kNone = -1;
  struct Case {
    const char* kind;
    int part;
    int dyedRamp;
    bool skin;
  };
  const Case cases[] = {
      {"Body", parts::kMaleBody, kNone, true},          {"Body", parts::kFemaleBody, kNone, true},
      {"Coat", parts::kTunic, kOwn, false},             {"Coat", parts::kRobe, kOwn, true},
      {"Coat", parts::kArmour, kOwn, false},            {"Hair", parts::kShortHair, test::demo::kHairRamp, false},
      {"Hair", parts::kLongHair, test::demo::kHairRamp, false},
      {"Hair", parts::kSpikyHair, test::demo::kHairRamp, false},
      {"Hair", parts::kPonytail, test::demo::kHairRamp, false},
      {"Face", parts::kRoundEyes, test::demo::kFaceRamp, false},
      {"Face", parts::kBrowedFace, test::demo::kFaceRamp, false},
      {"Face", parts::kBeardedFace, test::demo::kFaceRamp, false},
      {"Helmet", parts::kFeatheredCap, kOwn, false},    {"Shoes", parts::kDyedShoes, kOwn, false},
      {"Shield", parts::kRoundShield, kOwn, false},     {"Sword", parts::kSword, kOwn, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " part " << c.part);
    const std::set<int> used = indicesOf(kindSpec(c.kind), static_cast<std::size_t>(c.part));
    ASSERT_FALSE(used.empty());
    for (int ramp : {kOwn, test::demo::kHairRamp, test::demo::kFaceRamp}) {
      EXPECT_EQ(uses(used, ramp), ramp == c.dyedRamp) << "ramp " << ramp;
    }
    EXPECT_EQ(uses(used, 32), c.skin);
  }
  // No picture draws with the unused entry 0 or with the entries a dye
  // rotates into view, which would change colour under a dye: the hair and
  // the faces use the fixed colours 1..7 besides their ramps, the other
  // kinds nothing past their own ramp.
  for (const auto& k : data.kinds) {
    const int ramp = k.kind == "Hair" ? test::demo::kHairRamp : k.kind == "Face" ? test::demo::kFaceRamp : kOwn;
    const int lastFixed = ramp == kOwn ? kOwn - 1 : 7;
    for (std::size_t part = 0; part < k.parts.size(); ++part) {
      for (int index : indicesOf(k, part)) {
        EXPECT_TRUE((index >= 1 && index <= lastFixed) || (index >= ramp && index < ramp + 8))
            << k.kind << " part " << part << " index " << index;
      }
    }
  }
}

TEST_F(DemoCharactersTest, DyesGiveTheDyeRowsAndSkinTonesTheFacePaletteRamps) {
  // Kind, palette, the ramp its parts are dyed in and the dyes that turn it
  // into the dye table's rows: the hair and the faces every dye but the one
  // that rotates the fixed colours 1..7 in.
  struct Case {
    const char* kind;
    int palette;
    int ramp;
    int lastDye;
    int skippedDye;
  };
  const Case cases[] = {
      {"Coat", 0, 48, 25, 0},   {"Coat", 1, 48, 25, 0},   {"Coat", 2, 48, 25, 0},
      {"Helmet", 0, 48, 25, 0}, {"Shoes", 0, 48, 25, 0},  {"Shield", 0, 48, 25, 0},
      {"Sword", 0, 48, 25, 0},  {"Hair", 0, test::demo::kHairRamp, 31, 16},
      {"Face", test::demo::kFacePartPalette, test::demo::kFaceRamp, 31, 15},
  };
  for (const Case& c : cases) {
    PartKind& k = kind(c.kind);
    for (int dye = 1; dye <= c.lastDye; ++dye) {
      if (dye == c.skippedDye) continue;
      const std::vector<Rgb>* colours = library->partPalette(k, c.palette, dye, 0, 0);
      ASSERT_NE(colours, nullptr);
      const auto& row = dyeRow(dye);
      for (int i = 0; i < 8; ++i) {
        ASSERT_EQ((*colours)[static_cast<std::size_t>(c.ramp + i)], row[static_cast<std::size_t>(i)])
            << c.kind << " palette " << c.palette << " dye " << dye << " colour " << i;
      }
    }
  }
  const std::vector<Rgb>* face = library->facePalette();
  ASSERT_NE(face, nullptr);
  std::set<std::vector<std::uint8_t>> toneBodies;
  for (int tone = 1; tone <= test::demo::kSkinTones; ++tone) {
    const std::vector<Rgb>* colours = library->partPalette(kind("Body"), 0, 0, tone, 0);
    ASSERT_NE(colours, nullptr);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ((*colours)[static_cast<std::size_t>(32 + i)], (*face)[static_cast<std::size_t>(8 * tone + 32 + i)])
          << "tone " << tone;
    }
    toneBodies.insert(picture("Body", parts::kFemaleBody, 2, 0, colours));
  }
  EXPECT_EQ(toneBodies.size(), static_cast<std::size_t>(test::demo::kSkinTones)) << "every tone shows";
}

}  // namespace
}  // namespace tavrin
