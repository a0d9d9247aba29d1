// The mount renderer over mon.dat archives written by the monster writers:
// construction failures, frame counts, the fall-back animations, the dye's
// palette rotation, the one-pixel shadow, and where riders sit.
#include "client/actors/ridings_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/actors/mob_fixture.h"

namespace tavrin {
namespace {

using test::MonsterDataSpec;
using test::MountSpec;
using test::Rgba;
using test::RidingsSpec;
using test::solidFrame;

// Frames of RIDINGS.EPF: frame k is a (k + 1) x 2 block in index 10 + k.
std::vector<test::EpfFrameSpec> numberedFrames(int count) {
  std::vector<test::EpfFrameSpec> frames;
  // The negated offsets put every frame 8 rows above the anchor, which is why drawn frames report
  // top 8. Each width is unique, so a drawn width names the sprite frame: width 3 is frame 2.
  for (int k = 0; k < count; ++k) frames.push_back(solidFrame(-k, -8, k + 1, 2, static_cast<std::uint8_t>(10 + k)));
  return frames;
}

MonsterDataSpec withRidings(RidingsSpec ridings) {
  MonsterDataSpec spec;
  // The monster palette uses ramp 1 and the mount palette ramp 3, so a colour taken from the wrong
  // palette shows up in the pixel checks.
  spec.palettes = {test::rampPalette(1)};
  if (ridings.palettes.empty()) ridings.palettes = {test::rampPalette(3)};
  spec.ridings = std::move(ridings);
  return spec;
}

class RidingsRendererTest : public ::testing::Test {
 protected:
  // Writes the archive into the scratch folder, then builds the renderer from it. The fixture
  // keeps the renderer, so the returned reference stays valid for the whole test; calling open
  // again replaces it.
  RidingsRenderer& open(const MonsterDataSpec& spec) {
    test::writeMonsterData(folder.path(), spec);
    renderer = std::make_unique<RidingsRenderer>(folder.path());
    return *renderer;
  }

  test::legacy::ScratchFolder folder;
  std::unique_ptr<RidingsRenderer> renderer;
};

TEST_F(RidingsRendererTest, ConstructionFailsWhenAnEntryIsMissingOrDamaged) {
  // One mount whose only animation draws sprite frame 0, the default palette and one frame: a
  // complete archive that each case damages in one entry.
  const MonsterDataSpec whole = withRidings({{MountSpec{0, 0, {{0}}}}, {}, numberedFrames(1)});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> replacement;  // for the named entry; empty: leave it out
    const char* message;                    // exact, or a prefix when it ends in ": "
  };
  // A missing DNA, EPF or PAL entry gives the same exact message. Damaged EPF or PAL data fails in
  // their loaders, so only the loader's prefix is checked.
  const Case cases[] = {
      {"RIDINGS.DNA", {}, "RidingsRenderer: mon.dat lacks RIDINGS.DNA/EPF/PAL"},
      {"RIDINGS.EPF", {}, "RidingsRenderer: mon.dat lacks RIDINGS.DNA/EPF/PAL"},
      {"RIDINGS.PAL", {}, "RidingsRenderer: mon.dat lacks RIDINGS.DNA/EPF/PAL"},
      {"RIDINGS.EPF", {1, 0, 0}, "EpfSprite: "},
      {"RIDINGS.PAL", {1, 2, 3}, "PalFile: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.replacement.size());
    std::vector<test::DatFileEntry> entries;
    // The entries are rebuilt from the complete spec each time, so each case damages a single
    // entry.
    for (test::DatFileEntry& e : test::monsterArchiveEntries(whole)) {
      if (e.name != c.name) {
        entries.push_back(std::move(e));
      } else if (!c.replacement.empty()) {
        // Keeps the entry's name but swaps in bytes too short to parse.
        entries.push_back({e.name, c.replacement});
      }
    }
    test::writeDatArchiveFile(folder.file("mon.dat"), entries);
    // Only std::runtime_error is caught; any other exception fails the test.
    try {
      RidingsRenderer ridings(folder.path());
      ADD_FAILURE() << "did not throw";
    } catch (const std::runtime_error& e) {
      const std::string expected = c.message;
      if (expected.ends_with(": ")) {
        EXPECT_TRUE(std::string(e.what()).starts_with(expected)) << e.what();
      } else {
        EXPECT_EQ(e.what(), expected);
      }
    }
  }
  // Lower-case names are other entries.
  std::vector<test::DatFileEntry> lower = test::monsterArchiveEntries(whole);
  for (test::DatFileEntry& e : lower) {
    if (e.name == "RIDINGS.DNA") e.name = "ridings.dna";
  }
  test::writeDatArchiveFile(folder.file("mon.dat"), lower);
  // Renaming the DNA entry to lower case makes it count as missing.
  EXPECT_THROW(RidingsRenderer{folder.path()}, std::runtime_error);
  // A path with no mon.dat inside also fails construction.
  EXPECT_THROW(RidingsRenderer{folder.file("elsewhere")}, std::runtime_error);
}

TEST_F(RidingsRendererTest, FramesFallBackLikeMonstersAndStayInsideTheSprite) {
  RidingsSpec ridings;
  ridings.frames = numberedFrames(6);
  ridings.mounts = {
      MountSpec{0, 0, {{}, {0}, {1}, {2}, {3}, {}, {}, {4, 5}}},  // walking 6 empty, 7 has two frames
      MountSpec{4, 0, {{0, 1, 2}}},                               // frames 4, 5, then past the sprite
      MountSpec{-1, 0, {{0, 1}}},                                 // -1, then frame 0
      MountSpec{0, 0, {}},
  };
  RidingsRenderer& mounts = open(withRidings(ridings));
  // frameCount reads the listed animation as stored. Animation 6 is empty and counts 0 with no
  // fall-back, animation 8 is past the list, and mounts 4 and -1 do not exist.
  EXPECT_EQ(mounts.frameCount(0, 7), 2);
  EXPECT_EQ(mounts.frameCount(0, 6), 0);
  EXPECT_EQ(mounts.frameCount(0, 8), 0);
  EXPECT_EQ(mounts.frameCount(4, 0), 0);
  EXPECT_EQ(mounts.frameCount(-1, 0), 0);

  struct Case {
    int mount;
    int animation;
    int frame;
    int width;  // 0: empty
  };
  // Traced: empty animation 6 draws width 2, sprite frame 1, from animation 2, and 5 draws frame 0
  // from animation 1. Frame numbers wrap: frame 2 of animation 7 draws width 5, frame -1 draws
  // width 6. Mount 1 starts at sprite 4, so its third entry is sprite 6, past the six frames.
  const Case cases[] = {
      {0, 6, 0, 2},  // the standing animation of the same facing
      {0, 5, 0, 1}, {0, 7, 1, 6}, {0, 7, -1, 6}, {0, 7, 2, 5}, {0, 0, 0, 3},  // animation 0 empty: 3
      {1, 0, 0, 5}, {1, 0, 1, 6}, {1, 0, 2, 0},  {2, 0, 0, 0}, {2, 0, 1, 1}, {3, 1, 0, 0}, {4, 1, 0, 0}, {-1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mount " << c.mount << " animation " << c.animation << " frame " << c.frame);
    const SpriteFrame f = mounts.renderFrame(c.mount, c.animation, c.frame, 0);
    if (c.width == 0) {
      test::expectEmpty(f);
    } else {
      ASSERT_TRUE(f.valid);
      EXPECT_EQ(f.width, c.width);
      EXPECT_EQ(f.top, 8);
    }
  }
}

TEST_F(RidingsRendererTest, ADyeRotatesEntries48AndUpByEightPerStep) {
  // The indices sit on both sides of 48 and near 255, where the rotation wraps.
  const std::vector<std::uint8_t> indices = {0, 47, 48, 55, 200, 250, 255};
  RidingsSpec ridings;
  ridings.frames = {test::epfFrame(0, -1, static_cast<int>(indices.size()), 1, indices)};
  ridings.mounts = {MountSpec{0, 0, {{0}}}};
  RidingsRenderer& mounts = open(withRidings(ridings));

  struct Case {
    int dye;
    int shift;
  };
  // shift is 8 times the dye modulo 32, taken as non-negative: -31 gives 1 and shift 8, -1 gives
  // 31 and shift 248, 258 gives 2 and shift 16.
  const Case cases[] = {{0, 0}, {32, 0}, {1, 8}, {33, 8}, {-31, 8}, {31, 248}, {-1, 248}, {256 + 2, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dye);
    const SpriteFrame f = mounts.renderFrame(0, 0, 0, c.dye);
    ASSERT_TRUE(f.valid);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const int entry = indices[i];
      // Entries below 48 never change. For example, entry 200 with dye 31 shows (200 + 248) % 256
      // = 192.
      const int shown = entry < 48 ? entry : (entry + c.shift) % 256;
      EXPECT_EQ(test::pixelAt(f, static_cast<int>(i), 0), test::rampColour(3, shown)) << "entry " << entry;
    }
  }
  // Entry 48 with dye 1 shows the old 56, entry 250 the old 2.
  const SpriteFrame one = mounts.renderFrame(0, 0, 0, 1);
  EXPECT_EQ(test::pixelAt(one, 2, 0), test::rampColour(3, 56));
  EXPECT_EQ(test::pixelAt(one, 5, 0), test::rampColour(3, 2));
}

TEST_F(RidingsRendererTest, TheMountsPaletteAndAOnePixelShadow) {
  RidingsSpec ridings;
  ridings.frames = {solidFrame(-3, -4, 1, 6, 20)};
  ridings.palettes = {test::rampPalette(3), test::rampPalette(9)};
  // Mount 0 uses palette 1. Mount 1 asks for palette 2, past the two given, and mount 2 for -4;
  // both are drawn with palette 0, as the next lines check.
  ridings.mounts = {MountSpec{0, 1, {{0}}}, MountSpec{0, 2, {{0}}}, MountSpec{0, -4, {{0}}}};
  RidingsRenderer& mounts = open(withRidings(ridings));
  EXPECT_EQ(mounts.paletteCount, 2);
  EXPECT_EQ(test::pixelAt(mounts.renderFrame(0, 0, 0, 0), 0, 0), test::rampColour(9, 20));
  EXPECT_EQ(test::pixelAt(mounts.renderFrame(1, 0, 0, 0), 0, 0), test::rampColour(3, 20));
  EXPECT_EQ(test::pixelAt(mounts.renderFrame(2, 0, 0, 0), 0, 0), test::rampColour(3, 20));

  // The column from 4 above the anchor to 1 below it, 3 to the left.
  const SpriteFrame f = mounts.renderFrame(0, 0, 0, 0);
  EXPECT_EQ(f.left, 3);
  EXPECT_EQ(f.top, 4);
  EXPECT_EQ(f.shadowWidth, 5);
  EXPECT_EQ(f.shadowHeight, 3);
  EXPECT_EQ(f.shadowAnchorX, 3);
  EXPECT_EQ(f.shadowAnchorY, 0);
  // Each expected point is an anchor-relative pixel of the shadow cast by the one-pixel-wide
  // column.
  EXPECT_EQ(test::shadowPoints(f), (std::set<std::pair<int, int>>{{0, 1}, {-1, 1}, {-1, 0}, {-2, 0}, {-3, 0}}));
}

TEST_F(RidingsRendererTest, ACountedPaletteFileWithoutPalettesDrawsNothing) {
  MonsterDataSpec spec = withRidings({{MountSpec{0, 0, {{0}}}}, {}, numberedFrames(1)});
  std::vector<test::DatFileEntry> entries = test::monsterArchiveEntries(spec);
  for (test::DatFileEntry& e : entries) {
    // Replaces the palette entry with ten bytes that open without error but hold no palette.
    if (e.name == "RIDINGS.PAL") e.data = {0, 0, 0, 0, 7, 7, 7, 7, 7, 7};
  }
  test::writeDatArchiveFile(folder.file("mon.dat"), entries);
  RidingsRenderer mounts(folder.path());
  EXPECT_EQ(mounts.paletteCount, 0);
  // The frame still counts without a palette, yet drawing it gives an empty frame.
  EXPECT_EQ(mounts.frameCount(0, 0), 1);
  test::expectEmpty(mounts.renderFrame(0, 0, 0, 0));
}

TEST_F(RidingsRendererTest, TheMemoryEstimateCoversTheFrameTableAndTheMountLists) {
  RidingsSpec ridings;
  ridings.frames = numberedFrames(50);
  ridings.mounts.assign(10, MountSpec{0, 0, {{0, 1, 2}, {3}}});
  RidingsRenderer& mounts = open(withRidings(ridings));
  // Only a lower bound is checked, so the estimate may also count other memory.
  EXPECT_GE(mounts.estimateMemory(), 50 * sizeof(EpfFrame) + 10 * (2 * sizeof(std::vector<std::int32_t>) + 32 + 16));
}

TEST(MountRiderPose, FixedPosesOfThreeMountsAndNoneForOthers) {
  struct Case {
    int mount;
    int facing;
    RiderPose pose;
  };
  // Only mounts 53, 54 and 56 have poses. A facing outside 0 to 3 takes facing 0's values, and
  // every other mount, 55 and negative numbers included, gets all zeros.
  const Case cases[] = {
      {53, 0, {14, 0, 0}},  {53, 1, {14, -6, 0}},  {53, 2, {14, 0, 0}},  {53, 3, {14, 6, 0}},
      {54, 0, {8, 0, 0}},   {54, 1, {8, -16, 26}}, {54, 2, {8, 0, 0}},   {54, 3, {8, 16, -26}},
      {56, 0, {-44, 0, 0}}, {56, 1, {-32, 0, 0}},  {56, 2, {-44, 0, 0}}, {56, 3, {-32, 0, 0}},
      {54, 5, {8, 0, 0}},   {54, -1, {8, 0, 0}},   {56, 7, {-44, 0, 0}},  // other facings: column 0
      {55, 1, {0, 0, 0}},   {0, 3, {0, 0, 0}},     {-53, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mount " << c.mount << " facing " << c.facing);
    const RiderPose pose = mountRiderPose(c.mount, c.facing);
    EXPECT_EQ(pose.dy, c.pose.dy);
    EXPECT_EQ(pose.dx, c.pose.dx);
    EXPECT_EQ(pose.tiltDegrees, c.pose.tiltDegrees);
  }
}

TEST(MountBobOffset, LiftsNineToFifteenPixelsOverTwoPointTwoSeconds) {
  struct Case {
    double seconds;
    int lift;
  };
  // Lift is 12 plus 3 times the sine over a 2.2-second period, rounded to nearest: 13.62 gives 14,
  // 12.85 gives 13, 12.43 gives 12. At -0.55 s the sine is -1, giving 9.
  const Case cases[] = {{0.0, 12}, {0.55, 15}, {1.1, 12},  {1.65, 9},
                        {2.2, 12}, {2.75, 15}, {-0.55, 9}, {0.2, 14},  // 12 + 3 sin(0.571) = 13.62
                        {0.1, 13},                                     // 12.85
                        {0.05, 12}};                                   // 12.43
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(mountBobOffset(c.seconds), c.lift);
  }
  // A step of 0.37 s does not divide the period, so the sweep lands on many phases and checks that
  // lift stays within 9 to 15.
  for (double t = 0.0; t < 100.0; t += 0.37) {
    const int lift = mountBobOffset(t);
    EXPECT_GE(lift, 9);
    EXPECT_LE(lift, 15);
  }
}

}  // namespace
}  // namespace tavrin
