/*
 * Runs the server program as a separate process through TestServerProcess, with command-line
 * options that set accounts, a handoff port or a world and map, and drives real client code
 * against it. Each test reads the process's port and server key and gives that key to every
 * session or client it makes. The first two tests use GameSession and the login exchanges
 * directly: logging in, creating characters, changing passwords and entering the map server. The
 * last one runs the whole application in a temporary directory with the demo data and checks the
 * item popups that right clicks open in the inventory and status pages.
 */
#include "tests/support/testserver/test_server_process.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
#include "client/net/server_identity.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "config/build_settings.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::net {
namespace {

TEST(TestServerProcessTest, ClientLogsInToTheServerProgram) {
  // An account given as name:password, and a handoff port that the login must report back.
  test::TestServerProcess process({"--account", "Tester:secret1", "--handoff-port", "2777"});
  ASSERT_NE(process.port(), 0);
  // The key text must parse as hex before any session is given it.
  const auto key = parseServerKeyHex(process.serverKeyHex());
  ASSERT_TRUE(key);

  GameSession session;
  session.setTiming(test::fastTiming());
  session.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
  const LoginResult r =
      session.login(test::kLocalHost, process.port(), config::kClientVersion, "Tester", "secret1");
  EXPECT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(session.handoffHost, "127.0.0.1");
  EXPECT_EQ(session.handoffPort, 2777);
  // A probe with the same key must also return 0.
  EXPECT_EQ(session.probeServerIdentity(test::kLocalHost, process.port(), config::kClientVersion), 0);
}

// What the README run does: a character made on the running server logs in
// and enters the game in the look it was made with, and so does a changed
// password, while an account's name cannot be taken.
TEST(TestServerProcessTest, TheServerProgramKeepsNewCharactersAndChangedPasswords) {
  test::TestServerProcess process({"--account", "Tester:secret1"});
  ASSERT_NE(process.port(), 0);
  GameSession session;
  session.setTiming(test::fastTiming());
  session.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
  // Taken from a session that carries the server key, and reused for createCharacter and
  // changePassword below.
  const ExchangeOptions options = session.exchangeOptions();
  // A new session for each attempt, so nothing carries over between logins; only the result code
  // is returned.
  const auto login = [&](const std::string& name, const std::string& password) {
    GameSession fresh;
    fresh.setTiming(test::fastTiming());
    fresh.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
    return fresh.login(test::kLocalHost, process.port(), config::kClientVersion, name, password).code;
  };

  // Tester already exists from --account, so code 1; the account's own password still works below.
  const CreateCharacterResult taken =
      createCharacter(test::kLocalHost, process.port(), config::kClientVersion, "Tester", "other1", 200, 0, 0, 0, 0, 0,
                      options);
  EXPECT_EQ(taken.code, 1) << taken.message;
  EXPECT_EQ(login("Tester", "secret1"), 0);

  const CreateCharacterResult made =
      createCharacter(test::kLocalHost, process.port(), config::kClientVersion, "Mira", "mira42", 213, 16, 29, 1, 1, 2,
                      options);
  ASSERT_EQ(made.code, 0) << made.message;
  EXPECT_EQ(login("Mira", "mira42"), 0);
  // Into the game: Mira in her face 13 dyed 29 and the female hair part 16
  // dyed 1, on her own bare figure; the account enters as the server dresses
  // everyone else.
  const auto enter = [&](const std::string& name, const std::string& password) {
    GameSession player;
    player.setTiming(test::fastTiming());
    player.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
    EXPECT_EQ(player.login(test::kLocalHost, process.port(), config::kClientVersion, name, password).code, 0);
    EXPECT_EQ(player.enterMapServer(name).code, 0);
    // Waits until the appearance has a face of 0 or more, which the checks below read.
    EXPECT_TRUE(test::pumpUntil(player, [&] { return player.ownAppearance.face >= 0; }));
    return player.ownAppearance;
  };
  const OwnAppearance mira = enter("Mira", "mira42");
  EXPECT_EQ(mira.gender, 1);
  EXPECT_EQ(mira.face, 213);
  EXPECT_EQ(mira.faceDye, 29);
  EXPECT_EQ(mira.hair, 16);
  EXPECT_EQ(mira.hairDye, 1);
  EXPECT_EQ(mira.skinTone, 0);
  EXPECT_EQ(mira.bodyCode, 0xFFFF);
  EXPECT_EQ(mira.weapon, -1);
  EXPECT_EQ(mira.shoes, -1);
  // Tester must not show Mira's face, so each look is kept for its own character.
  EXPECT_NE(enter("Tester", "secret1").face, 213);
  // A name that is already taken by a character is refused as well.
  EXPECT_EQ(createCharacter(test::kLocalHost, process.port(), config::kClientVersion, "Mira", "again1", 200, 0, 0, 0,
                            0, 0, options)
                .code,
            1);

  const ExchangeResult changed =
      changePassword(test::kLocalHost, process.port(), config::kClientVersion, "Mira", "mira42", "fresh7", options);
  ASSERT_EQ(changed.code, 0) << changed.message;
  // After the change, the old password gives 1 and the new one gives 0.
  EXPECT_EQ(login("Mira", "mira42"), 1);
  EXPECT_EQ(login("Mira", "fresh7"), 0);
}

// The demo as tools/run-client serves it: the server program runs the demo
// world, and a right click on any item the player carries (the items page)
// or wears (the status page) shows the item's name over the properties the
// server's item data holds for it, found under the item's text.
TEST(TestServerProcessTest, EveryItemOfTheDemoWorldShowsItsPropertiesUnderItsName) {
  const std::string worldFile = std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt";
  const test::DemoWorldFile world = test::readDemoWorldFile(worldFile);
  test::TempDir dir;
  // Working in the temporary directory, where the demo data and client settings are written.
  test::ScopedChdir cd{dir.path()};
  test::demo::installDemoData(dir.path());
  test::TestServerProcess process({"--world", worldFile, "--map", (dir.path() / "demo/world/map.txt").string()});
  ASSERT_NE(process.port(), 0);
  // The settings carry the process's port and key and must be written before the client enters the
  // game.
  test::writeClientSettings(dir.path(), "127.0.0.1", process.port(), serverKeyFromSetting(process.serverKeyHex()));
  ASSERT_FALSE(world.accounts.empty());
  const auto app = test::enterGameAs(process.port(), world.accounts[0].first, world.accounts[0].second);
  // The metadata cache file goes into the temporary directory too.
  app->metadataCache->metaCacheFile = (dir.path() / "Meta.dat").string();
  const auto& sync = app->metadataCache->metadataSync;
  // Waits until inventory and equipment match the world file in count and the metadata sync has
  // its checksums with no request left open, so every popup has data to show.
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->session->inventory.size() == world.windows.inventory.size() &&
           app->session->equipment.size() == world.windows.equipment.size() && !sync.metadataCrcs.empty() &&
           sync.metadataRequested.empty();
  }));

  struct Popup {
    std::string title;
    std::string lookupName;
    std::vector<ItemInfoRow> rows;
  };
  // One update of 1/60 s and then a render; the slot rectangles read below are laid out by the
  // render.
  const auto frame = [&] {
    app->update(1.0 / 60.0);
    app->renderer->clear();
    app->renderGame();
  };
  const auto rightClick = [&](int x, int y) {
    app->handleEvent(test::mouseDownEvent(x, y, SDL_BUTTON_RIGHT));
    app->handleEvent(test::mouseUpEvent(x, y, SDL_BUTTON_RIGHT));
  };
  // The popups the cells open, one at a time (the next press closes one).
  const auto popupsOf = [&](const std::vector<SDL_Rect>& cells) {
    std::vector<Popup> popups;
    for (const SDL_Rect& r : cells) {
      // The centre of each cell is clicked; a cell that opens no popup is skipped.
      rightClick(r.x + r.w / 2, r.y + r.h / 2);
      if (!app->itemInfo->shown) continue;
      const ItemInfoState& info = *app->itemInfo;
      popups.push_back({info.title, info.lookupName,
                        buildItemInfoRows(app->metadataCache->itemMetadata.find(info.lookupName), info.durability,
                                          info.showCurrent)});
      // The same press again closes the popup, so only one is open at a time.
      rightClick(r.x + r.w / 2, r.y + r.h / 2);
      EXPECT_FALSE(app->itemInfo->shown);
    }
    return popups;
  };
  // Every popup's lookup name must equal its title and its first row must be item data; for the
  // durable item, the first row must be Durability with the given value.
  const auto check = [](const std::vector<Popup>& popups, const std::set<std::string>& names,
                        const std::string& durable, const std::string& durability) {
    std::set<std::string> titles;
    for (const Popup& p : popups) {
      SCOPED_TRACE(p.title);
      titles.insert(p.title);
      EXPECT_EQ(p.lookupName, p.title) << "the windows that name an item by its text call it otherwise";
      ASSERT_FALSE(p.rows.empty());
      EXPECT_NE(p.rows[0].value, "no item data");
      if (p.title != durable) continue;
      EXPECT_EQ(p.rows[0].label, "Durability");
      EXPECT_EQ(p.rows[0].value, durability);
    }
    // A set compare ignores order and repeats, so each expected name must appear and nothing else.
    EXPECT_EQ(titles, names);
  };

  // Tab 1 holds the items page; a frame is drawn before its slot rectangles are read.
  app->sidePanel->sidePanelTab = 1;
  frame();
  std::vector<SDL_Rect> cells;
  for (const SlotHitRect& c : app->inventoryTab->inventorySlotRects) cells.push_back({c.x, c.y, c.w, c.h});
  std::set<std::string> carried;
  for (const InventoryItem& i : world.windows.inventory) carried.insert(i.name);
  // The carried Wooden Sword shows 73 of 100.
  check(popupsOf(cells), carried, "Wooden Sword", "73/100 (73%)");

  app->sidePanel->sidePanelTab = 0;
  frame();
  cells.assign(app->userLook->equipSlotRects.begin(), app->userLook->equipSlotRects.end());
  std::set<std::string> worn;
  for (const EquipmentItem& e : world.windows.equipment) worn.insert(e.name);
  // The worn Wooden Sword shows 88 of 100, so the two copies keep their own durability.
  check(popupsOf(cells), worn, "Wooden Sword", "88/100 (88%)");
}

}  // namespace
}  // namespace tavrin::net
