// A client that logs in through its login form against the test servers,
// leaves the game (the connection lost, or a logout) and logs in again as
// another account: a drag held across it does nothing in the next game,
// and nothing the old server sent shows, in a window or on the HUD, while
// the new server's records still open the windows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/notice_box.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/cutscene_player.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/demo/demo_status_art.h"
#include "tests/support/eventually.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/effect_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/board_frames.h"
#include "tests/support/testserver/combat_answers.h"
#include "tests/support/testserver/dialog_frames.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/spell_answers.h"
#include "tests/support/testserver/status_page_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::core {
namespace {

namespace fs = std::filesystem;

// A client that logs in through its login form against the test servers,
// and can leave the game and log in again.
class Relogin : public ::testing::Test {
 protected:
  void SetUp() override {
    servers.serve(test::MapServerScript{});
    map = servers.map.get();
  }

  std::unique_ptr<Application> start() {
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    auto app = std::make_unique<Application>(hooks);
    app->metadataCache->metaCacheFile = (dir.path() / "Meta.dat").string();
    app->screenState = kScreenLogin;
    app->loginScreens->loginId = "Tester";
    return app;
  }

  // The login form's path: log in, enter the map server, the game screen.
  static void logIn(Application& app) {
    app.loginScreens->loginPassword = "secret";
    app.submitLogin();
    ASSERT_EQ(app.screenState, kScreenInGame) << app.loginScreens->loginFormMessage << app.networkStatusText;
  }

  test::LoopbackClient servers;
  const test::TempDir& dir = servers.dir;
  test::MapServer* map = nullptr;
};

// A player holds an item or a spell of the list pressed and dragged when
// the connection drops, lets the button go on the login screen and logs in
// again: the next release in the game drops or swaps nothing.
class StaleDragAfterReconnect : public Relogin {};

TEST_F(StaleDragAfterReconnect, AReleaseInTheNextGameDropsAndSwapsNothing) {
  // The list rows as the pages would lay them out: slot 1 (item) or slot 2
  // (spell) on the first row, slot 3 on the second.
  const SlotHitRect firstRow{1068, 100, 207, 20, 0};
  const SlotHitRect secondRow{1068, 125, 207, 20, 0};
  const SDL_Point viewSpot{100, 600};
  struct Drag {
    const char* what;
    int tab;
    std::function<void(Application&)> layOut;  // the rows of this session
    SDL_Point release;
    std::uint8_t forbiddenOpcode;  // what the stale drag would send
  };
  const Drag drags[] = {
      {"item dragged towards the game view", 1,
       [&](Application& app) {
         net::InventoryItem herb;
         herb.slot = 1;
         herb.name = "Herb";
         herb.count = 3;
         app.session->inventory = {herb};
         SlotHitRect row = firstRow;
         row.slot = 1;
         app.inventoryTab->inventorySlotRects = {row};
       },
       viewSpot, 0x08},
      {"spell dragged towards another row", 2,
       [&](Application& app) {
         net::SpellSlot spark;
         spark.slot = 2;
         spark.castKind = 5;
         spark.name = "Spark";
         app.session->spells = {spark};
         SlotHitRect row = firstRow;
         row.slot = 2;
         SlotHitRect other = secondRow;
         other.slot = 3;
         app.spellsTab->spellSlotRects = {row, other};
       },
       SDL_Point{secondRow.x + 20, secondRow.y + 5}, 0x30},
  };
  int markers = 0;
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.what);
    std::unique_ptr<Application> app = start();
    logIn(*app);
    if (HasFatalFailure()) return;
    app->sidePanel->sidePanelTab = d.tab;
    d.layOut(*app);
    app->handleEvent(test::mouseDownEvent(firstRow.x + 20, firstRow.y + 5));
    app->handleEvent(test::mouseMotionEvent(viewSpot.x, viewSpot.y));
    ASSERT_TRUE(app->inventoryTab->pressedItemSlot != 0 || app->spellsTab->pressedSpellSlot != 0);

    // The connection drops under the held button; the game frames find it.
    map->dropClient();
    ASSERT_TRUE(map->waitForDisconnect());
    ASSERT_TRUE(test::eventually([&] {
      app->update(1.0 / 60.0);
      return app->screenState == kScreenLogin;
    }));
    // Let go on the login screen, away from its buttons, then back into the
    // game.
    app->handleEvent(test::mouseUpEvent(5, 5));
    logIn(*app);
    if (HasFatalFailure()) return;
    d.layOut(*app);

    // A click in the new game, then a line said: when the line has reached
    // the server, whatever the release sent has too.
    app->handleEvent(test::mouseDownEvent(d.release.x, d.release.y));
    app->handleEvent(test::mouseUpEvent(d.release.x, d.release.y));
    ASSERT_TRUE(app->session->sendChat("still here", false));
    ++markers;
    ASSERT_TRUE(map->waitForRequests(0x0E, static_cast<std::size_t>(markers)));
    EXPECT_TRUE(map->requestsWith(d.forbiddenOpcode).empty());
    map->dropClient();
    ASSERT_TRUE(map->waitForDisconnect());
  }
}

// The game ends (the server hangs up right after its last lines, or the
// player logs out) and another account logs in: the old server's last
// notice and message line never show, the new bag is taken in without a
// line per item, and the item popup of the old bag is gone.
class NextLogin : public Relogin {
 protected:
  static std::vector<std::pair<std::uint8_t, net::Bytes>> bagFrames(const std::vector<net::InventoryItem>& bag) {
    std::vector<std::pair<std::uint8_t, net::Bytes>> frames;
    for (const net::InventoryItem& item : bag) {
      frames.emplace_back(test::kInventorySlotOpcode, test::inventorySlotBody(item));
    }
    return frames;
  }
  static bool messageLogHas(const Application& app, const std::string& part) {
    return std::any_of(app.chat->messageLog.begin(), app.chat->messageLog.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
  static void frames(Application& app, int count) {
    for (int i = 0; i < count; ++i) app.update(0.25);
  }

  // The two ways a game ends: the server drops the connection, or the
  // player logs out.
  struct Ending {
    const char* what;
    std::function<void(Application&)> end;
  };
  std::vector<Ending> twoEndings() {
    return {
        {"the connection lost",
         [this](Application& app) {
           map->dropClient();
           ASSERT_TRUE(map->waitForDisconnect());
           ASSERT_TRUE(test::eventually([&] {
             app.update(1.0 / 60.0);
             return app.screenState == kScreenLogin;
           }));
         }},
        {"logged out",
         [this](Application& app) {
           app.returnToLogin();
           ASSERT_TRUE(map->waitForDisconnect());
         }},
    };
  }
};

TEST_F(NextLogin, SeesNothingOfTheGameThatEnded) {
  const std::vector<Ending> endings = twoEndings();
  net::Bytes notice = test::systemLineBody("The gates close at dusk.");
  notice[0] = 8;  // the notice type
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    map->updateScript([](test::MapServerScript& s) {
      s.extraEntryFrames = bagFrames({test::heldItem(1, "herb", 1, 3), test::heldItem(2, "apple", 2, 5)});
    });
    std::unique_ptr<Application> app = start();
    logIn(*app);
    if (HasFatalFailure()) return;
    // The bag stays as it came: the inventory notices arm. The popup shows
    // one of its items.
    frames(*app, 6);
    ASSERT_TRUE(app->chat->inventoryNoticesArmed);
    app->openItemInfo("herb", "Herb", 0, false, 1100, 200);
    ASSERT_TRUE(app->itemInfo->shown);

    // The server's last lines, then the end.
    ASSERT_TRUE(map->send(test::kSystemLineOpcode, notice));
    ASSERT_TRUE(map->send(test::kSystemLineOpcode, test::systemLineBody("Last orders at the inn.")));
    ending.end(*app);
    if (HasFatalFailure()) return;
    ASSERT_EQ(app->screenState, kScreenLogin);

    // Another account, with another bag.
    map->updateScript([](test::MapServerScript& s) {
      s.extraEntryFrames =
          bagFrames({test::heldItem(1, "sword", 1, 1), test::heldItem(2, "shield", 2, 1), test::heldItem(3, "rope", 3, 2)});
    });
    app->loginScreens->loginId = "Other";
    logIn(*app);
    if (HasFatalFailure()) return;
    frames(*app, 6);
    EXPECT_FALSE(app->itemInfo->shown);
    EXPECT_FALSE(messageLogHas(*app, "Last orders at the inn."));
    const auto& queued = app->confirmations->noticeQueue;
    EXPECT_EQ(std::count(queued.begin(), queued.end(), "The gates close at dusk."), 0);
    EXPECT_NE(app->noticeBox->text, "The gates close at dusk.");
    for (const char* text : {"sword", "shield", "rope"}) EXPECT_FALSE(messageLogHas(*app, text)) << text;

    // The new bag's own changes are told, one line each.
    ASSERT_TRUE(map->send(test::kInventorySlotOpcode, test::inventorySlotBody(test::heldItem(3, "rope", 3, 4))));
    ASSERT_TRUE(test::eventually([&] {
      app->update(1.0 / 60.0);
      return messageLogHas(*app, "rope (4)");
    }));
    EXPECT_FALSE(messageLogHas(*app, "sword"));
    app->returnToLogin();
    ASSERT_TRUE(map->waitForDisconnect());
  }
}

// A window filled by one server, then another account in the next game.
// `fill` fills the window through the old server's frames; `gone` looks,
// a few frames into the next game, for anything of that content shown or
// held; `refill` has the new server's records open or refresh the window
// as they always did. `entryFrames` are what the new server sends at entry.
struct WindowLeftover {
  const char* what;
  std::vector<std::pair<std::uint8_t, net::Bytes>> entryFrames;
  std::function<void(Application&)> fill;
  std::function<void(const Application&)> gone;
  std::function<void(Application&)> refill;
};

class WindowsOfTheNextLogin : public NextLogin {
 protected:
  static bool until(Application& app, const std::function<bool()>& done) {
    return test::runGameFramesUntil(app, done);
  }
  void send(std::uint8_t opcode, const net::Bytes& body) { ASSERT_TRUE(map->send(opcode, body)); }

  std::vector<WindowLeftover> rows();
};

std::vector<WindowLeftover> WindowsOfTheNextLogin::rows() {
  constexpr std::uint8_t kBoardOpcode = 0x31;
  constexpr std::uint8_t kUserListOpcode = 0x36;
  constexpr std::uint8_t kStatusPageOpcode = 0x39;
  constexpr std::uint8_t kWebLinkOpcode = 0x66;
  constexpr std::uint8_t kTimerOpcode = 0x67;
  constexpr std::uint8_t kRankingOpcode = 0x7D;
  constexpr std::uint8_t kCutsceneOpcode = 0x8C;
  const std::string oldLink = "https://old.example/notes";
  const std::string newLink = "https://new.example/news";
  const auto users = [](const std::string& name) {
    net::UserList list;
    list.total = 1;
    list.users = {net::UserEntry{1, 0, 1, 0, false, 0, name}};
    return test::userListBody(list);
  };
  const auto ranking = [](const std::string& season, const std::string& name) {
    net::RankingList list;
    net::RankingCategory category;
    category.name = season;
    list.categories = {category};
    list.total = 1;
    list.rows = {net::RankingRow{1, 900, name}};
    return test::rankingBody(list);
  };
  const auto statusPage = [](const std::string& title, const std::string& tag) {
    net::StatusPage page;
    page.line3 = title;
    page.tagText = tag;
    return test::statusPageBody(page);
  };
  const auto timer = [](std::uint8_t mode, std::uint8_t seconds) { return net::Bytes{mode, 0, 0, 0, seconds}; };
  // A status page whose legend holds `count` entries of `word`.
  const auto legendPage = [](const std::string& word, int count) {
    net::StatusPage page;
    page.line3 = "Keeper";
    for (int i = 0; i < count; ++i) page.legend.push_back(net::LegendEntry{0, 1, word + " " + std::to_string(i + 1)});
    return test::statusPageBody(page);
  };
  // The own look's legend page on the side panel, drawn once.
  const auto showLegend = [](Application& app) {
    app.sidePanel->sidePanelTab = 0;
    app.userLook->lookingAtOtherUser = false;
    app.userLook->userLookPage = 2;
    app.render();
  };
  test::SceneArea scene;
  scene.sceneId = 1;
  scene.size = 50;
  return {
      {"boards",
       {},
       [this](Application& app) {
         app.openBoards();
         send(kBoardOpcode, test::boardListBody(net::BoardList{{net::BoardEntry{1, "Village news"}}}));
         ASSERT_TRUE(until(app, [&] { return app.session->boardList.boards.size() == 1 && !app.boards->waiting; }));
         app.boards->selectedRow = 0;
         pressBoardButton(app, 0);
         net::PostList posts{1, "Village news", true, true, {net::PostEntry{false, 3, "Brann", 5, 2, "Old harvest"}}};
         send(kBoardOpcode, test::postListBody(posts, 2));
         ASSERT_TRUE(until(app, [&] { return app.boards->posts.size() == 1; }));
         app.boards->selectedRow = 0;
         pressBoardButton(app, 0);
         send(kBoardOpcode, test::postBody(net::Post{3, false, "Brann", 5, 2, "Old harvest", "The barley failed."}, 3));
         ASSERT_TRUE(until(app, [&] { return app.boards->mode == 2 && !app.boards->readLines.empty(); }));
       },
       [](const Application& app) {
         EXPECT_FALSE(app.boards->open);
         EXPECT_TRUE(app.boards->boardTitle.empty());
         EXPECT_TRUE(app.boards->posts.empty());
         EXPECT_TRUE(app.boards->readLines.empty());
         EXPECT_TRUE(app.session->boardList.boards.empty());
         EXPECT_TRUE(app.session->postList.posts.empty());
         EXPECT_TRUE(app.session->post.subject.empty());
       },
       [this](Application& app) {
         app.openBoards();
         send(kBoardOpcode, test::boardListBody(net::BoardList{{net::BoardEntry{2, "Market"}}}));
         ASSERT_TRUE(until(app, [&] { return app.session->boardList.boards.size() == 1 && !app.boards->waiting; }));
         EXPECT_TRUE(app.boards->open);
         EXPECT_EQ(app.boards->mode, 0);
         EXPECT_EQ(app.session->boardList.boards[0].name, "Market");
       }},
      {"mailbox",
       {},
       [this](Application& app) {
         app.openMail();
         net::PostList letters{0, "", true, true, {net::PostEntry{false, 7, "Brann", 5, 3, "Old debts"}}};
         send(kBoardOpcode, test::postListBody(letters, 4));
         ASSERT_TRUE(until(app, [&] { return app.mail->letters.posts.size() == 1; }));
         app.mail->selectedRow = 0;
         pressMailButton(app, 0);
         send(kBoardOpcode, test::postBody(net::Post{7, false, "Brann", 5, 3, "Old debts", "Pay up."}, 5));
         ASSERT_TRUE(until(app, [&] { return app.mail->page == 1 && !app.mail->readLines.empty(); }));
       },
       [](const Application& app) {
         EXPECT_FALSE(app.mail->open);
         EXPECT_TRUE(app.mail->letters.posts.empty());
         EXPECT_TRUE(app.mail->letter.subject.empty());
         EXPECT_TRUE(app.mail->readLines.empty());
         EXPECT_TRUE(app.session->postList.posts.empty());
         EXPECT_TRUE(app.session->post.subject.empty());
       },
       [this](Application& app) {
         app.openMail();
         net::PostList letters{0, "", true, true, {net::PostEntry{false, 8, "Runa", 6, 1, "New orders"}}};
         send(kBoardOpcode, test::postListBody(letters, 4));
         ASSERT_TRUE(until(app, [&] { return app.mail->letters.posts.size() == 1; }));
         EXPECT_TRUE(app.mail->open);
         EXPECT_EQ(app.mail->letters.posts[0].subject, "New orders");
       }},
      {"user list",
       {},
       [this, users](Application& app) {
         app.openUserList();
         send(kUserListOpcode, users("Brann"));
         const UserListWindowState& w = *app.userListWindow;
         ASSERT_TRUE(until(app, [&] { return !w.loading && w.columns[0].size() == 1; }));
       },
       [](const Application& app) {
         EXPECT_FALSE(app.userListWindow->open);
         for (const std::vector<int>& column : app.userListWindow->columns) EXPECT_TRUE(column.empty());
         EXPECT_TRUE(app.session->userList.users.empty());
       },
       [this, users](Application& app) {
         app.openUserList();
         send(kUserListOpcode, users("Runa"));
         const UserListWindowState& w = *app.userListWindow;
         ASSERT_TRUE(until(app, [&] { return !w.loading && w.columns[0].size() == 1; }));
         EXPECT_TRUE(w.open);
         EXPECT_EQ(app.session->userList.users[static_cast<std::size_t>(w.columns[0][0])].name, "Runa");
       }},
      {"ranking",
       {},
       [this, ranking](Application& app) {
         app.openRanking();
         send(kRankingOpcode, ranking("Old season", "Brann"));
         ASSERT_TRUE(until(app, [&] { return !app.rankingWindow->loading; }));
         ASSERT_EQ(app.session->ranking.rows.size(), 1u);
       },
       [](const Application& app) {
         EXPECT_FALSE(app.rankingWindow->open);
         EXPECT_FALSE(app.rankingWindow->loading);
         EXPECT_TRUE(app.session->ranking.categories.empty());
         EXPECT_TRUE(app.session->ranking.rows.empty());
       },
       [this, ranking](Application& app) {
         app.openRanking();
         send(kRankingOpcode, ranking("Spring", "Runa"));
         ASSERT_TRUE(until(app, [&] { return !app.rankingWindow->loading; }));
         EXPECT_TRUE(app.rankingWindow->open);
         ASSERT_EQ(app.session->ranking.rows.size(), 1u);
         EXPECT_EQ(app.session->ranking.rows[0].name, "Runa");
       }},
      // The new server sends its link while the player enters.
      {"link dialog",
       {{kWebLinkOpcode, test::webLinkBody(1, newLink)}},
       [this, oldLink](Application& app) {
         send(kWebLinkOpcode, test::webLinkBody(1, oldLink));
         ASSERT_TRUE(until(app, [&] { return app.linkDialog->open && app.linkDialog->url == oldLink; }));
       },
       [oldLink](const Application& app) { EXPECT_NE(app.linkDialog->url, oldLink); },
       [newLink](Application& app) {
         ASSERT_TRUE(until(app, [&] { return app.linkDialog->open; }));
         EXPECT_EQ(app.linkDialog->url, newLink);
       }},
      {"exchange",
       {},
       [this](Application& app) {
         send(test::kExchangeOpcode, test::exchangeStartBody(601, "Brann", 12));
         ASSERT_TRUE(until(app, [&] { return app.trade->exchange.open; }));
       },
       [](const Application& app) {
         EXPECT_FALSE(app.trade->exchange.open);
         EXPECT_FALSE(app.session->exchange.active);
         EXPECT_EQ(app.session->exchange.partnerId, 0u);
         EXPECT_TRUE(app.session->exchange.partnerName.empty());
       },
       [this](Application& app) {
         send(test::kExchangeOpcode, test::exchangeStartBody(602, "Runa", 3));
         ASSERT_TRUE(until(app, [&] { return app.trade->exchange.open; }));
         EXPECT_EQ(app.session->exchange.partnerName, "Runa");
       }},
      {"timer plate",
       {},
       [this, timer](Application& app) {
         send(kTimerOpcode, timer(2, 90));
         ASSERT_TRUE(until(app, [&] { return app.hud->timerMode == 2; }));
       },
       [](const Application& app) {
         EXPECT_EQ(app.hud->timerMode, 0);
         EXPECT_EQ(app.session->timerMode, 0);
         EXPECT_EQ(app.session->timerSeconds, 0u);
       },
       [this, timer](Application& app) {
         send(kTimerOpcode, timer(1, 30));
         ASSERT_TRUE(until(app, [&] { return app.hud->timerMode == 1; }));
         EXPECT_EQ(app.hud->timerSeconds, 30u);
       }},
      {"cutscene",
       {},
       [this, scene](Application& app) {
         send(kCutsceneOpcode, test::cutsceneBody(scene));
         ASSERT_TRUE(until(app, [&] { return app.cutscenePlayer->playing; }));
       },
       [](const Application& app) {
         EXPECT_FALSE(app.cutscenePlayer->playing);
         EXPECT_EQ(app.session->cutsceneCue.sceneId, 0);
       },
       [this, scene](Application& app) {
         send(kCutsceneOpcode, test::cutsceneBody(scene));
         ASSERT_TRUE(until(app, [&] { return app.cutscenePlayer->playing; }));
         EXPECT_LT(app.cutscenePlayer->time, 1.0);
       }},
      // The legend page's lines are wrapped from the status page; the next
      // session's page starts under the same counter, so they go with the
      // emptied page: no stale lines, and no scroll range, until it comes.
      {"legend page",
       {},
       [this, legendPage, showLegend](Application& app) {
         send(kStatusPageOpcode, legendPage("Slew the old wolf", 40));
         ASSERT_TRUE(until(app, [&] { return app.session->statusPage.legend.size() == 40; }));
         showLegend(app);
         ASSERT_GE(app.userLook->legendLines.size(), 40u);
         ASSERT_GT(app.userLook->legendTrackRect.w, 0);
       },
       [](const Application& app) {
         EXPECT_TRUE(app.session->statusPage.legend.empty());
         EXPECT_TRUE(app.userLook->legendLines.empty());
         EXPECT_TRUE(app.userLook->legendLineTextures.empty());
         EXPECT_EQ(app.userLook->legendTrackRect.w, 0);
       },
       [this, legendPage, showLegend](Application& app) {
         showLegend(app);
         EXPECT_TRUE(app.userLook->legendLines.empty());
         EXPECT_EQ(app.userLook->legendTrackRect.w, 0);
         send(kStatusPageOpcode, legendPage("Found the ford", 3));
         ASSERT_TRUE(until(app, [&] { return app.session->statusPage.legend.size() == 3; }));
         showLegend(app);
         ASSERT_FALSE(app.userLook->legendLines.empty());
         EXPECT_LE(app.userLook->legendLines.size(), 3u * kLegendMaxLinesPerEntry);
         EXPECT_EQ(app.userLook->legendTrackRect.w, 0);
       }},
      // The HUD's lines of the server's text are drawn anew when the text's
      // counter moves; the next entry starts that counter again, so the
      // new server's first text comes under the number of the old one's.
      {"HUD server text",
       {{test::kServerTextOpcode, test::serverTextBody("New")}},
       [this](Application& app) {
         send(test::kServerTextOpcode, test::serverTextBody("Old one\nOld two\nOld three"));
         ASSERT_TRUE(until(app, [&] { return app.hud->noticeLines.size() == 3; }));
       },
       [](const Application& app) { EXPECT_EQ(app.session->serverText, "New"); },
       [](Application& app) {
         app.renderer->clear();
         app.renderGame();
         EXPECT_EQ(app.hud->noticeLines.size(), 1u);
       }},
      // The HUD shows the status page's title and tag as they stand.
      {"status page",
       {},
       [this, statusPage](Application& app) {
         send(kStatusPageOpcode, statusPage("Knight of Old", "Ashguard"));
         ASSERT_TRUE(until(app, [&] { return app.session->statusPage.line3 == "Knight of Old"; }));
       },
       [](const Application& app) {
         EXPECT_FALSE(app.session->statusPage.valid);
         EXPECT_TRUE(app.session->statusPage.line3.empty());
         EXPECT_TRUE(app.session->statusPage.tagText.empty());
       },
       [this, statusPage](Application& app) {
         send(kStatusPageOpcode, statusPage("Squire", "Runa's band"));
         ASSERT_TRUE(until(app, [&] { return app.session->statusPage.line3 == "Squire"; }));
         EXPECT_EQ(app.session->statusPage.tagText, "Runa's band");
       }},
  };
}

TEST_F(WindowsOfTheNextLogin, ShowNothingTheLastServerSentAndStillOpenOnTheNewOnesRecords) {
  // The status windows' art, so that the side panel draws the legend page.
  test::writeDatArchiveFile((dir.path() / "assets" / "data" / "bint2.dat").string(),
                            test::demo::demoStatusArtEntries());
  const std::vector<std::uint8_t> still = test::solidPng(64, 16, 255, 0, 0);
  fs::create_directories(dir.path() / "assets" / "cutscenes" / "1");
  test::writeFileBytes(dir.path() / "assets" / "cutscenes" / "1" / "0.png", std::string(still.begin(), still.end()));
  const std::vector<Ending> endings = twoEndings();
  const std::vector<WindowLeftover> windows = rows();
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    std::unique_ptr<Application> app = start();
    logIn(*app);
    if (HasFatalFailure()) return;
    int login = 0;
    for (const WindowLeftover& row : windows) {
      SCOPED_TRACE(row.what);
      row.fill(*app);
      if (HasFatalFailure()) return;
      ending.end(*app);
      if (HasFatalFailure()) return;

      // Another account, a few frames into its game.
      map->updateScript([&](test::MapServerScript& s) { s.extraEntryFrames = row.entryFrames; });
      app->loginScreens->loginId = ++login % 2 == 1 ? "Other" : "Tester";
      logIn(*app);
      if (HasFatalFailure()) return;
      frames(*app, 3);
      row.gone(*app);
      row.refill(*app);
      if (HasFatalFailure()) return;
    }
    app->returnToLogin();
    ASSERT_TRUE(map->waitForDisconnect());
  }
}


// A frame that moves each counter the client follows, by the counter's
// name: every counter of session_counter_copies.h has one, so a counter
// added there is played through the test below.
std::map<std::string, std::pair<std::uint8_t, net::Bytes>> framesMovingEachCounter(std::uint32_t ownId) {
  net::Bytes ownAction;
  net::appendU32(ownAction, ownId);
  ownAction.insert(ownAction.end(), {1, 0, 30});  // an attack
  net::DialogPrompt dialog;
  dialog.kind = 1;
  dialog.dialogId = 11;
  dialog.text = "Old words";
  net::DialogMenu goods;
  goods.kind = 2;
  goods.menuId = 12;
  goods.text = "Old wares";
  goods.entries.resize(1);
  goods.entries[0].name = "Sword";
  goods.entries[0].value = 40;
  net::PaperText paper;
  paper.mode = 1;
  paper.columns = 20;
  paper.rows = 5;
  paper.text = "Old paper";
  net::WorldMapInfo world;
  world.name = "north";
  world.destinations = {net::WorldMapDestination{10, 10, "Old Town", 7, 5, 5}};
  net::UserProfile profile;
  profile.name = "Brann";
  profile.entityId = 601;
  net::StatusPage page;
  page.line3 = "Knight of Old";
  page.legend = {net::LegendEntry{0, 1, "Slew the old wolf"}};
  net::UserList users;
  users.total = 1;
  users.users = {net::UserEntry{1, 0, 1, 0, false, 0, "Brann"}};
  net::RankingList ranking;
  ranking.categories.resize(1);
  ranking.categories[0].name = "Old season";
  ranking.total = 1;
  ranking.rows = {net::RankingRow{1, 900, "Brann"}};
  test::SceneArea scene;
  scene.sceneId = 1;
  scene.size = 50;
  return {
      {"positionCounter", {0x04, test::positionBody(21, 15)}},
      {"mapChangeCounter", {0x15, test::mapInfoBody(7, 60, 40, "Tavrin Meadow", 0)}},
      {"ownActionCounter", {0x1A, ownAction}},
      {"movementLockCounter", {0x51, {0}}},
      {"shakeCounter", {0x8B, {9, 0x0B, 0xB8}}},  // 9 pixels, 3 s
      {"cutsceneCounter", {0x8C, test::cutsceneBody(scene)}},
      {"metadataListCounter", {0x6F, test::metadataListBody({{"old-items", 0x1234}})}},
      {"serverTextCounter", {test::kServerTextOpcode, test::serverTextBody("Old one\nOld two\nOld three")}},
      {"timerCounter", {0x67, {2, 0, 0, 0, 90}}},
      {"otherProfileCounter", {test::kUserProfileOpcode, test::userProfileBody(profile, test::LegendPlacement::Fixed)}},
      {"throwPromptCounter", {test::kThrowPromptOpcode, test::throwPromptBody(3)}},
      {"dialogCounter", {0x30, test::dialogBody(dialog, false, false)}},
      {"menuCounter", {0x2F, test::menuBody(goods, false, false)}},
      {"paperCounter", {test::kReadOnlyPaperOpcode, test::readOnlyPaperBody(paper)}},
      {"worldMapCounter", {0x2E, test::worldMapBody(world)}},
      {"exchangeCounter", {test::kExchangeOpcode, test::exchangeStartBody(601, "Brann", 12)}},
      {"webLinkCounter", {0x66, test::webLinkBody(1, "https://old.example/notes")}},
      {"boardListCounter", {0x31, test::boardListBody(net::BoardList{{net::BoardEntry{1, "Village news"}}})}},
      {"postListCounter",
       {0x31, test::postListBody(net::PostList{0, "", true, true, {net::PostEntry{false, 7, "Brann", 5, 3, "Old debts"}}}, 2)}},
      {"postCounter", {0x31, test::postBody(net::Post{7, false, "Brann", 5, 3, "Old debts", "Pay up."}, 3)}},
      {"postResultCounter", {0x31, test::postResultBody(net::PostResult{false, true, "Posted."})}},
      {"userListCounter", {0x36, test::userListBody(users)}},
      {"rankingCounter", {0x7D, test::rankingBody(ranking)}},
      {"statusPageCounter", {test::kStatusPageOpcode, test::statusPageBody(page)}},
  };
}

// What a player sees and meets in the first frames of a game: open
// windows, the HUD's server text, the timer plate and a cutscene, a shake,
// a lock on walking, the own action pose, effects, combat marks, and the
// item data the client asks the server for.
std::map<std::string, std::string> whatThePlayerMeets(const Application& app, const test::MapServer& server) {
  std::map<std::string, std::string> seen;
  const auto put = [&](const char* what, auto value) { seen[what] = std::to_string(value); };
  put("throw confirmation", app.throwConfirm->open);
  put("NPC dialog", app.npcDialog->open);
  put("merchant window", app.shop->open);
  put("paper popup", app.paperPopup->open);
  put("world map", app.worldMap->open);
  put("exchange", app.trade->exchange.open);
  put("link dialog", app.linkDialog->open);
  put("boards", app.boards->open);
  put("mailbox", app.mail->open);
  put("user list", app.userListWindow->open);
  put("ranking", app.rankingWindow->open);
  put("other player's look", app.userLook->lookingAtOtherUser);
  put("notice box", app.confirmations->noticeBoxOpen);
  put("notices waiting", app.confirmations->noticeQueue.size());
  put("cutscene", app.cutscenePlayer->playing);
  put("timer plate", app.hud->timerMode);
  put("HUD server text lines", app.hud->noticeLines.size());
  put("screen shake", app.camera->shakeRemaining() > 0.0);
  put("walking locked", app.movement->freezeUntilTicks != 0 || app.session->movementLocked);
  put("own action pose", app.movement->attackAction);
  put("effects", app.worldEffects->effectInstances.size());
  put("white flash", app.worldEffects->screenFlash > 0.0);
  put("damage numbers", app.combat->floatingTexts.size());
  put("hit bursts", app.combat->hitBursts.size());
  put("dust puffs", app.combat->dustPuffs.size());
  put("target flash", app.combat->targetFlashId != 0);
  put("health bars", app.actors->healthBars.size());
  std::size_t blobRequests = 0;
  for (const test::MapRequest& r : server.requestsWith(0x7B)) blobRequests += !r.body().empty() && r.body()[0] == 0;
  put("item data asked for", blobRequests);
  return seen;
}

// A game whose server sent a frame for every counter the client follows,
// with combat marks still showing, ends (the player logs out, the
// connection is lost right after those frames, or an entry fails after
// the server sent them), and the player logs in to a server that sends
// nothing more than its entry: the game looks and acts as it does at a
// first login to that server.
TEST_F(NextLogin, AfterAnySessionIsAFirstLoginToAQuietServer) {
  const std::vector<std::uint8_t> still = test::solidPng(64, 16, 255, 0, 0);
  fs::create_directories(dir.path() / "assets" / "cutscenes" / "1");
  test::writeFileBytes(dir.path() / "assets" / "cutscenes" / "1" / "0.png", std::string(still.begin(), still.end()));
  const test::MapServerScript quiet;
  const auto moving = framesMovingEachCounter(quiet.playerId);
  std::vector<std::string> counters(kCountersKeyingForgottenCaches.begin(), kCountersKeyingForgottenCaches.end());
  for (const CounterCopy& c : sessionCounterCopies()) counters.emplace_back(c.counter);
  for (const std::string& counter : counters) ASSERT_EQ(moving.count(counter), 1u) << "no frame moves " << counter;

  // The movement lock runs on a clock of the test's, which stands still.
  const auto startApp = [this] {
    std::unique_ptr<Application> app = start();
    app->movement->movementTicks = [] { return std::uint32_t{5000}; };
    return app;
  };
  const auto firstFrames = [](Application& app) {
    for (int i = 0; i < 4; ++i) {
      app.update(1.0 / 60.0);
      app.renderer->clear();
      app.renderGame();
    }
  };
  std::map<std::string, std::string> firstLogin;
  {
    std::unique_ptr<Application> app = startApp();
    logIn(*app);
    if (HasFatalFailure()) return;
    firstFrames(*app);
    firstLogin = whatThePlayerMeets(*app, *map);
    app->returnToLogin();
    ASSERT_TRUE(map->waitForDisconnect());
  }

  enum class Ending { LoggedOut, ConnectionLost, EntryFailed };
  struct Way {
    const char* what;
    Ending ending;
  };
  const Way ways[] = {{"logged out", Ending::LoggedOut},
                      {"the connection lost", Ending::ConnectionLost},
                      {"an entry the server closed after its first frames", Ending::EntryFailed}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    const Ending ending = way.ending;
    std::unique_ptr<Application> app = startApp();
    std::map<std::string, int> before;
    const auto counterNamed = [&](const std::string& name) -> int {
      for (const CounterCopy& c : sessionCounterCopies()) {
        if (name == c.counter) return (*app->session).*c.value;
      }
      return app->session->statusPageCounter;
    };
    const auto allMoved = [&] {
      for (const std::string& counter : counters) {
        // Without its own id the failed entry's server cannot name an
        // action the player's own.
        if (ending == Ending::EntryFailed && counter == "ownActionCounter") continue;
        if (counterNamed(counter) == before[counter]) return false;
      }
      return true;
    };
    if (ending == Ending::EntryFailed) {
      for (const std::string& counter : counters) before[counter] = counterNamed(counter);
      map->updateScript([&](test::MapServerScript& s) {
        s.sendOwnId = false;
        s.sendReady = false;
        s.closeAfterEntryFrames = true;
        for (const auto& [name, frame] : moving) s.extraEntryFrames.push_back(frame);
      });
      app->loginScreens->loginPassword = "secret";
      app->submitLogin();
      ASSERT_EQ(app->screenState, kScreenLogin);
      ASSERT_TRUE(map->waitForDisconnect());
      map->updateScript([&](test::MapServerScript& s) { s = quiet; });
    } else {
      logIn(*app);
      if (HasFatalFailure()) return;
      // The game's combat marks: a hit on the player (its number, burst
      // and health bar), dust under a mount and a clicked target's flash.
      ASSERT_TRUE(map->send(test::kHitOpcode, test::hitBody(quiet.playerId, false, 80, 12)));
      ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
        return !app->combat->floatingTexts.empty() && !app->combat->hitBursts.empty() &&
               !app->actors->healthBars.empty();
      }));
      app->spawnDustPuff(app->movement->playerPixelX, app->movement->playerPixelY, 2, 56);
      app->combat->targetFlashId = quiet.playerId;
      for (const std::string& counter : counters) before[counter] = counterNamed(counter);
      for (const auto& [name, frame] : moving) ASSERT_TRUE(map->send(frame.first, frame.second)) << name;
      if (ending == Ending::LoggedOut) {
        // The game takes them in: windows open, the shake and the lock
        // are under way.
        ASSERT_TRUE(test::runGameFramesUntil(*app, allMoved));
        ASSERT_TRUE(app->camera->shakeRemaining() > 0.0);
        ASSERT_NE(app->movement->freezeUntilTicks, 0u);
        app->returnToLogin();
        ASSERT_TRUE(map->waitForDisconnect());
      } else {
        // The server hangs up right after them: the pump decodes them as
        // it finds the connection gone.
        map->dropClient();
        ASSERT_TRUE(map->waitForDisconnect());
        ASSERT_TRUE(test::eventually([&] {
          app->update(1.0 / 60.0);
          return app->screenState == kScreenLogin;
        }));
      }
    }
    EXPECT_TRUE(allMoved()) << "the frames moved every counter";

    logIn(*app);
    if (HasFatalFailure()) return;
    firstFrames(*app);
    EXPECT_EQ(whatThePlayerMeets(*app, *map), firstLogin);
    app->returnToLogin();
    ASSERT_TRUE(map->waitForDisconnect());
  }
}

}  // namespace
}  // namespace tavrin::core
