// The NPC windows in the demo world: the client, logged in with the demo
// installation to the test servers running tools/demo/world.txt, talks to
// the Village Guard through his greeting, menu, question and amount, buys
// potions from and sells loot to the herbalist, reads (and scrolls) the
// notice paper and writes on the blank one, while the map server answers as
// a scripted server would.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/hud/chat_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kPaperTextOpcode = 0x23;

test::DemoWorldFile readDemoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

class NpcFlow : public ::testing::Test {
 protected:
  void SetUp() override { app = servers.enterGame([](SDL_Scancode) { return false; }); }
  void TearDown() override { app.reset(); }

  std::uint32_t idOf(const std::string& name) const {
    for (const test::DemoActor& a : servers.world.actors) {
      if (a.entity.name == name) return a.entity.id;
    }
    return 0;
  }
  void press(SDL_Scancode key) { app->handleEvent(test::keyDownEvent(key)); }
  void type(const std::string& text) { app->handleEvent(test::textInputEvent(text)); }
  void click(const std::string& name) {
    const std::uint32_t id = idOf(name);
    ASSERT_NE(id, 0u) << "the demo world has no " << name;
    ASSERT_TRUE(app->session->clickEntity(static_cast<std::int32_t>(id)));
  }
  template <typename Done>
  bool until(Done done) {
    return test::runGameFramesUntil(*app, done);
  }
  // The dialog open with a text that holds `part`.
  bool dialogSays(const std::string& part) {
    return until([&] { return app->npcDialog->open && app->npcDialog->text.find(part) != std::string::npos; });
  }
  const net::InventoryItem* carried(const std::string& name) const {
    for (const net::InventoryItem& i : app->session->inventory) {
      if (i.name == name) return &i;
    }
    return nullptr;
  }

  test::DemoWorldServers servers{readDemoWorld()};
  std::unique_ptr<Application> app;
};

TEST_F(NpcFlow, TheGuardsMenuQuestionAndAmount) {
  click("Village Guard");
  ASSERT_TRUE(dialogSays("Halt!"));
  EXPECT_EQ(app->npcDialog->kind, kDialogSay);
  EXPECT_TRUE(app->npcDialog->nextEnabled);
  // The window is drawn with the plain plate and a portrait from the
  // monster archive.
  EXPECT_GT(app->npcDialog->placement.rect.w, 0);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return app->npcDialog->open && app->npcDialog->kind == kDialogMenu; }));
  ASSERT_EQ(app->npcDialog->options.size(), 3u);
  EXPECT_FALSE(app->npcArt->portraitCache.empty());

  // The question: the box starts with the default answer, which is
  // replaced by the typed name.
  press(SDL_SCANCODE_2);
  ASSERT_TRUE(until([&] { return app->npcDialog->open && app->npcDialog->kind == kDialogTextInput; }));
  EXPECT_EQ(app->npcDialog->answer, "Traveller");
  EXPECT_EQ(app->npcDialog->prompt, "Name:");
  for (int i = 0; i < 9; ++i) press(SDL_SCANCODE_BACKSPACE);
  type("Hero");
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(dialogSays("Hero - signed and sealed."));

  // Back to the menu; the third option by the arrows, then an amount.
  press(SDL_SCANCODE_LEFT);
  ASSERT_TRUE(until([&] { return app->npcDialog->open && app->npcDialog->kind == kDialogMenu; }));
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(app->npcDialog->selectedOption, 2);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return app->npcDialog->open && app->npcDialog->kind == kDialogAmount; }));
  type("7");
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(dialogSays("7 rats"));
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->npcDialog->open);
}

TEST_F(NpcFlow, BuyingPotionsAndSellingLootChangeTheInventoryAndGold) {
  ASSERT_TRUE(until([&] {
    return app->session->statusValid && carried("Rusty Sword") != nullptr && app->chat->inventoryNoticesArmed;
  }));
  const std::uint32_t gold = app->session->statusValues.gold;
  click("Herbalist Wren");
  ASSERT_TRUE(dialogSays("Potions brewed"));
  press(SDL_SCANCODE_RETURN);  // "Let me see your potions."
  ASSERT_TRUE(until([&] { return app->shop->open && app->shop->mode == kShopBuy; }));
  ASSERT_EQ(app->shop->goods.size(), 3u);
  EXPECT_EQ(app->shopRow(1).name, "Blue Potion");
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(app->shop->open);
  ASSERT_TRUE(until([&] { return app->npcDialog->open && app->npcDialog->kind == kDialogAmount; }));
  type("2");
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(dialogSays("Here you are"));
  ASSERT_TRUE(until([&] { return carried("Blue Potion") != nullptr; }));
  EXPECT_EQ(carried("Blue Potion")->count, 2u);
  // The message pane names the new stack by its kind, the potion's name.
  EXPECT_TRUE(until([&] {
    const auto& log = app->chat->messageLog;
    return std::find(log.begin(), log.end(), "(d): Blue Potion (2)") != log.end();
  }));
  ASSERT_TRUE(until([&] { return app->session->statusValues.gold == gold - 60; }));

  // Back to the greeting, then the loot the herbalist buys.
  press(SDL_SCANCODE_LEFT);
  ASSERT_TRUE(dialogSays("Potions brewed"));
  press(SDL_SCANCODE_2);
  ASSERT_TRUE(until([&] { return app->shop->open && app->shop->mode == kShopSell; }));
  ASSERT_EQ(app->shop->goods.size(), 2u);  // only what she buys
  EXPECT_EQ(app->shopRow(0).name, "Rusty Sword");
  EXPECT_EQ(app->shopRow(0).count, 2u);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(dialogSays("Rusty Sword? Here is your gold."));
  ASSERT_TRUE(until([&] { return carried("Rusty Sword") != nullptr && carried("Rusty Sword")->count == 1; }));
  ASSERT_TRUE(until([&] { return app->session->statusValues.gold == gold - 60 + 12; }));
  press(SDL_SCANCODE_ESCAPE);
}

TEST_F(NpcFlow, TheNoticeIsReadAndTheBlankPaperKeepsWhatIsWritten) {
  click("Town Crier");
  ASSERT_TRUE(until([&] { return app->paperPopup->open && app->paperPopup->totalLines > 0; }));
  PaperPopupState& notice = *app->paperPopup;
  EXPECT_EQ(notice.mode, kPaperReadOnly);
  EXPECT_NE(notice.text.find("NOTICE"), std::string::npos);
  // The notice is longer than its sheet: the arrows, the page keys and the
  // wheel over it move it.
  ASSERT_GE(notice.totalLines, notice.visibleLines + 3) << "the notice fits its sheet";
  const int range = notice.totalLines - notice.visibleLines;
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(notice.firstLine, 1);
  press(SDL_SCANCODE_PAGEDOWN);
  EXPECT_EQ(notice.firstLine, std::min(1 + notice.visibleLines, range));
  press(SDL_SCANCODE_PAGEUP);
  EXPECT_EQ(notice.firstLine, 0);
  app->handleEvent(test::mouseMotionEvent(notice.sheetRect.x + notice.sheetRect.w / 2,
                                          notice.sheetRect.y + notice.sheetRect.h / 2));
  app->handleEvent(test::mouseWheelEvent(-2));
  EXPECT_EQ(notice.firstLine, 2);
  app->handleEvent(test::mouseWheelEvent(1));
  EXPECT_EQ(notice.firstLine, 1);
  press(SDL_SCANCODE_UP);
  EXPECT_EQ(notice.firstLine, 0);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->paperPopup->open);

  // Closed unchanged, the blank paper sends nothing.
  click("Scribe");
  ASSERT_TRUE(until([&] { return app->paperPopup->open && app->paperPopup->mode == kPaperEditable; }));
  EXPECT_TRUE(app->paperPopup->editText.empty());
  press(SDL_SCANCODE_ESCAPE);
  click("Scribe");
  ASSERT_TRUE(until([&] { return app->paperPopup->open; }));
  EXPECT_TRUE(servers.map->requestsWith(kPaperTextOpcode).empty());

  type("Meet me at the lake.");
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(servers.map->waitForRequests(kPaperTextOpcode, 1));
  click("Scribe");
  ASSERT_TRUE(until([&] { return app->paperPopup->open && app->paperPopup->editText == "Meet me at the lake."; }));
  press(SDL_SCANCODE_ESCAPE);
}

// A letter selected with the mouse and typed over with another changes the
// text but not its length: the paper still counts as written and goes back
// on closing.
TEST_F(NpcFlow, ALetterTypedOverAMouseSelectionIsSentOnClosing) {
  click("Scribe");
  ASSERT_TRUE(until([&] { return app->paperPopup->open && app->paperPopup->mode == kPaperEditable; }));
  type("Meet me at the lake.");
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(servers.map->waitForRequests(kPaperTextOpcode, 1));
  click("Scribe");
  ASSERT_TRUE(until([&] { return app->paperPopup->open && app->paperPopup->editText == "Meet me at the lake."; }));
  PaperPopupState& p = *app->paperPopup;
  ASSERT_FALSE(p.edited);

  // Drag from before the first letter until the selection holds it.
  const SDL_Rect box = p.wrapped.textRect;
  const int y = box.y + p.wrapped.lineHeight / 2;
  app->handleEvent(test::mouseDownEvent(box.x, y));
  ASSERT_EQ(p.wrapped.caret, 0u);
  for (int x = box.x + 1; x < box.x + box.w && p.wrapped.caret == 0; ++x) {
    app->handleEvent(test::mouseMotionEvent(x, y));
  }
  app->handleEvent(test::mouseUpEvent(box.x, y));
  ASSERT_EQ(p.wrapped.anchor, 0u);
  ASSERT_EQ(p.wrapped.caret, 1u);
  EXPECT_FALSE(p.edited) << "selecting is not writing";

  type("B");
  EXPECT_EQ(p.editText, "Beet me at the lake.");
  EXPECT_TRUE(p.edited);
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(servers.map->waitForRequests(kPaperTextOpcode, 2));
  const auto body = servers.map->requestsWith(kPaperTextOpcode).back().body();
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(std::string(body.begin() + 3, body.end()), "Beet me at the lake.");
}

}  // namespace
}  // namespace tavrin::core
