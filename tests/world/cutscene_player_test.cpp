// The cutscene player in a started client: loading, the start from the
// session's request, the clock, Escape and held-back input, and the box it
// draws, read back from the canvas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/assets/asset_pack.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/windows/notice_box.h"
#include "client/world/cutscene.h"
#include "client/world/cutscene_player.h"
#include "client/world/movement_state.h"
#include "tests/support/client/log_capture.h"
#include "tests/support/demo/demo_cutscene.h"
#include "tests/support/legacy/effect_writer.h"
#include "tests/support/pack/pack_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

class CutscenePlayerTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    ASSERT_TRUE(app->session);
    ASSERT_TRUE(app->textures);
    app->screenState = kScreenInGame;
  }

  void writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = dir.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  void writeText(const std::string& relative, const std::string& text) {
    writeFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  // Cutscene `id` on disk: `stills` solid red pictures of w x h and a script.
  void writeScene(int id, const std::string& script, int stills = 2, int w = 64, int h = 16) {
    const std::string folder = "assets/cutscenes/" + std::to_string(id) + "/";
    for (int i = 0; i < stills; ++i) writeFile(folder + std::to_string(i) + ".png", test::solidPng(w, h, 255, 0, 0));
    writeText(folder + "scene.txt", script);
  }

  // The server asks for a cutscene; the next update takes it.
  void request(int sceneId, int dim = 100, int box = 100, bool skippable = true) {
    app->session->cutsceneCue.sceneId = sceneId;
    app->session->cutsceneCue.dimPercent = dim;
    app->session->cutsceneCue.boxPercent = box;
    app->session->cutsceneCue.skippable = skippable;
    ++app->session->cutsceneCounter;
    app->updateCutscene(0.0);
  }

  static SDL_Event keyDown(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    return e;
  }
  static SDL_Event ofType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }

  CutscenePlayer& player() { return *app->cutscenePlayer; }
  // The end of the last shot, where Escape moves the clock.
  double lastShotEnd() {
    const Cutscene& c = player().cutscene;
    return c.totalDuration() - (c.fadeOut + c.outFlash);
  }
};

TEST(CutsceneBox, IsCentredAndScaledFromTheSizePercent) {
  const struct {
    int size;
    SDL_Rect box;
  } cases[] = {
      {100, {0, 0, 1280, 720}},
      {50, {320, 180, 640, 360}},
      {10, {576, 324, 128, 72}},
      {1, {632, 352, 16, 16}},
      {0, {632, 352, 16, 16}},
  };
  for (const auto& c : cases) {
    const SDL_Rect r = cutsceneBox(c.size);
    EXPECT_EQ(r.x, c.box.x) << c.size;
    EXPECT_EQ(r.y, c.box.y) << c.size;
    EXPECT_EQ(r.w, c.box.w) << c.size;
    EXPECT_EQ(r.h, c.box.h) << c.size;
  }
}

TEST_F(CutscenePlayerTest, TheRequestsPercentagesAreKeptInRangeAndAFullScreenStartEndsWindowDrags) {
  writeScene(4, "shot 3\nshot 3\n");
  const struct {
    int dim, box;
    int opacity, size;
    bool dragEnded;
  } cases[] = {
      {100, 100, 100, 100, true}, {100, 50, 100, 50, false}, {50, 100, 50, 100, false},
      {0, 0, 1, 10, false},       {250, 5, 100, 10, false},   {-3, 400, 1, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dim) + " " + std::to_string(c.box));
    app->noticeBox->placement.dragging = true;
    player().playing = false;
    request(4, c.dim, c.box, false);
    ASSERT_TRUE(player().playing);
    EXPECT_EQ(player().opacity, c.opacity);
    EXPECT_EQ(player().size, c.size);
    EXPECT_FALSE(player().skippable);
    EXPECT_DOUBLE_EQ(player().time, 0.0);
    EXPECT_EQ(app->noticeBox->placement.dragging, !c.dragEnded);
    EXPECT_EQ(app->movementLockout(), c.opacity == 100 && c.size == 100);
  }
}

TEST_F(CutscenePlayerTest, LoadingMakesOneTextureAStillAndReusesALoadedNumber) {
  writeScene(3, "shot 1\n", 3, 40, 30);
  request(3);
  ASSERT_TRUE(player().playing);
  EXPECT_EQ(player().loadedId, 3);
  ASSERT_EQ(player().textures.size(), 3u);
  EXPECT_EQ(player().cutscene.shots.size(), 3u);
  EXPECT_EQ(player().widths, (std::vector<int>{40, 40, 40}));
  EXPECT_EQ(player().heights, (std::vector<int>{30, 30, 30}));
  EXPECT_EQ(player().textures[2], &app->textures->load("cutscene_3_2"));

  // The same number again restarts at once, without reading anything.
  app->updateCutscene(0.05);
  std::filesystem::remove_all(dir.path() / "assets/cutscenes/3");
  request(3);
  EXPECT_TRUE(player().playing);
  EXPECT_DOUBLE_EQ(player().time, 0.0);
  EXPECT_EQ(player().textures.size(), 3u);
}

TEST_F(CutscenePlayerTest, ARequestThatDoesNotLoadChangesNothingAndIsNotRetried) {
  writeScene(2, "shot 5\n", 1);
  request(2, 100, 50);
  app->updateCutscene(0.1);
  ASSERT_TRUE(player().playing);

  writeText("assets/cutscenes/8/notes.txt", "no pictures");
  writeFile("assets/cutscenes/9/0.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  struct Case {
    int id;
    const char* log;
  };
  for (const Case& c : {Case{8, "Milestone 361: cutscene 8 has no usable scene in assets/cutscenes/8"},
                        Case{9, "Milestone 361: cutscene 9 still 'assets/cutscenes/9/0.png' would not decode"},
                        Case{77, "Milestone 361: cutscene 77 has no usable scene in assets/cutscenes/77"},
                        Case{0, nullptr}}) {
    SCOPED_TRACE(c.id);
    test::LogCapture logs;
    request(c.id, 40, 40);
    EXPECT_EQ(player().seenCounter, app->session->cutsceneCounter);
    EXPECT_TRUE(player().playing);
    EXPECT_EQ(player().loadedId, 2);
    EXPECT_EQ(player().size, 50);
    EXPECT_EQ(player().opacity, 100);
    EXPECT_NEAR(player().time, 0.1, 1e-12);
    const auto lines = logs.startingWith("Milestone 361");
    if (c.log == nullptr) {
      EXPECT_TRUE(lines.empty());
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{c.log});
    }
    // The taken counter does not try again.
    test::LogCapture again;
    app->updateCutscene(0.0);
    EXPECT_TRUE(again.startingWith("Milestone 361").empty());
  }
}

TEST_F(CutscenePlayerTest, PackedStillsAreUsedBeforeTheDisk) {
  writeScene(6, "shot 1\n", 1, 10, 10);
  test::PackWriter pack;
  pack.add("cutscenes/6/a.png", test::solidPng(20, 8, 0, 0, 255));
  pack.add("cutscenes/6/b.png", test::solidPng(30, 9, 0, 0, 255));
  pack.write(dir.path() / "pack.tvp");
  ASSERT_TRUE(app->assets->open((dir.path() / "pack.tvp").string()));
  request(6);
  ASSERT_TRUE(player().playing);
  EXPECT_EQ(player().widths, (std::vector<int>{20, 30}));
  EXPECT_EQ(player().heights, (std::vector<int>{8, 9}));
}

TEST_F(CutscenePlayerTest, TheClockStepIsLimitedAndTheEndStopsPlaying) {
  writeScene(5, "leadIn 0\nshot 1\noutFlash 0\nfadeOut 0\n", 1);
  request(5);
  app->updateCutscene(1.0);
  EXPECT_NEAR(player().time, 0.1, 1e-12);
  app->updateCutscene(-4.0);
  EXPECT_NEAR(player().time, 0.1, 1e-12);
  for (int i = 0; i < 8; ++i) app->updateCutscene(0.1);
  EXPECT_TRUE(player().playing);
  app->updateCutscene(0.1);
  app->updateCutscene(0.1);
  EXPECT_FALSE(player().playing);
  EXPECT_DOUBLE_EQ(player().time, 0.0);
  // Without a session the clock step still runs and takes nothing.
  auto session = std::move(app->session);
  app->updateCutscene(0.1);
  EXPECT_FALSE(player().playing);
  app->session = std::move(session);
}

TEST_F(CutscenePlayerTest, AFullScreenCutsceneHoldsBackInputButQuitAndWindowEvents) {
  writeScene(4, "shot 3\nshot 3\n");
  request(4);
  const Uint32 held[] = {SDL_KEYDOWN, SDL_KEYUP, SDL_TEXTINPUT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
                         SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL};
  for (Uint32 type : held) EXPECT_TRUE(app->handleCutsceneEvent(ofType(type))) << type;
  EXPECT_FALSE(app->handleCutsceneEvent(ofType(SDL_QUIT)));
  EXPECT_FALSE(app->handleCutsceneEvent(ofType(SDL_WINDOWEVENT)));

  // Routing: a held-back arrow is not even counted as pressed; quit still
  // ends the run.
  app->movement->arrowsPressedThisFrame = 0;
  app->handleEvent(keyDown(SDL_SCANCODE_UP));
  EXPECT_EQ(app->movement->arrowsPressedThisFrame, 0);
  app->handleEvent(ofType(SDL_QUIT));
  EXPECT_FALSE(app->running);
  // Under a reduced cutscene the arrow goes on.
  request(4, 100, 90);
  app->handleEvent(keyDown(SDL_SCANCODE_UP));
  EXPECT_NE(app->movement->arrowsPressedThisFrame, 0);

  // A cutscene that is over takes nothing.
  player().playing = false;
  EXPECT_FALSE(app->handleCutsceneEvent(keyDown(SDL_SCANCODE_A)));
}

TEST_F(CutscenePlayerTest, EscapeSkipsToTheOutFlashOnceSkippingIsAllowed) {
  writeScene(4, "shot 3\nshot 3\n");  // skip after 2 s; the last shot ends at 6.45 s
  const struct {
    bool skippable;
    int size;
    double at;
    bool taken;
    double after;  // < 0: the end of the last shot
  } cases[] = {
      {true, 100, 1.5, true, 1.5},   // too early: dropped, nothing moves
      {true, 100, 2.0, true, -1},    // from skipAfter on
      {true, 100, 2.5, true, -1},
      {true, 100, 6.6, true, 6.6},   // in the out flash: never backwards
      {true, 100, 7.2, true, 7.2},   // in the fade-out
      {false, 100, 2.5, true, 2.5},  // not skippable: dropped like any key
      {true, 50, 1.5, false, 1.5},   // reduced: the key goes on to the game
      {true, 50, 2.5, true, -1},
      {false, 50, 2.5, false, 2.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.skippable) + " " + std::to_string(c.size) + " " + std::to_string(c.at));
    request(4, 100, c.size, c.skippable);
    player().time = c.at;
    EXPECT_EQ(app->handleCutsceneEvent(keyDown(SDL_SCANCODE_ESCAPE)), c.taken);
    EXPECT_DOUBLE_EQ(player().time, c.after < 0 ? lastShotEnd() : c.after);
    EXPECT_TRUE(player().playing);
  }
  EXPECT_NEAR(lastShotEnd(), 6.45, 1e-12);
  // Any other key on a reduced cutscene goes on.
  request(4, 100, 60);
  player().time = 2.5;
  EXPECT_FALSE(app->handleCutsceneEvent(keyDown(SDL_SCANCODE_A)));
  EXPECT_FALSE(app->handleCutsceneEvent(ofType(SDL_MOUSEBUTTONDOWN)));
  EXPECT_DOUBLE_EQ(player().time, 2.5);
  // Opacity below full does not hold input back either.
  request(4, 99, 100);
  EXPECT_FALSE(app->handleCutsceneEvent(ofType(SDL_MOUSEBUTTONDOWN)));
  EXPECT_FALSE(app->movementLockout());
}

// --- drawing ----------------------------------------------------------------

class CutsceneDrawing : public CutscenePlayerTest {
 protected:
  // A grey canvas with the cutscene drawn over it at `t`.
  void drawAt(double t) {
    player().time = t;
    SDL_SetRenderDrawColor(app->renderer->get(), 100, 100, 100, 255);
    SDL_RenderClear(app->renderer->get());
    app->renderCutscene();
  }
  static int red(std::uint32_t px) { return static_cast<int>(px & 0xFF); }
  static int green(std::uint32_t px) { return static_cast<int>((px >> 8) & 0xFF); }
  static int blue(std::uint32_t px) { return static_cast<int>((px >> 16) & 0xFF); }
};

TEST_F(CutsceneDrawing, AHalfSizeBoxShowsThePictureBetweenItsBarsOverTheDimmedBox) {
  // A 4:1 still in the 640x360 box at (320, 180): fitted 640x160, so bars
  // of 100 pixels; no zoom, so nothing moves.
  writeScene(4, "shot 10 0\n", 1, 64, 16);
  request(4, 100, 50);
  drawAt(2.0);
  EXPECT_EQ(player().fittedHeights, (std::vector<int>{160}));
  EXPECT_EQ(canvasRgb(640, 360), 0x0000FFu);  // red picture
  EXPECT_EQ(canvasRgb(321, 281), 0x0000FFu);
  EXPECT_EQ(canvasRgb(958, 438), 0x0000FFu);
  EXPECT_EQ(canvasRgb(640, 279), 0x000000u);  // the top bar shows the dim only
  EXPECT_EQ(canvasRgb(640, 440), 0x000000u);  // the bottom bar
  EXPECT_EQ(canvasRgb(320, 180), 0x000000u);  // the box's corner
  EXPECT_EQ(canvasRgb(319, 360), 0x646464u);  // outside the box: untouched
  EXPECT_EQ(canvasRgb(640, 179), 0x646464u);
  EXPECT_EQ(canvasRgb(960, 540), 0x646464u);

  // Before the lead-in ends the box is dimmed but the picture not shown.
  drawAt(0.2);
  EXPECT_EQ(canvasRgb(640, 360), 0x000000u);
  // Not playing: nothing is drawn.
  player().playing = false;
  drawAt(2.0);
  EXPECT_EQ(canvasRgb(640, 360), 0x646464u);
}

TEST_F(CutsceneDrawing, OpacityScalesTheDimAndThePicture) {
  writeScene(4, "shot 10 0\n", 1, 64, 16);
  request(4, 50, 50);
  drawAt(2.0);
  // Dim at alpha 128 over grey 100; the picture at 128 over that.
  const std::uint32_t bar = canvasPixel(640, 200);
  EXPECT_NEAR(red(bar), 50, 2);
  EXPECT_NEAR(green(bar), 50, 2);
  const std::uint32_t picture = canvasPixel(640, 360);
  EXPECT_NEAR(red(picture), 153, 3);
  EXPECT_NEAR(green(picture), 25, 3);
  EXPECT_EQ(canvasRgb(100, 100), 0x646464u);
}

TEST_F(CutsceneDrawing, TheCutFlashCoversThePictureInItsColour) {
  writeScene(4, "flashColor 0 0 255\nshot 1 0\nshot 1 0 1 0 1\n", 2, 64, 16);
  request(4, 100, 100);
  drawAt(player().cutscene.shotTimeline()[1].start);
  const std::uint32_t centre = canvasRgb(640, 360);
  EXPECT_EQ(centre, 0xFF0000u);  // blue, at full strength
  drawAt(player().cutscene.shotTimeline()[1].start + 0.5);
  EXPECT_EQ(canvasRgb(640, 360), 0x0000FFu);  // the flash is over
}

TEST_F(CutsceneDrawing, AFullHdStillFitsAFullSizeBox) {
  writeScene(4, "shot 1 0\n", 1, 1920, 1080);
  request(4);
  drawAt(1.4);
  EXPECT_EQ(player().fittedHeights, (std::vector<int>{720}));
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1279, 719}, std::pair{640, 360}}) {
    EXPECT_EQ(canvasRgb(x, y), 0x0000FFu) << x << "," << y;
  }
}

TEST_F(CutsceneDrawing, TheDemoCutsceneShowsItsThreeStillsInTurn) {
  for (const auto& [path, bytes] : test::demo::demoCutsceneFiles()) writeFile(path, bytes);
  request(1);
  ASSERT_TRUE(player().playing);
  const Cutscene& c = player().cutscene;
  ASSERT_EQ(c.shots.size(), 3u);
  EXPECT_DOUBLE_EQ(c.skipAfter, 1.5);
  EXPECT_EQ(player().widths, (std::vector<int>{640, 640, 640}));
  // Mid-shot, away from cut flashes, each shot shows its own picture.
  std::vector<std::uint32_t> seen;
  for (const CutsceneSpan& span : c.shotTimeline()) {
    drawAt((span.start + span.end) / 2);
    seen.push_back(canvasRgb(640, 360));
    EXPECT_NE(seen.back(), 0x646464u);
    EXPECT_NE(seen.back(), 0x000000u);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
}

// From the first still's fade-in to the end of the last shot: letterbox
// bars above and below the picture in every shot, and the picture reaching
// both sides of the screen and both bars (no black strip beside it while it
// drifts). The dim is opaque black, so a part of the box the picture leaves
// uncovered reads 0x000000. The rows next to the bars are left a few pixels
// of room for the jolt at each cut.
TEST_F(CutsceneDrawing, TheDemoCutsceneHasBarsAndNoUncoveredEdge) {
  for (const auto& [path, bytes] : test::demo::demoCutsceneFiles()) writeFile(path, bytes);
  request(1);
  ASSERT_TRUE(player().playing);
  const Cutscene& c = player().cutscene;
  const std::vector<CutsceneSpan> spans = c.shotTimeline();
  ASSERT_EQ(spans.size(), 3u);
  std::vector<int> leastBar(spans.size(), 720);
  std::string uncovered;  // the first moment and place the dim shows through
  std::string barless;    // the first moment a bar shows the picture
  const double from = spans.front().start + 0.25;  // the picture is faint before this
  for (double t = from; t < spans.back().end && uncovered.empty() && barless.empty(); t += 0.05) {
    drawAt(t);
    const CutsceneFrame f = evaluateCutscene(c, player().fittedHeights, 720, t);
    leastBar[static_cast<std::size_t>(f.shot)] = std::min(leastBar[static_cast<std::size_t>(f.shot)], f.bar);
    const std::string at = "t=" + std::to_string(t) + " at ";
    const int top = f.bar + 4;
    const int bottom = 715 - f.bar;
    for (const auto& [x, y] : {std::pair{0, top}, std::pair{0, 360}, std::pair{0, bottom}, std::pair{640, top},
                               std::pair{640, bottom}, std::pair{1279, top}, std::pair{1279, 360},
                               std::pair{1279, bottom}}) {
      if (uncovered.empty() && canvasRgb(x, y) == 0x000000u) {
        uncovered = at + std::to_string(x) + "," + std::to_string(y);
      }
    }
    if (f.bar > 0 && (canvasRgb(640, f.bar - 1) != 0x000000u || canvasRgb(640, 720 - f.bar) != 0x000000u)) {
      barless = at + "bar " + std::to_string(f.bar);
    }
  }
  EXPECT_EQ(uncovered, "");
  EXPECT_EQ(barless, "");
  for (std::size_t i = 0; i < leastBar.size(); ++i) EXPECT_GE(leastBar[i], 16) << "shot " << i;
}

}  // namespace
}  // namespace tavrin::core
