// Targeting and spell casting in a client in the game against the local test
// servers, with this frame's pick rectangles and the keyboard state given by
// each test: Tab and the keys that step, confirm, lock and leave; the held
// arrow's repeat on an injected clock; the click where rectangles overlap;
// the spell prompts and the requests the server receives; targets that
// leave the view; and the rings read back from the canvas.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kClickEntityOpcode = 0x43;
constexpr std::uint8_t kCastOpcode = 0x0F;
constexpr std::uint32_t kOwnId = 0x1092;  // 4242

// The view rectangle of map cell (x, y) with the camera at the map's corner,
// `cellsHigh` cells tall up from its bottom.
SDL_Rect cellView(int x, int y, int cellsHigh = 1) {
  return SDL_Rect{x * kTileSize, (y + 1 - cellsHigh) * kTileSize, kTileSize, cellsHigh * kTileSize};
}

test::Bytes idBytes(std::uint32_t id) {
  return {static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 8),
          static_cast<std::uint8_t>(id)};
}

test::Bytes clickBody(std::uint32_t id) {
  test::Bytes body{0};
  const test::Bytes tail = idBytes(id);
  body.insert(body.end(), tail.begin(), tail.end());
  return body;
}

test::Bytes castAtBody(int slot, std::uint32_t id) {
  test::Bytes body{static_cast<std::uint8_t>(slot)};
  const test::Bytes tail = idBytes(id);
  body.insert(body.end(), tail.begin(), tail.end());
  return body;
}

// A client in the game on a 40 x 30 map with the camera at its corner and
// the own id known. The session is not pumped: only the test's entities,
// pick rectangles and spells exist, and nothing is drawn unless a test
// renders.
class TargetingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    servers.serve(test::emptyMapScript());
    std::filesystem::create_directories(servers.dir / "assets/audio");
    std::ofstream(servers.dir / "assets/audio/sfx_408.wav", std::ios::binary) << test::silentWav(3000);

    ASSERT_NO_THROW(app = servers.enterGame());
    app->session->entities.clear();
    app->session->ownEntityId = kOwnId;
    app->session->ownIdKnown = true;
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(40, 30));
    app->mapData->currentMapId = 7;
    app->camera->setWorldSize(40 * kTileSize, 30 * kTileSize);
    app->camera->setPosition(0, 0);
    app->minimap->minimapOpen = false;
    app->movement->keyHeld = [this](SDL_Scancode key) { return held.count(key) != 0; };
  }

  // The own character drawn on cell (x, y) this frame.
  void placeSelf(int x, int y) {
    app->movement->playerPixelX = x * kTileSize + 24;
    app->movement->playerPixelY = y * kTileSize + 24;
    app->mapScene->selfRect = cellView(x, y);
    app->mapScene->selfRectValid = true;
  }

  // An entity standing on cell (x, y), drawn this frame over `cellsHigh`
  // cells.
  net::SessionEntity& addDrawn(std::uint32_t id, int kind, int x, int y, int cellsHigh = 1) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.tileX = x;
    e.tileY = y;
    e.shown = true;
    e.motionPlaced = true;
    const SDL_Rect r = cellView(x, y, cellsHigh);
    app->actors->actorPickRects.push_back(PickRect{r.x + kGameView.x, r.y + kGameView.y, r.w, r.h, id});
    return e;
  }

  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }
  // A press and its release before the next press.
  void tap(SDL_Scancode key) {
    press(key);
    app->updateTargetArrowRepeat(0.0);
  }
  void click(int viewX, int viewY) {
    app->handleEvent(test::mouseDownEvent(kGameView.x + viewX, kGameView.y + viewY));
  }

  std::vector<test::Bytes> bodies(std::uint8_t opcode, std::size_t count) {
    if (!servers.map->waitForRequests(opcode, count)) return {};
    std::vector<test::Bytes> out;
    for (const test::MapRequest& r : servers.map->requestsWith(opcode)) out.push_back(r.body());
    return out;
  }

  void addSpell(int slot, int castKind, const std::string& name, const std::string& text) {
    net::SpellSlot spell;
    spell.slot = slot;
    spell.castKind = static_cast<std::uint8_t>(castKind);
    spell.name = name;
    spell.text = text;
    app->session->spells.push_back(spell);
  }

  test::LoopbackClient servers;
  std::unique_ptr<Application> app;
  std::set<SDL_Scancode> held;
};

TEST_F(TargetingTest, TabWithOnlyThePlayerTargetsItAndReturnSendsTheDefaultActionWithTheClick) {
  placeSelf(5, 5);
  press(SDL_SCANCODE_TAB);
  EXPECT_TRUE(app->targeting->targetingOn);
  EXPECT_FALSE(app->targeting->targetLocked);
  EXPECT_EQ(app->targeting->targetKind, 0);
  EXPECT_EQ(app->targeting->generalTarget, kOwnId);
  EXPECT_TRUE(app->movementLockout());  // the arrows choose, they do not walk

  Mix_HaltChannel(-1);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(bodies(kClickEntityOpcode, 1), (std::vector<test::Bytes>{clickBody(kOwnId)}));
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_EQ(app->targeting->generalTarget, kOwnId);  // remembered for the next time
}

TEST_F(TargetingTest, ConfirmingPlaysTheClickForPeopleOnly) {
  struct Case {
    int kind;
    bool click;
  };
  const Case cases[] = {{0, true}, {1, false}, {2, true}};
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
    app->actors->actorPickRects.clear();
    const std::uint32_t id = 700 + static_cast<std::uint32_t>(c.kind);
    addDrawn(id, c.kind, 8, 4);
    press(SDL_SCANCODE_TAB);
    ASSERT_EQ(app->targeting->generalTarget, id);
    Mix_HaltChannel(-1);
    press(SDL_SCANCODE_KP_ENTER);
    ASSERT_EQ(bodies(kClickEntityOpcode, ++sent).back(), clickBody(id));
    EXPECT_EQ(Mix_Playing(-1), c.click ? 1 : 0);
  }
}

TEST_F(TargetingTest, TabIsLeftAloneWithModifiersRepeatsTypingOrNothingDrawn) {
  addDrawn(501, 1, 8, 4);
  press(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_TAB, KMOD_NONE, true));
  app->startChatInput(0, true);
  press(SDL_SCANCODE_TAB);
  EXPECT_FALSE(app->targeting->targetingOn);
  app->closeChatLine();

  app->actors->actorPickRects.clear();
  press(SDL_SCANCODE_TAB);
  EXPECT_FALSE(app->targeting->targetingOn);

  addDrawn(501, 1, 8, 4);
  app->session->connected = false;
  press(SDL_SCANCODE_TAB);
  EXPECT_FALSE(app->targeting->targetingOn);
  app->session->connected = true;
  press(SDL_SCANCODE_TAB);
  EXPECT_TRUE(app->targeting->targetingOn);
}

TEST_F(TargetingTest, ArrowsStepInRowColumnAndIdOrderAndWrapAtBothEnds) {
  // Row 4: three monsters (ids out of column order), two of them sharing a
  // cell; the player below them on row 6.
  addDrawn(503, 1, 9, 4);
  addDrawn(502, 1, 3, 4);
  addDrawn(501, 1, 6, 4);
  addDrawn(500, 1, 6, 4);
  placeSelf(5, 6);
  press(SDL_SCANCODE_TAB);
  ASSERT_EQ(app->targeting->generalTarget, kOwnId);

  struct Step {
    SDL_Scancode key;
    std::uint32_t expected;
  };
  const Step steps[] = {
      {SDL_SCANCODE_RIGHT, 502},   // from the last (the player) to the first
      {SDL_SCANCODE_RIGHT, 500},   {SDL_SCANCODE_DOWN, 501}, {SDL_SCANCODE_RIGHT, 503},
      {SDL_SCANCODE_RIGHT, kOwnId}, {SDL_SCANCODE_LEFT, 503}, {SDL_SCANCODE_UP, 501},
      {SDL_SCANCODE_UP, 500},      {SDL_SCANCODE_UP, 502},
      {SDL_SCANCODE_UP, kOwnId},   // from the first back to the last
      {SDL_SCANCODE_HOME, kOwnId},
  };
  for (const Step& s : steps) {
    tap(s.key);
    EXPECT_EQ(app->targeting->generalTarget, s.expected) << SDL_GetScancodeName(s.key);
  }
  // Home brings the player back from anywhere.
  tap(SDL_SCANCODE_RIGHT);
  tap(SDL_SCANCODE_HOME);
  EXPECT_EQ(app->targeting->generalTarget, kOwnId);

  // A target no longer among the candidates: a step starts from the first.
  app->targeting->generalTarget = 999;
  tap(SDL_SCANCODE_LEFT);
  EXPECT_EQ(app->targeting->generalTarget, 502u);

  // Escape leaves; the arrows are the player's again.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_FALSE(app->movementLockout());
}

TEST_F(TargetingTest, AHeldArrowStepsOnThePressThenAfter028AndEvery008CatchingUpAtMost32) {
  // 60 monsters in three rows, in the order the arrows visit them.
  std::vector<std::uint32_t> order;
  for (int row = 2; row < 5; ++row) {
    for (int col = 0; col < 20; ++col) {
      const std::uint32_t id = 1000 + static_cast<std::uint32_t>(order.size());
      addDrawn(id, 1, col, row);
      order.push_back(id);
    }
  }
  const auto position = [&] {
    return static_cast<int>(std::find(order.begin(), order.end(), app->targeting->generalTarget) - order.begin());
  };
  press(SDL_SCANCODE_TAB);
  ASSERT_EQ(position(), 0);

  held.insert(SDL_SCANCODE_RIGHT);
  press(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(position(), 1);
  // The key's own repeats and a second press while it is held do not step.
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_RIGHT, KMOD_NONE, true));
  press(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(position(), 1);

  app->updateTargetArrowRepeat(0.27);
  EXPECT_EQ(position(), 1);
  app->updateTargetArrowRepeat(0.02);  // 0.29 s after the press
  EXPECT_EQ(position(), 2);
  app->updateTargetArrowRepeat(0.06);
  EXPECT_EQ(position(), 2);
  app->updateTargetArrowRepeat(0.02);  // 0.08 s after the last step
  EXPECT_EQ(position(), 3);
  app->updateTargetArrowRepeat(0.16);
  EXPECT_EQ(position(), 5);
  // A long frame catches up by 32 steps at most.
  app->updateTargetArrowRepeat(10.0);
  EXPECT_EQ(position(), 37);

  // Released: the repeat ends and the next press steps at once again.
  held.clear();
  app->updateTargetArrowRepeat(0.5);
  EXPECT_EQ(position(), 37);
  EXPECT_EQ(app->targeting->heldArrowKey, 0);
  EXPECT_EQ(app->targeting->heldArrows, 0);
  press(SDL_SCANCODE_LEFT);
  EXPECT_EQ(position(), 36);
  app->updateTargetArrowRepeat(1.0);  // not held: no repeat
  EXPECT_EQ(position(), 36);

  // The update step runs the repeat every frame.
  held.insert(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(position(), 37);
  app->update(0.3);
  EXPECT_EQ(position(), 38);
}

TEST_F(TargetingTest, AClickPicksTheEntityStandingInFrontAndIsTheTargetings) {
  // A monster on row 5 and a taller one on row 6 reaching up over it, the
  // latter listed first (drawn first).
  addDrawn(602, 1, 5, 6, 3);
  addDrawn(601, 1, 5, 5, 2);
  app->session->positionKnown = true;
  app->movement->playerTileX = 12;
  app->movement->playerTileY = 12;
  app->movement->playerTileKnown = true;
  // Not targeting: the click is the game view's (the topmost drawn wins).
  click(5 * kTileSize + 24, 5 * kTileSize + 24);
  ASSERT_EQ(bodies(kClickEntityOpcode, 1).back(), clickBody(601));
  EXPECT_EQ(app->targeting->generalTarget, 601u);

  press(SDL_SCANCODE_TAB);
  ASSERT_TRUE(app->targeting->targetingOn);
  // Inside the view off every rectangle: taken, nothing sent, still on.
  click(15 * kTileSize, 10 * kTileSize);
  EXPECT_TRUE(app->targeting->targetingOn);
  click(5 * kTileSize + 24, 5 * kTileSize + 24);
  EXPECT_EQ(bodies(kClickEntityOpcode, 2).back(), clickBody(602));
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_EQ(app->targeting->generalTarget, 602u);
  EXPECT_EQ(servers.map->requestsWith(kClickEntityOpcode).size(), 2u);
}

TEST_F(TargetingTest, WhileTargetingAClickPicksTheEntityUnderTheChatAreaAndThePanelTabs) {
  // The chat log panel, the open channel list and the side panel's tab
  // strip reach into the game view; while targeting, a press there picks
  // the entity drawn under it and is not theirs.
  struct Case {
    const char* what;
    SDL_Point cell;
    SDL_Point at;  // canvas point on that cell and over the part
  };
  const Case cases[] = {
      {"chat log panel", {5, 13}, {10 + 5 * kTileSize + 24, 7 + 13 * kTileSize + 24}},
      {"channel list", {1, 11}, {10 + kTileSize + 24, 7 + 11 * kTileSize + 24}},
      {"side panel tabs", {21, 2}, {1052, 7 + 2 * kTileSize + 24}},
  };
  std::uint32_t id = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    app->session->entities.clear();
    app->actors->actorPickRects.clear();
    addDrawn(id, 1, c.cell.x, c.cell.y);
    // The parts as the last HUD frame laid them out.
    app->chat->chatLog = {ChatLine{"hello", 0xffffffffu, {"hello"}}};
    app->chat->chatLogPanelRect = SDL_Rect{12, 560, 1044, 114};
    app->chat->channelMenuOpen = true;
    app->chat->channelMenuRect = SDL_Rect{15, 533, 98, 144};
    app->chat->channelMenuRowHeight = 24;
    app->chat->chatChannel = 0;
    app->sidePanel->tabStripRect = SDL_Rect{1048, 75, 25, 269};
    app->sidePanel->sidePanelTab = 5;

    press(SDL_SCANCODE_TAB);
    ASSERT_TRUE(app->targeting->targetingOn);
    app->handleEvent(test::mouseDownEvent(c.at.x, c.at.y));
    EXPECT_FALSE(app->targeting->targetingOn);
    EXPECT_EQ(app->targeting->generalTarget, id);
    EXPECT_TRUE(app->chat->channelMenuOpen);
    EXPECT_EQ(app->chat->chatChannel, 0);
    EXPECT_FALSE(app->chat->textEntryActive);
    EXPECT_EQ(app->sidePanel->sidePanelTab, 5);
    app->chat->textEntryActive = false;
  }
}

TEST_F(TargetingTest, TargetSpellsAskForATargetAndTheOtherCastTypesCastAsTheyAsk) {
  addSpell(1, 2, "Mend", "");
  addSpell(2, 2, "Bolt", "Whom?  \t");
  addSpell(6, 5, "Spark", "A small bolt of light.");
  addSpell(7, 3, "Portal", "");
  addDrawn(501, 1, 8, 4);
  placeSelf(5, 6);

  // Without a lock: targeting of the spell kind, the question on the input
  // line (drawn while the line is closed) and Return casts at the target.
  EXPECT_TRUE(app->castSpell(1));
  EXPECT_TRUE(app->targeting->targetingOn);
  EXPECT_EQ(app->targeting->targetKind, 1);
  EXPECT_EQ(app->targeting->spellTarget, kOwnId);
  EXPECT_EQ(app->chatPromptText(), "Which target? ");
  app->renderChatInput();
  EXPECT_EQ(app->chat->chatInputTextureText, "Which target? ");
  EXPECT_FALSE(app->chat->textEntryActive);
  tap(SDL_SCANCODE_LEFT);
  EXPECT_EQ(app->targeting->spellTarget, 501u);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(bodies(kCastOpcode, 1).back(), castAtBody(1, 501));
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_EQ(app->targeting->pendingSpellId, 0);
  EXPECT_EQ(app->targeting->targetKind, 0);
  EXPECT_TRUE(servers.map->requestsWith(kClickEntityOpcode).empty());

  // A spell's own question, without its trailing blanks; the spell target
  // is remembered apart from the general one.
  EXPECT_TRUE(app->castSpell(2));
  EXPECT_EQ(app->chatPromptText(), "Whom? ");
  EXPECT_EQ(app->targeting->spellTarget, 501u);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_EQ(app->targeting->pendingSpellId, 0);
  EXPECT_EQ(app->chatPromptText(), "> ");

  // With a locked target a target spell goes at once and targeting stays.
  press(SDL_SCANCODE_TAB);
  tap(SDL_SCANCODE_RIGHT);
  press(SDL_SCANCODE_TAB);
  ASSERT_TRUE(app->targeting->targetLocked);
  ASSERT_EQ(app->targeting->lockedTarget, 501u);
  EXPECT_TRUE(app->castSpell(2));
  EXPECT_EQ(bodies(kCastOpcode, 2).back(), castAtBody(2, 501));
  EXPECT_TRUE(app->targeting->targetingOn);
  EXPECT_TRUE(app->targeting->targetLocked);
  EXPECT_EQ(app->targeting->targetKind, 0);
  EXPECT_EQ(app->targeting->pendingSpellId, 0);

  // At once, and not castable here.
  EXPECT_TRUE(app->castSpell(6));
  EXPECT_EQ(bodies(kCastOpcode, 3).back(), (test::Bytes{6}));
  EXPECT_TRUE(app->castSpell(7));
  ASSERT_FALSE(app->chat->messageLog.empty());
  EXPECT_EQ(app->chat->messageLog.back(), "Portal cannot be cast from here.");
  // A slot without a spell, or none: nothing but true.
  EXPECT_TRUE(app->castSpell(30));
  EXPECT_TRUE(app->castSpell(0));
  EXPECT_EQ(servers.map->requestsWith(kCastOpcode).size(), 3u);
}

TEST_F(TargetingTest, TextSpellsAskOnTheChatLine) {
  addSpell(3, 1, "Wind Word", "Whisper to the wind:");
  addSpell(4, 1, "Echo", "");
  addSpell(5, 1, "", "");

  struct Case {
    int slot;
    std::string prompt;
  };
  const Case cases[] = {{3, "Whisper to the wind: "}, {4, "Echo: "}, {5, "Cast: "}};
  for (const Case& c : cases) {
    ASSERT_TRUE(app->castSpell(c.slot));
    EXPECT_TRUE(app->chat->textEntryActive);
    EXPECT_EQ(app->chatPromptText(), c.prompt);
    EXPECT_TRUE(app->movementLockout());
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(app->chat->textEntryActive);
    EXPECT_EQ(app->targeting->pendingSpellId, 0);
  }
  EXPECT_TRUE(servers.map->requestsWith(kCastOpcode).empty());

  // The key that cast the spell does not land in the line; typed text and
  // Backspace edit it; Return casts it with the text.
  ASSERT_TRUE(app->castSpell(3));
  app->handleEvent(test::textInputEvent("c"));
  EXPECT_EQ(app->chat->textEntryText, "");
  app->handleEvent(test::textInputEvent("breezy"));
  press(SDL_SCANCODE_BACKSPACE);
  press(SDL_SCANCODE_TAB);  // ignored while the text is asked
  EXPECT_FALSE(app->targeting->targetingOn);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(bodies(kCastOpcode, 1).back(), (test::Bytes{3, 'b', 'r', 'e', 'e', 'z', 0}));
  EXPECT_FALSE(app->chat->textEntryActive);
  EXPECT_EQ(app->targeting->pendingSpellId, 0);

  // An empty answer is cast too.
  ASSERT_TRUE(app->castSpell(4));
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(bodies(kCastOpcode, 2).back(), (test::Bytes{4, 0}));
}

TEST_F(TargetingTest, TheSpellLetterPromptCastsAndOtherPromptsKeepSpellsOff) {
  addSpell(6, 5, "Spark", "");
  addSpell(27, 5, "Great Spark", "");
  // Shift+Z asks for the spell's letter: f is slot 6, Shift+A slot 27.
  press(SDL_SCANCODE_Z, KMOD_LSHIFT);
  ASSERT_EQ(app->chat->textEntryPromptKind, 9);
  press(SDL_SCANCODE_F);
  EXPECT_EQ(app->chat->textEntryPromptKind, 0);
  press(SDL_SCANCODE_Z, KMOD_LSHIFT);
  press(SDL_SCANCODE_A, KMOD_LSHIFT);
  EXPECT_EQ(bodies(kCastOpcode, 2), (std::vector<test::Bytes>{{6}, {27}}));

  // While the drop prompt is shown nothing is cast.
  press(SDL_SCANCODE_D);
  ASSERT_EQ(app->chat->textEntryPromptKind, 1);
  EXPECT_FALSE(app->castSpell(6));

  // Opening a letter prompt drops a spell that waits for its target.
  press(SDL_SCANCODE_ESCAPE);
  addSpell(1, 2, "Mend", "");
  placeSelf(5, 5);
  ASSERT_TRUE(app->castSpell(1));
  ASSERT_EQ(app->targeting->pendingSpellId, 1);
  press(SDL_SCANCODE_T);
  EXPECT_EQ(app->chat->textEntryPromptKind, 6);
  EXPECT_EQ(app->targeting->pendingSpellId, 0);
}

TEST_F(TargetingTest, TargetsThatLeaveTheViewAreGivenUpAfterHalfASecond) {
  addSpell(1, 2, "Mend", "");
  placeSelf(5, 6);
  addDrawn(501, 1, 8, 4);

  // An unlocked target away for 0.5 s is replaced by the player.
  press(SDL_SCANCODE_TAB);
  tap(SDL_SCANCODE_LEFT);
  ASSERT_EQ(app->targeting->generalTarget, 501u);
  app->actors->actorPickRects.clear();
  app->updateTargeting(0.3);
  app->actors->actorPickRects.push_back(PickRect{8 * kTileSize + kGameView.x, 4 * kTileSize + kGameView.y, 48, 48, 501});
  app->updateTargeting(0.3);  // back in time: kept, its clock starts again
  app->actors->actorPickRects.clear();
  app->updateTargeting(0.49);
  EXPECT_EQ(app->targeting->generalTarget, 501u);
  app->updateTargeting(0.01);
  EXPECT_EQ(app->targeting->generalTarget, kOwnId);
  EXPECT_TRUE(app->targeting->targetingOn);

  // A locked target away for 0.5 s ends targeting and the waiting spell.
  app->actors->actorPickRects.push_back(PickRect{8 * kTileSize + kGameView.x, 4 * kTileSize + kGameView.y, 48, 48, 501});
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(app->castSpell(1));
  tap(SDL_SCANCODE_LEFT);
  ASSERT_EQ(app->targeting->spellTarget, 501u);
  press(SDL_SCANCODE_TAB);
  ASSERT_TRUE(app->targeting->targetLocked);
  EXPECT_FALSE(app->movementLockout());  // a locked target frees the arrows
  app->actors->actorPickRects.clear();
  app->updateTargeting(0.49);
  EXPECT_TRUE(app->targeting->targetingOn);
  app->updateTargeting(0.01);
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_FALSE(app->targeting->targetLocked);
  EXPECT_EQ(app->targeting->lockedTarget, 0u);
  EXPECT_EQ(app->targeting->pendingSpellId, 0);

  // Without a player in view a lost target is simply forgotten, and
  // targeting with nothing chosen ends.
  app->mapScene->selfRectValid = false;
  app->actors->actorPickRects.push_back(PickRect{8 * kTileSize + kGameView.x, 4 * kTileSize + kGameView.y, 48, 48, 501});
  press(SDL_SCANCODE_TAB);
  tap(SDL_SCANCODE_RIGHT);
  ASSERT_EQ(app->targeting->generalTarget, 501u);
  app->actors->actorPickRects.clear();
  app->updateTargeting(0.5);
  EXPECT_EQ(app->targeting->generalTarget, 0u);
  EXPECT_FALSE(app->targeting->targetingOn);
}

TEST_F(TargetingTest, LockingAndTheSessionReset) {
  addDrawn(501, 1, 8, 4);
  press(SDL_SCANCODE_TAB);
  press(SDL_SCANCODE_TAB);
  EXPECT_TRUE(app->targeting->targetLocked);
  EXPECT_EQ(app->targeting->lockedTarget, 501u);
  // Locked, only Escape is targeting's: Return goes on (and opens the chat
  // line), the arrows walk.
  press(SDL_SCANCODE_RETURN);
  EXPECT_TRUE(app->chat->textEntryActive);
  app->closeChatLine();
  tap(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(app->targeting->generalTarget, 501u);
  press(SDL_SCANCODE_TAB);  // unlocks
  EXPECT_TRUE(app->targeting->targetingOn);
  EXPECT_FALSE(app->targeting->targetLocked);
  EXPECT_EQ(app->targeting->lockedTarget, 0u);
  press(SDL_SCANCODE_TAB);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_FALSE(app->targeting->targetLocked);

  press(SDL_SCANCODE_TAB);
  press(SDL_SCANCODE_TAB);
  app->resetSession();
  EXPECT_FALSE(app->targeting->targetingOn);
  EXPECT_FALSE(app->targeting->targetLocked);
  EXPECT_EQ(app->targeting->lockedTarget, 0u);
  EXPECT_EQ(app->targeting->generalTarget, 0u);
  EXPECT_EQ(app->targeting->spellTarget, 0u);
}

TEST_F(TargetingTest, TheRingsAroundTheTargetPulseInTheStateColours) {
  // A monster without art: a 22 x 22 square standing on its cell's centre.
  net::SessionEntity& rat = app->session->entities[501];
  rat.id = 501;
  rat.kind = 1;
  rat.tileX = 8;
  rat.tileY = 4;
  rat.shown = true;
  rat.sprite = 12;
  app->movement->playerPixelX = 30 * kTileSize;  // the marker far from it
  app->movement->playerPixelY = 20 * kTileSize;
  app->updateEntityMotion(0.0);
  app->buildMapScene();
  const auto render = [&] {
    SDL_SetRenderDrawColor(app->renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app->renderer->get());
    app->renderGame();
  };
  const auto pixel = [&](int vx, int vy) {
    SDL_Rect at{vx + kGameView.x, vy + kGameView.y, 1, 1};
    std::uint8_t px[4] = {};
    SDL_RenderReadPixels(app->renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4);
    return rgba(px[0], px[1], px[2]);
  };
  render();
  press(SDL_SCANCODE_TAB);
  for (int i = 0; i < 3 && app->targeting->generalTarget != 501u; ++i) tap(SDL_SCANCODE_RIGHT);
  ASSERT_EQ(app->targeting->generalTarget, 501u);
  app->targeting->targetPulseClock = 0.0;
  render();
  const int x = 8 * kTileSize + 24 - 11;
  const int y = 4 * kTileSize + 24 - 22;
  EXPECT_EQ(pixel(x - 2, y - 2), rgba(98, 108, 182));     // ring 1, brightened by 22
  EXPECT_EQ(pixel(x + 21, y - 1), rgba(127, 131, 207));   // ring 2
  EXPECT_EQ(pixel(x + 2, y + 10), rgba(69, 84, 156));     // ring 5
  EXPECT_EQ(pixel(x - 3, y - 3), rgba(0, 0, 0));

  press(SDL_SCANCODE_TAB);        // locked: red, from the bright end of the pulse
  app->updateTargeting(0.55);    // to the dim end
  render();
  EXPECT_EQ(pixel(x - 2, y - 2), rgba(160, 28, 25));
  EXPECT_EQ(pixel(x + 2, y + 10), rgba(134, 20, 15));

  press(SDL_SCANCODE_ESCAPE);
  render();
  EXPECT_EQ(pixel(x - 2, y - 2), rgba(0, 0, 0));
}

// The spells page sends what its rows ask: a click casts the spell at once,
// a drag onto another row swaps the two slots.
TEST_F(TargetingTest, SpellsPageCastsByAClickAndSwapsByADrag) {
  addSpell(3, 5, "Heal", "");
  addSpell(5, 5, "Bolt", "");
  ASSERT_TRUE(app->textures);
  app->spellsTab->spellsArt = &app->textures->create("spellinv", 192, 287, std::vector<std::uint8_t>(192 * 287 * 4, 255));
  app->sidePanel->spellsArtFailed = false;
  app->sidePanel->sidePanelTab = 2;
  app->renderSidePanel();
  SDL_Rect row3{}, row5{};
  for (const auto& hit : app->spellsTab->spellSlotRects) (hit.slot == 3 ? row3 : row5) = SDL_Rect{hit.x, hit.y, hit.w, hit.h};
  ASSERT_GT(row3.h, 0);
  ASSERT_GT(row5.h, 0);

  app->handleEvent(test::mouseDownEvent(row5.x + 40, row5.y + row5.h / 2));
  app->handleEvent(test::mouseUpEvent(row5.x + 40, row5.y + row5.h / 2));
  EXPECT_EQ(app->spellsTab->castFlashSlot, 5);
  EXPECT_EQ(bodies(kCastOpcode, 1), (std::vector<test::Bytes>{{5}}));

  app->handleEvent(test::mouseDownEvent(row3.x + 40, row3.y + row3.h / 2));
  app->handleEvent(test::mouseMotionEvent(row5.x + 40, row5.y + row5.h / 2));
  app->handleEvent(test::mouseUpEvent(row5.x + 40, row5.y + row5.h / 2));
  EXPECT_EQ(bodies(0x30, 1), (std::vector<test::Bytes>{{1, 3, 5}}));
  EXPECT_EQ(servers.map->requestsWith(kCastOpcode).size(), 1u);  // the drag cast nothing
}

}  // namespace
}  // namespace tavrin::core
