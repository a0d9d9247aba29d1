// The demo's monster archive, written by the demo data generator and read
// back through the monster and mount renderers: every look with its
// standing, walking and attack animations in the four facings, pictures
// standing on the feet with shadows, the left facing mirroring the right,
// dyes landing on the looks' own colours, the signpost that only stands,
// and the pony.
#include "tests/support/demo/demo_monsters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/actors/appearance.h"
#include "client/actors/mob_renderer.h"
#include "client/actors/ridings_renderer.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_palette.h"
#include "tests/support/demo/demo_signpost_art.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using test::demo::MonsterLook;
using test::demo::MonsterPose;

struct PoseRow {
  MonsterPose pose;
  int base;
  int frames;
  double seconds;
};

const PoseRow kPoses[] = {
    {MonsterPose::Stand, 1, 2, 0.9},
    {MonsterPose::Walk, 5, 4, 0.48},
    {MonsterPose::Attack, 13, 3, 0.44},
};

// One demo installation for the suite (writing it is the slow part).
class DemoMonstersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    test::demo::installDemoData(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string dataFolder() { return (dir_->path() / "assets" / "data").string(); }

  void SetUp() override { mobs = std::make_unique<MobRenderer>(dataFolder()); }

  std::unique_ptr<MobRenderer> mobs;
  static test::TempDir* dir_;
};

test::TempDir* DemoMonstersTest::dir_ = nullptr;

std::string traceOf(MonsterLook look) { return "monster " + std::to_string(test::demo::monsterNumber(look)); }

// The looks that walk and attack: every one but the signpost.
std::vector<MonsterLook> movingLooks() {
  std::vector<MonsterLook> looks;
  for (MonsterLook look : test::demo::monsterLooks()) {
    if (test::demo::lookFrames(look, MonsterPose::Walk) > 0) looks.push_back(look);
  }
  return looks;
}

TEST_F(DemoMonstersTest, EveryLookStandsWalksAndAttacksInTheFourFacings) {
  // Only the signpost stands still.
  ASSERT_EQ(movingLooks().size(), test::demo::monsterLooks().size() - 1);
  for (MonsterLook look : movingLooks()) {
    SCOPED_TRACE(traceOf(look));
    const int m = test::demo::monsterNumber(look);
    EXPECT_EQ(mobs->animationCount(m), 17);
    EXPECT_EQ(mobs->frameCount(m, 0), test::demo::diesOnScreen(look) ? test::demo::kDeathFrames : 0);
    for (const PoseRow& row : kPoses) {
      for (int facing = 0; facing < 4; ++facing) {
        SCOPED_TRACE(testing::Message() << "animation " << row.base + facing);
        const int a = row.base + facing;
        ASSERT_EQ(mobs->frameCount(m, a), row.frames);
        EXPECT_NEAR(mobs->animationSeconds(m, a), row.seconds, 1e-9);
        std::set<std::vector<std::uint8_t>> pictures;
        for (int frame = 0; frame < row.frames; ++frame) {
          const SpriteFrame f = mobs->renderFrame(m, a, frame, 0);
          ASSERT_TRUE(f.valid) << "frame " << frame;
          EXPECT_FALSE(f.shadowPixels.empty());
          // The lowest pixel row lies on the feet, or a little above them
          // while a slime hops.
          const int bottom = f.height - f.top;
          EXPECT_LE(bottom, 2) << "frame " << frame;
          EXPECT_GE(bottom, look == MonsterLook::Slime ? -6 : -1) << "frame " << frame;
          EXPECT_GE(f.height, look == MonsterLook::Slime ? 12 : 20);
          pictures.insert(f.pixels);
        }
        if (row.pose != MonsterPose::Stand) {
          EXPECT_GE(pictures.size(), 2u) << "the animation does not move";
        }
      }
    }
    // Every action plays the attack, but the one-off (action 5) plays
    // animation 0 where the look has one.
    for (int action = 1; action <= 8; ++action) {
      const int expected = action == 5 && test::demo::diesOnScreen(look) ? 0 : 14;
      EXPECT_EQ(mobs->animationForAction(m, action, 1), expected) << "action " << action;
    }
  }
  // The numbers between the looks are empty records; the table ends with
  // the last look.
  for (int m : {0, 1, 13, 39}) EXPECT_EQ(mobs->animationCount(m), 0) << m;
  EXPECT_EQ(mobs->animationCount(test::demo::monsters::kSignpost + 1), 0);
}

bool humanShaped(MonsterLook look) {
  return look == MonsterLook::Skeleton || look == MonsterLook::Merchant || look == MonsterLook::Guard;
}

TEST_F(DemoMonstersTest, TheFiguresStandAsTallAsTheCharactersAndAreNotCut) {
  for (MonsterLook look : test::demo::monsterLooks()) {
    SCOPED_TRACE(traceOf(look));
    const int m = test::demo::monsterNumber(look);
    for (const PoseRow& row : kPoses) {
      for (int facing = 0; facing < 4; ++facing) {
        for (int frame = 0; frame < test::demo::lookFrames(look, row.pose); ++frame) {
          SCOPED_TRACE(testing::Message() << "animation " << row.base + facing << " frame " << frame);
          const SpriteFrame f = mobs->renderFrame(m, row.base + facing, frame, 0);
          ASSERT_TRUE(f.valid);
          // Drawn pixels stop short of the drawing area's edges (64 pixels
          // to either side of the feet, 128 above them): nothing is cut off.
          EXPECT_LT(f.left, 63);
          EXPECT_LT(f.width - f.left, 63);
          EXPECT_LT(f.top, 127);
          // A human-shaped figure stands as tall as the demo's characters,
          // whose heads are centred about 63 pixels above the feet: its head
          // and hat reach some 70 pixels up, within two tiles.
          if (humanShaped(look) && row.pose == MonsterPose::Stand) {
            EXPECT_GE(f.top, 68);
            EXPECT_LE(f.top, 96);
          }
          // The standing front picture is an NPC dialog's portrait: it fits
          // the smallest portrait box (55 x 94 picture pixels) whole, so the
          // box's centre crop keeps the head.
          if (row.pose == MonsterPose::Stand && facing == 2 && frame == 0) {
            EXPECT_LE(f.width, 55);
            EXPECT_LE(f.height, 94);
          }
        }
      }
    }
  }
}

TEST(DemoMonsterArt, TheMerchantAndTheGuardShowTheirEyesFromTheFrontAndTheSide) {
  // The eyes' ink (palette entry 3): two pixels tall, both eyes from the
  // front and one in a profile, none hidden under a hat or helmet.
  for (MonsterLook look : {MonsterLook::Merchant, MonsterLook::Guard}) {
    SCOPED_TRACE(traceOf(look));
    for (const auto& [facing, eyePixels] : {std::pair{2, 4}, std::pair{1, 2}}) {
      const auto picture = test::demo::monsterPicture(look, MonsterPose::Stand, facing, 0);
      ASSERT_TRUE(picture.has_value());
      const auto n = std::count(picture->indices.begin(), picture->indices.end(), std::uint8_t{3});
      EXPECT_GE(n, eyePixels) << "facing " << facing;
    }
  }
}

// Opaque pixels of a frame.
std::size_t inkOf(const SpriteFrame& f) {
  std::size_t n = 0;
  for (std::size_t i = 3; i < f.pixels.size(); i += 4) n += f.pixels[i] != 0 ? 1 : 0;
  return n;
}

TEST_F(DemoMonstersTest, TheMonstersSinkToTheGroundAndFadeWhenTheyDie) {
  for (MonsterLook look : test::demo::monsterLooks()) {
    SCOPED_TRACE(traceOf(look));
    const int m = test::demo::monsterNumber(look);
    if (!test::demo::diesOnScreen(look)) {
      EXPECT_EQ(mobs->frameCount(m, 0), 0);
      continue;
    }
    ASSERT_EQ(mobs->frameCount(m, 0), test::demo::kDeathFrames);
    EXPECT_NEAR(mobs->animationSeconds(m, 0), 0.09 * test::demo::kDeathFrames, 1e-9);
    // It starts as the standing front picture, whole.
    const SpriteFrame standing = mobs->renderFrame(m, 3, 0, 0);
    const SpriteFrame first = mobs->renderFrame(m, 0, 0, 0);
    ASSERT_TRUE(first.valid);
    EXPECT_EQ(first.height, standing.height);
    EXPECT_EQ(inkOf(first), inkOf(standing));
    SpriteFrame previous = first;
    for (int frame = 1; frame < test::demo::kDeathFrames; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      const SpriteFrame f = mobs->renderFrame(m, 0, frame, 0);
      ASSERT_TRUE(f.valid);
      // Lower, thinner, and still on the feet.
      EXPECT_LT(f.height, previous.height);
      EXPECT_LT(inkOf(f), inkOf(previous));
      EXPECT_LE(f.height - f.top, 3);
      EXPECT_GE(f.height - f.top, look == MonsterLook::Slime ? -6 : -1);
      previous = f;
    }
    // The last frame is a faint heap: under a third of the standing height
    // and under a fifth of its pixels.
    EXPECT_LT(previous.height * 3, standing.height);
    EXPECT_LT(inkOf(previous) * 5, inkOf(standing));
  }
}

TEST_F(DemoMonstersTest, TheLeftFacingMirrorsTheRightOne) {
  for (MonsterLook look : movingLooks()) {
    SCOPED_TRACE(traceOf(look));
    const int m = test::demo::monsterNumber(look);
    for (const PoseRow& row : kPoses) {
      for (int frame = 0; frame < row.frames; ++frame) {
        const SpriteFrame right = mobs->renderFrame(m, row.base + 1, frame, 0);
        const SpriteFrame left = mobs->renderFrame(m, row.base + 3, frame, 0);
        ASSERT_EQ(left.width, right.width);
        ASSERT_EQ(left.height, right.height);
        EXPECT_EQ(left.top, right.top);
        EXPECT_EQ(left.left, right.width - right.left);
        bool mirrored = true;
        for (int y = 0; y < right.height && mirrored; ++y) {
          for (int x = 0; x < right.width && mirrored; ++x) {
            const auto at = [](const SpriteFrame& f, int px, int py) {
              const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(f.width) + px) * 4;
              return std::vector<std::uint8_t>(f.pixels.begin() + i, f.pixels.begin() + i + 4);
            };
            mirrored = at(left, x, y) == at(right, right.width - 1 - x, y);
          }
        }
        EXPECT_TRUE(mirrored) << "frame " << frame << " of animation " << row.base + 3;
        // The profile is not symmetric: the two facings differ.
        EXPECT_NE(left.pixels, right.pixels);
      }
    }
  }
}

TEST_F(DemoMonstersTest, LooksDifferAndADyeRecoloursTheirOwnColours) {
  std::set<std::vector<std::uint8_t>> fronts;
  for (MonsterLook look : test::demo::monsterLooks()) {
    SCOPED_TRACE(traceOf(look));
    const int m = test::demo::monsterNumber(look);
    const SpriteFrame plain = mobs->renderFrame(m, 3, 0, 0);
    fronts.insert(plain.pixels);
    if (look == MonsterLook::Signpost) continue;  // no colour of its own (its test below)
    const SpriteFrame dyed = mobs->renderFrame(m, 3, 0, 7);
    EXPECT_NE(dyed.pixels, plain.pixels);
    EXPECT_EQ(mobs->renderFrame(m, 3, 0, 32).pixels, plain.pixels);
    // Some pixel shows a colour of dye row 7.
    std::set<std::vector<std::uint8_t>> rowColours;
    for (const Rgb& c : dyeRow(7)) rowColours.insert({c.r, c.g, c.b, 255});
    bool found = false;
    for (std::size_t i = 0; i + 4 <= dyed.pixels.size() && !found; i += 4) {
      found = rowColours.contains({dyed.pixels.begin() + i, dyed.pixels.begin() + i + 4});
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(fronts.size(), test::demo::monsterLooks().size());
}

// The RGBA of pixel (x, y) of a frame; nothing outside it.
std::optional<std::array<std::uint8_t, 4>> pixelOf(const SpriteFrame& f, int x, int y) {
  if (x < 0 || y < 0 || x >= f.width || y >= f.height) return std::nullopt;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + x) * 4;
  return std::array<std::uint8_t, 4>{f.pixels[i], f.pixels[i + 1], f.pixels[i + 2], f.pixels[i + 3]};
}

TEST_F(DemoMonstersTest, TheSignpostShowsItsOnePictureWhateverItIsAskedToPlay) {
  const int m = test::demo::monsters::kSignpost;
  ASSERT_EQ(mobs->animationCount(m), 17);
  EXPECT_EQ(mobs->frameCount(m, 0), 0);  // it never falls
  for (int facing = 0; facing < 4; ++facing) {
    EXPECT_EQ(mobs->frameCount(m, 1 + facing), 1) << facing;
    EXPECT_EQ(mobs->frameCount(m, 5 + facing), 0) << facing;
    EXPECT_EQ(mobs->frameCount(m, 13 + facing), 0) << facing;
  }
  const SpriteFrame standing = mobs->renderFrame(m, 3, 0, 0);
  ASSERT_TRUE(standing.valid);
  EXPECT_FALSE(standing.shadowPixels.empty());
  // Whatever the client asks for (standing in any facing, a step of a walk,
  // the attack an action plays, the one-off), at any frame and under a dye,
  // the renderer draws that picture: an NPC of this look never moves.
  const auto same = [&](const SpriteFrame& f) {
    return f.valid && f.pixels == standing.pixels && f.left == standing.left && f.top == standing.top;
  };
  for (int animation = 0; animation < 17; ++animation) {
    for (int frame : {0, 1, 3}) {
      EXPECT_TRUE(same(mobs->renderFrame(m, animation, frame, 0))) << "animation " << animation << " frame " << frame;
    }
  }
  for (int action = 1; action <= 8; ++action) {
    for (int facing = 0; facing < 4; ++facing) {
      EXPECT_TRUE(same(mobs->renderFrame(m, mobs->animationForAction(m, action, facing), 0, 0)))
          << "action " << action << " facing " << facing;
    }
  }
  EXPECT_TRUE(same(mobs->renderFrame(m, 3, 0, 7)));  // no colour of its own for a dye to take

  // Placed on its feet, as the client draws an NPC in its cell, the post
  // stands on the feet and the board lies where kSignpostBoard says, in
  // the wood of the map objects.
  const auto cellPixel = [&](int x, int y) {
    return pixelOf(standing, x - test::demo::kSignpostFeetX + standing.left,
                   y - test::demo::kSignpostFeetY + standing.top);
  };
  const std::vector<test::PaletteColor> mapColours = test::demo::demoColours();
  std::set<std::array<std::uint8_t, 4>> wood;
  for (int i = 0; i < 8; ++i) {
    const test::PaletteColor c = mapColours[static_cast<std::size_t>(test::demo::ink::kWood + i)];
    wood.insert({c.r, c.g, c.b, 255});
  }
  const auto isWood = [&](int x, int y) {
    const auto p = cellPixel(x, y);
    return p && wood.contains(*p);
  };
  const test::demo::SignpostBoard& board = test::demo::kSignpostBoard;
  for (int y = board.y1; y < test::demo::kSignpostFeetY; ++y) EXPECT_TRUE(isWood(23, y)) << "post row " << y;
  int boardPixels = 0;
  // The board left of the arrow's slanted tip.
  for (int y = board.y0; y < board.y1; ++y) {
    for (int x = board.x0; x < board.x1 - (board.y1 - board.y0) / 2; ++x) {
      EXPECT_TRUE(isWood(x, y)) << "board pixel " << x << "," << y;
      ++boardPixels;
    }
  }
  EXPECT_GT(boardPixels, 400);
  // Outlined all round.
  for (const auto& [x, y] : {std::pair{board.x0 - 1, board.y0 + 4}, std::pair{board.x0 + 4, board.y0 - 1},
                             std::pair{board.x0 + 4, board.y1}}) {
    const auto p = cellPixel(x, y);
    ASSERT_TRUE(p.has_value()) << x << "," << y;
    EXPECT_EQ((*p)[3], 255) << x << "," << y;
    EXPECT_FALSE(wood.contains(*p)) << x << "," << y;
  }
}

TEST_F(DemoMonstersTest, ThePonyStandsAndWalksInTheFourFacingsAndTakesDyes) {
  RidingsRenderer mounts(dataFolder());
  const int pony = test::demo::kDemoMount;
  EXPECT_EQ(mounts.frameCount(0, 1), 0);
  for (int facing = 0; facing < 4; ++facing) {
    SCOPED_TRACE(facing);
    EXPECT_EQ(mounts.frameCount(pony, 1 + facing), 1);
    ASSERT_EQ(mounts.frameCount(pony, 5 + facing), 4);
    std::set<std::vector<std::uint8_t>> steps;
    for (int frame = 0; frame < 4; ++frame) {
      const SpriteFrame f = mounts.renderFrame(pony, 5 + facing, frame, 0);
      ASSERT_TRUE(f.valid);
      EXPECT_FALSE(f.shadowPixels.empty());
      EXPECT_GE(f.height, 30);  // tall enough to carry a rider
      EXPECT_LE(f.height - f.top, 2);
      EXPECT_GE(f.height - f.top, -1);
      steps.insert(f.pixels);
    }
    EXPECT_GE(steps.size(), 2u);
    const SpriteFrame plain = mounts.renderFrame(pony, 1 + facing, 0, 0);
    const SpriteFrame dyed = mounts.renderFrame(pony, 1 + facing, 0, 3);
    EXPECT_NE(dyed.pixels, plain.pixels);
    EXPECT_EQ(mounts.renderFrame(pony, 1 + facing, 0, 35).pixels, dyed.pixels);
    // The coat turns into dye row 3.
    std::set<std::vector<std::uint8_t>> rowColours;
    for (const Rgb& c : dyeRow(3)) rowColours.insert({c.r, c.g, c.b, 255});
    std::size_t inRow = 0;
    for (std::size_t i = 0; i + 4 <= dyed.pixels.size(); i += 4) {
      if (rowColours.contains({dyed.pixels.begin() + i, dyed.pixels.begin() + i + 4})) ++inRow;
    }
    EXPECT_GT(inRow, dyed.pixels.size() / 4 / 10);
  }
}

}  // namespace
}  // namespace tavrin
