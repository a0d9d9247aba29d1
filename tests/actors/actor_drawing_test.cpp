// World actors in a started client, read back from the canvas: without
// monster art every monster, NPC and ground item is a coloured square on its
// foot point (a ground item is its item icon once there is item art), and players wait for the part library; actors sort in depth
// with the map's objects; names, health bars and speech bubbles sit over
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "client/actors/actors_state.h"
#include "client/actors/paperdoll_state.h"
#include "client/hud/chat_state.h"
#include "client/net/game_session.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "tests/actors/player_art_fixture.h"
#include "tests/support/legacy/item_art_writer.h"
#include "tests/support/legacy/item_table_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

namespace player_art = test::player_art;

constexpr std::uint32_t kMonsterRgb = 0x3C3CC8;  // (200, 60, 60)
constexpr std::uint32_t kNpcRgb = 0xC8B446;      // (70, 180, 200)
constexpr std::uint32_t kOtherRgb = 0x3CB4D2;    // (210, 180, 60)
constexpr std::uint32_t kOutlineRgb = 0x141414;

std::uint32_t rgbOf(int r, int g, int b) { return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16); }

// Object tiles of the scene fixture: colour index 100 + tile of rampPalette(2).
std::uint32_t objectTileRgb(int tile) {
  const int k = 100 + tile;
  return rgbOf(k, 255 - k, k ^ 2);
}

class ActorDrawTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    app->screenState = kScreenInGame;
    // Ground tile 0 has no pixels: the view stays black under the actors.
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(40, 30));
    app->camera->setWorldSize(40 * 48, 30 * 48);
    app->camera->setPosition(0, 0);
    app->session->connected = true;
    app->movement->playerPixelX = 39 * 48 + 24;  // the local player's marker out of the way
    app->movement->playerPixelY = 29 * 48 + 24;
    app->minimap->minimapOpen = false;  // the panel covers the top-left of the view
  }

  net::SessionEntity& addEntity(std::uint32_t id, int kind, int tileX, int tileY, int sprite = -1) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.shown = true;
    e.tileX = tileX;
    e.tileY = tileY;
    e.sprite = sprite;
    e.walkSpeed = 80;
    e.idlePhase = 0.01;  // players idle in their first frame
    return e;
  }

  // The player drawing tests' part data in the installation.
  static void installPlayerArt() {
    std::filesystem::create_directories("assets/data");
    test::writeCharacterData("assets/data", player_art::playerArtData());
  }

  void drawFrame() {
    app->updateEntityMotion(0.0);  // places what came into view
    app->buildMapScene();
    clearCanvas();
    app->renderGame();
  }

  // Canvas pixel of the view point (vx, vy).
  // View point of a tile's centre (camera at 0, 0).
  static int centre(int tile) { return tile * 48 + 24; }
};

TEST_F(ActorDrawTest, WithoutArtEveryKindIsASquareOnItsFootPoint) {
  addEntity(0x40000001u, 1, 3, 3, 12);  // monster: the monster archive is missing
  addEntity(0xC0000001u, 2, 6, 3, 40);  // NPC
  addEntity(0xC0000002u, 2, 9, 3, -1);  // NPC without a sprite number
  addEntity(0x50000001u, 3, 12, 3, 7);  // ground item: no item icons
  addEntity(21u, 0, 15, 3);             // player: no part library, not drawn
  net::SessionEntity& hidden = addEntity(22u, 0, 18, 3);
  hidden.state = 2;
  drawFrame();

  EXPECT_TRUE(app->actors->mobRendererFailed);
  EXPECT_EQ(app->actors->mobRenderer, nullptr);
  const int y = centre(3);
  // 22 x 22 squares standing on the foot point: filled, outlined.
  EXPECT_EQ(viewRgb(centre(3), y - 11), kMonsterRgb);
  EXPECT_EQ(viewRgb(centre(3) - 11, y - 11), kOutlineRgb);
  EXPECT_EQ(viewRgb(centre(3) + 10, y - 22), kOutlineRgb);
  EXPECT_EQ(viewRgb(centre(3), y + 1), 0u);
  EXPECT_EQ(viewRgb(centre(3) - 12, y - 11), 0u);
  EXPECT_EQ(viewRgb(centre(6), y - 11), kNpcRgb);
  EXPECT_EQ(viewRgb(centre(9), y - 11), kNpcRgb);
  EXPECT_EQ(viewRgb(centre(15), y - 11), 0u);  // the player
  EXPECT_EQ(viewRgb(centre(18), y - 11), 0u);  // hidden
  // The ground item: 14 x 14 centred on its point.
  EXPECT_EQ(viewRgb(centre(12), y), kOtherRgb);
  EXPECT_EQ(viewRgb(centre(12) - 7, y + 6), kOutlineRgb);
  EXPECT_EQ(viewRgb(centre(12), y - 8), 0u);

  // Pick rectangles on the canvas, label anchors in the view.
  ASSERT_EQ(app->actors->actorPickRects.size(), 3u);
  ASSERT_EQ(app->actors->groundItemPickRects.size(), 1u);
  EXPECT_TRUE(app->actors->fallbackPickRects.empty());
  const PickRect item = app->actors->groundItemPickRects[0];
  EXPECT_EQ(item.entityId, 0x50000001u);
  EXPECT_EQ(item.x, centre(12) - 7 + kGameView.x);
  EXPECT_EQ(item.y, y - 7 + kGameView.y);
  EXPECT_EQ(item.w, 14);
  bool monsterFound = false;
  for (const PickRect& r : app->actors->actorPickRects) {
    EXPECT_NE(r.entityId, 21u);
    EXPECT_NE(r.entityId, 22u);
    if (r.entityId != 0x40000001u) continue;
    monsterFound = true;
    EXPECT_EQ(r.x, centre(3) - 11 + kGameView.x);
    EXPECT_EQ(r.y, y - 22 + kGameView.y);
    EXPECT_EQ(r.w, 22);
    EXPECT_EQ(r.h, 22);
  }
  EXPECT_TRUE(monsterFound);
  ASSERT_EQ(app->actors->labelAnchors.size(), 3u);
  for (const LabelAnchor& a : app->actors->labelAnchors) {
    EXPECT_EQ(a.y, y - 22);
    EXPECT_TRUE(a.settled);
  }
}

TEST_F(ActorDrawTest, AGroundItemIsItsItemIconCentredOnItsPoint) {
  // Icon 1: 10 x 6 of palette index 50, in palette 0 (colour k is
  // (k, 255 - k, k)); icon 0 is an empty frame, so item 0 stays a square.
  test::ItemArtSpec art;
  art.icons = std::vector<test::EpfFrameSpec>{
      test::EpfFrameSpec{},
      test::epfFrame(0, 0, 10, 6, std::vector<std::uint8_t>(60, 50))};
  art.palettes = std::vector<test::PaletteSpec>{test::rampPalette(0)};
  art.table = test::makeItemTable({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
  std::filesystem::create_directories("assets/data");
  test::writeItemArt("assets/data", art);
  addEntity(0x50000001u, 3, 4, 3, 1);
  addEntity(0x50000002u, 3, 8, 3, 0);
  drawFrame();

  const int x = centre(4);
  const int y = centre(3);
  EXPECT_EQ(viewRgb(x - 5, y - 3), rgbOf(50, 205, 50));
  EXPECT_EQ(viewRgb(x + 4, y + 2), rgbOf(50, 205, 50));
  EXPECT_EQ(viewRgb(x - 6, y), 0u);
  EXPECT_EQ(viewRgb(x + 5, y), 0u);
  EXPECT_EQ(viewRgb(x, y + 3), 0u);
  EXPECT_EQ(viewRgb(centre(8), y), kOtherRgb);  // no picture: the square

  ASSERT_EQ(app->actors->groundItemPickRects.size(), 2u);
  const PickRect item = app->actors->groundItemPickRects[0].entityId == 0x50000001u ? app->actors->groundItemPickRects[0]
                                                                            : app->actors->groundItemPickRects[1];
  EXPECT_EQ(item.entityId, 0x50000001u);
  EXPECT_EQ(item.x, x - 5 + kGameView.x);
  EXPECT_EQ(item.y, y - 3 + kGameView.y);
  EXPECT_EQ(item.w, 10);
  EXPECT_EQ(item.h, 6);
  EXPECT_TRUE(app->actors->labelAnchors.empty());  // ground items carry no label
}

TEST_F(ActorDrawTest, PlayersWaitForThePartLibraryThatTheOwnCharacterMakes) {
  // The part data alone does not draw a player: its drawing never makes the
  // part library. The own character, drawn after it (its feet are lower),
  // makes it, and from the next frame on the player is a paperdoll.
  addEntity(21u, 0, 5, 5);
  installPlayerArt();
  app->updateEntityMotion(0.0);
  app->buildMapScene();
  app->movement->playerPixelX = centre(9);
  app->movement->playerPixelY = centre(9);
  clearCanvas();
  app->renderGame();
  EXPECT_NE(app->paperdolls->characterParts, nullptr);
  EXPECT_EQ(viewRgb(centre(5), centre(5) - 5), 0u);
  EXPECT_TRUE(app->actors->actorPickRects.empty());
  EXPECT_TRUE(app->actors->labelAnchors.empty());
  clearCanvas();
  app->renderGame();
  EXPECT_EQ(viewRgb(centre(5), centre(5) - 5),
            player_art::indexRgb(player_art::bodyIndex(0, player_art::idleFrame(2, 0))));
  ASSERT_EQ(app->actors->actorPickRects.size(), 1u);
  const PickRect r = app->actors->actorPickRects[0];
  EXPECT_EQ(r.entityId, 21u);
  EXPECT_EQ(r.x, centre(5) - 6 + kGameView.x);
  EXPECT_EQ(r.y, centre(5) - 26 + kGameView.y);
  EXPECT_EQ(r.w, player_art::kBodyWidth);
  EXPECT_EQ(r.h, player_art::kBodyHeight);
  ASSERT_EQ(app->actors->labelAnchors.size(), 1u);
  EXPECT_EQ(app->actors->labelAnchors[0].entityId, 21u);
}

TEST_F(ActorDrawTest, ActorsSortWithObjectsByTheirFeet) {
  // A two-tile object on base row 6 (tile 2 there, tile 3 on row 5).
  app->mapData->mapFile->setCell(8, 6, 0, 1, 2);
  net::SessionEntity& behind = addEntity(0x40000001u, 1, 8, 5, 3);
  net::SessionEntity& below = addEntity(0x40000002u, 1, 9, 7, 3);
  drawFrame();
  // The monster on row 5 stands behind the object: the object covers it.
  EXPECT_EQ(viewRgb(centre(8), centre(5) - 11), objectTileRgb(3));
  // A monster gliding up from row 7 has its feet below the object's row:
  // drawn after it, over its lower edge.
  below.tileX = 8;
  below.tileY = 6;
  below.drawX = centre(8);
  below.drawY = 7 * 48 + 10;
  below.moving = true;
  clearCanvas();
  app->renderGame();
  EXPECT_EQ(viewRgb(centre(8), 7 * 48 - 5), kMonsterRgb);
  EXPECT_EQ(viewRgb(centre(8), centre(5) - 11), objectTileRgb(3));
  (void)behind;
}

TEST_F(ActorDrawTest, OnlyPlacedShownEntitiesNearTheViewOfAConnectedSessionAreDrawn) {
  addEntity(0x40000001u, 1, 3, 3);
  net::SessionEntity& far = addEntity(0x40000002u, 1, 36, 3);  // x 1752: beyond 1376
  net::SessionEntity& unplaced = addEntity(0x40000003u, 1, 6, 3);
  app->updateEntityMotion(0.0);
  unplaced.motionPlaced = false;
  far.drawX = 1048 + 96 + 233;  // view x 1377
  app->buildMapScene();
  clearCanvas();
  app->renderGame();
  EXPECT_EQ(app->actors->actorPickRects.size(), 1u);
  EXPECT_EQ(viewRgb(centre(6), centre(3) - 11), 0u);

  far.drawX = 1376;
  app->session->connected = false;
  clearCanvas();
  app->renderGame();
  EXPECT_TRUE(app->actors->actorPickRects.empty());
  EXPECT_EQ(viewRgb(centre(3), centre(3) - 11), 0u);
  app->session->connected = true;
  app->renderGame();
  EXPECT_EQ(app->actors->actorPickRects.size(), 2u);
}

TEST_F(ActorDrawTest, NamesFollowTheOptionsAndTheClassOfEachActor) {
  net::SessionEntity& monster = addEntity(0x40000001u, 1, 3, 3);
  monster.name = "Squirrel";
  net::SessionEntity& nameless = addEntity(0x40000002u, 1, 6, 3);
  net::SessionEntity& npc = addEntity(0xC0000001u, 2, 9, 3);
  npc.name = "Elder";
  net::SessionEntity& player = addEntity(17u, 0, 12, 3);
  player.name = "Runa";
  player.nameColour = 2;
  net::SessionEntity& odd = addEntity(2100000000u, 0, 15, 3);
  odd.name = "Nobody";
  (void)nameless;
  installPlayerArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  drawFrame();
  EXPECT_EQ(app->actors->labelCache.size(), 3u);
  EXPECT_EQ(app->actors->labelCache.count(0x40000002u), 0u);
  EXPECT_EQ(app->actors->labelCache.count(2100000000u), 0u);
  ASSERT_EQ(app->actors->labelCache.count(17u), 1u);
  EXPECT_EQ(app->actors->labelCache.at(17u).colour, rgba(58, 96, 214));
  EXPECT_EQ(app->actors->labelCache.at(0xC0000001u).colour, rgba(86, 214, 96));
  // The label stands over the paperdoll: its steady height is the sprite
  // top, 30 pixels over the feet 4 below the tile centre.
  EXPECT_EQ(app->actors->labelCache.at(17u).steady.offset, -26);
  // Something is drawn in the label row above the player's sprite.
  bool inked = false;
  for (int x = centre(12) - 20; x <= centre(12) + 20 && !inked; ++x) {
    for (int y = centre(3) - 46; y < centre(3) - 26 && !inked; ++y) inked = viewRgb(x, y) != 0u;
  }
  EXPECT_TRUE(inked);

  app->options[kOptionNpcNames] = false;
  app->options[kOptionMobNames] = false;
  app->actors->labelCache.clear();
  drawFrame();
  EXPECT_EQ(app->actors->labelCache.size(), 1u);
  EXPECT_EQ(app->actors->labelCache.count(17u), 1u);
}

TEST_F(ActorDrawTest, LabelCacheShrinksBackToTheActorsShown) {
  addEntity(17u, 0, 12, 3).name = "Runa";
  installPlayerArt();
  ASSERT_TRUE(app->ensureCharacterParts());
  for (std::uint32_t id = 1000; id < 1070; ++id) app->actors->labelCache[id].text = "old";
  drawFrame();
  EXPECT_EQ(app->actors->labelCache.size(), 1u);  // 1 + 64 < 71: rebuilt
  app->session->entities.clear();
  for (std::uint32_t id = 1000; id < 1070; ++id) app->actors->labelCache[id].text = "old";
  drawFrame();
  EXPECT_TRUE(app->actors->labelCache.empty());  // nothing drawn and more than 64 kept
}

TEST_F(ActorDrawTest, HealthBarsFadeOutAndFollowTheirOption) {
  addEntity(0x40000001u, 1, 5, 5);
  const int x = centre(5);
  const int top = centre(5) - 22;  // the square's top
  HealthBarState& bar = app->actors->healthBars[0x40000001u];
  bar.shownPercent = 100.0;
  bar.ageSeconds = 1.0;
  drawFrame();
  // The fill: 32 px of (68, 196, 84) from x - 16 on rows top - 7 .. top - 3.
  EXPECT_EQ(viewRgb(x, top - 4), rgbOf(68, 196, 84));
  EXPECT_EQ(viewRgb(x - 14, top - 6), rgbOf(132, 228, 138));  // the highlight line

  // 3.3 s old: half faded.
  app->actors->healthBars[0x40000001u].ageSeconds = 3.3;
  drawFrame();
  // Green over black: the frame at 118, the trough at 103, the fill at 128.
  auto over = [](double dst, double src, double alpha) { return dst + (src - dst) * alpha / 255.0; };
  const double green = over(over(over(0, 10, 118), 34, 103), 196, 128);
  EXPECT_NEAR(static_cast<int>((viewRgb(x, top - 4) >> 8) & 0xFF), green, 4);

  // 10 %: a fill of 5 px.
  app->actors->healthBars[0x40000001u].ageSeconds = 0.0;
  app->actors->healthBars[0x40000001u].shownPercent = 10.0;
  drawFrame();
  EXPECT_EQ(viewRgb(x - 12, top - 4), rgbOf(68, 196, 84));
  EXPECT_NE(viewRgb(x - 11, top - 4), rgbOf(68, 196, 84));

  app->options[kOptionMobHealthBar] = false;
  drawFrame();
  EXPECT_EQ(viewRgb(x - 12, top - 4), 0u);
  app->options[kOptionMobHealthBar] = true;
  app->actors->healthBars[0x40000001u].ageSeconds = 3.6;
  drawFrame();
  EXPECT_EQ(viewRgb(x - 12, top - 4), 0u);
}

TEST_F(ActorDrawTest, ASaidLineBecomesABubbleOverItsSpeaker) {
  addEntity(0x40000001u, 0, 5, 6).name = "Bo";
  app->session->chatQueue.push_back(net::ChatMessage{0x40000001u, 0, "Bo: hello"});
  app->session->chatQueue.push_back(net::ChatMessage{0, 3, "The shop is closed."});
  app->session->chatQueue.push_back(net::ChatMessage{0, 1, "A system line"});
  app->updateChat(0.0);
  EXPECT_TRUE(app->session->chatQueue.empty());
  ASSERT_EQ(app->actors->speechBubbles.count(0x40000001u), 1u);
  const SpeechBubble& bubble = app->actors->speechBubbles.at(0x40000001u);
  EXPECT_EQ(bubble.text, "Bo:  hello");
  EXPECT_EQ(bubble.textColour, rgba(240, 240, 240));
  EXPECT_EQ(bubble.fillColour, rgba(18, 18, 22));
  EXPECT_DOUBLE_EQ(bubble.secondsLeft, 3.5 + 0.05 * 9);
  EXPECT_EQ(bubble.serial, 1u);
  ASSERT_EQ(bubble.lineTextures.size(), 1u);
  ASSERT_GT(bubble.lineSkip, 0);
  ASSERT_FALSE(app->chat->messageLog.empty());
  EXPECT_EQ(app->chat->messageLog.back(), "The shop is closed.");

  drawFrame();
  EXPECT_TRUE(bubble.placementDecided);
  EXPECT_EQ(bubble.placedBelow, 0);
  // The box: H = line skip + 4 rows, its top row 78 + H above the feet, a
  // border in the text colour around a dark translucent fill.
  const int h = bubble.lineSkip + 4;
  const int left = centre(5) - (bubble.width + 12) / 2;
  const int boxTop = centre(6) - h - 78;
  EXPECT_EQ(viewRgb(centre(5), boxTop), rgbOf(240, 240, 240));
  EXPECT_EQ(viewRgb(left, boxTop + h / 2), rgbOf(240, 240, 240));
  EXPECT_EQ(viewRgb(centre(5), boxTop - 1), 0u);
  // The fill: (18, 18, 22) at alpha 165 over black.
  const std::uint32_t fill = viewRgb(left + 2, boxTop + 2);
  EXPECT_NEAR(static_cast<int>(fill & 0xFF), 18 * 165 / 255.0, 1.5);
  EXPECT_NEAR(static_cast<int>((fill >> 16) & 0xFF), 22 * 165 / 255.0, 1.5);

  // It ages away.
  app->updateChat(bubble.secondsLeft);
  EXPECT_TRUE(app->actors->speechBubbles.empty());
}

TEST_F(ActorDrawTest, ANeighboursNewerBubbleGoesBelowAndKeepsItsPlace) {
  addEntity(31u, 0, 5, 6);
  addEntity(32u, 0, 6, 6);
  addEntity(33u, 0, 9, 6);  // three tiles away
  app->session->chatQueue.push_back(net::ChatMessage{31u, 0, "first words"});
  app->session->chatQueue.push_back(net::ChatMessage{32u, 0, "second words"});
  app->session->chatQueue.push_back(net::ChatMessage{33u, 0, "third words"});
  app->updateChat(0.0);
  drawFrame();
  EXPECT_EQ(app->actors->speechBubbles.at(31u).placedBelow, 0);
  EXPECT_EQ(app->actors->speechBubbles.at(32u).placedBelow, 1);
  EXPECT_EQ(app->actors->speechBubbles.at(33u).placedBelow, 0);
  // The older bubble goes; the newer one stays below.
  app->actors->speechBubbles.erase(31u);
  drawFrame();
  EXPECT_EQ(app->actors->speechBubbles.at(32u).placedBelow, 1);
  // Bubbles go with the session.
  app->resetSession();
  EXPECT_TRUE(app->actors->speechBubbles.empty());
}

}  // namespace
}  // namespace tavrin::core
