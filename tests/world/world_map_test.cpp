// The world map window: its plain rules (reading order, travel time,
// record comparison, scroll and pick geometry) and the window in a started
// client: opening from the session's record, click versus drag, keys,
// travel and its placement, drawing read back from the canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/trade_windows.h"
#include "client/world/minimap_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/log_capture.h"
#include "tests/support/legacy/world_map_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

// ---------------------------------------------------------------------------
// Plain rules.

std::vector<ReadingPoint> threePlaces() { return {{100, 50, 0}, {40, 60, 1}, {300, 200, 2}}; }

// Each case gives points as (x, y, index). With tolerance 24 the three places read {1, 0, 2}: y 50
// and y 60 are 10 apart, so they share one row, read left to right as x 40 then x 100, and y 200
// starts a second row.
TEST(WorldMapRules, ReadingOrderCutsRowsByToleranceAndReadsEachLeftToRight) {
  struct Case {
    const char* what;
    std::vector<ReadingPoint> points;
    int tolerance;
    std::vector<int> order;
  };
  // In the first-point case the rows start at y 0. The point at y 20 is within 24 of it and joins
  // that row. The point at y 40 is 40 from the row's first point, although only 20 from its last,
  // so it starts a new row, which y 45 then joins. The last case's y values are 2^31 - 1 and
  // -2^31, so their difference does not fit in an int.
  const Case cases[] = {
      {"two in one row, one below", threePlaces(), 24, {1, 0, 2}},
      {"tolerance 0 keeps them apart", threePlaces(), 0, {0, 1, 2}},
      {"a row is measured from its first point, not its last",
       {{50, 0, 0}, {40, 20, 1}, {30, 40, 2}, {20, 45, 3}}, 24, {1, 0, 3, 2}},
      {"equal positions keep the given order", {{5, 5, 0}, {5, 5, 1}, {5, 5, 2}}, 24, {0, 1, 2}},
      {"none", {}, 24, {}},
      {"extreme positions do not overflow", {{0, 2147483647, 0}, {0, -2147483647 - 1, 1}}, 24, {1, 0}},
  };
  // The case name goes into the failure message, so a failing row names itself.
  for (const Case& c : cases) EXPECT_EQ(sortReadingOrder(c.points, c.tolerance), c.order) << c.what;
}

// The current value is a destination index, not a position. The step moves that many places
// through the reading order, wrapping at both ends.
TEST(WorldMapRules, StepsWrapAroundTheReadingOrder) {
  struct Case {
    int current;
    int step;
    int expected;
  };
  // Reading order 1, 0, 2.
  const Case cases[] = {
      {0, 1, 2}, {1, -1, 2}, {2, 1, 1}, {0, -1, 1}, {-1, 1, 1}, {-1, -1, 1}, {7, 1, 1}, {1, 5, 2}, {1, -4, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stepInReadingOrder(threePlaces(), 24, c.current, c.step), c.expected)
        << "from " << c.current << " by " << c.step;
  }
  // With nothing to step through there is no selection to give.
  EXPECT_EQ(stepInReadingOrder({}, 24, 0, 1), -1);
}

// The seconds are the straight-line distance over 208, kept between 0.25 and 2.75.
TEST(WorldMapRules, TravelTakesTheDistanceAt208PixelsASecondWithinItsBounds) {
  // 52 / 208 is exactly 0.25. 30 pixels would give 0.144, raised to the 0.25 floor on the next
  // line. 416 pixels give 2.0. 1000 would give 4.8, capped at 2.75. The 120 x 160 case has a
  // hypotenuse of 200.
  EXPECT_DOUBLE_EQ(worldMapTravelSeconds(0, 0, 52, 0), 0.25);
  EXPECT_DOUBLE_EQ(worldMapTravelSeconds(0, 0, 0, 30), 0.25);
  EXPECT_DOUBLE_EQ(worldMapTravelSeconds(100, 100, 516, 100), 2.0);
  EXPECT_DOUBLE_EQ(worldMapTravelSeconds(0, 0, 1000, 0), 2.75);
  EXPECT_DOUBLE_EQ(worldMapTravelSeconds(0, 0, 120, 160), 200.0 / 208.0);
}

// Each destination lists x, y, name, map id, target x and target y, matching the fields the
// comparison test changes one at a time. Harbour's map id 8 is the id the window fixture gives the
// session.
net::WorldMapInfo sampleMap() {
  return {"lake", 1, {{100, 50, "Village", 7, 20, 15}, {40, 60, "Harbour", 8, 5, 6}, {300, 200, "Ruin", 9, 1, 2}}};
}

// Each change is checked with the changed record on both sides, so the comparison must not depend
// on argument order.
TEST(WorldMapRules, ARecordDiffersInAnyShownOrTravelledField) {
  EXPECT_TRUE(sameWorldMap(sampleMap(), sampleMap()));
  struct Case {
    const char* what;
    void (*change)(net::WorldMapInfo&);
  };
  const Case cases[] = {
      {"name", [](net::WorldMapInfo& m) { m.name = "Lake"; }},
      {"value", [](net::WorldMapInfo& m) { m.value = 2; }},
      {"one destination more", [](net::WorldMapInfo& m) { m.destinations.push_back({1, 1, "x", 1, 1, 1}); }},
      {"x by a pixel", [](net::WorldMapInfo& m) { ++m.destinations[2].x; }},
      {"y by a pixel", [](net::WorldMapInfo& m) { --m.destinations[1].y; }},
      {"destination name", [](net::WorldMapInfo& m) { m.destinations[0].name = "Villag"; }},
      {"map id", [](net::WorldMapInfo& m) { m.destinations[1].mapId = 80; }},
      {"target x", [](net::WorldMapInfo& m) { m.destinations[1].targetX = 4; }},
      {"target y", [](net::WorldMapInfo& m) { m.destinations[2].targetY = 3; }},
  };
  for (const Case& c : cases) {
    net::WorldMapInfo other = sampleMap();
    c.change(other);
    EXPECT_FALSE(sameWorldMap(sampleMap(), other)) << c.what;
    EXPECT_FALSE(sameWorldMap(other, sampleMap())) << c.what;
  }
}

// The view is 1048 x 669 pixels. An 800 x 600 picture is offset by (1048 - 800) / 2 = 124 and (669
// - 600) / 2, which rounds down to 34.
TEST(WorldMapRules, ASmallPictureIsCentredAndDoesNotScroll) {
  WorldMapState map;
  map.artWidth = 800;
  map.artHeight = 600;
  EXPECT_EQ(worldMapCentring(map).x, 124);
  EXPECT_EQ(worldMapCentring(map).y, 34);
  map.scrollX = 50;
  map.scrollY = -5;
  // A picture smaller than the view has no scroll range, so any scroll clamps to 0 on both axes.
  clampWorldMapScroll(map);
  EXPECT_EQ(map.scrollX, 0);
  EXPECT_EQ(map.scrollY, 0);
  scrollWorldMapTo(map, 790, 590);
  EXPECT_EQ(map.scrollX, 0);
  EXPECT_EQ(map.scrollY, 0);
  // Without a picture the origin is the view's middle.
  EXPECT_EQ(worldMapCentring(WorldMapState{}).x, 524);
  EXPECT_EQ(worldMapCentring(WorldMapState{}).y, 334);
}

// The view's top-left is (10, 7), so a screen position is the picture position minus the scroll
// plus that corner. A point must stay 96 pixels inside every edge: picture x at most scrollX +
// 1048 - 96 and y at most scrollY + 669 - 96.
TEST(WorldMapRules, ScrollingToAPointKeepsIt96PixelsInsideTheView) {
  struct Case {
    int px, py, fromX, fromY;
    int scrollX, scrollY;
  };
  // Traces: 1000 - 952 = 48; 700 - 573 = 127; 100 - 96 = 4 on both axes. For 2990 the scroll would
  // be 2038, but it is capped at 3000 - 1048 = 1952; for 1990 it would be 1417, capped at 2000 -
  // 669 = 1331.
  const Case cases[] = {
      {1000, 300, 0, 0, 48, 0},        // right edge: screen x 962
      {500, 700, 0, 0, 0, 127},        // bottom edge: screen y 580
      {100, 100, 900, 900, 4, 4},      // top-left edges: screen 106, 103
      {2990, 1990, 0, 0, 1952, 1331},  // as far as the picture allows
      {600, 400, 300, 200, 300, 200},  // inside already: no scroll
  };
  for (const Case& c : cases) {
    WorldMapState map;
    map.artWidth = 3000;
    map.artHeight = 2000;
    map.scrollX = c.fromX;
    map.scrollY = c.fromY;
    scrollWorldMapTo(map, c.px, c.py);
    EXPECT_EQ(map.scrollX, c.scrollX) << c.px << "," << c.py;
    EXPECT_EQ(map.scrollY, c.scrollY) << c.px << "," << c.py;
  }
}

// The pick uses the Euclidean distance from the box centre, up to 14 pixels. Offsets (14, 0) give
// 196 and hit; (14, 1) give 197 and miss; (-9, -9) give 162 and hit; (-10, -10) give 200 and miss.
TEST(WorldMapRules, APickTakesTheNearestDestinationWithin14Pixels) {
  Texture* const anyPicture = reinterpret_cast<Texture*>(alignof(Texture));
  WorldMapState map;
  map.open = true;
  map.art = anyPicture;
  map.artWidth = 800;
  map.artHeight = 600;
  map.info = sampleMap();
  // Without symbols: the 14 x 14 box's centre is the destination point.
  const int ox = 10 + 124;
  const int oy = 7 + 34;
  EXPECT_EQ(pickWorldMapMarker(map, ox + 300, oy + 200, 0, 0), 2);
  EXPECT_EQ(pickWorldMapMarker(map, ox + 300 + 14, oy + 200, 0, 0), 2);
  EXPECT_EQ(pickWorldMapMarker(map, ox + 300 + 14, oy + 201, 0, 0), -1);
  EXPECT_EQ(pickWorldMapMarker(map, ox + 300 - 9, oy + 200 - 9, 0, 0), 2);
  EXPECT_EQ(pickWorldMapMarker(map, ox + 300 - 10, oy + 200 - 10, 0, 0), -1);
  // Between two destinations the nearer wins; on a tie the first listed.
  map.info.destinations = {{100, 100, "a", 1, 0, 0}, {110, 100, "b", 2, 0, 0}};
  // At 108 the point is 8 from a and 2 from b, so b wins. At 105 it is 5 from each, and the tie
  // goes to the earlier entry.
  EXPECT_EQ(pickWorldMapMarker(map, ox + 108, oy + 100, 0, 0), 1);
  EXPECT_EQ(pickWorldMapMarker(map, ox + 105, oy + 100, 0, 0), 0);
  // A symbol's box: 20 x 10 with its anchor at (-4, 6) moves the centre.
  map.symbolAnchorX = -4;
  map.symbolAnchorY = 6;
  EXPECT_EQ(pickWorldMapMarker(map, ox + 100 - 4, oy + 100 + 6, 20, 10), 0);
  // Fifteen pixels left of the shifted centre is beyond the 14-pixel reach.
  EXPECT_EQ(pickWorldMapMarker(map, ox + 100 - 4 - 15, oy + 100 + 6, 20, 10), -1);
  // Closed, without a picture, or outside the view: nothing.
  EXPECT_EQ(pickWorldMapMarker(map, 5, 5, 0, 0), -1);
  map.art = nullptr;
  EXPECT_EQ(pickWorldMapMarker(map, ox + 100, oy + 100, 0, 0), -1);
  map.art = anyPicture;
  map.open = false;
  EXPECT_EQ(pickWorldMapMarker(map, ox + 100, oy + 100, 0, 0), -1);
}

// ---------------------------------------------------------------------------
// The window in a started client.

constexpr int kPictureIndex = 7;
constexpr std::uint32_t kPictureRgb = 7u | (248u << 8) | ((7u ^ 3u) << 16);  // the ramp palette of seed 3
constexpr int kOriginX = 10 + 124;  // where an 800 x 600 picture's (0, 0) lands
// The view's top edge at 7 plus the 34-pixel vertical centring of a 600-high picture.
constexpr int kOriginY = 7 + 34;

// Each test starts in the game screen with a session on map 8 and an archive holding one 800 x 600
// picture named "lake". Records reach the window only through the session counter, and the travel
// moves only in the tick.
class WorldMapWindow : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    // If the started client could not be set up, the rest of this setup would run on an unusable
    // app.
    if (HasFatalFailure()) return;
    app->screenState = kScreenInGame;
    app->session = std::make_unique<net::GameSession>();
    app->session->mapId = 8;
    std::filesystem::create_directories("assets/data");
    // The picture is named "lake", the same as sampleMap's record name, so every sample record
    // finds its art.
    test::writeDatArchiveFile("assets/data/wm.dat",
                              test::worldMapEntries(test::plainWorldMapPicture("lake", 800, 600, kPictureIndex)));
  }

  // The window takes a record only when the session counter differs from the one it last saw, so
  // the counter must be bumped even when the record repeats.
  void arrive(const net::WorldMapInfo& map) {
    app->session->worldMap = map;
    ++app->session->worldMapCounter;
  }
  // The screen point of picture point (px, py) of the centred picture.
  static SDL_Point at(int px, int py) { return {kOriginX + px, kOriginY + py}; }
  // The single motion sets how far the press moved before release, and that distance decides
  // between a click and a drag.
  void click(SDL_Point from, SDL_Point to) {
    app->handleEvent(test::mouseDownEvent(from.x, from.y));
    app->handleEvent(test::mouseMotionEvent(to.x, to.y));
    app->handleEvent(test::mouseUpEvent(to.x, to.y));
  }
  void key(SDL_Scancode code, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(code, mod)); }
  // The window's two parts of a frame's update: a new record, then the travel.
  void tick(double dt) {
    // The record is taken before the travel advances, the same order as a frame's update.
    app->takeWorldMapRecord();
    app->updateWorldMap(dt);
  }
};

// The session is on map 8, so Harbour (index 1) is both the current destination and the selection,
// and the marker sits on its point. The picture fits the view, so nothing scrolls.
TEST_F(WorldMapWindow, OpensOnTheDestinationOfTheCurrentMapWithThePicture) {
  arrive(sampleMap());
  tick(0.0);
  const WorldMapState& map = *app->worldMap;
  ASSERT_TRUE(map.open);
  EXPECT_EQ(map.seenCounter, 1);
  EXPECT_EQ(map.current, 1);  // "Harbour" has map id 8
  EXPECT_EQ(map.selection, 1);
  EXPECT_EQ(map.hover, -1);
  EXPECT_DOUBLE_EQ(map.markerX, 40.0);
  EXPECT_DOUBLE_EQ(map.markerY, 60.0);
  ASSERT_NE(map.art, nullptr);
  EXPECT_EQ(map.loadedName, "lake");
  EXPECT_EQ(map.artWidth, 800);
  EXPECT_EQ(map.scrollX, 0);

  // No destination of the current map: the first one is where the player is.
  app->session->mapId = 99;
  net::WorldMapInfo moved = sampleMap();
  moved.value = 9;
  arrive(moved);
  tick(0.0);
  // No destination has map id 99, so the first one listed becomes current.
  EXPECT_EQ(app->worldMap->current, 0);
  EXPECT_DOUBLE_EQ(app->worldMap->markerX, 100.0);
}

// Both records arrive before one full frame update. Only the last is taken, but the seen counter
// still reaches 2.
TEST_F(WorldMapWindow, TwoRecordsInOneFrameOpenOnceWithTheSecond) {
  net::WorldMapInfo first = sampleMap();
  first.destinations.pop_back();
  arrive(first);
  arrive(sampleMap());
  app->update(1.0 / 60.0);
  ASSERT_TRUE(app->worldMap->open);
  EXPECT_EQ(app->worldMap->seenCounter, 2);
  EXPECT_TRUE(sameWorldMap(app->worldMap->info, sampleMap()));
}

// A repeated identical record moves the seen counter but keeps the travel: the elapsed time adds
// up as 0.1 + 0.1 = 0.2. A record differing by one pixel reopens the window and ends the travel.
TEST_F(WorldMapWindow, TheSameRecordLeavesATravelGoingAndAChangedOneReopens) {
  arrive(sampleMap());
  tick(0.0);
  app->startWorldMapTravel(2);
  tick(0.1);
  ASSERT_EQ(app->worldMap->travelTarget, 2);

  arrive(sampleMap());
  tick(0.1);
  EXPECT_EQ(app->worldMap->seenCounter, 2);
  EXPECT_EQ(app->worldMap->travelTarget, 2);
  EXPECT_NEAR(app->worldMap->travelElapsed, 0.2, 1e-12);

  net::WorldMapInfo moved = sampleMap();
  ++moved.destinations[0].x;
  arrive(moved);
  tick(0.1);
  EXPECT_TRUE(app->worldMap->open);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  EXPECT_EQ(app->worldMap->info.destinations[0].x, 101);

  // A counter back at 0 is a change too; without destinations it closes.
  app->session->worldMap = net::WorldMapInfo{"lake", 1, {}};
  app->session->worldMapCounter = 0;
  tick(0.1);
  EXPECT_FALSE(app->worldMap->open);
  EXPECT_EQ(app->worldMap->art, nullptr);
}

// The record arrives before the reset, so the tick after the reset must not open a window for it.
TEST_F(WorldMapWindow, ARecordFromBeforeASessionResetDoesNotOpen) {
  arrive(sampleMap());
  app->resetSession();
  tick(0.0);
  EXPECT_FALSE(app->worldMap->open);

  // An open window closes with the reset.
  arrive(sampleMap());
  tick(0.0);
  ASSERT_TRUE(app->worldMap->open);
  app->resetSession();
  EXPECT_FALSE(app->worldMap->open);
  EXPECT_EQ(app->worldMap->selection, -1);
  EXPECT_EQ(app->worldMap->art, nullptr);
}

// The squared distance between press and release decides: 6² = 36 is a click that starts travel to
// Ruin, while 6² + 1² = 37 is a drag that travels nowhere. Either way the press and drag flags are
// clear after release.
TEST_F(WorldMapWindow, APressMovedLessThan37SquaredPixelsIsAClickElseADrag) {
  struct Case {
    const char* what;
    SDL_Point offset;
    bool travels;
  };
  const Case cases[] = {
      {"6 pixels apart (36)", {6, 0}, true},
      {"6 and 1 apart (37)", {6, 1}, false},
      {"no motion", {0, 0}, true},
  };
  for (const Case& c : cases) {
    arrive(sampleMap());
    // Each case starts from a closed window that the same record opens again on the tick. The
    // closeWorldMap call at the end of the loop also ends the previous case's travel.
    app->worldMap->open = false;
    tick(0.0);
    const SDL_Point ruin = at(300, 200);
    click(ruin, {ruin.x + c.offset.x, ruin.y + c.offset.y});
    EXPECT_EQ(app->worldMap->travelTarget, c.travels ? 2 : -1) << c.what;
    EXPECT_FALSE(app->worldMap->pressed) << c.what;
    EXPECT_FALSE(app->worldMap->dragging) << c.what;
    app->closeWorldMap();
  }
}

// A 2000 x 1500 picture exceeds the 1048 x 669 view, so opening scrolls toward the current
// destination, Harbour, moved to (1500, 1000).
TEST_F(WorldMapWindow, ADragScrollsAPictureLargerThanTheViewAndTravelsNowhere) {
  test::writeDatArchiveFile("assets/data/wm.dat",
                            test::worldMapEntries(test::plainWorldMapPicture("lake", 2000, 1500, kPictureIndex)));
  net::WorldMapInfo wide = sampleMap();
  wide.destinations[1] = {1500, 1000, "Harbour", 8, 5, 6};
  arrive(wide);
  tick(0.0);
  ASSERT_EQ(app->worldMap->artWidth, 2000);
  // Centring x would need 1500 - 524 = 976, but the maximum is 2000 - 1048 = 952. The y value 666
  // lies within its limit of 1500 - 669 = 831.
  EXPECT_EQ(app->worldMap->scrollX, 2000 - 1048);  // 1500 - 524, kept within the picture
  EXPECT_EQ(app->worldMap->scrollY, 1000 - 334);
  app->handleEvent(test::mouseDownEvent(500, 400));
  app->handleEvent(test::mouseMotionEvent(700, 350));
  EXPECT_TRUE(app->worldMap->dragging);
  // The pointer moved 200 right and 50 up, so the picture follows the pointer: scrollX falls by
  // 200 and scrollY rises by 50.
  EXPECT_EQ(app->worldMap->scrollX, 2000 - 1048 - 200);
  EXPECT_EQ(app->worldMap->scrollY, 1000 - 334 + 50);
  app->handleEvent(test::mouseMotionEvent(2000, -900));  // clamped
  EXPECT_EQ(app->worldMap->scrollX, 0);
  EXPECT_EQ(app->worldMap->scrollY, 1500 - 669);
  app->handleEvent(test::mouseUpEvent(2000, -900));
  EXPECT_FALSE(app->worldMap->dragging);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
}

// Map 7 makes Village (index 0) current and selected. The 20-pixel diagonal motion is well past a
// click, so the press becomes a drag.
TEST_F(WorldMapWindow, WhileThePictureIsDraggedEveryKeyButEscIsTakenWithoutEffect) {
  arrive(sampleMap());
  app->session->mapId = 7;
  tick(0.0);
  ASSERT_EQ(app->worldMap->selection, 0);
  app->handleEvent(test::mouseDownEvent(500, 400));
  app->handleEvent(test::mouseMotionEvent(520, 380));
  ASSERT_TRUE(app->worldMap->dragging);
  // The arrows do not step, Return starts no walk, and no key goes on.
  key(SDL_SCANCODE_DOWN);
  key(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(app->worldMap->selection, 0);
  key(SDL_SCANCODE_RETURN);
  key(SDL_SCANCODE_KP_ENTER);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  // A true return means the world map took the key, so the key does not reach the game's own
  // bindings.
  EXPECT_TRUE(app->handleWorldMapKey(test::keyDownEvent(SDL_SCANCODE_M)));
  EXPECT_TRUE(app->handleWorldMapKey(test::keyDownEvent(SDL_SCANCODE_UP, KMOD_LCTRL)));
  EXPECT_TRUE(app->worldMap->dragging);

  // Let go, and the keys act again.
  app->handleEvent(test::mouseUpEvent(520, 380));
  ASSERT_FALSE(app->worldMap->dragging);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  // In reading order 1, 0, 2, Down steps from 0 to 2.
  key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(app->worldMap->selection, 2);
  EXPECT_FALSE(app->handleWorldMapKey(test::keyDownEvent(SDL_SCANCODE_M)));
  key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(app->worldMap->travelTarget, 2);
  // While the character walks every key is taken too.
  EXPECT_TRUE(app->handleWorldMapKey(test::keyDownEvent(SDL_SCANCODE_M)));
  key(SDL_SCANCODE_UP);
  EXPECT_EQ(app->worldMap->selection, 2);
}

TEST_F(WorldMapWindow, EscClosesTheMapInTheMiddleOfADrag) {
  arrive(sampleMap());
  tick(0.0);
  app->handleEvent(test::mouseDownEvent(500, 400));
  app->handleEvent(test::mouseMotionEvent(520, 380));
  ASSERT_TRUE(app->worldMap->dragging);
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->worldMap->open);
  EXPECT_FALSE(app->worldMap->dragging);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
}

// Harbour is current on map 8, so clicking it does not travel. Picture point (600, 500) is more
// than 14 pixels from every destination.
TEST_F(WorldMapWindow, ClicksThatStartNoTravel) {
  arrive(sampleMap());
  tick(0.0);
  // The current destination, empty picture and a press outside the view.
  click(at(40, 60), at(40, 60));
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  click(at(600, 500), at(600, 500));
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  EXPECT_TRUE(app->worldMap->open);
  // Outside the view the world map does not take the press.
  SDL_Event outside = test::mouseDownEvent(1100, 300);
  EXPECT_FALSE(app->handleWorldMapMouse(outside));
  // While travelling a press starts nothing new.
  click(at(100, 50), at(100, 50));
  ASSERT_EQ(app->worldMap->travelTarget, 0);
  click(at(300, 200), at(300, 200));
  EXPECT_EQ(app->worldMap->travelTarget, 0);
  EXPECT_FALSE(app->worldMap->pressed);
}

// Down and Right step forward through reading order 1, 0, 2; Up and Left step back. From 0: Down
// gives 2, Right wraps to 1, Up wraps back to 2, and Left gives 0.
TEST_F(WorldMapWindow, ArrowsStepInReadingOrderAndReturnTravels) {
  arrive(sampleMap());
  app->session->mapId = 7;
  tick(0.0);
  ASSERT_EQ(app->worldMap->selection, 0);
  key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(app->worldMap->selection, 2);
  key(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(app->worldMap->selection, 1);
  key(SDL_SCANCODE_UP);
  EXPECT_EQ(app->worldMap->selection, 2);
  key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(app->worldMap->selection, 0);
  // With Ctrl the arrows are not the world map's.
  key(SDL_SCANCODE_DOWN, KMOD_LCTRL);
  EXPECT_EQ(app->worldMap->selection, 0);
  // Return on the current destination does nothing; on another it travels.
  key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  key(SDL_SCANCODE_DOWN);
  key(SDL_SCANCODE_KP_ENTER);
  EXPECT_EQ(app->worldMap->travelTarget, 2);
  // While travelling other keys are used and ignored; Escape still closes.
  key(SDL_SCANCODE_DOWN);
  EXPECT_EQ(app->worldMap->selection, 2);
  // Escape ends the travel and clears the selection along with closing the window.
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->worldMap->open);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  EXPECT_EQ(app->worldMap->selection, -1);
}

// A motion 3 right and 2 up of Ruin is within 14 pixels, so the window hovers it. The selection
// only follows the hover once a frame is rendered, which is why Return comes after renderGame.
TEST_F(WorldMapWindow, HoveringADestinationSelectsItSoReturnTravelsThere) {
  arrive(sampleMap());
  tick(0.0);
  const SDL_Point ruin = at(300, 200);
  app->handleEvent(test::mouseMotionEvent(ruin.x + 3, ruin.y - 2));
  EXPECT_EQ(app->worldMap->hover, 2);
  app->renderGame();
  EXPECT_EQ(app->worldMap->selection, 2);
  key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(app->worldMap->travelTarget, 2);
}

// West to East is 416 pixels: 416 / 208 = 2.0 seconds. The marker moves in a straight line at a
// constant rate.
TEST_F(WorldMapWindow, TheCharacterWalksAcrossThePictureAndTheWindowClosesOnArrival) {
  net::WorldMapInfo line{"lake", 0, {{100, 100, "West", 8, 1, 1}, {516, 100, "East", 9, 30, 40}}};
  arrive(line);
  tick(0.0);
  app->startWorldMapTravel(1);
  ASSERT_DOUBLE_EQ(app->worldMap->travelDuration, 2.0);
  tick(0.5);
  // After 0.5 of 2.0 seconds: 100 + 416 × 0.25 = 204. After 1.5 seconds: 100 + 416 × 0.75 = 412.
  // The animation clock adds up every tick's dt.
  EXPECT_DOUBLE_EQ(app->worldMap->markerX, 204.0);
  EXPECT_DOUBLE_EQ(app->worldMap->markerY, 100.0);
  tick(1.0);
  EXPECT_DOUBLE_EQ(app->worldMap->markerX, 412.0);
  EXPECT_DOUBLE_EQ(app->worldMap->animClock, 1.5);
  EXPECT_TRUE(app->worldMap->open);
  tick(0.5);
  // At the full duration the marker reaches East, and the window closes and releases its picture.
  EXPECT_DOUBLE_EQ(app->worldMap->markerX, 516.0);
  EXPECT_FALSE(app->worldMap->open);
  EXPECT_EQ(app->worldMap->travelTarget, -1);
  EXPECT_EQ(app->worldMap->art, nullptr);
}

TEST_F(WorldMapWindow, ExtremeRecordsOpenAndTravelWithoutHarm) {
  // Positions at the far end of their fields, a map id beyond the request's
  // 16 bits: the window opens, steps, scrolls, draws, and the refused travel
  // closes it all the same.
  net::WorldMapInfo far{"lake", 255, {{0, 0, "", 8, 0, 0},
                                      {65535, 65535, std::string(64, 'n'), 4294967295u, 65535, 65535},
                                      {65535, 0, "Edge", 70000, 1, 1}}};
  // Destination 0 has map id 8, so it is current. Destination 1 is about 92,000 pixels away, so
  // its travel time is capped at 2.75.
  arrive(far);
  app->session->connected = true;  // no connection behind it: nothing can go out
  tick(0.0);
  ASSERT_TRUE(app->worldMap->open);
  // Four steps through three destinations wrap around the reading order.
  for (int i = 0; i < 4; ++i) key(SDL_SCANCODE_DOWN);
  drawGameFrame();
  // (1057, 675) is the view's bottom-right pixel: 10 + 1048 - 1 and 7 + 669 - 1.
  app->handleEvent(test::mouseMotionEvent(1057, 675));
  drawGameFrame();
  app->startWorldMapTravel(1);
  ASSERT_EQ(app->worldMap->travelTarget, 1);
  EXPECT_DOUBLE_EQ(app->worldMap->travelDuration, 2.75);
  tick(1.0);
  drawGameFrame();
  // 1.0 + 2.0 seconds passes the 2.75-second duration, so the travel ends.
  tick(2.0);
  EXPECT_FALSE(app->worldMap->open);
  app->session->connected = false;
}

// While the window is open, movement is locked, and with the session marked connected M and Tab
// still neither open the full minimap nor turn on targeting.
TEST_F(WorldMapWindow, TheWindowHoldsTheArrowsAndTheGameHotkeys) {
  arrive(sampleMap());
  tick(0.0);
  EXPECT_TRUE(app->movementLockout());
  app->session->connected = true;
  key(SDL_SCANCODE_M);
  EXPECT_FALSE(app->minimap->fullMapOpen);
  key(SDL_SCANCODE_TAB);
  EXPECT_FALSE(app->targeting->targetingOn);
  app->session->connected = false;
}

// Each case opens a window through its session record and counter, or through openCreation for
// item creation. One frame places it and one draw lays it out, so its rectangle is known before a
// destination is put under it.
TEST_F(WorldMapWindow, TheWindowsDrawnOverItTakeThePointerFirst) {
  struct Case {
    const char* what;
    std::function<void(Application&)> open;
    std::function<SDL_Rect(const Application&)> rect;
    std::function<WindowPlacement&(Application&)> placement;
  };
  const Case cases[] = {
      {"paper popup",
       [](Application& a) {
         net::PaperText p;
         p.mode = kPaperReadOnly;
         p.slot = 3;
         p.columns = 20;
         p.rows = 10;
         p.text = "Notice";
         a.session->paper = p;
         ++a.session->paperCounter;
       },
       [](const Application& a) { return a.paperPopup->sheetRect; },
       [](Application& a) -> WindowPlacement& { return a.paperPopup->placement; }},
      {"merchant",
       [](Application& a) {
         net::DialogMenu m;
         m.kind = kShopBuy;
         m.menuId = 90;
         m.text = "Wares:";
         net::MenuEntry e;
         e.name = "Herb";
         e.value = 5;
         m.entries = {e};
         a.session->menu = m;
         ++a.session->menuCounter;
       },
       [](const Application& a) { return a.shop->windowRect; },
       [](Application& a) -> WindowPlacement& { return a.shop->placement; }},
      {"NPC dialog",
       [](Application& a) {
         net::DialogPrompt d;
         d.kind = 1;
         d.dialogId = 77;
         d.text = "Welcome.";
         a.session->dialog = d;
         ++a.session->dialogCounter;
       },
       [](const Application& a) { return a.npcDialog->placement.rect; },
       [](Application& a) -> WindowPlacement& { return a.npcDialog->placement; }},
      {"exchange",
       [](Application& a) {
         a.session->exchange.reset();
         a.session->exchange.active = true;
         a.session->exchange.partnerId = 601;
         a.session->exchange.partnerName = "Wanderer";
         ++a.session->exchangeCounter;
       },
       [](const Application& a) { return a.trade->exchange.windowRect; },
       [](Application& a) -> WindowPlacement& { return a.trade->exchange.placement; }},
      {"item creation",
       [](Application& a) {
         a.session->connected = true;
         a.openCreation();
         a.session->connected = false;
       },
       [](const Application& a) { return a.trade->creation.windowRect; },
       [](Application& a) -> WindowPlacement& { return a.trade->creation.placement; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each opener bumps its own counter so that the following update takes the record.
    c.open(*app);
    app->update(1.0 / 60.0);
    drawGameFrame();
    const SDL_Rect r = c.rect(*app);
    ASSERT_GT(r.w, 0);
    // A destination right under a plain spot of the window's plate.
    const SDL_Point spot{r.x + 6, r.y + 6};
    // The destination is placed at the spot minus the picture's origin, so the spot must lie at or
    // right of and below that origin to give non-negative picture coordinates.
    ASSERT_GE(spot.x - kOriginX, 0);
    ASSERT_GE(spot.y - kOriginY, 0);
    net::WorldMapInfo map = sampleMap();
    map.destinations[0].x = spot.x - kOriginX;
    map.destinations[0].y = spot.y - kOriginY;
    arrive(map);
    tick(0.0);
    ASSERT_TRUE(app->worldMap->open);
    // This confirms the world map alone would hit destination 0 at the spot. The misses that
    // follow are therefore due to the window on top.
    ASSERT_EQ(pickWorldMapMarker(*app->worldMap, spot.x, spot.y, 0, 0), 0);

    app->handleEvent(test::mouseMotionEvent(spot.x, spot.y));
    EXPECT_EQ(app->worldMap->hover, -1);
    app->handleEvent(test::mouseDownEvent(spot.x, spot.y));
    EXPECT_FALSE(app->worldMap->pressed);
    // The press goes to the window on top, which starts dragging its own placement.
    EXPECT_TRUE(c.placement(*app).dragging);
    app->handleEvent(test::mouseUpEvent(spot.x, spot.y));
    EXPECT_EQ(app->worldMap->travelTarget, -1);
    EXPECT_FALSE(c.placement(*app).dragging);

    // All five windows are closed so that the next case starts with only its own window over the
    // map.
    app->closeWorldMap();
    app->paperPopup->open = false;
    app->shop->open = false;
    app->npcDialog->open = false;
    app->trade->exchange.open = false;
    app->closeCreation();
  }
}

// The mouse is moved to (0, 0) so that no destination is hovered in the first drawing.
TEST_F(WorldMapWindow, DrawsThePictureCentredWithDiscsAndTheArtMessageWithoutIt) {
  constexpr std::uint32_t kFill = 0x080a0cu;
  constexpr std::uint32_t kDisc = 60u | (214u << 8) | (74u << 16);
  constexpr std::uint32_t kLitDisc = 236u | (96u << 8) | (232u << 16);
  arrive(sampleMap());
  tick(0.0);
  app->mouseX = app->mouseY = 0;
  drawGameFrame();
  // (12, 9) is inside the view but outside the picture, which begins at (134, 41), so it shows the
  // view's fill.
  EXPECT_EQ(canvasRgb(12, 9), kFill);
  EXPECT_EQ(canvasRgb(kOriginX - 1, kOriginY + 300), kFill);
  EXPECT_EQ(canvasRgb(kOriginX, kOriginY), kPictureRgb);
  EXPECT_EQ(canvasRgb(kOriginX + 799, kOriginY + 599), kPictureRgb);
  EXPECT_EQ(canvasRgb(kOriginX + 800, kOriginY + 300), kFill);
  EXPECT_EQ(canvasRgb(at(100, 50).x, at(100, 50).y), kDisc);
  EXPECT_EQ(canvasRgb(at(300, 200).x, at(300, 200).y), kDisc);
  // The outer ring of a disc, and the hovered destination lit.
  EXPECT_EQ(canvasRgb(at(300, 200).x + 6, at(300, 200).y), 18u | (22u << 8) | (46u << 16));
  app->mouseX = at(300, 200).x;
  app->mouseY = at(300, 200).y;
  drawGameFrame();
  EXPECT_EQ(canvasRgb(at(300, 200).x, at(300, 200).y), kLitDisc);
  // Only the hovered disc is lit; Village keeps the plain colour.
  EXPECT_EQ(canvasRgb(at(100, 50).x, at(100, 50).y), kDisc);

  // Without the picture in the archive: the view's fill, no picture and no
  // discs, one log line naming the world map; Escape still closes.
  test::writeDatArchiveFile("assets/data/wm.dat", {{"other.epf", {1, 2, 3}}});
  net::WorldMapInfo other = sampleMap();
  // The name contains printf conversions and a parent-directory path. The log line must show it
  // verbatim, and it is simply not found in the archive.
  other.name = "%s%n/../sea";
  test::LogCapture log;
  arrive(other);
  tick(0.0);
  drawGameFrame();
  // Two frames are drawn, yet the log expectation below allows exactly one line, so a missing
  // picture is reported once and not on every draw.
  drawGameFrame();
  EXPECT_EQ(app->worldMap->art, nullptr);
  EXPECT_TRUE(app->worldMap->artFailed);
  EXPECT_EQ(canvasRgb(kOriginX, kOriginY), kFill);
  EXPECT_EQ(canvasRgb(at(100, 50).x, at(100, 50).y), kFill);
  EXPECT_EQ(log.startingWith("Milestone 377: wm.dat"),
            std::vector<std::string>{"Milestone 377: wm.dat has no '%s%n/../sea' - the world map cannot be drawn"});
  key(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->worldMap->open);
}

// A truncated sprite or palette leaves the window open without art and marks the art as failed.
// Entry names in upper case still match the record's lower-case name.
TEST_F(WorldMapWindow, ABrokenArchiveOrPictureLeavesTheWindowWithoutArt) {
  struct Case {
    const char* what;
    std::vector<test::DatFileEntry> entries;
  };
  std::vector<test::DatFileEntry> cutSprite = test::worldMapEntries(test::plainWorldMapPicture("lake", 40, 30, 1));
  cutSprite[0].data.resize(cutSprite[0].data.size() / 2);
  std::vector<test::DatFileEntry> noPalette = test::worldMapEntries(test::plainWorldMapPicture("lake", 40, 30, 1));
  noPalette[1].data.resize(10);
  const Case cases[] = {
      {"sprite cut short", cutSprite},
      {"palette cut short", noPalette},
      {"upper-case entries are found", test::worldMapEntries(test::plainWorldMapPicture("LAKE", 40, 30, 1))},
  };
  for (const Case& c : cases) {
    test::writeDatArchiveFile("assets/data/wm.dat", c.entries);
    arrive(sampleMap());
    // Closing first lets the same record open the window again on the tick, and load the archive
    // just written.
    app->closeWorldMap();
    tick(0.0);
    ASSERT_TRUE(app->worldMap->open) << c.what;
    // Only the upper-case case has "found" in its description, and the description is what decides
    // which outcome is expected.
    const bool found = std::string(c.what).find("found") != std::string::npos;
    EXPECT_EQ(app->worldMap->art != nullptr, found) << c.what;
    EXPECT_EQ(app->worldMap->artFailed, !found) << c.what;
    drawGameFrame();
  }
  // No archive at all.
  std::filesystem::remove("assets/data/wm.dat");
  arrive(sampleMap());
  app->closeWorldMap();
  tick(0.0);
  EXPECT_TRUE(app->worldMap->artFailed);
  drawGameFrame();
}

}  // namespace
}  // namespace tavrin::core
