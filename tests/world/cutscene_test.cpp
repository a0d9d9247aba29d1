// Cutscene scripts, where the stills come from, and the time line.
#include "client/world/cutscene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/assets/asset_pack.h"
#include "tests/support/pack/pack_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

// Builds a cutscene from script text alone, with no stills, so no padding runs and `shots` holds
// exactly the shot lines the parser accepted.
Cutscene parsed(const std::string& script) {
  Cutscene c;
  std::istringstream in(script);
  parseSceneTxt(in, c);
  return c;
}

// A cutscene of `n` stills with default shots unless given.
Cutscene withStills(std::size_t n, const std::string& script = "") {
  // The stills are pushed before `padShots`, because padding sizes the shot list to the still
  // count; padding first would trim every shot away.
  Cutscene c = parsed(script);
  for (std::size_t i = 0; i < n; ++i) c.stills.push_back(std::to_string(i) + ".png");
  c.padShots();
  return c;
}

// Compares all six shot fields in the same order as the aggregate initialisers in the case tables,
// so a table row reads duration, zoom, scale, pan, flash, shake.
void expectShot(const CutsceneShot& s, const CutsceneShot& want) {
  EXPECT_DOUBLE_EQ(s.duration, want.duration);
  EXPECT_DOUBLE_EQ(s.zoom, want.zoom);
  EXPECT_DOUBLE_EQ(s.scale, want.scale);
  EXPECT_DOUBLE_EQ(s.pan, want.pan);
  EXPECT_DOUBLE_EQ(s.flash, want.flash);
  EXPECT_DOUBLE_EQ(s.shake, want.shake);
}

// The row "  shot\t3  " shows the defaults: zoom 0.08, scale 1, pan 0, flash 0, shake 0. Numbers
// past the sixth are dropped. The first token that is not a whole number ("1.5abc", "x", "#") ends
// the reading and leaves the rest at their defaults.
TEST(SceneScript, ShotLinesFillTheirNumbersInOrderAndKeepTheDefaultsForTheRest) {
  const struct {
    const char* line;
    CutsceneShot shot;
  } cases[] = {
      {"shot 2.5 0 1.2", {2.5, 0.0, 1.2, 0.0, 0.0, 0.0}},
      {"shot", {}},
      {"  shot\t3  ", {3.0, 0.08, 1.0, 0.0, 0.0, 0.0}},
      {"shot 1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6}},
      {"shot 1.5abc 9", {1.5, 0.08, 1.0, 0.0, 0.0, 0.0}},
      {"shot 4 x 0.5", {4.0, 0.08, 1.0, 0.0, 0.0, 0.0}},
      {"shot 2 # 0.5 0.5", {2.0, 0.08, 1.0, 0.0, 0.0, 0.0}},
      {"shot -1 -0.5 0 -40", {-1.0, -0.5, 0.0, -40.0, 0.0, 0.0}},
      {"shot .5 1e1", {0.5, 10.0, 1.0, 0.0, 0.0, 0.0}},
  };
  // Each line is parsed on its own, so exactly one shot is expected every time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Cutscene scene = parsed(c.line);
    ASSERT_EQ(scene.shots.size(), 1u);
    expectShot(scene.shots[0], c.shot);
  }
}

// Keywords are case-sensitive, a time word needs a number, and `flashColor` needs three. Any line
// failing these leaves every field at its default, including the flash colour 255, 92, 60.
TEST(SceneScript, LinesThatAreNotStatementsChangeNothing) {
  const Cutscene defaults;
  for (const char* line : {"", "   ", "# shot 1", "  #leadIn 4", "Shot 2", "SHOT", "leadin 3", "LeadIn 3",
                           "leadIn", "leadIn x 3", "flashColor 10 20", "flashColor", "zoom 3", "\r", "shots 1",
                           "skipAfter # 1"}) {
    SCOPED_TRACE(line);
    const Cutscene c = parsed(line);
    EXPECT_TRUE(c.shots.empty());
    EXPECT_DOUBLE_EQ(c.leadIn, defaults.leadIn);
    EXPECT_DOUBLE_EQ(c.skipAfter, defaults.skipAfter);
    EXPECT_EQ(c.flashRed, 255);
    EXPECT_EQ(c.flashGreen, 92);
    EXPECT_EQ(c.flashBlue, 60);
  }
}

// Only the first number counts; extra numbers, a trailing comment and a carriage return are
// ignored. Negative and zero values are stored unchanged, not clamped.
TEST(SceneScript, TimesTakeTheirFirstNumberAsGiven) {
  const Cutscene c = parsed(
      "leadIn 1 # one second\n"
      "fadeIn 2 99\n"
      "cutFlash 0.5\r\n"
      "barMove 0\n"
      "outFlash -3\n"
      "fadeOut 7.25\n"
      "skipAfter 0.125\n");
  EXPECT_DOUBLE_EQ(c.leadIn, 1.0);
  EXPECT_DOUBLE_EQ(c.fadeIn, 2.0);
  EXPECT_DOUBLE_EQ(c.cutFlash, 0.5);
  EXPECT_DOUBLE_EQ(c.barMove, 0.0);
  EXPECT_DOUBLE_EQ(c.outFlash, -3.0);
  EXPECT_DOUBLE_EQ(c.fadeOut, 7.25);
  EXPECT_DOUBLE_EQ(c.skipAfter, 0.125);
  // A later line overrides an earlier one.
  EXPECT_DOUBLE_EQ(parsed("leadIn 1\nleadIn 3\nleadIn\n").leadIn, 3.0);
}

// Each channel is clamped to 0..255 and rounded half up: 0.49 gives 0, 0.5 gives 1, 127.6 gives
// 128 and 254.5 gives 255. A fourth number is ignored.
TEST(SceneScript, FlashColourIsLimitedAndRounded) {
  const struct {
    const char* line;
    int r, g, b;
  } cases[] = {
      {"flashColor 300 -5 127.6", 255, 0, 128},
      {"flashColor 0.49 0.5 254.5 9", 0, 1, 255},
      {"flashColor 1 2 3 # 4 5 6", 1, 2, 3},
      {"flashColor 1e9 -1e9 12", 255, 0, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Cutscene scene = parsed(c.line);
    EXPECT_EQ(scene.flashRed, c.r);
    EXPECT_EQ(scene.flashGreen, c.g);
    EXPECT_EQ(scene.flashBlue, c.b);
  }
}

// Blank and comment-only lines return false. `numbers` is replaced rather than appended to (the
// old 9.0 is gone), and reading stops at "z", so 4 and 5 are never taken.
TEST(SceneScript, SplitLineReadsAWordThenNumbers) {
  std::string keyword = "old";
  std::vector<double> numbers{9.0};
  EXPECT_FALSE(splitSceneLine("   # shot 1", keyword, numbers));
  EXPECT_FALSE(splitSceneLine("", keyword, numbers));
  ASSERT_TRUE(splitSceneLine("  fadeIn  1 2.5 z 4#5", keyword, numbers));
  EXPECT_EQ(keyword, "fadeIn");
  EXPECT_EQ(numbers, (std::vector<double>{1.0, 2.5}));
  ASSERT_TRUE(splitSceneLine("word", keyword, numbers));
  EXPECT_EQ(keyword, "word");
  EXPECT_TRUE(numbers.empty());
}

// `padShots` appends default shots when there are fewer shot lines than stills, trims the surplus
// when there are more, and empties the list when there are no stills.
TEST(SceneScript, PaddingGivesOneShotPerStill) {
  // Three stills, one shot line: two default shots follow it.
  const Cutscene three = withStills(3, "shot 4");
  ASSERT_EQ(three.shots.size(), 3u);
  EXPECT_DOUBLE_EQ(three.shots[0].duration, 4.0);
  expectShot(three.shots[1], {});
  expectShot(three.shots[2], {});
  // Five shot lines, two stills: the last three go.
  const Cutscene two = withStills(2, "shot 1\nshot 2\nshot 3\nshot 4\nshot 5\n");
  ASSERT_EQ(two.shots.size(), 2u);
  EXPECT_DOUBLE_EQ(two.shots[0].duration, 1.0);
  EXPECT_DOUBLE_EQ(two.shots[1].duration, 2.0);
  // No stills, no shots.
  EXPECT_TRUE(withStills(0, "shot 1\nshot 2").shots.empty());
}

// Only ASCII letters fold case, so the UTF-8 bytes of N-tilde and n-tilde still differ. An empty
// suffix matches anything, and a suffix longer than the text never matches.
TEST(SceneScript, EndsWithIgnoresAsciiCaseOnly) {
  const struct {
    const char* text;
    const char* suffix;
    bool want;
  } cases[] = {
      {"a.png", ".png", true},   {"A.PNG", ".png", true},  {"x/Scene.TXT", "/scene.txt", true},
      {"png", ".png", false},    {"a.pngx", ".png", false}, {"", "", true},
      {"abc", "", true},         {"a.p\xC3\x91g", ".p\xC3\xB1g", false},
      {"scene.txt", "/scene.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(endsWithNoCase(c.text, c.suffix), c.want) << c.text << " / " << c.suffix;
}

// --- time line -----------------------------------------------------------

TEST(CutsceneTimeline, TwoDefaultShots) {
  // The lead-in defaults to 0.45 s and a bare `shot` lasts 1.5 s, so the shots run 0.45..1.95 and
  // 1.95..3.45. An out flash of 0.3 s and a fade-out of 0.75 s bring the total to 4.5 s.
  const Cutscene c = withStills(2, "shot\nshot 1.5 0.08 1 0 0.6\n");
  const auto spans = c.shotTimeline();
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_DOUBLE_EQ(spans[0].start, 0.45);
  EXPECT_DOUBLE_EQ(spans[0].end, 1.95);
  EXPECT_DOUBLE_EQ(spans[1].start, 1.95);
  EXPECT_DOUBLE_EQ(spans[1].end, 3.45);
  EXPECT_DOUBLE_EQ(c.totalDuration(), 4.5);

  // Pictures as tall as the 720-pixel box leave no letterbox bar.
  const std::vector<int> heights{720, 720};
  // Before the lead-in ends, the frame already points at shot 0 but shows nothing: the fade-in is
  // 0, the fade-out factor is still 1 and there is no flash.
  const CutsceneFrame start = evaluateCutscene(c, heights, 720, 0.0);
  EXPECT_EQ(start.shot, 0);
  EXPECT_DOUBLE_EQ(start.fadeIn, 0.0);
  EXPECT_DOUBLE_EQ(start.fadeOut, 1.0);
  EXPECT_DOUBLE_EQ(start.flash, 0.0);
  EXPECT_FALSE(start.finished);

  // At the cut: the second shot's flash value at full strength, and a
  // jolt of 3.5 pixels on top of the shot's own (here none) shake.
  const double cut = spans[1].start;
  const CutsceneFrame atCut = evaluateCutscene(c, heights, 720, cut);
  EXPECT_EQ(atCut.shot, 1);
  EXPECT_DOUBLE_EQ(atCut.flash, 0.6);
  EXPECT_EQ(atCut.shakeX, std::lround(std::sin(13.3 * cut) * std::sin(47.0 * cut) * 3.5));
  EXPECT_EQ(atCut.shakeY, std::lround(std::sin(61.0 * cut + 1.1) * 3.5 * 0.7));
  // This guards against the chosen cut time landing on a zero of the sines, which would let the
  // jolt check pass with no shake at all.
  EXPECT_NE(std::abs(atCut.shakeX) + std::abs(atCut.shakeY), 0);
  // Just before the cut the first shot has no jolt at all.
  const CutsceneFrame beforeCut = evaluateCutscene(c, heights, 720, cut - 0.01);
  EXPECT_EQ(beforeCut.shot, 0);
  EXPECT_EQ(beforeCut.shakeX, 0);
  EXPECT_EQ(beforeCut.shakeY, 0);
  EXPECT_DOUBLE_EQ(beforeCut.flash, 0.0);
  // The cut flash falls off quadratically and is gone after cutFlash.
  EXPECT_NEAR(evaluateCutscene(c, heights, 720, cut + 0.11).flash, 0.25 * 0.6, 1e-9);
  // A quarter of the strength at 0.11 s under a quadratic fall-off means a cut flash of 0.22 s,
  // since (1 - 0.11/0.22)^2 = 0.25. At 0.23 s the flash is therefore past its end.
  EXPECT_DOUBLE_EQ(evaluateCutscene(c, heights, 720, cut + 0.23).flash, 0.0);

  // The middle of the out flash is pure flash colour.
  EXPECT_NEAR(evaluateCutscene(c, heights, 720, 3.6).flash, 1.0, 1e-9);
  // The out flash spans 3.45..3.75 and rises linearly to 1 at its middle, so a quarter of the way
  // in (0.075 s) gives 0.5.
  EXPECT_NEAR(evaluateCutscene(c, heights, 720, 3.45 + 0.075).flash, 0.5, 1e-9);
  // `finished` turns true exactly at `totalDuration`, not before.
  EXPECT_FALSE(evaluateCutscene(c, heights, 720, 4.49).finished);
  EXPECT_TRUE(evaluateCutscene(c, heights, 720, 4.5).finished);
}

// The fade-in runs 0.85 s from the end of the lead-in, so 0.425 s in gives 0.5. The fade-out runs
// 0.75 s from 2.25, so 0.375 s in gives 0.5, and the `fadeIn` value follows it down to 0 there
// too.
TEST(CutsceneTimeline, FadesInAtTheStartAndOutAfterTheOutFlash) {
  const Cutscene c = withStills(1);  // one shot 0.45 .. 1.95; out flash to 2.25; fade-out to 3.0
  const std::vector<int> heights{300};
  const struct {
    double t;
    double fadeIn;
    double fadeOut;
  } cases[] = {
      {0.2, 0.0, 1.0},   {0.45, 0.0, 1.0},          {0.45 + 0.425, 0.5, 1.0}, {1.3, 1.0, 1.0},
      {2.0, 1.0, 1.0},   {2.25 + 0.375, 0.5, 0.5}, {3.0, 0.0, 0.0},         {9.0, 0.0, 0.0},
  };
  // Each sampled time is checked with a tolerance, because the half-way points come from fractions
  // of the fade lengths.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.t);
    const CutsceneFrame f = evaluateCutscene(c, heights, 720, k.t);
    EXPECT_NEAR(f.fadeIn, k.fadeIn, 1e-9);
    EXPECT_NEAR(f.fadeOut, k.fadeOut, 1e-9);
  }
  // Without fade times the picture is there at once and stays.
  const Cutscene sharp = withStills(1, "fadeIn 0\nfadeOut 0\n");
  // With both fade times at 0, the picture is at full strength on the first frame of the shot and
  // is still at full strength after the out flash.
  EXPECT_DOUBLE_EQ(evaluateCutscene(sharp, heights, 720, 0.45).fadeIn, 1.0);
  EXPECT_DOUBLE_EQ(evaluateCutscene(sharp, heights, 720, 2.3).fadeIn, 1.0);
  EXPECT_DOUBLE_EQ(evaluateCutscene(sharp, heights, 720, 2.3).fadeOut, 1.0);
}

TEST(CutsceneTimeline, ZoomAndDriftRunOverTheShot) {
  const Cutscene c = withStills(1, "shot 2 0.5 1 100\n");
  const std::vector<int> heights{200};
  // The one shot runs 0.45..2.45. Zoom goes linearly from 1 to 1 + 0.5, and the pan goes from
  // -100/2 to +100/2.
  const CutsceneFrame first = evaluateCutscene(c, heights, 720, 0.45);
  EXPECT_DOUBLE_EQ(first.zoom, 1.0);
  EXPECT_EQ(first.pan, -50);  // subtracted from x: the picture starts right of centre
  const CutsceneFrame middle = evaluateCutscene(c, heights, 720, 1.45);
  EXPECT_DOUBLE_EQ(middle.zoom, 1.25);
  EXPECT_EQ(middle.pan, 0);
  const CutsceneFrame last = evaluateCutscene(c, heights, 720, 2.45);
  EXPECT_DOUBLE_EQ(last.zoom, 1.5);
  EXPECT_EQ(last.pan, 50);
  // At the end, the 200-pixel picture times the 1.5 zoom is 300 pixels tall, giving a bar of (720
  // - 300) / 2 = 210.
  EXPECT_EQ(last.bar, (720 - 300) / 2);
  // Before the first shot the drift and zoom stand at their start.
  EXPECT_EQ(evaluateCutscene(c, heights, 720, 0.1).pan, -50);
}

TEST(CutsceneTimeline, BarsFollowThePictureAndMoveBetweenMiddleShots) {
  const Cutscene c = withStills(4, "shot 1 0\nshot 1 0\nshot 1 0.5\nshot 1 0\n");
  const std::vector<int> heights{400, 200, 300, 100};
  const auto spans = c.shotTimeline();
  // The first shot: its own height.
  EXPECT_EQ(evaluateCutscene(c, heights, 720, spans[0].start).bar, 160);
  // A middle shot starts from the previous picture's final height (at
  // twice its size factor... 1 + zoom: 400 x 1 here) and eases to its own.
  EXPECT_EQ(evaluateCutscene(c, heights, 720, spans[1].start).bar, (720 - 400) / 2);
  // The default bar move takes 0.3 s: half-way (0.15 s) the height is the mid-point 300 between
  // 400 and 200, and at 0.3 s it has reached the shot's own 200.
  EXPECT_EQ(evaluateCutscene(c, heights, 720, spans[1].start + 0.15).bar, (720 - 300) / 2);
  EXPECT_EQ(evaluateCutscene(c, heights, 720, spans[1].start + 0.3).bar, (720 - 200) / 2);
  // The third starts from the second's 200 and eases to 300 (zoom still 1
  // at its start).
  EXPECT_EQ(evaluateCutscene(c, heights, 720, spans[2].start).bar, (720 - 200) / 2);
  // The last shot jumps: no bar move.
  const int lastStartHeight = 100;
  // The last shot skips the bar move and starts at its own height of 100, so its bar is 310.
  EXPECT_EQ(evaluateCutscene(c, heights, 720, spans[3].start).bar, (720 - lastStartHeight) / 2);
  // The previous picture's final height uses 1 + its zoom.
  const Cutscene zoomed = withStills(3, "shot 1 0.5\nshot 1 0\nshot 1 0\n");
  // The first shot's zoom of 0.5 makes its final height 400 x 1.5 = 600, so the second shot starts
  // from a bar of 60.
  EXPECT_EQ(evaluateCutscene(zoomed, {400, 200, 300}, 720, zoomed.shotTimeline()[1].start).bar, (720 - 600) / 2);
  // Heights outside the box are held to it; a still without a height
  // fills it; a bar below 1 is 0.
  EXPECT_EQ(evaluateCutscene(c, {5000, 200, 300, 100}, 720, spans[0].start).bar, 0);
  // A missing height counts as the full box, giving no bar.
  EXPECT_EQ(evaluateCutscene(c, {}, 720, spans[0].start).bar, 0);
  // A height of 719 leaves half a pixel per side, which integer division rounds down to a bar of
  // 0.
  EXPECT_EQ(evaluateCutscene(c, {719, 1, 1, 1}, 720, spans[0].start).bar, 0);
  // A height of 0 is raised to 1 rather than treated as missing, so the bar is (720 - 1) / 2 =
  // 359.
  EXPECT_EQ(evaluateCutscene(c, {0, 1, 1, 1}, 720, spans[0].start).bar, (720 - 1) / 2);
  // No bar move time: the middle shot has its own bars at once.
  const Cutscene still = withStills(3, "barMove 0\nshot 1 0\nshot 1 0\nshot 1 0\n");
  // With `barMove 0`, the middle shot's bar is its own (720 - 200) / 2 from the first frame.
  EXPECT_EQ(evaluateCutscene(still, {400, 200, 300}, 720, still.shotTimeline()[1].start).bar, (720 - 200) / 2);
}

// A zero-length shot starts and ends where the next one starts, so a lookup at that time lands on
// shot 2 and shows shot 2's flash value of 1.
TEST(CutsceneTimeline, AnEmptyShotIsNeverCurrentAndAnEmptyCutsceneIsFinished) {
  const Cutscene c = withStills(3, "shot 1.5\nshot 0\nshot 1.5 0.08 1 0 1\n");
  const auto spans = c.shotTimeline();
  EXPECT_DOUBLE_EQ(spans[1].start, spans[2].start);
  const CutsceneFrame f = evaluateCutscene(c, {100, 100, 100}, 720, spans[1].start);
  EXPECT_EQ(f.shot, 2);
  EXPECT_DOUBLE_EQ(f.flash, 1.0);

  // A cutscene with no shots is finished at once, yet it still reports shot 0, zoom 1, no fade-in
  // and no bar.
  const CutsceneFrame none = evaluateCutscene(Cutscene{}, {}, 720, 1.0);
  EXPECT_TRUE(none.finished);
  EXPECT_EQ(none.shot, 0);
  EXPECT_DOUBLE_EQ(none.zoom, 1.0);
  EXPECT_DOUBLE_EQ(none.fadeIn, 0.0);
  EXPECT_DOUBLE_EQ(none.fadeOut, 1.0);
  EXPECT_EQ(none.bar, 0);
}

// The values include huge, tiny and negative durations, zooms, pans and times, plus one height of
// 0. Every frame must still keep the shot index inside the three shots, the bar within half of the
// 720 box, and the flash and fades in 0..1.
TEST(CutsceneTimeline, ScriptValuesOfAnySizeGiveBoundedFrames) {
  const Cutscene c = withStills(3, "shot 1e300 1e300 1e300 1e300 1e300 1e300\nshot -5 -1e300 -1e300 -1e300 -9 -1e300\n"
                                   "shot 0 0 0 0 0 0\nleadIn -1e300\noutFlash 1e-300\nfadeOut -2\n");
  for (double t : {-1e300, -1.0, 0.0, 0.5, 1.0, 3.0, 1e10, 1e300}) {
    SCOPED_TRACE(t);
    const CutsceneFrame f = evaluateCutscene(c, {720, 10, 0}, 720, t);
    EXPECT_GE(f.shot, 0);
    EXPECT_LT(f.shot, 3);
    EXPECT_GE(f.bar, 0);
    EXPECT_LE(f.bar, 360);
    for (double v : {f.flash, f.fadeIn, f.fadeOut}) {
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, 1.0);
    }
  }
}

// --- where the stills come from --------------------------------------------

class CutsceneSource : public ::testing::Test {
 protected:
  // Creates any parent folders first, then writes the bytes unchanged.
  void file(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = dir.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // This path is relative; it resolves inside the temporary folder because of the
  // working-directory change in `cd`.
  static std::string folder() { return "assets/cutscenes"; }
  // Writes the pack into the temporary folder and returns it opened. A failed open is recorded as
  // a test failure, but the pack is still returned.
  AssetPack pack(test::PackWriter& writer) {
    const auto path = dir.path() / "pack.tvp";
    writer.write(path);
    AssetPack p;
    EXPECT_TRUE(p.open(path.string()));
    return p;
  }
  // `dir` is declared before `cd`, so it exists when `cd` reads its path and outlives `cd` when
  // the directory is restored.
  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
};

// Only regular files directly in the folder whose names end in ".png", in any case, become stills.
// The bare "png", the subfolder file and the folder named "folder.png" are skipped. Byte order
// puts "10" before "2" and "A" before "b".
TEST_F(CutsceneSource, DiskStillsInByteOrderWithTheirScript) {
  for (const char* name : {"A.png", "2.png", "10.png", "b.PNG", "notes.txt", "png", "sub/c.png", "scene.txt.png"}) {
    file(std::string("assets/cutscenes/5/") + name, "x");
  }
  std::filesystem::create_directories(dir.path() / "assets/cutscenes/5/folder.png");
  file("assets/cutscenes/5/scene.txt", "shot 3\nleadIn 1\n");
  // A null pack means the disk alone is read. With five stills and one shot line, four default 1.5
  // s shots are padded on.
  const Cutscene c = readCutscene(folder(), 5, nullptr);
  const std::string base = folder() + "/5";
  EXPECT_EQ(c.id, 5);
  EXPECT_EQ(c.folder, base);
  EXPECT_EQ(c.stills, (std::vector<std::string>{base + "/10.png", base + "/2.png", base + "/A.png", base + "/b.PNG",
                                                base + "/scene.txt.png"}));
  ASSERT_EQ(c.shots.size(), 5u);
  EXPECT_DOUBLE_EQ(c.shots[0].duration, 3.0);
  EXPECT_DOUBLE_EQ(c.shots[1].duration, 1.5);
  EXPECT_DOUBLE_EQ(c.leadIn, 1.0);
}

// Ids 6 (a script but no stills), 7 (a file where the folder should be), 8 (nothing there), 0 and
// -1 all yield an empty cutscene that still records its id.
TEST_F(CutsceneSource, NoFolderOrNoStillsGiveNoShots) {
  file("assets/cutscenes/6/scene.txt", "shot 3\n");
  file("assets/cutscenes/7", "a file, not a folder");
  for (int id : {6, 7, 8, 0, -1}) {
    SCOPED_TRACE(id);
    const Cutscene c = readCutscene(folder(), id, nullptr);
    EXPECT_TRUE(c.stills.empty());
    EXPECT_TRUE(c.shots.empty());
    EXPECT_EQ(c.id, id);
  }
}

// Pack entries match on "cutscenes/5/" including the slash, so "cutscenes/50" and "other/5" are
// left out. Nested stills count here, unlike on disk.
TEST_F(CutsceneSource, PackedStillsComeBeforeTheDisk) {
  file("assets/cutscenes/5/a.png", "disk");
  file("assets/cutscenes/5/scene.txt", "shot 9\n");
  test::PackWriter writer;
  writer.add("cutscenes/5/b.png", "x");
  writer.add("cutscenes/5/deep/a.PNG", "x");
  writer.add("cutscenes/5/Scene.TXT", "shot 1\nleadIn 2\n");
  writer.add("cutscenes/5/z/scene.txt", "shot 4\n");
  writer.add("cutscenes/50/c.png", "x");
  writer.add("cutscenes/6/d.png", "x");
  writer.add("other/5/e.png", "x");
  const AssetPack p = pack(writer);
  const Cutscene c = readCutscene("assets/cutscenes", 5, &p);
  EXPECT_EQ(c.folder, "cutscenes/5/");
  EXPECT_EQ(c.stills, (std::vector<std::string>{"cutscenes/5/b.png", "cutscenes/5/deep/a.PNG"}));
  // The last script name in byte order wins ("z/scene.txt" after "Scene.TXT").
  ASSERT_EQ(c.shots.size(), 2u);
  EXPECT_DOUBLE_EQ(c.shots[0].duration, 4.0);
  // Only one script is read, not a merge of several: "z/scene.txt" sets no lead-in, so the default
  // 0.45 stays.
  EXPECT_DOUBLE_EQ(c.leadIn, 0.45);
}

// A pack entry that is only a script does not make the pack the source. The disk folder, its still
// and its own script (9 s) are used instead.
TEST_F(CutsceneSource, APackWithOnlyAScriptLeavesItToTheDisk) {
  file("assets/cutscenes/5/a.png", "disk");
  file("assets/cutscenes/5/scene.txt", "shot 9\n");
  test::PackWriter writer;
  writer.add("cutscenes/5/scene.txt", "shot 1\n");
  const AssetPack p = pack(writer);
  const Cutscene c = readCutscene(folder(), 5, &p);
  EXPECT_EQ(c.folder, folder() + "/5");
  ASSERT_EQ(c.stills.size(), 1u);
  ASSERT_EQ(c.shots.size(), 1u);
  EXPECT_DOUBLE_EQ(c.shots[0].duration, 9.0);
  // A closed pack is the same as none.
  const AssetPack closed;
  // An unopened pack gives the same stills as reading from disk.
  EXPECT_EQ(readCutscene(folder(), 5, &closed).stills, c.stills);
}

}  // namespace
}  // namespace tavrin::core
