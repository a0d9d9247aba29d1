// The Application's walking: the step decision (turn, wait, step, blocked,
// path re-planning), the path search over the session's entities, the right
// click in the game view and the path dots on the canvas.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "client/world/walking.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

// Pixel centre of a cell on one axis; with the 48-pixel tiles the literal 48s below assume, cell 5
// gives 5 * 48 + 24 = 264, the value the step and dot checks compare against.
int centre(int cell) { return cell * kTileSize + kTileSize / 2; }

// Every walk test starts on an empty 20 x 20 map with the player idle at cell (5, 5); map id 7 is
// written into the map data, the movement state and the session alike, so all three agree on which
// map is current.
class WalkTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    // If the started-app setup already failed fatally, the Application may not be usable, so the
    // map and the player are left alone.
    if (HasFatalFailure()) return;
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(20, 20));
    app->mapData->currentMapId = 7;
    app->movement->walkMapIdSeen = 7;
    app->session->mapId = 7;
    app->session->positionKnown = true;
    place(5, 5);
  }

  // Puts the player at rest on a cell with tile and pixel position in agreement, so a step starts
  // from the cell centre and no earlier step is still running.
  void place(int x, int y) {
    app->movement->playerTileX = x;
    app->movement->playerTileY = y;
    app->movement->playerTileKnown = true;
    app->movement->playerPixelX = centre(x);
    app->movement->playerPixelY = centre(y);
    app->movement->playerMoving = false;
  }

  // Creates or overwrites the session entity with this id, already shown and placed, standing on
  // (x, y); the cases use kind 0 for another player, 1 for a monster, 2 for an NPC and 3 for a
  // ground item, and state 5 for a translucent player, and the returned reference lets a test
  // change more fields.
  net::SessionEntity& addEntity(std::uint32_t id, int kind, int x, int y, int state = 0) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.tileX = x;
    e.tileY = y;
    e.state = state;
    e.shown = true;
    e.motionPlaced = true;
    return e;
  }

  // Ground 1 with the fourth cell argument set to 1 and no object, which the cases treat as an
  // unwalkable cell.
  void block(int x, int y) { app->mapData->mapFile->setCell(x, y, 1, 1, 0); }
};

// Facing 2 is down, so a down arrow needs no turn: the tile changes at once while the step runs
// from the old cell centre to the new one.
TEST_F(WalkTest, AnArrowOfTheCurrentFacingStepsAtOnce) {
  app->movement->facing = 2;
  ASSERT_TRUE(app->tryStepPlayer(0, 1, false));
  EXPECT_EQ(app->movement->playerTileX, 5);
  EXPECT_EQ(app->movement->playerTileY, 6);
  EXPECT_TRUE(app->movement->playerMoving);
  EXPECT_EQ(app->movement->stepFromX, centre(5));
  EXPECT_EQ(app->movement->stepFromY, centre(5));
  EXPECT_EQ(app->movement->stepToX, centre(5));
  EXPECT_EQ(app->movement->stepToY, centre(6));
}

// A turn sets facing 1 (right) and a turnWait of 0.13; a second press during the wait neither
// turns again nor steps, and only once turnWait is zero does the same arrow move the player to (6,
// 5).
TEST_F(WalkTest, AnArrowOfANewDirectionTurnsAndWaitsBeforeTheFirstStep) {
  app->movement->facing = 2;
  app->movement->walkPath = {1, 1};
  EXPECT_FALSE(app->tryStepPlayer(1, 0, false));
  EXPECT_EQ(app->movement->facing, 1);
  EXPECT_DOUBLE_EQ(app->movement->turnWait, 0.13);
  EXPECT_TRUE(app->movement->walkPath.empty());  // arrows cancel a clicked path
  EXPECT_FALSE(app->tryStepPlayer(1, 0, false));
  EXPECT_FALSE(app->movement->playerMoving);
  app->movement->turnWait = 0.0;
  EXPECT_TRUE(app->tryStepPlayer(1, 0, false));
  EXPECT_EQ(app->movement->playerTileX, 6);
}

// Facing 0 is up, so the up half of the diagonal is taken without a turn and x stays 5.
TEST_F(WalkTest, ADiagonalArrowStepsVertically) {
  app->movement->facing = 0;
  ASSERT_TRUE(app->tryStepPlayer(1, -1, false));
  EXPECT_EQ(app->movement->playerTileX, 5);
  EXPECT_EQ(app->movement->playerTileY, 4);
}

// Up from row 0 still turns the player to facing 0, but neither a plain step nor one that ignores
// blocking leaves the map.
TEST_F(WalkTest, AnArrowTowardTheMapEdgeTurnsButNeverSteps) {
  place(0, 0);
  app->movement->facing = 2;
  EXPECT_FALSE(app->tryStepPlayer(0, -1, false));
  EXPECT_EQ(app->movement->facing, 0);
  app->movement->turnWait = 0.0;
  EXPECT_FALSE(app->tryStepPlayer(0, -1, false));
  EXPECT_FALSE(app->tryStepPlayer(0, -1, true));
  EXPECT_EQ(app->movement->playerTileY, 0);
  EXPECT_FALSE(app->movement->playerMoving);
}

// Each of the three conditions alone refuses the step; each is restored before the next is tried,
// so only one holds at a time.
TEST_F(WalkTest, NoStepWithoutAPositionOrDuringTheStepBlock) {
  app->movement->facing = 2;
  app->movement->stepBlockTimer = 0.1;
  EXPECT_FALSE(app->tryStepPlayer(0, 1, false));
  app->movement->stepBlockTimer = 0.0;
  app->session->positionKnown = false;
  EXPECT_FALSE(app->tryStepPlayer(0, 1, false));
  app->session->positionKnown = true;
  app->movement->playerTileKnown = false;
  EXPECT_FALSE(app->tryStepPlayer(0, 1, false));
}

// Each case runs twice, once honouring and once ignoring blocking; ignoring lets every case step,
// so the expected result is steps || ignore.
TEST_F(WalkTest, WhatStopsAStepToTheRight) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool steps;
  };
  // Object 1's flags select its walls: by these cases bit 3 is a wall on the right side of a cell
  // and bit 2 one on the left side, and a wall blocks whether it lies on the side being left or
  // the side being entered.
  const std::vector<Case> cases = {
      {"free cell", [] {}, true},
      {"unwalkable cell", [this] { block(6, 5); }, false},
      {"monster", [this] { addEntity(9, 1, 6, 5); }, false},
      {"NPC", [this] { addEntity(9, 2, 6, 5); }, false},
      {"other player", [this] { addEntity(9, 0, 6, 5); }, false},
      {"ground item", [this] { addEntity(9, 3, 6, 5); }, true},
      {"translucent player", [this] { addEntity(9, 0, 6, 5, 5); }, true},
      {"wall on the right side of the own cell",
       [this] {
         app->mapData->mapFile->setCell(5, 5, 1, 0, 1);
         app->objectTable->flags[1] = 1u << 3;
       },
       false},
      {"wall on the left side of the cell entered",
       [this] {
         app->mapData->mapFile->setCell(6, 5, 1, 0, 1);
         app->objectTable->flags[1] = 1u << 2;
       },
       false},
      {"wall on the left side of the own cell",
       [this] {
         app->mapData->mapFile->setCell(5, 5, 1, 0, 1);
         app->objectTable->flags[1] = 1u << 2;
       },
       true},
  };
  // The cases write flags[1], so the table must exist and hold at least two entries before any of
  // them runs.
  ASSERT_NE(app->objectTable, nullptr);
  ASSERT_GT(app->objectTable->flags.size(), 1u);
  for (const Case& c : cases) {
    for (bool ignore : {false, true}) {
      // Every run starts from a fresh map, cleared flags and no entities, and faces right so the
      // call steps at once instead of spending itself on a turn.
      app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(20, 20));
      app->objectTable->flags[1] = 0;
      app->session->entities.clear();
      place(5, 5);
      app->movement->facing = 1;
      c.arrange();
      EXPECT_EQ(app->tryStepPlayer(1, 0, ignore), c.steps || ignore) << c.name << (ignore ? " (ignored)" : "");
    }
  }
  // A wall on the right side stops a step right but not a step up.
  app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(20, 20));
  app->mapData->mapFile->setCell(5, 5, 1, 0, 1);
  app->objectTable->flags[1] = 1u << 3;
  place(5, 5);
  app->movement->facing = 0;
  EXPECT_TRUE(app->tryStepPlayer(0, -1, false));
}

// With no arrow pressed the front of walkPath is taken: direction 1 (right) turns the player from
// down with no turn wait, steps to (6, 5) and leaves only the 0 (up) that leads on to the target
// (6, 4).
TEST_F(WalkTest, APathStepTurnsAtOnceAndIsConsumed) {
  app->movement->facing = 2;
  app->movement->walkPath = {1, 0};
  app->movement->pathTargetX = 6;
  app->movement->pathTargetY = 4;
  ASSERT_TRUE(app->tryStepPlayer(0, 0, false));
  EXPECT_EQ(app->movement->facing, 1);
  EXPECT_DOUBLE_EQ(app->movement->turnWait, 0.0);
  EXPECT_EQ(app->movement->playerTileX, 6);
  ASSERT_EQ(app->movement->walkPath.size(), 1u);
  EXPECT_EQ(app->movement->walkPath[0], 0);
}

// From (5, 5) to (8, 5) on an open map the plan is three steps right.
TEST_F(WalkTest, ABlockedPathIsPlannedAgainOrGivenUpWithTheMarker) {
  app->movement->walkPath = app->findPath(5, 5, 8, 5);
  ASSERT_EQ(app->movement->walkPath, (std::vector<std::uint8_t>{1, 1, 1}));
  app->movement->pathTargetX = 8;
  app->movement->pathTargetY = 5;

  // Someone steps into the way: the next call plans around them.
  addEntity(9, 1, 6, 5);
  EXPECT_FALSE(app->tryStepPlayer(0, 0, false));
  EXPECT_FALSE(app->movement->playerMoving);
  // Five steps: one aside, three right and one back; the first cannot be right because (6, 5) is
  // taken, and this call only plans, moving nothing and setting no marker.
  EXPECT_EQ(app->movement->walkPath.size(), 5u);
  EXPECT_NE(app->movement->walkPath[0], 1);
  EXPECT_LE(app->movement->unreachableTimer, 0.0);

  // The target itself gets taken: the path is dropped and the target marked.
  app->movement->walkPath = {1, 1, 1};
  addEntity(10, 0, 8, 5);
  EXPECT_FALSE(app->tryStepPlayer(0, 0, false));
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_EQ(app->movement->unreachableX, 8);
  EXPECT_EQ(app->movement->unreachableY, 5);
  EXPECT_DOUBLE_EQ(app->movement->unreachableTimer, 0.9);
}

// The ground item at (6, 5) and the translucent player at (7, 5) leave the straight path open; the
// monster added on (7, 5) forces the five-step detour, and a monster on the target itself leaves
// no path at all.
TEST_F(WalkTest, PathsAvoidEntitiesExceptGroundItemsAndTranslucentOnes) {
  addEntity(1, 3, 6, 5);
  addEntity(2, 0, 7, 5, 5);
  EXPECT_EQ(app->findPath(5, 5, 8, 5), (std::vector<std::uint8_t>{1, 1, 1}));
  addEntity(3, 1, 7, 5);
  EXPECT_EQ(app->findPath(5, 5, 8, 5).size(), 5u);
  EXPECT_TRUE(app->findPath(5, 5, 7, 5).empty());  // occupied target
  // Ignoring blocking walks through them and onto unwalkable cells.
  block(8, 5);
  // With ignoreBlocking set, the monster at (7, 5) and the unwalkable (8, 5) no longer matter,
  // while a path from a cell to itself is still empty.
  app->session->ignoreBlocking = true;
  EXPECT_EQ(app->findPath(5, 5, 8, 5), (std::vector<std::uint8_t>{1, 1, 1}));
  EXPECT_TRUE(app->findPath(5, 5, 5, 5).empty());
}

TEST_F(WalkTest, TileTestsOfTheApplication) {
  // isWalkableAt takes pixel coordinates: (144, 191) is the bottom-left pixel of cell (3, 3), and
  // x of -1 or 960 lies outside the 20-cell map.
  EXPECT_TRUE(app->isWalkableAt(centre(3), centre(3)));
  block(3, 3);
  EXPECT_FALSE(app->isWalkableAt(3 * 48, 3 * 48 + 47));
  EXPECT_FALSE(app->isWalkableAt(-1, 10));
  EXPECT_FALSE(app->isWalkableAt(20 * 48, 10));
  // Without a map every pixel counts as walkable and no edge is blocked, yet findPath finds
  // nothing.
  app->mapData->mapFile.reset();
  EXPECT_TRUE(app->isWalkableAt(-1, 10));
  EXPECT_FALSE(app->isEdgeBlocked(5, 5, 6, 5, 1));
  EXPECT_TRUE(app->findPath(5, 5, 6, 5).empty());
  addEntity(4, 1, 5, 5);
  // With the session moved out no tile is occupied and entityAtTile gives 0, even though entity 4
  // stands on (5, 5); moving it back restores the answer.
  auto session = std::move(app->session);
  EXPECT_FALSE(app->isTileOccupied(5, 5));
  EXPECT_EQ(app->entityAtTile(5, 5, true), 0);
  app->session = std::move(session);
  EXPECT_TRUE(app->isTileOccupied(5, 5));
}

// The right click in the game view, with the camera at the map's corner.
class WalkClickTest : public WalkTest {
 protected:
  void SetUp() override {
    WalkTest::SetUp();
    if (HasFatalFailure()) return;
    // Connected, because a disconnected client refuses the right click; with the camera at the
    // origin each view cell is the map cell of the same numbers.
    app->session->connected = true;  // no key table: requests are refused
    app->camera->setWorldSize(20 * 48, 20 * 48);
    app->camera->setPosition(0, 0);
  }
  // Presses the button 20 pixels into view cell (tileX, tileY), measured from the game view's
  // top-left corner; the result is whether the view took the click.
  bool rightClick(int tileX, int tileY, std::uint8_t button = SDL_BUTTON_RIGHT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = kGameView.x + tileX * 48 + 20;
    e.button.y = kGameView.y + tileY * 48 + 20;
    return app->handleGameViewClick(e);
  }
};

// From (5, 5) to (7, 6) the path is right, right, down: 1, 1, 2.
TEST_F(WalkClickTest, AReachableCellBecomesTheWalkPath) {
  EXPECT_TRUE(rightClick(7, 6));
  EXPECT_EQ(app->movement->walkPath, (std::vector<std::uint8_t>{1, 1, 2}));
  EXPECT_EQ(app->movement->pathTargetX, 7);
  EXPECT_EQ(app->movement->pathTargetY, 6);
  EXPECT_LE(app->movement->unreachableTimer, 0.0);
}

// A blocked cell gives no path but is marked unreachable with a timer of 0.9; a click on the own
// cell is taken but neither walks nor marks.
TEST_F(WalkClickTest, AnUnreachableCellIsMarkedAndTheOwnCellDoesNothing) {
  block(9, 9);
  EXPECT_TRUE(rightClick(9, 9));
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_EQ(app->movement->unreachableX, 9);
  EXPECT_EQ(app->movement->unreachableY, 9);
  EXPECT_DOUBLE_EQ(app->movement->unreachableTimer, 0.9);

  app->movement->unreachableTimer = 0.0;
  EXPECT_TRUE(rightClick(5, 5));
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_DOUBLE_EQ(app->movement->unreachableTimer, 0.0);
}

// A click on any entity, here an NPC and then a ground item, is taken without planning a path or
// setting a marker.
TEST_F(WalkClickTest, AClickOnAnEntityDoesNotWalk) {
  addEntity(77, 2, 8, 5);
  EXPECT_TRUE(rightClick(8, 5));
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_DOUBLE_EQ(app->movement->unreachableTimer, 0.0);
  addEntity(78, 3, 8, 7);  // a ground item counts too
  EXPECT_TRUE(rightClick(8, 7));
  EXPECT_TRUE(app->movement->walkPath.empty());
}

TEST_F(WalkClickTest, OtherClicksAndClicksOutsideTheViewAreLeft) {
  // A left click on an empty cell is the view's but never walks.
  EXPECT_TRUE(rightClick(7, 6, SDL_BUTTON_LEFT));
  EXPECT_TRUE(app->movement->walkPath.empty());
  // A middle click is not the view's to handle.
  EXPECT_FALSE(rightClick(7, 6, SDL_BUTTON_MIDDLE));
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 1100;  // the side panel
  e.button.y = 100;
  EXPECT_FALSE(app->handleGameViewClick(e));
  // Once disconnected even a right click on a free cell is refused and no path is planned.
  app->session->connected = false;
  EXPECT_FALSE(rightClick(7, 6));
  EXPECT_TRUE(app->movement->walkPath.empty());
}

// With the camera at (96, 48), two columns and one row scrolled, view cell (x, y) is map cell (x +
// 2, y + 1).
TEST_F(WalkClickTest, TheClickedCellFollowsTheCamera) {
  app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(60, 40));
  app->camera->setWorldSize(60 * 48, 40 * 48);
  app->camera->setPosition(96, 48);
  EXPECT_TRUE(rightClick(3, 4));  // view cell (3, 4) is map cell (5, 5), the own cell
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_TRUE(rightClick(4, 4));  // map cell (6, 5)
  EXPECT_EQ(app->movement->walkPath, (std::vector<std::uint8_t>{1}));
}

// Path 1, 1, 1 from (5, 5) puts dots on (6, 5), (7, 5) and (8, 5), and the marker sits on (2, 2);
// the lambdas test the low byte of canvasRgb and the byte above it, green wanting the second above
// 180 and the low one below 200, red the low one above 200 and the second below 160.
TEST_F(WalkTest, PathDotsAndTheMarkerAreDrawn) {
  app->camera->setWorldSize(20 * 48, 20 * 48);
  app->camera->setPosition(0, 0);
  app->movement->walkPath = {1, 1, 1};  // (6, 5), (7, 5), (8, 5)
  app->movement->unreachableX = 2;
  app->movement->unreachableY = 2;
  app->movement->unreachableTimer = 0.9;
  clearCanvas();
  app->renderPathDots();
  ASSERT_NE(app->movement->pathDotTexture, nullptr);
  ASSERT_NE(app->movement->pathDotRedTexture, nullptr);
  const auto green = [](std::uint32_t c) { return ((c >> 8) & 0xFF) > 180 && (c & 0xFF) < 200; };
  const auto red = [](std::uint32_t c) { return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 160; };
  EXPECT_TRUE(green(canvasRgb(centre(6), centre(5))));
  EXPECT_TRUE(green(canvasRgb(centre(8), centre(5))));
  // The last dot is bigger: 6 pixels from its centre is still dot.
  EXPECT_EQ(canvasRgb(centre(6) + 6, centre(5)), 0u);
  EXPECT_NE(canvasRgb(centre(8) + 6, centre(5)), 0u);
  // 2 * 48 + 16 + 8 is 120, the centre pixel of cell (2, 2).
  EXPECT_TRUE(red(canvasRgb(2 * 48 + 16 + 8, 2 * 48 + 16 + 8)));
  EXPECT_EQ(canvasRgb(centre(5), centre(5)), 0u);  // the player's own cell has none

  // Nothing without a path or a marker.
  app->movement->walkPath.clear();
  app->movement->unreachableTimer = 0.0;
  clearCanvas();
  app->renderPathDots();
  EXPECT_EQ(canvasRgb(centre(6), centre(5)), 0u);
}

}  // namespace
}  // namespace tavrin::core
