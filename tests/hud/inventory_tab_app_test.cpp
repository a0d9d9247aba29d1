// The items page in a started client against the local map server: the
// page's slots in both views, the press, drag and release rules and what
// they send, the item popup's right click, the text page without art and
// the hit areas of a hidden page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/inventory_art.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/legacy/item_art_writer.h"
#include "tests/support/legacy/item_table_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kDropOpcode = 0x08;
constexpr std::uint8_t kUseOpcode = 0x1C;
constexpr std::uint8_t kSwapOpcode = 0x30;
constexpr std::uint8_t kFenceOpcode = 0x38;  // the refresh request, sent after a step to wait for

net::InventoryItem item(int slot, const std::string& name, const std::string& text = "") {
  net::InventoryItem i;
  i.slot = slot;
  i.name = name;
  i.text = text.empty() ? name : text;
  return i;
}

// A client in the game with the items page art, logged in to the local map
// server; the session is not pumped, so the inventory is the test's.
class InventoryTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::MapServerScript script;
    script.entities = serverEntities;
    script.players.clear();
    script.windows.inventory = serverInventory;
    servers.serve(script);
    std::filesystem::create_directories(servers.dir / "assets/data");
    std::ofstream(servers.dir / "assets/data/bint0.dat", std::ios::binary) << test::inventoryPageArchive();
    // Item icon 0: 40 x 20 of one colour.
    test::ItemArtSpec icons;
    icons.icons = std::vector<test::EpfFrameSpec>{
        test::epfFrame(0, 0, 40, 20, std::vector<std::uint8_t>(40 * 20, 20))};
    icons.palettes = std::vector<test::PaletteSpec>{test::rampPalette(7)};
    icons.table = test::makeItemTable({{0, 0, 0, 0, 0}});
    test::writeItemArt((servers.dir / "assets/data").string(), icons);

    ASSERT_NO_THROW(app = servers.enterGame());
    app->sidePanel->sidePanelTab = 1;
    if (!serverInventory.empty()) return;  // the server's frames fill it
    app->session->inventory = {item(2, "Red Potion (x5)", "Red Potion"), item(5, "Iron Sword"), item(7, "Apple"),
                               item(30, "Robe"), item(52, "Old Map")};
  }

  void draw() { app->renderSidePanel(); }
  const SlotHitRect* cellOf(int slot) {
    for (const SlotHitRect& c : app->inventoryTab->inventorySlotRects) {
      if (c.slot == slot) return &c;
    }
    return nullptr;
  }
  std::vector<int> drawnSlots() {
    std::vector<int> slots;
    for (const SlotHitRect& c : app->inventoryTab->inventorySlotRects) slots.push_back(c.slot);
    return slots;
  }
  static int centreX(const SlotHitRect& c) { return c.x + c.w / 2; }
  static int centreY(const SlotHitRect& c) { return c.y + c.h / 2; }
  void pressSlot(int slot, Uint8 clicks = 1) {
    const SlotHitRect* c = cellOf(slot);
    ASSERT_NE(c, nullptr) << slot;
    app->handleEvent(test::mouseDownEvent(centreX(*c), centreY(*c), SDL_BUTTON_LEFT, clicks));
  }
  // Every request of the steps before has arrived once the fence has.
  void fence() {
    ++fences;
    ASSERT_TRUE(app->session->requestRefresh());
    ASSERT_TRUE(servers.map->waitForRequests(kFenceOpcode, fences));
  }
  std::vector<test::Bytes> bodies(std::uint8_t opcode) {
    std::vector<test::Bytes> out;
    for (const test::MapRequest& r : servers.map->requestsWith(opcode)) out.push_back(r.body());
    return out;
  }
  SDL_Color pixel(int x, int y) {
    SDL_Color c{};
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app->renderer->get(), &r, SDL_PIXELFORMAT_ABGR8888, &c, 4);
    return c;
  }

  test::LoopbackClient servers;
  std::unique_ptr<Application> app;
  std::size_t fences = 0;
  std::vector<net::InventoryItem> serverInventory;  // what the map server holds for the player
  std::vector<test::WorldEntity> serverEntities;    // what lies and stands in its world
};

TEST_F(InventoryTabTest, ListAndGridShowTheirSlotsOverTheirArt) {
  // Compact list: only the occupied slots, no scrollbar, the list art.
  app->renderer->clear();
  draw();
  ASSERT_FALSE(app->sidePanel->inventoryArtFailed);
  EXPECT_EQ(drawnSlots(), (std::vector<int>{2, 5, 7, 30, 52}));
  EXPECT_EQ(app->inventoryTab->inventoryVisibleSlots, 13);
  EXPECT_EQ(app->inventoryTab->inventoryTrackRect.w, 0);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects[0].x, 1068);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects[0].y, 87);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects[0].w, 175);
  const SDL_Color list = pixel(1070, 300);
  EXPECT_EQ(list.r, test::kListArtRgb[0]);
  EXPECT_EQ(list.g, test::kListArtRgb[1]);

  // Expanded list: every slot from 1, with a scrollbar.
  app->sidePanel->inventoryExpanded = true;
  draw();
  EXPECT_EQ(app->inventoryTab->inventoryVisibleSlots, 27);
  ASSERT_EQ(app->inventoryTab->inventorySlotRects.size(), 27u);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects.front().slot, 1);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects.back().slot, 27);
  EXPECT_GT(app->inventoryTab->inventoryTrackRect.h, 22);

  // Compact grid scrolled by one: slots 2..16, three a row from art x 11.
  app->sidePanel->inventoryExpanded = false;
  app->inventoryTab->inventoryGridView = true;
  app->sidePanel->inventoryScroll = 1;
  app->renderer->clear();
  draw();
  std::vector<int> expected;
  for (int s = 2; s <= 16; ++s) expected.push_back(s);
  EXPECT_EQ(drawnSlots(), expected);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects[0].x, 1080);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects[0].y, 92);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects[1].x, 1135);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects[2].x, 1190);
  const SDL_Color grid = pixel(1070, 120);
  EXPECT_EQ(grid.r, test::kGridArtRgb[0]);
  EXPECT_EQ(grid.g, test::kGridArtRgb[1]);

  // A scroll past the end is brought back: 52 slots, 15 shown.
  app->sidePanel->inventoryScroll = 1000;
  draw();
  EXPECT_EQ(app->sidePanel->inventoryScroll, 37);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects.back().slot, 52);
}

TEST_F(InventoryTabTest, IconsAreFittedAndCentredInTheirCells) {
  app->session->inventory[1].icon = 0;  // slot 5
  struct Case {
    bool grid;
    int size;  // the icon's larger side after fitting: 40 x 20 becomes size x size / 2
  };
  for (const Case c : {Case{true, 35}, Case{false, 21}}) {
    SCOPED_TRACE(c.grid ? "grid" : "list");
    app->inventoryTab->inventoryGridView = c.grid;
    app->renderer->clear();
    draw();
    const SlotHitRect cell = *cellOf(5);
    const int cx = c.grid ? cell.x + 24 : 1085;
    const int cy = c.grid ? cell.y + 23 : cell.y + cell.h / 2;
    const int w = c.size;
    const int h = c.size * 20 / 40;
    const SDL_Color art = pixel(cell.x + 1, cell.y + cell.h - 2);
    const auto lit = [&](int x, int y) {
      const SDL_Color p = pixel(x, y);
      return p.r != art.r || p.g != art.g || p.b != art.b;
    };
    const int left = cx - w / 2;
    const int top = cy - h / 2;
    EXPECT_TRUE(lit(left + w - 1, cy));
    EXPECT_FALSE(lit(left + w, cy));
    EXPECT_TRUE(lit(cx, top));
    EXPECT_FALSE(lit(cx, top - 1));
    EXPECT_TRUE(lit(cx, top + h - 1));
    EXPECT_FALSE(lit(cx, top + h));
  }
}

TEST_F(InventoryTabTest, PressDragAndReleaseSendWhatTheySay) {
  app->inventoryTab->inventoryGridView = true;
  draw();
  const SlotHitRect to = *cellOf(5);
  struct Case {
    const char* what;
    int releaseX;
    int releaseY;
    bool move;
    std::size_t swaps;  // totals after the step
    std::size_t drops;
  };
  const Case cases[] = {
      {"onto another slot", centreX(to), centreY(to), true, 1, 0},
      {"onto its own slot", centreX(*cellOf(2)), centreY(*cellOf(2)), true, 1, 0},
      {"onto the HUD frame", 1062, 400, true, 1, 0},
      {"onto the game view", 500, 300, true, 1, 1},
      {"without moving", centreX(to), centreY(to), false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->chat->lastDroppedSlot = -1;
    pressSlot(2);
    EXPECT_EQ(app->inventoryTab->pressedItemSlot, 2);
    if (c.move) app->handleEvent(test::mouseMotionEvent(c.releaseX, c.releaseY));
    app->handleEvent(test::mouseUpEvent(c.releaseX, c.releaseY));
    EXPECT_EQ(app->inventoryTab->pressedItemSlot, 0);
    EXPECT_FALSE(app->inventoryTab->itemDragMoved);
    fence();
    EXPECT_EQ(servers.map->requestsWith(kSwapOpcode).size(), c.swaps);
    EXPECT_EQ(servers.map->requestsWith(kDropOpcode).size(), c.drops);
    EXPECT_EQ(app->chat->lastDroppedSlot, c.drops && c.releaseX == 500 ? 2 : -1);
  }
  EXPECT_EQ(bodies(kSwapOpcode).front(), (test::Bytes{0, 2, 5}));

  // A double click uses the item; on an empty slot it sends nothing.
  pressSlot(3, 2);
  pressSlot(7, 2);
  EXPECT_EQ(app->inventoryTab->pressedItemSlot, 0);
  fence();
  EXPECT_EQ(bodies(kUseOpcode), (std::vector<test::Bytes>{{7}}));
}

TEST_F(InventoryTabTest, TheDraggedItemsIconAndNameFollowThePointer) {
  app->session->inventory[1].icon = 0;  // slot 5: 40 x 20, drawn 22 x 11 at the pointer
  draw();
  const SDL_Color background{0, 0, 0, 255};
  const auto lit = [&](int x, int y) {
    const SDL_Color p = pixel(x, y);
    return p.r != background.r || p.g != background.g || p.b != background.b;
  };
  const auto frameAt = [&](int x, int y) {
    app->handleEvent(test::mouseMotionEvent(x, y));
    SDL_SetRenderDrawColor(app->renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app->renderer->get());
    app->renderDraggedItem();
  };
  // Pressed but not moved: nothing follows the pointer yet.
  pressSlot(5);
  app->renderer->clear();
  SDL_SetRenderDrawColor(app->renderer->get(), 0, 0, 0, 255);
  SDL_RenderClear(app->renderer->get());
  app->renderDraggedItem();
  EXPECT_FALSE(lit(app->mouseX + 15, app->mouseY));

  for (const SDL_Point at : {SDL_Point{400, 300}, SDL_Point{640, 120}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    frameAt(at.x, at.y);
    ASSERT_TRUE(app->inventoryTab->itemDragMoved);
    // The icon: 22 x 11 from (x + 8, y - 5).
    EXPECT_TRUE(lit(at.x + 8, at.y));
    EXPECT_TRUE(lit(at.x + 8 + 21, at.y - 5));
    EXPECT_TRUE(lit(at.x + 8 + 21, at.y + 5));
    EXPECT_FALSE(lit(at.x + 7, at.y));
    EXPECT_FALSE(lit(at.x + 15, at.y - 7));
    EXPECT_FALSE(lit(at.x + 15, at.y + 7));
    // The name's dark box, one pixel clear of the icon.
    EXPECT_FALSE(lit(at.x + 8 + 22, at.y));
    const SDL_Color box = pixel(at.x + 8 + 22 + 1, at.y);
    EXPECT_TRUE(box.r > 0 && box.r <= 20 && box.g <= 14 && box.b <= 6) << int{box.r} << "," << int{box.g};
  }
  // Nothing is left where the icon was a frame before.
  EXPECT_FALSE(lit(400 + 15, 300));

  // Released: the pointer carries nothing.
  app->handleEvent(test::mouseUpEvent(640, 120));
  frameAt(640, 120);
  EXPECT_FALSE(lit(640 + 15, 120));
}

TEST_F(InventoryTabTest, RightClickOpensThePopupAndTheNextPressClosesIt) {
  draw();
  const SlotHitRect sword = *cellOf(5);
  app->session->inventory[1].extraB = 37;  // current durability, flag byte 0
  app->handleEvent(test::mouseDownEvent(centreX(sword), centreY(sword), SDL_BUTTON_RIGHT));
  ASSERT_TRUE(app->itemInfo->shown);
  EXPECT_EQ(app->itemInfo->lookupName, "Iron Sword");
  EXPECT_EQ(app->itemInfo->durability, 37u);
  EXPECT_TRUE(app->itemInfo->showCurrent);
  EXPECT_EQ(app->itemInfo->mouseX, centreX(sword));
  app->renderItemTooltip();  // no metadata: the title and "no item data"

  // The next press only closes it, on another slot too.
  const SlotHitRect apple = *cellOf(7);
  app->handleEvent(test::mouseDownEvent(centreX(apple), centreY(apple), SDL_BUTTON_RIGHT));
  EXPECT_FALSE(app->itemInfo->shown);
  EXPECT_EQ(app->inventoryTab->pressedItemSlot, 0);
  app->handleEvent(test::mouseDownEvent(centreX(apple), centreY(apple), SDL_BUTTON_RIGHT));
  ASSERT_TRUE(app->itemInfo->shown);
  EXPECT_EQ(app->itemInfo->lookupName, "Apple");
  EXPECT_FALSE(app->itemInfo->showCurrent);
}

TEST_F(InventoryTabTest, SlotsOutsideTheInventoryChangeNothing) {
  // The server named slots the inventory does not have: nothing draws them
  // and no request names them.
  app->session->inventory = {item(0, "Zero"), item(60, "Sixty"), item(-3, "Minus"), item(4, "Four")};
  app->sidePanel->inventoryExpanded = true;
  draw();
  for (const SlotHitRect& c : app->inventoryTab->inventorySlotRects) {
    EXPECT_GE(c.slot, 1);
    EXPECT_LE(c.slot, 52);
  }
  app->session->statusValues.inventorySize = 3;
  app->inventoryTab->inventoryGridView = true;
  draw();
  EXPECT_EQ(drawnSlots(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(cellOf(4), nullptr);
  app->inventoryTab->inventorySlotRects.push_back({500, 300, 40, 40, 60});  // a cell naming slot 60
  app->handleEvent(test::mouseDownEvent(510, 310, SDL_BUTTON_LEFT, 2));
  app->handleEvent(test::mouseDownEvent(510, 310, SDL_BUTTON_RIGHT));
  EXPECT_FALSE(app->itemInfo->shown);
  fence();
  EXPECT_TRUE(servers.map->requestsWith(kUseOpcode).empty());
}

TEST_F(InventoryTabTest, AHiddenPageTakesNoClicks) {
  draw();
  const SlotHitRect sword = *cellOf(5);
  app->sidePanel->sidePanelTab = 2;
  draw();
  EXPECT_TRUE(app->inventoryTab->inventorySlotRects.empty());
  EXPECT_EQ(app->inventoryTab->inventoryViewButtons[1].w, 0);
  app->sidePanel->sidePanelTab = 1;  // shown again, but not yet drawn
  app->handleEvent(test::mouseDownEvent(centreX(sword), centreY(sword), SDL_BUTTON_LEFT, 2));
  fence();
  EXPECT_TRUE(servers.map->requestsWith(kUseOpcode).empty());
}

TEST_F(InventoryTabTest, PopupBoxIsDrawnBesideThePointer) {
  struct Case {
    int mouseX;
    int inside;   // a column the box covers
    int outside;  // a column between the box and the pointer
  };
  // Right of the pointer from mouse x + 14; near the right edge it ends 14
  // left of the pointer.
  for (const Case c : {Case{100, 116, 110}, Case{1250, 1234, 1240}}) {
    app->openItemInfo("Iron Sword", "", 0, false, c.mouseX, 100);
    ASSERT_TRUE(app->itemInfo->shown);
    EXPECT_EQ(app->itemInfo->title, "Iron Sword");
    app->renderer->fillRect(0, 0, 1280, 720, 0xffffffffu);
    app->renderItemTooltip();
    EXPECT_LT(pixel(c.inside, 116).r, 128) << c.mouseX;
    EXPECT_EQ(pixel(c.outside, 116).r, 255) << c.mouseX;
    EXPECT_EQ(pixel(c.inside, 111).r, 255) << c.mouseX;  // the box starts 14 below the pointer
  }
  // No key: nothing opens.
  app->itemInfo->shown = false;
  app->openItemInfo("", "Nameless", 0, false, 10, 10);
  EXPECT_FALSE(app->itemInfo->shown);
}

TEST_F(InventoryTabTest, ScrollbarThumbTrackWheelAndEdgeScroll) {
  app->sidePanel->inventoryExpanded = true;  // 52 entries, 27 shown: 25 to scroll
  draw();
  const SDL_Rect track = app->inventoryTab->inventoryTrackRect;
  const SDL_Rect thumb = app->inventoryTab->inventoryThumbRect;
  ASSERT_GT(track.h, thumb.h);
  EXPECT_EQ(track.y, 187);
  EXPECT_EQ(thumb.y, 187);
  const int travel = track.h - thumb.h;
  // Dragging the thumb by half its travel scrolls half of 25.
  app->handleEvent(test::mouseDownEvent(thumb.x + 5, thumb.y + 5));
  EXPECT_TRUE(app->inventoryTab->inventoryThumbDragging);
  app->handleEvent(test::mouseMotionEvent(thumb.x + 5, thumb.y + 5 + travel / 2));
  EXPECT_EQ(app->sidePanel->inventoryScroll, (travel / 2) * 25 / travel);
  app->handleEvent(test::mouseMotionEvent(thumb.x + 5, 700));
  EXPECT_EQ(app->sidePanel->inventoryScroll, 25);
  app->handleEvent(test::mouseUpEvent(thumb.x + 5, 700));
  EXPECT_FALSE(app->inventoryTab->inventoryThumbDragging);
  draw();
  EXPECT_EQ(app->inventoryTab->inventoryThumbRect.y + app->inventoryTab->inventoryThumbRect.h, track.y + track.h);
  EXPECT_EQ(app->inventoryTab->inventorySlotRects.back().slot, 52);

  // A press on the track above the thumb moves 5 up.
  app->handleEvent(test::mouseDownEvent(track.x + 5, track.y + 2));
  EXPECT_EQ(app->sidePanel->inventoryScroll, 20);
  // The wheel near the track scrolls by its steps.
  app->handleEvent(test::mouseMotionEvent(track.x - 100, 300));
  app->handleEvent(test::mouseWheelEvent(2));
  EXPECT_EQ(app->sidePanel->inventoryScroll, 18);

  // A dragged item held at the bottom edge scrolls at once, then every
  // 0.07 s; away from the edges the pacing starts again.
  app->sidePanel->inventoryScroll = 0;
  draw();
  app->inventoryTab->pressedItemSlot = 2;
  app->inventoryTab->itemDragMoved = true;
  const SDL_Rect area = app->inventoryTab->inventorySlotArea;
  app->mouseY = area.y + area.h - 2;
  app->updateInventoryEdgeScroll(0.0);
  EXPECT_EQ(app->sidePanel->inventoryScroll, 1);
  app->updateInventoryEdgeScroll(0.05);
  EXPECT_EQ(app->sidePanel->inventoryScroll, 1);
  app->updateInventoryEdgeScroll(0.03);
  EXPECT_EQ(app->sidePanel->inventoryScroll, 2);
  app->mouseY = area.y + area.h / 2;
  app->updateInventoryEdgeScroll(0.01);
  EXPECT_EQ(app->inventoryTab->inventoryEdgeScrollTimer, 0.0);
  app->mouseY = area.y + 1;
  for (int i = 0; i < 4; ++i) app->updateInventoryEdgeScroll(0.1);
  EXPECT_EQ(app->sidePanel->inventoryScroll, 0);  // never below the first slot
}

TEST_F(InventoryTabTest, EscapeOnTheChatLineClosesOnlyThePopup) {
  draw();
  const SlotHitRect sword = *cellOf(5);
  app->handleEvent(test::mouseDownEvent(centreX(sword), centreY(sword), SDL_BUTTON_RIGHT));
  ASSERT_TRUE(app->itemInfo->shown);
  app->startChatInput(0, true);
  ASSERT_TRUE(app->chat->textEntryActive);
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(app->itemInfo->shown);
  EXPECT_TRUE(app->chat->textEntryActive);
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(app->chat->textEntryActive);
}

TEST_F(InventoryTabTest, ViewButtonsSwitchTheView) {
  draw();
  app->sidePanel->inventoryScroll = 3;
  app->handleEvent(test::mouseDownEvent(1250, 120));  // grid
  EXPECT_TRUE(app->inventoryTab->inventoryGridView);
  EXPECT_EQ(app->sidePanel->inventoryScroll, 0);
  app->handleEvent(test::mouseDownEvent(1250, 170));  // expand
  EXPECT_TRUE(app->sidePanel->inventoryExpanded);
  app->handleEvent(test::mouseDownEvent(1250, 100));  // list
  EXPECT_FALSE(app->inventoryTab->inventoryGridView);
  EXPECT_TRUE(app->sidePanel->inventoryExpanded);
}

// The map server holds the inventory and answers the requests by changing it.
class InventoryFlowTest : public InventoryTabTest {
 protected:
  void SetUp() override {
    net::InventoryItem robe = item(4, "Robe", "A plain linen robe");
    robe.icon = 1;
    robe.colour = 2;
    robe.count = 1;
    serverInventory = {item(1, "Apple"), robe};
    InventoryTabTest::SetUp();
  }
  bool holds(int slot, const std::string& name) {
    const net::InventoryItem* i = findInventoryItem(app->session->inventory, slot);
    return name.empty() ? i == nullptr : i != nullptr && i->name == name;
  }
};

TEST_F(InventoryFlowTest, ADraggedItemMovesWhenTheServerAnswers) {
  app->inventoryTab->inventoryGridView = true;
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return holds(1, "Apple") && holds(4, "Robe"); }));
  // Apple from slot 1 onto the empty slot 3: the client sends the swap and
  // moves nothing itself; the server's answer moves it.
  pressSlot(1);
  const SlotHitRect target = *cellOf(3);
  app->handleEvent(test::mouseMotionEvent(centreX(target), centreY(target)));
  app->handleEvent(test::mouseUpEvent(centreX(target), centreY(target)));
  EXPECT_TRUE(holds(1, "Apple"));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return holds(3, "Apple") && holds(1, ""); }));
  EXPECT_TRUE(holds(4, "Robe"));

  // Dropped onto the game view: the server takes it out of the bag and
  // lays it at the player's feet.
  const net::InventoryItem robe = *findInventoryItem(app->session->inventory, 4);
  const auto robeOnGround = [&]() -> const net::SessionEntity* {
    for (const auto& [id, e] : app->session->entities) {
      if (e.kind == 3 && e.tileX == app->session->playerX && e.tileY == app->session->playerY) return &e;
    }
    return nullptr;
  };
  ASSERT_EQ(robeOnGround(), nullptr);
  pressSlot(4);
  app->handleEvent(test::mouseMotionEvent(400, 300));
  app->handleEvent(test::mouseUpEvent(400, 300));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return holds(4, "") && robeOnGround() != nullptr; }));
  EXPECT_TRUE(holds(3, "Apple"));
  const net::SessionEntity ground = *robeOnGround();
  EXPECT_EQ(ground.sprite, robe.icon);
  EXPECT_EQ(ground.spriteDye, robe.colour);
  // The entity list carries no names: the server's record has it.
  const std::optional<test::WorldEntity> lying = servers.map->entity(ground.id);
  ASSERT_TRUE(lying.has_value());
  EXPECT_EQ(lying->name, "Robe");

  // Picked up again, it comes back as it left, into the first free slot.
  ASSERT_TRUE(app->session->pickUp(0));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return robeOnGround() == nullptr && holds(1, "Robe"); }));
  const net::InventoryItem* back = findInventoryItem(app->session->inventory, 1);
  EXPECT_EQ(back->count, robe.count);
  EXPECT_EQ(back->text, robe.text);
  EXPECT_EQ(back->icon, robe.icon);
  EXPECT_EQ(back->colour, robe.colour);
}

// Items lie on the ground around the player (who stands on (20, 15) facing
// down); the server hands them over when the player picks them up.
class PickUpFlowTest : public InventoryFlowTest {
 protected:
  void SetUp() override {
    const auto ground = [](std::uint32_t id, int x, int y, int icon, const char* name) {
      test::WorldEntity e;
      e.id = id;
      e.kind = 3;
      e.x = x;
      e.y = y;
      e.sprite = icon;
      e.name = name;
      return e;
    };
    serverEntities = {ground(901, 21, 15, 0, "Pebble"), ground(902, 20, 16, 0, "Robe"),
                      ground(903, 20, 15, 0, "Apple")};
    InventoryFlowTest::SetUp();
  }
  bool onGround(std::uint32_t id) { return app->session->entities.count(id) != 0; }
};

TEST_F(PickUpFlowTest, TheItemUnderThePlayerThenTheOneAheadGoIntoTheInventory) {
  ASSERT_TRUE(test::runGameFramesUntil(
      *app, [&] { return holds(1, "Apple") && holds(4, "Robe") && onGround(901) && onGround(902) && onGround(903); }));
  // Under the player: an apple of another icon than the one held, so it
  // takes the first free slot.
  ASSERT_TRUE(app->session->pickUp(0));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !onGround(903) && holds(2, "Apple"); }));
  // Then the robe on the cell ahead, into the next free slot.
  ASSERT_TRUE(app->session->pickUp(1));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !onGround(902) && holds(3, "Robe"); }));
  EXPECT_EQ(findInventoryItem(app->session->inventory, 3)->icon, 0);
  // Nothing left under or ahead: the pebble beside the player stays.
  ASSERT_TRUE(app->session->pickUp(0));
  // The client asks for refreshes of its own while it runs: wait for one
  // more than have come, which the server reads after the pick-up.
  const std::size_t refreshes = servers.map->requestsWith(kFenceOpcode).size();
  ASSERT_TRUE(app->session->requestRefresh());
  ASSERT_TRUE(servers.map->waitForRequests(kFenceOpcode, refreshes + 1));
  EXPECT_TRUE(servers.map->entity(901).has_value());
  EXPECT_FALSE(servers.map->entity(902).has_value());
  EXPECT_EQ(servers.map->requestsWith(0x07).size(), 3u);
  EXPECT_EQ(bodies(0x07), (std::vector<test::Bytes>{{0}, {1}, {0}}));
  EXPECT_EQ(app->session->inventory.size(), 4u);
}

TEST(InventoryTextPage, ShownWhenTheArtIsMissing) {
  test::AppHarness harness;
  Application& app = harness.start();
  app.screenState = kScreenInGame;
  if (!app.session) app.session = std::make_unique<net::GameSession>();
  net::InventoryItem potion;
  potion.slot = 3;
  potion.name = "Potion";
  app.session->inventory.push_back(potion);
  app.sidePanel->sidePanelTab = 1;
  app.renderSidePanel();
  EXPECT_TRUE(app.sidePanel->inventoryArtFailed);
  ASSERT_EQ(app.sidePanel->panelTextLines.size(), 2u);
  EXPECT_EQ(app.sidePanel->panelTextLines[0].text, "Items  1");
  EXPECT_EQ(app.sidePanel->panelTextLines[1].text, "c  Potion");
  EXPECT_TRUE(app.inventoryTab->inventorySlotRects.empty());
}

}  // namespace
}  // namespace tavrin::core
