// Shutdown after a session in the demo world in which every window, every
// side panel page and every kind of floating text was on screen: no texture
// is alive once shutdown has run, so none is left to be destroyed after the
// renderer and SDL are gone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "client/actors/actors_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/shell/memory_overlay_state.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/minimap_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ShutdownTextures : public ::testing::Test {
 protected:
  void SetUp() override {
    app = servers.enterGame([](SDL_Scancode) { return false; });
    ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
      return session().mapInfoValid && session().ownIdKnown && !session().entities.empty() &&
             session().diagnosticsLevel > 0;
    }));
  }

  net::GameSession& session() { return *app->session; }
  // Whole frames, as the loop runs them.
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      app->update(kFrame);
      app->render();
    }
  }
  // A monster of the demo world, for the hits.
  std::uint32_t someMonster() {
    for (const auto& [id, entity] : session().entities) {
      if (entity.kind == 1) return id;
    }
    return session().entities.begin()->first;
  }

  test::DemoWorldServers servers{test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
  std::unique_ptr<Application> app;
};

TEST_F(ShutdownTextures, NoTextureOutlivesShutdownAfterEveryWindowAndFloatingText) {
  net::GameSession& s = session();
  app->options[kOptionShowDamage] = true;
  for (int names : {kOptionPlayerNames, kOptionMobNames, kOptionNpcNames}) app->options[names] = true;

  // Every kind of damage number (plain, critical, on the own player, a
  // heal), with bursts and health bars; a speech bubble, chat lines, the
  // message pane, the server's notice lines and timed effects.
  const std::uint32_t monster = someMonster();
  s.hitNotices.push_back({monster, 12, false, 0, 0, false, 70});
  s.hitNotices.push_back({monster, 40, true, 0, 0, false, 30});
  s.hitNotices.push_back({s.ownEntityId, 7, false, 0, 0, false, 90});
  s.hitNotices.push_back({s.ownEntityId, static_cast<std::uint32_t>(-15), false, 0, 0, false, 100});
  net::ChatMessage said;
  said.speakerId = monster;
  said.text = "Grr!";
  s.chatQueue.push_back(said);
  app->addChatLogLine("Runa: well met", rgba(255, 255, 255));
  app->appendMessageLog("A message for the pane");
  s.serverText = "The gates close at dusk.";
  ++s.serverTextCounter;
  const auto now = std::chrono::steady_clock::now();
  s.timedEffects.push_back({false, "Haste", -1, 60, now});
  s.timedEffects.push_back({true, "", 1, 30, now});
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_RETURN));
  app->handleEvent(test::textInputEvent("typing"));
  frames();
  ASSERT_FALSE(app->combat->floatingTexts.empty());
  ASSERT_FALSE(app->actors->speechBubbles.empty());
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_ESCAPE));

  // The side panel's pages: the look's equipment, stats and legend pages,
  // items with the item popup, spells, group and options; the chat split
  // both ways (the effects list in the log or in the pane).
  s.statusPage.valid = true;
  s.statusPage.line1 = "Kelana";
  s.statusPage.legend = {{1, 2, "Slew the lake serpent"}, {2, 0, "Guardian of the meadow"}};
  ++s.statusPageCounter;
  s.groupMembers.push_back({s.ownEntityId, "Kelana"});
  ++s.groupCounter;
  for (int page : {0, 1, 2}) {
    app->sidePanel->sidePanelTab = 0;
    app->userLook->userLookPage = page;
    frames();
  }
  ASSERT_TRUE(app->userLook->statLabels[0].main.has_value() || app->userLook->statLabels[1].main.has_value());
  ASSERT_FALSE(app->userLook->legendLineTextures.empty());
  for (int tab : {1, 2, 3, 5}) {
    app->sidePanel->sidePanelTab = tab;
    app->chat->chatSplit = tab % 2;
    frames();
  }
  ASSERT_FALSE(app->effectsList->effectLineTextures.empty());
  *app->itemInfo = {true, s.inventory.empty() ? "Apple" : s.inventory.front().name, "An item", 3, true, 600, 300};
  app->hud->hudMenuOpen = true;
  frames();

  // The windows that can be open together.
  app->minimap->fullMapOpen = true;
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_F12));
  app->confirmations->logoutConfirmOpen = true;
  s.worldMap = {"lake", 0, {{10, 10, "Meadow", 7, 5, 5}, {200, 120, "Harbour", 8, 3, 3}}};
  ++s.worldMapCounter;
  s.webLink = {1, "https://example.org/", true};
  ++s.webLinkCounter;
  s.dialog.kind = 2;
  s.dialog.text = "Where to?";
  s.dialog.options = {"North", "South"};
  ++s.dialogCounter;
  s.menu.kind = 2;
  s.menu.text = "Fine wares";
  net::MenuEntry ware;
  ware.icon = 1;
  ware.value = 25;
  ware.name = "Bread";
  s.menu.entries = {ware};
  ++s.menuCounter;
  s.paper = {2, 1, 20, 10, "A note"};
  ++s.paperCounter;
  s.exchange.active = true;
  s.exchange.partnerName = "Runa";
  ++s.exchangeCounter;
  s.throwPromptValue = 3;
  ++s.throwPromptCounter;
  s.notices.push_back("The tide turns.");
  s.timerMode = 1;
  s.timerSeconds = 90;
  ++s.timerCounter;
  app->openUserList();
  s.userList.users = {{0, 0, 0, 0, false, 0, "Runa"}};
  ++s.userListCounter;
  app->openRanking();
  s.ranking.categories = {{1, 0, 0, 0, 0, 0, "Hunters"}};
  s.ranking.rows = {{1, 900, "Runa"}};
  ++s.rankingCounter;
  app->openMacroWindow();
  app->openMail();
  s.postList.boardId = 0;
  s.postList.posts = {{false, 4, "Runa", 5, 6, "Hello"}};
  ++s.postListCounter;
  frames();
  ASSERT_TRUE(app->worldMap->open && app->npcDialog->open && app->shop->open && app->paperPopup->open);
  ASSERT_TRUE(app->trade->exchange.open && app->throwConfirm->open && app->confirmations->noticeBoxOpen && app->linkDialog->open);
  ASSERT_TRUE(app->memoryOverlay->memoryOverlayOpen && app->userListWindow->open && app->rankingWindow->open && app->mail->open);

  // Those that close others: the boards (the mailbox), the item creation
  // window (after the exchange), another player's look, a cutscene.
  app->openBoards();
  s.boardList.boards = {{1, "Village news"}};
  ++s.boardListCounter;
  app->closeExchange(false);
  app->openCreation();
  s.otherProfile.name = "Runa";
  s.otherProfile.profileText = "A traveller from the harbour.";
  s.otherProfile.legend = {{1, 1, "Crossed the lake"}};
  ++s.otherProfileCounter;
  frames();
  ASSERT_TRUE(app->boards->open && app->trade->creation.open && app->userLook->lookingAtOtherUser);
  for (int page : {0, 1, 2}) {
    app->userLook->otherLookPage = page;
    frames();
  }
  s.cutsceneCue = {1, true, 0, 100, 100};
  ++s.cutsceneCounter;
  frames();
  ASSERT_FALSE(app->combat->floatingTexts.empty());

  const int alive = Texture::liveCount();
  ASSERT_GT(alive, 0);
  app->shutdown();
  EXPECT_EQ(Texture::liveCount(), 0) << "of " << alive;
  EXPECT_FALSE(app->renderer);
  app.reset();  // the members go after shutdown without touching SDL
  EXPECT_EQ(Texture::liveCount(), 0);
}

}  // namespace
}  // namespace tavrin::core
