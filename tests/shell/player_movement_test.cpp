// The movement step of the game update, driven frame by frame with a fixed
// dt: the confirmed position, held arrows and turn waits, the pixel
// position between cells and the hand-over between steps, the movement
// lock, Ctrl and the camera, walking offline, turns, clocks and the attack.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "client/world/walking.h"
#include "client/world/world_map.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

// Pixel coordinate of a cell's middle: cell * kTileSize + kTileSize / 2. With a tile size of 48,
// cell 10 gives 504.
int centre(int cell) { return cell * kTileSize + kTileSize / 2; }

// A session that counts as connected but has no key table: every request is
// refused, so the step runs exactly as in the game without a server.
class MovementTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    if (HasFatalFailure()) return;
    // Held keys come from the keys set and the tick clock from the ticks field, in place of the
    // real keyboard and timer, so every frame is deterministic.
    app->movement->keyHeld = [this](SDL_Scancode key) { return keys.count(key) != 0; };
    app->movement->movementTicks = [this] { return ticks; };
    // An empty 60 by 40 map, and a camera world of the same size in pixels at 48 per cell.
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(60, 40));
    app->camera->setWorldSize(60 * 48, 40 * 48);
    // Map 7 is set in the map data, in the movement's seen id and in the session alike, so the
    // first frame finds no map change and applies no map-change hold.
    app->mapData->currentMapId = 7;
    app->movement->walkMapIdSeen = 7;
    net::GameSession& s = *app->session;
    s.connected = true;
    s.mapId = 7;
    // Walk speed 80 is the speed that d80 below is computed for.
    s.ownAppearance.walkSpeed = 80;
    serverPosition(10, 10);
    // A zero-length frame takes in the server position, so each test starts standing at cell (10,
    // 10) facing down.
    frame(0.0);
  }

  // Besides x and y, bumps positionCounter. The movement step treats a changed counter as a new
  // position, so the bump is what makes a repeat of the same cell take effect again.
  void serverPosition(int x, int y) {
    app->session->positionKnown = true;
    app->session->playerX = x;
    app->session->playerY = y;
    ++app->session->positionCounter;
  }

  // One frame of the movement step; arrows pressed within it go in `pressed`.
  void frame(double dt, std::uint8_t pressed = 0) {
    // Set before each update, so a press and release that both fall inside one frame still reach
    // the step even when keys holds nothing.
    app->movement->arrowsPressedThisFrame = pressed;
    app->updatePlayerMovement(dt);
  }

  std::set<SDL_Scancode> keys;
  // The tick clock returned to the movement step. The lock test advances it by hand.
  std::uint32_t ticks = 1000;
  // Seconds that one cell step lasts at walk speed 80.
  const double d80 = Application::stepSeconds(80);
};

TEST_F(MovementTest, TheServerPositionPlacesThePlayerAndCancelsAStep) {
  EXPECT_TRUE(app->movement->playerTileKnown);
  EXPECT_EQ(app->movement->playerTileX, 10);
  EXPECT_EQ(app->movement->playerPixelX, centre(10));
  EXPECT_EQ(app->movement->playerPixelY, centre(10));

  // The first frame starts the step down without a turn, because the player already faces down.
  // The second frame moves it partway.
  keys = {SDL_SCANCODE_DOWN};
  frame(0.1);
  frame(0.1);
  ASSERT_TRUE(app->movement->playerMoving);
  // A pending path, which the new server position must clear.
  app->movement->walkPath = {2, 2};
  keys.clear();
  // A jump to (30, 20) in the middle of a step. The tile, the pixel and both step ends snap to the
  // new cell's centre, so nothing slides over from the old place.
  serverPosition(30, 20);
  frame(0.1);
  EXPECT_EQ(app->movement->playerTileX, 30);
  EXPECT_EQ(app->movement->playerTileY, 20);
  EXPECT_EQ(app->movement->playerPixelY, centre(20));
  EXPECT_EQ(app->movement->stepFromY, centre(20));
  EXPECT_EQ(app->movement->stepToY, centre(20));
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_FALSE(app->movement->playerMoving);
  // The key walks on from the new cell.
  keys = {SDL_SCANCODE_DOWN};
  frame(0.1);
  EXPECT_TRUE(app->movement->playerMoving);
  EXPECT_EQ(app->movement->playerTileY, 21);
}

TEST_F(MovementTest, AHeldArrowWalksAtTheWalkSpeedFromCellToCell) {
  keys = {SDL_SCANCODE_DOWN};  // the player faces down already
  // The step starts at once: the target tile is already 11, but the pixel stays at cell 10's
  // centre until the next frame.
  frame(0.1);
  ASSERT_TRUE(app->movement->playerMoving);
  EXPECT_EQ(app->movement->playerTileY, 11);
  EXPECT_EQ(app->movement->playerPixelY, centre(10));
  frame(0.1);
  // Each 0.1 s frame moves 48 * 0.1 / d80 pixels, rounded to the nearest pixel.
  EXPECT_EQ(app->movement->playerPixelY, centre(10) + std::lround(48 * 0.1 / d80));
  frame(0.1);
  EXPECT_EQ(app->movement->playerPixelY, centre(10) + std::lround(48 * 0.2 / d80));
  frame(0.1);
  EXPECT_EQ(app->movement->playerPixelY, centre(10) + std::lround(48 * 0.3 / d80));
  EXPECT_EQ(app->movement->playerPixelX, centre(10));
  // The step ends inside this frame and the next one takes the rest of it.
  frame(0.1);
  EXPECT_EQ(app->movement->playerTileY, 12);
  EXPECT_EQ(app->movement->stepFromY, centre(11));
  // Four frames of motion add up to 0.4 s, which is more than d80. The step to 11 completes, the
  // step to 12 starts, and the remainder 0.4 - d80 is already applied to it.
  EXPECT_EQ(app->movement->playerPixelY, centre(11) + std::lround(48 * (0.4 - d80) / d80));
  EXPECT_EQ(app->movement->facing, 2);

  // Released: the running step finishes and no other follows.
  keys.clear();
  // Five frames are enough to finish the step to 12. The player ends on the cell's centre, and the
  // walk animation clock is back at zero.
  for (int i = 0; i < 5; ++i) frame(0.1);
  EXPECT_FALSE(app->movement->playerMoving);
  EXPECT_EQ(app->movement->playerTileY, 12);
  EXPECT_EQ(app->movement->playerPixelY, centre(12));
  EXPECT_DOUBLE_EQ(app->movement->walkAnimClock, 0.0);
}

TEST_F(MovementTest, OneLongFrameWalksSeveralCellsAtMostAStepPerDuration) {
  keys = {SDL_SCANCODE_DOWN};
  frame(0.0);
  ASSERT_TRUE(app->movement->playerMoving);
  // A frame of 2 s advances by one step duration at most.
  frame(2.0);
  // Tile 12 shows that the step to 11 finished and the next one began. The pixel at cell 11's
  // centre shows that the rest of the 2 s frame beyond one step duration was dropped, not carried
  // over.
  EXPECT_EQ(app->movement->playerTileY, 12);
  EXPECT_EQ(app->movement->playerPixelY, centre(11));
}

TEST_F(MovementTest, ANewDirectionTurnsFirstAndStepsAfterTheTurnWait) {
  // Right is not the current facing (down), so the first frame only turns the player, to facing 1.
  keys = {SDL_SCANCODE_RIGHT};
  frame(0.05);
  EXPECT_EQ(app->movement->facing, 1);
  EXPECT_FALSE(app->movement->playerMoving);
  // The wait counts from the turning frame. After two more 0.05 s frames 0.10 s have passed, and
  // after the third 0.15 s, which is past the 0.13 s wait.
  frame(0.05);
  frame(0.05);
  EXPECT_FALSE(app->movement->playerMoving);  // 0.13 s not yet over
  frame(0.05);
  EXPECT_TRUE(app->movement->playerMoving);
  EXPECT_EQ(app->movement->playerTileX, 11);
}

TEST_F(MovementTest, ATapBetweenTwoFramesStillSteps) {
  frame(0.05, 2);  // Down pressed and released within the frame
  EXPECT_TRUE(app->movement->playerMoving);
  EXPECT_EQ(app->movement->playerTileY, 11);
}

TEST_F(MovementTest, ReleasingTheNewerArrowStopsUntilAnArrowIsPressedAgain) {
  // Facing up already, so Up steps at once without a turn.
  app->movement->facing = 0;
  keys = {SDL_SCANCODE_UP};
  frame(0.0);
  EXPECT_EQ(app->movement->playerTileY, 9);
  keys = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT};
  // A frame of exactly d80 ends the step up. Right was pressed after Up, so the newer arrow wins
  // and the player turns right without stepping.
  frame(d80);  // the step up ends; right is newer: a turn
  EXPECT_EQ(app->movement->facing, 1);
  EXPECT_EQ(app->movement->heldDirection, 3);
  // Releasing the newer arrow while Up stays held does not fall back to Up: the player stays on
  // row 9 and heldDirection becomes -1.
  keys = {SDL_SCANCODE_UP};
  for (int i = 0; i < 10; ++i) frame(0.1);
  EXPECT_FALSE(app->movement->playerMoving);
  EXPECT_EQ(app->movement->playerTileY, 9);
  EXPECT_EQ(app->movement->heldDirection, -1);
  // Only after every arrow is released does a fresh Up press take effect, turning the player back
  // up.
  keys.clear();
  frame(0.1);
  keys = {SDL_SCANCODE_UP};
  frame(0.1);
  EXPECT_EQ(app->movement->facing, 0);  // turns back up
  EXPECT_EQ(app->movement->heldDirection, 0);
}

TEST_F(MovementTest, TheMovementLockFreezesWalkingForItsTimeAndWhileItsFlagIsSet) {
  keys = {SDL_SCANCODE_DOWN};
  // A bump of the lock counter starts a timed lock. Its first frame also clears the walk path.
  app->session->movementLockCounter += 1;
  app->movement->walkPath = {2};
  frame(0.1);
  EXPECT_FALSE(app->movement->playerMoving);
  EXPECT_TRUE(app->movement->walkPath.empty());
  // 449 ticks after the lock it still holds. One more tick, 450 in all, lets the step start.
  ticks += 449;
  frame(0.1);
  EXPECT_FALSE(app->movement->playerMoving);
  ticks += 1;
  frame(0.1);
  EXPECT_TRUE(app->movement->playerMoving);

  for (int i = 0; i < 5; ++i) frame(0.1);
  const int row = app->movement->playerTileY;
  // movementLocked stops walking for as long as it is true. Walking resumes on the first frame
  // after it is cleared.
  app->session->movementLocked = true;
  for (int i = 0; i < 10; ++i) frame(0.1);
  EXPECT_EQ(app->movement->playerTileY, row);
  EXPECT_FALSE(app->movement->playerMoving);
  app->session->movementLocked = false;
  frame(0.1);
  EXPECT_TRUE(app->movement->playerMoving);
}

TEST_F(MovementTest, CtrlHoldsTheStepAndTheArrowsPanTheCamera) {
  keys = {SDL_SCANCODE_DOWN};
  frame(0.0);
  frame(0.1);
  const double y = app->movement->playerPixelY;
  const int cameraX = app->camera->x();
  // Ctrl alone pauses the running step, so the pixel stays where it is. With no arrow held, the
  // camera stays attached.
  keys = {SDL_SCANCODE_LCTRL};
  frame(0.1);
  frame(0.1);
  EXPECT_EQ(app->movement->playerPixelY, y);  // the step waits
  EXPECT_FALSE(app->movement->cameraDetached);

  // Ctrl with Right pans the camera by 40 pixels in one 0.1 s frame and detaches it from the
  // player.
  keys = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RCTRL};
  frame(0.1);
  EXPECT_TRUE(app->movement->cameraDetached);
  EXPECT_EQ(app->camera->x(), cameraX + 40);
  EXPECT_EQ(app->movement->facing, 2);  // Ctrl+arrows do not turn the player

  // Escape brings the camera back to the player.
  keys.clear();
  // Escape, fed through handleGameKey, is consumed and puts the camera back at its x from before
  // the pan.
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  EXPECT_TRUE(app->handleGameKey(escape));
  EXPECT_FALSE(app->movement->cameraDetached);
  EXPECT_EQ(app->camera->x(), cameraX);
}

TEST_F(MovementTest, TheCameraFollowsThePlayer) {
  serverPosition(40, 30);
  frame(0.0);
  const int x0 = app->camera->x();
  // The camera centres on the player: its x is the player's pixel x minus half the view width.
  EXPECT_EQ(x0, centre(40) - app->camera->viewWidth() / 2);
  app->movement->facing = 1;
  keys = {SDL_SCANCODE_RIGHT};
  for (int i = 0; i < 10; ++i) frame(0.1);
  // While walking, the camera tracks the in-between pixel position, not just the tile.
  EXPECT_EQ(app->camera->x(), static_cast<int>(app->movement->playerPixelX) - app->camera->viewWidth() / 2);
  // Ten frames to the right move the camera by more than 96 pixels.
  EXPECT_GT(app->camera->x(), x0 + 96);
}

TEST_F(MovementTest, TheChatLineKeepsTheArrowsFromWalkingButALetterPromptDoesNot) {
  // The chat line open, or a text prompt: no walking; a letter prompt
  // leaves the arrows alone.
  app->chat->textEntryActive = true;
  keys = {SDL_SCANCODE_DOWN};
  frame(0.1);
  EXPECT_FALSE(app->movement->playerMoving);
  // With prompt kind 1 the arrows are released for one frame and then held again, and this time
  // they walk.
  app->chat->textEntryPromptKind = 1;
  keys.clear();
  frame(0.1);
  keys = {SDL_SCANCODE_DOWN};
  frame(0.1);
  EXPECT_TRUE(app->movement->playerMoving);
}

TEST_F(MovementTest, EveryWindowThatHoldsTheArrowsKeepsThemFromWalkingAndPanning) {
  struct Case {
    const char* what;
    // Returns a reference to the window's open flag, so one lambda both opens and closes it.
    bool& (*open)(Application&);
  };
  const Case cases[] = {
      {"notice box", [](Application& a) -> bool& { return a.confirmations->noticeBoxOpen; }},
      {"logout confirmation", [](Application& a) -> bool& { return a.confirmations->logoutConfirmOpen; }},
      {"mail", [](Application& a) -> bool& { return a.mail->open; }},
      {"boards", [](Application& a) -> bool& { return a.boards->open; }},
      {"user list", [](Application& a) -> bool& { return a.userListWindow->open; }},
      {"ranking", [](Application& a) -> bool& { return a.rankingWindow->open; }},
      {"macro window", [](Application& a) -> bool& { return a.macros->window.open; }},
      {"throw confirmation", [](Application& a) -> bool& { return a.throwConfirm->open; }},
      {"NPC dialog", [](Application& a) -> bool& { return a.npcDialog->open; }},
      {"merchant", [](Application& a) -> bool& { return a.shop->open; }},
      {"paper popup", [](Application& a) -> bool& { return a.paperPopup->open; }},
      {"exchange", [](Application& a) -> bool& { return a.trade->exchange.open; }},
      {"item creation", [](Application& a) -> bool& { return a.trade->creation.open; }},
      {"world map", [](Application& a) -> bool& { return a.worldMap->open; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open(*app) = true;
    // Each window on this list must make movementLockout report true.
    EXPECT_TRUE(app->movementLockout());
    keys = {SDL_SCANCODE_DOWN};
    frame(0.1);
    EXPECT_FALSE(app->movement->playerMoving);
    // Without a window, Ctrl+Right would pan and detach the camera, as
    // CtrlHoldsTheStepAndTheArrowsPanTheCamera shows.
    keys = {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LCTRL};
    frame(0.1);
    EXPECT_FALSE(app->movement->cameraDetached);
    // Whatever happened, the next case starts standing with the camera on
    // the player.
    c.open(*app) = false;
    keys.clear();
    serverPosition(10, 10);
    frame(0.0);
    app->movement->cameraDetached = false;
  }
  // With all of them closed the same keys walk.
  EXPECT_FALSE(app->movementLockout());
  keys = {SDL_SCANCODE_DOWN};
  frame(0.1);
  EXPECT_TRUE(app->movement->playerMoving);
}

TEST_F(MovementTest, ReversedControlsWalkTheOtherWay) {
  // With reversed controls, Down turns the player up (facing 0). After the turn wait, it steps to
  // row 9.
  app->session->reversedControls = 1;
  keys = {SDL_SCANCODE_DOWN};
  frame(0.05);
  EXPECT_EQ(app->movement->facing, 0);
  for (int i = 0; i < 3; ++i) frame(0.05);
  EXPECT_EQ(app->movement->playerTileY, 9);
}

TEST_F(MovementTest, AMapChangeHoldsWalkingForAMoment) {
  keys = {SDL_SCANCODE_DOWN};
  frame(0.1);
  ASSERT_TRUE(app->movement->playerMoving);
  // The map id changes in both the map data and the session, together with a new position. The
  // player lands on the new cell and stops, and the map-change hold begins.
  app->mapData->currentMapId = 8;
  app->session->mapId = 8;
  serverPosition(5, 5);
  frame(0.1);
  EXPECT_EQ(app->movement->playerTileY, 5);
  EXPECT_FALSE(app->movement->playerMoving);
  frame(0.1);
  EXPECT_FALSE(app->movement->playerMoving);
  for (int i = 0; i < 3; ++i) frame(0.1);
  EXPECT_TRUE(app->movement->playerMoving);  // once 0.3 s have passed
}

TEST_F(MovementTest, OfflineTheKeysWalkAFixedPaceOnWalkableCells) {
  app->session->connected = false;
  // Cell (10, 9), above the start, is made unwalkable.
  app->mapData->mapFile->setCell(10, 9, 1, 1, 0);  // water above
  keys = {SDL_SCANCODE_RIGHT};
  // Offline, Right starts a step at once.
  frame(0.0);
  ASSERT_TRUE(app->movement->playerMoving);
  // Offline the pace is fixed at half a cell (24 pixels) per 0.1 s, so one cell takes 0.2 s.
  frame(0.1);
  EXPECT_EQ(app->movement->playerPixelX, centre(10) + 24);
  frame(0.1);
  EXPECT_EQ(app->movement->playerPixelX, centre(11));
  EXPECT_FALSE(app->movement->playerMoving);

  keys = {SDL_SCANCODE_UP};
  // The pixel x is put back on column 10 by hand, under the blocked cell.
  app->movement->playerPixelX = centre(10);
  // Four frames of Up leave the pixel y unchanged, because the cell above is blocked.
  for (int i = 0; i < 4; ++i) frame(0.1);
  EXPECT_EQ(app->movement->playerPixelY, centre(10));
  // ignoreBlocking lets the same key walk into the blocked cell, reaching cell 9's centre.
  app->session->ignoreBlocking = true;
  for (int i = 0; i < 3; ++i) frame(0.1);
  EXPECT_EQ(app->movement->playerPixelY, centre(9));
}

TEST_F(MovementTest, TurnsNotEchoedInTimeAreForgottenAndServerTurnsShow) {
  // Two turns wait for their echo with a 2 s timeout. They remain after 1.5 s, and at 2.0 s both
  // are dropped and the timeout is back at zero.
  app->session->pendingTurnCount = 2;
  app->session->pendingTurnTimeout = 2.0;
  frame(1.5);
  EXPECT_EQ(app->session->pendingTurnCount, 2);
  frame(0.5);
  EXPECT_EQ(app->session->pendingTurnCount, 0);
  EXPECT_DOUBLE_EQ(app->session->pendingTurnTimeout, 0.0);

  // A direction set by the server becomes the facing on the next frame, and its flag is consumed.
  app->session->pendingDirection = 3;
  app->session->pendingDirectionSet = true;
  frame(0.0);
  EXPECT_EQ(app->movement->facing, 3);
  EXPECT_FALSE(app->session->pendingDirectionSet);
}

TEST_F(MovementTest, TheOwnIdleClockStartsFromTheId) {
  app->session->ownIdKnown = true;
  app->session->ownEntityId = 1000;
  frame(0.25);
  // For id 1000 the idle clock starts at 1.11 and then advances by dt, here 0.25.
  EXPECT_NEAR(app->movement->ownAnimClock, 1.11 + 0.25, 1e-9);
}

TEST_F(MovementTest, HoldingSpaceAttacksEveryHalfSecondAndEchoesPlayNothing) {
  keys = {SDL_SCANCODE_SPACE};
  const double dt = 0.01;
  std::vector<double> sent;
  // 111 frames of 0.01 s span 0 to 1.10 s. A frame that ends with lastSentActionAge at exactly 0
  // is one that sent an attack.
  for (int i = 0; i <= 110; ++i) {
    frame(dt);
    if (app->movement->lastSentActionAge == 0.0) sent.push_back(i * dt);
  }
  // Three sends, at about 0, 0.5 and 1.0 s, show that a held Space repeats the attack every 0.5 s.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_NEAR(sent[0], 0.0, 0.025);
  EXPECT_NEAR(sent[1], 0.5, 0.025);
  EXPECT_NEAR(sent[2], 1.0, 0.025);
  EXPECT_EQ(app->movement->attackAction, 1);

  // The server echoes the attack: nothing new is animated.
  const double left = app->movement->attackDuration;
  // The echo of the player's own attack (action 1, counter bumped) must not restart the running
  // animation, and lastSentAction drops back to 0.
  app->session->ownAction = 1;
  app->session->ownActionSeconds = 0.9;
  ++app->session->ownActionCounter;
  keys.clear();
  frame(0.0);
  EXPECT_DOUBLE_EQ(app->movement->attackDuration, left);
  EXPECT_EQ(app->movement->lastSentAction, 0);

  // An attack the server reports without a duration animates 0.42 s.
  ++app->session->ownActionCounter;
  // A later report with ownActionSeconds 0 plays the attack for the 0.42 s default.
  app->session->ownActionSeconds = 0.0;
  frame(0.0);
  EXPECT_DOUBLE_EQ(app->movement->attackDuration, 0.42);
  EXPECT_EQ(app->movement->attackAction, 1);
}

TEST_F(MovementTest, TheAttackKeyIsTakenOnlyInAConnectedGame) {
  SDL_Event space{};
  space.type = SDL_KEYDOWN;
  space.key.keysym.scancode = SDL_SCANCODE_SPACE;
  // A fresh Space press is consumed and sets attackHeld. The next frame uses it up and starts
  // attack action 1.
  EXPECT_TRUE(app->handleGameKey(space));
  EXPECT_TRUE(app->movement->attackHeld);
  frame(0.01);
  EXPECT_FALSE(app->movement->attackHeld);  // used up by the attack
  EXPECT_EQ(app->movement->attackAction, 1);

  // Key repeats are not taken, and neither is Space with Ctrl held.
  space.key.repeat = 1;
  EXPECT_FALSE(app->handleGameKey(space));
  space.key.repeat = 0;
  space.key.keysym.mod = KMOD_LCTRL;
  EXPECT_FALSE(app->handleGameKey(space));
  // A wanted attack is dropped while the player cannot act.
  space.key.keysym.mod = 0;
  EXPECT_TRUE(app->handleGameKey(space));
  // A notice box blocks acting, so on the next frame the wanted attack is dropped, not kept for
  // later.
  app->confirmations->noticeBoxOpen = true;
  frame(0.01);
  EXPECT_FALSE(app->movement->attackHeld);
}

TEST_F(MovementTest, ASessionResetForgetsThePositionAndThePath) {
  app->movement->walkPath = {1, 1};
  app->movement->facing = 3;
  // Clears the known tile, the memory of the last position counter and the path, but keeps the
  // facing.
  app->forgetPlayerPosition();
  EXPECT_FALSE(app->movement->playerTileKnown);
  EXPECT_FALSE(app->movement->positionCounterKnown);
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_EQ(app->movement->facing, 3);
  // The next position is taken even when the counter has not moved.
  frame(0.0);
  EXPECT_TRUE(app->movement->playerTileKnown);
}

}  // namespace
}  // namespace tavrin::core
