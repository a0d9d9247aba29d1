// The status windows in a started client with the demo's interface art and
// a session the test fills by hand: the user look's equipment, stats and
// legend pages, another player's look, the ranking and user list windows,
// and frames that do not decode leaving every window as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/hud/inventory_tab.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/status_windows.h"
#include "client/windows/text_boxes.h"
#include "client/world/minimap_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/demo/demo_status_art.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/sprite_writer.h"
#include "tests/support/testserver/board_frames.h"
#include "tests/support/testserver/status_page_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::core {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::string demoArtArchive() {
  const std::vector<std::uint8_t> bytes = test::makeDatArchive(test::demo::demoStatusArtEntries());
  return std::string(bytes.begin(), bytes.end());
}

class StatusWindowsApp : public test::InGameApp {
 protected:
  void SetUp() override {
    harness.writeFile("assets/data/bint0.dat", demoArtArchive());
    InGameApp::SetUp();
    app().sidePanel->sidePanelTab = 0;
  }

  void draw() {
    app().renderer->clear();
    app().renderSidePanel();
    app().renderUserList();
    app().renderRanking();
  }
  Rgb pixel(int x, int y) {
    const SDL_Rect r{x, y, 1, 1};
    Uint8 p[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_RGBA32, p, 4), 0);
    return {p[0], p[1], p[2]};
  }
  bool click(int x, int y) { return app().handleSidePanelMouse(test::mouseDownEvent(x, y)); }
  bool clickRect(const SDL_Rect& r) { return click(r.x + r.w / 2, r.y + r.h / 2); }
  void pointAt(int x, int y) {
    app().mouseX = x;
    app().mouseY = y;
  }
  // A frame from the server through the receive buffer and the dispatcher.
  void feed(std::uint8_t opcode, const test::Bytes& body) {
    const test::Bytes frame = test::clientBoundFrame(nullptr, opcode, body, sequence++);
    session().receiveBuffer.insert(session().receiveBuffer.end(), frame.begin(), frame.end());
    session().dispatchPackets();
  }

  std::uint8_t sequence = 0;
};

TEST_F(StatusWindowsApp, TabZeroShowsTheEquipmentPageWithWornItemsInTheirSlots) {
  draw();
  ASSERT_FALSE(app().sidePanel->userLookArtFailed);
  ASSERT_NE(app().userLook->art.equip, nullptr);
  const UserLookState& look = *app().userLook;
  for (int i = 0; i < kEquipSlotCount; ++i) {
    const SDL_Rect art = equipSlotArtRect(i);
    const SDL_Rect want = userLookArtRect(art.x, art.y, art.w, art.h);
    EXPECT_EQ(look.equipSlotRects[static_cast<std::size_t>(i)].x, want.x) << i;
    EXPECT_EQ(look.equipSlotRects[static_cast<std::size_t>(i)].w, want.w) << i;
  }
  // The equipment page has a next arrow and no previous one.
  EXPECT_GT(look.nextRect.w, 0);
  EXPECT_EQ(look.prevRect.w, 0);
  // Another tab: every hit area of the page goes, so clicks fall through.
  app().sidePanel->sidePanelTab = 2;
  draw();
  EXPECT_EQ(app().userLook->equipSlotRects[3].w, 0);
  EXPECT_EQ(app().userLook->nextRect.w, 0);
  EXPECT_FALSE(click(look.equipSlotRects[3].x + 5, look.equipSlotRects[3].y + 5));
}

TEST_F(StatusWindowsApp, HelmetToggleShowsThePlayersHelmetFlag) {
  draw();
  const SDL_Rect toggle = closeBoxRect(app().userLook->equipSlotRects[1]);
  ASSERT_GT(toggle.w, 8);
  EXPECT_EQ(pixel(toggle.x, toggle.y), (Rgb{74, 38, 10}));
  EXPECT_EQ(pixel(toggle.x + 1, toggle.y + 1), (Rgb{188, 150, 104}));
  session().playerFlags = 0x2000;
  draw();
  EXPECT_EQ(pixel(toggle.x + 1, toggle.y + 1), (Rgb{248, 194, 102}));
  EXPECT_EQ(pixel(toggle.x + toggle.w / 2, toggle.y + toggle.w / 2), (Rgb{62, 32, 10}));
  // A press on the square is the toggle's, not the helmet slot's.
  EXPECT_TRUE(click(toggle.x + 1, toggle.y + 1));
}

TEST_F(StatusWindowsApp, StripRowZeroAndTheRightClickActOnTheLookTheWindowDraws) {
  net::EquipmentItem robe;
  robe.code = 2;  // the armour slot
  robe.name = "Cloth Robe";
  robe.text = "robe";
  robe.count = 40;
  session().equipment = {robe};
  const SDL_Rect art = equipSlotArtRect(4);
  const SDL_Rect armour = userLookArtRect(art.x, art.y, art.w, art.h);
  const auto rightClick = [&] {
    return app().handleSidePanelMouse(
        test::mouseDownEvent(armour.x + armour.w / 2, armour.y + armour.h / 2, SDL_BUTTON_RIGHT));
  };
  // Another player's equipment page: no own slots, the right click is not taken.
  app().userLook->lookingAtOtherUser = true;
  app().userLook->otherLookPage = 1;
  app().userLook->userLookPage = 2;
  draw();
  EXPECT_EQ(app().userLook->equipSlotRects[4].w, 0);
  EXPECT_FALSE(rightClick());
  EXPECT_FALSE(app().itemInfo->shown);
  // Row 0 of the tab strip leaves it for the own first page, which the next
  // frame draws with its slots.
  app().sidePanel->tabStripRect = SDL_Rect{1048, 75, 25, 269};
  EXPECT_TRUE(app().handleSidePanelTabsMouse(test::mouseDownEvent(1060, 80)));
  EXPECT_EQ(app().sidePanel->sidePanelTab, 0);
  EXPECT_FALSE(app().userLook->lookingAtOtherUser);
  EXPECT_EQ(app().userLook->otherLookPage, 0);
  EXPECT_EQ(app().userLook->userLookPage, 0);
  EXPECT_EQ(app().userLook->legendScroll, kLegendScrollToEnd);
  draw();
  EXPECT_EQ(app().userLook->equipSlotRects[4].x, armour.x);
  // A right click on the worn robe opens its popup.
  EXPECT_TRUE(rightClick());
  ASSERT_TRUE(app().itemInfo->shown);
  EXPECT_EQ(app().itemInfo->lookupName, "robe");
  EXPECT_EQ(app().itemInfo->title, "Cloth Robe");
  EXPECT_EQ(app().itemInfo->durability, 40u);
  // The next press closes it; on the helmet's close box nothing opens.
  EXPECT_TRUE(rightClick());
  EXPECT_FALSE(app().itemInfo->shown);
  const SDL_Rect toggle = helmetToggleRect(*app().userLook);
  ASSERT_GT(toggle.w, 0);
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseDownEvent(toggle.x + 1, toggle.y + 1, SDL_BUTTON_RIGHT)));
  EXPECT_FALSE(app().itemInfo->shown);
}

TEST_F(StatusWindowsApp, StatsLabelsAreRenderedOnceAndAgainOnlyWhenTheirTextChanges) {
  session().statusPage.valid = true;
  session().statusPage.line1 = "Lakeside";
  session().statusPage.partnerLine = "Partner: Mira";
  session().statusValid = true;
  session().statusValues.totem = 4;
  app().userLook->userLookPage = 1;
  draw();
  const StatLabel& first = app().userLook->statLabels[0];
  ASSERT_EQ(first.text, "Lakeside");
  ASSERT_TRUE(first.main);
  SDL_Texture* made = first.main->get();
  EXPECT_EQ(app().userLook->statLabels[4].text, "Mira");
  EXPECT_FALSE(app().userLook->statLabels[3].main);  // totem 4 names nothing
  draw();
  EXPECT_EQ(app().userLook->statLabels[0].main->get(), made);
  session().statusPage.line1 = "Hillside";
  session().statusPage.partnerLine = "Partner: ";
  draw();
  EXPECT_EQ(app().userLook->statLabels[0].text, "Hillside");
  EXPECT_FALSE(app().userLook->statLabels[4].main);
  // Both arrows on the stats page.
  EXPECT_GT(app().userLook->prevRect.w, 0);
  EXPECT_GT(app().userLook->nextRect.w, 0);
}

TEST_F(StatusWindowsApp, AStatsLabelWiderThanItsBoxIsShrunkIntoIt) {
  session().statusPage.valid = true;
  session().statusPage.line1 = std::string(60, 'W');
  app().userLook->userLookPage = 1;
  draw();
  ASSERT_TRUE(app().userLook->statLabels[0].main);
  ASSERT_GT(app().userLook->statLabels[0].width, 200);
  // Field 0 spans art x 48..172, rows 10..27: its text colour shows inside
  // the box and never right of it.
  const SDL_Rect box = userLookArtRect(48, 10, 124, 17);
  int inside = 0;
  int beyond = 0;
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) inside += pixel(x, y) == Rgb{224, 224, 230};
    for (int x = box.x + box.w + 2; x < 1275; ++x) beyond += pixel(x, y) == Rgb{224, 224, 230};
  }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(beyond, 0);
}

TEST_F(StatusWindowsApp, PageArrowsAndTheSKeyMoveThroughThePages) {
  draw();
  EXPECT_TRUE(clickRect(app().userLook->nextRect));
  EXPECT_EQ(app().userLook->userLookPage, 1);
  draw();
  EXPECT_TRUE(clickRect(app().userLook->nextRect));
  EXPECT_EQ(app().userLook->userLookPage, 2);
  EXPECT_EQ(app().userLook->legendScroll, kLegendScrollToEnd);
  draw();
  EXPECT_EQ(app().userLook->nextRect.w, 0);  // the legend has no next arrow
  EXPECT_TRUE(clickRect(app().userLook->prevRect));
  EXPECT_EQ(app().userLook->userLookPage, 1);
  // S on tab 0 cycles, and from the legend back to the equipment page.
  app().userLook->userLookPage = 2;
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_S));
  EXPECT_EQ(app().userLook->userLookPage, 0);
  app().sidePanel->sidePanelTab = 3;
  app().userLook->userLookPage = 1;
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_S));
  EXPECT_EQ(app().sidePanel->sidePanelTab, 0);
  EXPECT_EQ(app().userLook->userLookPage, 0);
}

std::vector<net::LegendEntry> shortEntries(int count) {
  std::vector<net::LegendEntry> entries;
  for (int i = 0; i < count; ++i) entries.push_back({i % 5, i, "Entry " + std::to_string(i)});
  return entries;
}

TEST_F(StatusWindowsApp, LegendOpensAtItsEndAndScrollsByWheelTrackAndThumb) {
  session().statusPage.legend = shortEntries(30);
  ++session().statusPageCounter;
  app().userLook->userLookPage = 2;
  app().userLook->legendScroll = kLegendScrollToEnd;
  draw();
  UserLookState& look = *app().userLook;
  ASSERT_EQ(look.legendLines.size(), 30u);
  const int visible = look.legendVisibleRows;
  ASSERT_GT(visible, 3);
  ASSERT_LT(visible, 30);
  const int maxTop = 30 - visible;
  EXPECT_EQ(app().userLook->legendScroll, maxTop);
  ASSERT_GT(look.legendTrackRect.w, 0);

  // A wheel notch up over the panel: three lines back.
  pointAt(app().sidePanel->panelPageRect.x + 20, app().sidePanel->panelPageRect.y + 40);
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseWheelEvent(1)));
  EXPECT_EQ(app().userLook->legendScroll, maxTop - 3);
  // The track above the thumb pages back; the thumb dragged to the top is 0.
  draw();
  EXPECT_TRUE(click(look.legendTrackRect.x, look.legendTrackRect.y));
  EXPECT_EQ(app().userLook->legendScroll, std::max(0, maxTop - 3 - visible));
  draw();
  EXPECT_TRUE(click(look.legendThumbRect.x + 1, look.legendThumbRect.y + 1));
  EXPECT_TRUE(look.legendThumbDragging);
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseMotionEvent(look.legendThumbRect.x, 0)));
  EXPECT_EQ(app().userLook->legendScroll, 0);
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseMotionEvent(look.legendThumbRect.x, 719)));
  EXPECT_EQ(app().userLook->legendScroll, maxTop);
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseUpEvent(look.legendThumbRect.x, 719)));
  EXPECT_FALSE(look.legendThumbDragging);

  // Line textures are kept while the list stays; a new list wraps again.
  draw();
  ASSERT_TRUE(look.legendLineTextures.count(maxTop));
  ASSERT_TRUE(look.legendLineTextures[maxTop].texture);
  SDL_Texture* kept = look.legendLineTextures[maxTop].texture->get();
  draw();
  EXPECT_EQ(look.legendLineTextures[maxTop].texture->get(), kept);
  session().statusPage.legend = shortEntries(2);
  ++session().statusPageCounter;
  draw();
  EXPECT_EQ(look.legendLines.size(), 2u);
  EXPECT_EQ(look.legendTrackRect.w, 0);  // everything fits
  EXPECT_FALSE(app().handleSidePanelMouse(test::mouseWheelEvent(-1)));

  // The size toggle stretches the panel down towards y 604.
  EXPECT_TRUE(clickRect(look.legendToggleRect));
  EXPECT_TRUE(look.legendExpanded);
  draw();
  EXPECT_GT(app().sidePanel->panelPageRect.y + app().sidePanel->panelPageRect.h, 75 + 269);
  EXPECT_LE(app().sidePanel->panelPageRect.y + app().sidePanel->panelPageRect.h, 604);
}

net::UserProfile sampleProfile() {
  net::UserProfile p;
  p.label = "Ranger";
  p.name = "Wanderer";
  p.line1 = "Lakeside";
  p.entityId = 601;
  std::string paragraph;
  for (int i = 0; i < 11; ++i) paragraph += "word" + std::to_string(i) + " ";
  p.profileText = paragraph + "\n" + paragraph + "\n" + paragraph;  // within one length byte
  p.legend = shortEntries(3);
  p.equipment.push_back({7, 0, 2, "Coat", "", 1});
  return p;
}

TEST_F(StatusWindowsApp, AnotherPlayersProfileOpensTheLookAndItsDescriptionScrolls) {
  app().sidePanel->sidePanelTab = 3;
  app().userLook->userLookPage = 1;
  app().userLook->legendExpanded = true;
  session().otherProfile = sampleProfile();
  ++session().otherProfileCounter;
  app().takeOtherProfile();
  UserLookState& look = *app().userLook;
  EXPECT_TRUE(look.lookingAtOtherUser);
  EXPECT_EQ(app().sidePanel->sidePanelTab, 0);
  EXPECT_FALSE(look.legendExpanded);
  draw();
  ASSERT_GT(look.otherDescTrackRect.w, 0);
  const int visible = look.otherDescVisibleLines;
  EXPECT_GE(visible, 1);
  // The equipment slots of the own page are not clickable here.
  EXPECT_EQ(look.equipSlotRects[3].w, 0);

  // Wheel, track and thumb drag through every line.
  pointAt(look.otherDescTrackRect.x - 40, look.otherDescTrackRect.y + 5);
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseWheelEvent(-1)));
  EXPECT_EQ(look.otherDescScroll, 1);
  draw();
  const SDL_Rect track = look.otherDescTrackRect;
  EXPECT_TRUE(click(track.x + 1, track.y + track.h - 1));
  EXPECT_EQ(look.otherDescScroll, 1 + visible);
  draw();
  EXPECT_TRUE(click(look.otherDescThumbRect.x + 1, look.otherDescThumbRect.y + 1));
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseMotionEvent(track.x, 719)));
  const int bottom = look.otherDescScroll;
  EXPECT_GT(bottom, 1 + visible);
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseUpEvent(track.x, 719)));
  EXPECT_TRUE(app().handleSidePanelMouse(test::mouseWheelEvent(-1)));
  EXPECT_EQ(look.otherDescScroll, bottom);  // already at the end

  // The page button: that player's equipment, then the legend.
  EXPECT_TRUE(clickRect(look.otherPageButtonRect));
  EXPECT_EQ(look.otherLookPage, 1);
  draw();
  EXPECT_TRUE(clickRect(look.nextRect));
  EXPECT_EQ(look.otherLookPage, 2);
  draw();
  EXPECT_EQ(look.legendLines.size(), 3u);
  EXPECT_EQ(look.legendLines[0].text, "Entry 0");
  // A new profile returns to its first page; S leaves the view.
  ++session().otherProfileCounter;
  app().takeOtherProfile();
  EXPECT_EQ(look.otherLookPage, 0);
  EXPECT_EQ(look.otherDescScroll, 0);
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_S));
  EXPECT_FALSE(look.lookingAtOtherUser);
  EXPECT_EQ(app().userLook->userLookPage, 0);
  draw();
  EXPECT_GT(look.equipSlotRects[3].w, 0);

  // A press on row 0 of the tab strip leaves the view.
  ++session().otherProfileCounter;
  app().takeOtherProfile();
  ASSERT_TRUE(look.lookingAtOtherUser);
  app().sidePanel->tabStripRect = SDL_Rect{1048, 75, 25, 269};
  EXPECT_TRUE(app().handleSidePanelTabsMouse(test::mouseDownEvent(1050, 80)));
  EXPECT_FALSE(look.lookingAtOtherUser);

  // A session reset leaves the view and does not bring back a profile that
  // came before it.
  ++session().otherProfileCounter;
  app().takeOtherProfile();
  ASSERT_TRUE(look.lookingAtOtherUser);
  app().resetSession();
  EXPECT_FALSE(look.lookingAtOtherUser);
  app().takeOtherProfile();
  EXPECT_FALSE(look.lookingAtOtherUser);
}

net::RankingList rankingPage(int category, int rows) {
  net::RankingList list;
  for (int id : {4, 7, 9}) {
    net::RankingCategory c;
    c.id = id;
    c.name = "Event " + std::to_string(id);
    c.fromDate = 20240131;
    c.fromTime = 93005;
    list.categories.push_back(c);
  }
  list.trailerA = category;
  list.total = 123;
  for (int i = 0; i < rows; ++i) {
    list.rows.push_back({i + 1, static_cast<std::uint32_t>(1000 - i), "N" + std::to_string(i)});
  }
  return list;
}

TEST_F(StatusWindowsApp, RankingPagesForwardOnlyAfterAFullPageAndTheFocusRingFollows) {
  session().connected = true;  // no key table: requests are built but not sent
  app().openRanking();
  RankingWindowState& w = *app().rankingWindow;
  ASSERT_TRUE(w.open);
  EXPECT_TRUE(w.loading);
  feed(0x7D, test::rankingBody(rankingPage(7, 10)));
  draw();
  EXPECT_FALSE(w.loading);
  EXPECT_EQ(w.category, 7);
  EXPECT_EQ(w.rowHeight, rankingRowHeight(app().uiLineHeight()));
  EXPECT_GT(w.eventRects[2].w, 0);
  EXPECT_EQ(w.eventRects[3].w, 0);
  // The previous button is disabled on page 0; next is enabled with 10 rows.
  EXPECT_FALSE(w.focus.entries[0].enabled);
  EXPECT_TRUE(w.focus.entries[1].enabled);
  EXPECT_TRUE(app().handleRankingMouse(test::mouseDownEvent(w.buttonRects[1].x + 3, w.buttonRects[1].y + 3)));
  EXPECT_EQ(w.page, 1);
  EXPECT_TRUE(w.loading);
  feed(0x7D, test::rankingBody(rankingPage(7, 9)));
  draw();
  EXPECT_FALSE(w.focus.entries[1].enabled);
  pressRankingButton(app(), 1);
  EXPECT_EQ(w.page, 1);  // a short page is the last
  pressRankingButton(app(), 0);
  EXPECT_EQ(w.page, 0);

  // The third event asks for its first page; the fourth slot, empty, only swallows the press.
  draw();
  const SDL_Rect third = w.eventRects[2];
  EXPECT_TRUE(app().handleRankingMouse(test::mouseDownEvent(third.x + 5, third.y + 5)));
  EXPECT_EQ(w.category, 9);
  EXPECT_EQ(w.page, 0);
  draw();
  EXPECT_TRUE(app().handleRankingMouse(test::mouseDownEvent(third.x + 5, third.y + 47 + 5)));
  EXPECT_EQ(w.category, 9);
  // The wheel over the window is swallowed; outside it is not.
  app().mouseX = w.placement.rect.x + 10;
  app().mouseY = w.placement.rect.y + 10;
  EXPECT_TRUE(app().handleRankingMouse(test::mouseWheelEvent(-1)));
  app().mouseX = 0;
  app().mouseY = 0;
  EXPECT_FALSE(app().handleRankingMouse(test::mouseWheelEvent(-1)));

  // Esc first drops the focus on a button, then closes.
  feed(0x7D, test::rankingBody(rankingPage(7, 10)));
  draw();
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_TAB));
  ASSERT_TRUE(focusOnButton(w.focus));
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_TRUE(w.open);
  EXPECT_FALSE(focusOnButton(w.focus));
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(w.open);
}

net::UserList users(int firstColumnCount) {
  net::UserList list;
  for (int i = 0; i < firstColumnCount; ++i) {
    net::UserEntry u;
    u.name = "User" + std::to_string(100 + i);
    u.column = 1;
    u.group = 1 + i % 2;
    u.icon = 1;
    u.flagged = i % 3 == 0;
    list.users.push_back(u);
  }
  net::UserEntry other;
  other.name = "Zed";
  other.column = 4;
  other.group = 2;
  list.users.push_back(other);
  list.total = static_cast<int>(list.users.size());
  return list;
}

TEST_F(StatusWindowsApp, UserListColumnsScrollAndTabsSortAndTheMarkedBoxRebuildThem) {
  app().openUserList();
  UserListWindowState& w = *app().userListWindow;
  ASSERT_TRUE(w.open);
  feed(0x36, test::userListBody(users(30)));
  draw();
  EXPECT_FALSE(w.loading);
  EXPECT_EQ(w.columns[0].size(), 30u);
  EXPECT_EQ(w.columns[3].size(), 1u);
  ASSERT_GT(w.thumbRects[0].w, 0);  // 30 names: a scrollbar
  EXPECT_EQ(w.thumbRects[3].w, 0);

  // The wheel over the first column: one row per notch, stopping at 11.
  app().mouseX = w.columnRects[0].x + 10;
  app().mouseY = w.columnRects[0].y + 10;
  EXPECT_TRUE(app().handleUserListMouse(test::mouseWheelEvent(-1)));
  EXPECT_EQ(w.scroll[0], 1);
  for (int i = 0; i < 20; ++i) app().handleUserListMouse(test::mouseWheelEvent(-1));
  EXPECT_EQ(w.scroll[0], 11);

  // Its thumb dragged to the top and back to the bottom.
  draw();
  const SDL_Rect thumb = w.thumbRects[0];
  EXPECT_TRUE(app().handleUserListMouse(test::mouseDownEvent(thumb.x + 2, thumb.y + 2)));
  EXPECT_EQ(w.thumbColumn, 0);
  EXPECT_TRUE(app().handleUserListMouse(test::mouseMotionEvent(thumb.x, 0)));
  EXPECT_EQ(w.scroll[0], 0);
  EXPECT_TRUE(app().handleUserListMouse(test::mouseMotionEvent(thumb.x, 719)));
  EXPECT_EQ(w.scroll[0], 11);
  app().handleUserListMouse(test::mouseUpEvent(thumb.x, 719));
  EXPECT_EQ(w.thumbColumn, -1);

  // The next tab (Kugnae): nation 1 only, every column back at its top.
  draw();
  EXPECT_TRUE(app().handleUserListMouse(test::mouseDownEvent(w.buttonRects[1].x + 2, w.buttonRects[1].y + 2)));
  EXPECT_EQ(w.tab, 1);
  EXPECT_EQ(w.scroll[0], 0);
  draw();
  EXPECT_EQ(w.columns[0].size(), 15u);
  EXPECT_EQ(w.columns[3].size(), 0u);
  // Marked only, then sorted by name (the lower box; a second press changes nothing).
  EXPECT_TRUE(app().handleUserListMouse(test::mouseDownEvent(w.markedBox.x + 2, w.markedBox.y + 2)));
  draw();
  EXPECT_EQ(w.columns[0].size(), 5u);  // users 100, 106, 112, 118, 124
  EXPECT_TRUE(app().handleUserListMouse(test::mouseDownEvent(w.sortOnBox.x + 2, w.sortOnBox.y + 2)));
  EXPECT_TRUE(w.sortByName);
  EXPECT_TRUE(app().handleUserListMouse(test::mouseDownEvent(w.sortOnBox.x + 2, w.sortOnBox.y + 2)));
  EXPECT_TRUE(w.sortByName);
  // The last tab cannot move on: no change.
  pressUserListButton(app(), 1);
  pressUserListButton(app(), 1);
  EXPECT_EQ(w.tab, 2);
  // While it is open the game hotkeys (M, the full map) are not taken.
  session().connected = true;
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_M));
  EXPECT_FALSE(app().minimap->fullMapOpen);
  // Ctrl+W closes it and opens it again.
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_W, KMOD_LCTRL));
  EXPECT_FALSE(w.open);
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_M));
  EXPECT_TRUE(app().minimap->fullMapOpen);
  app().minimap->fullMapOpen = false;
  app().handleEvent(test::keyDownEvent(SDL_SCANCODE_W, KMOD_LCTRL));
  EXPECT_TRUE(w.open);
  EXPECT_TRUE(w.loading);
}

// What the windows show, as text, for comparing before and after a frame.
std::string shown(Application& app) {
  std::string out;
  for (const LegendLine& l : app.userLook->legendLines) out += l.text + "|";
  for (const StatLabel& l : app.userLook->statLabels) out += l.text + "|";
  const RankingWindowState& r = *app.rankingWindow;
  out += std::to_string(r.category) + "/" + std::to_string(r.loading) + "/" + std::to_string(r.seenCounter) + "|";
  for (const auto& c : app.userListWindow->columns) out += std::to_string(c.size()) + ",";
  out += std::to_string(app.userListWindow->seenCounter);
  out += "|" + std::to_string(app.userLook->lookingAtOtherUser) + std::to_string(app.userLook->otherProfileSeen);
  out += "|" + app.session->otherProfile.name + "|" + app.session->statusPage.line1;
  return out;
}

TEST_F(StatusWindowsApp, FramesThatDoNotDecodeLeaveEveryWindowAsItWas) {
  net::StatusPage page;
  page.line1 = "Lakeside";
  page.legend = shortEntries(4);
  feed(0x39, test::statusPageBody(page));
  feed(0x7D, test::rankingBody(rankingPage(7, 10)));
  feed(0x36, test::userListBody(users(12)));
  session().connected = true;
  app().openRanking();
  app().openUserList();
  // Only the opening wants a connection: the frames below run without one,
  // so that no pump finds it gone and ends the game.
  session().connected = false;
  app().userLook->userLookPage = 1;
  draw();
  app().userLook->userLookPage = 2;
  draw();
  const std::string before = shown(app());
  ASSERT_NE(before.find("Entry 3"), std::string::npos);

  const std::vector<std::pair<std::uint8_t, test::Bytes>> good = {
      {0x39, test::statusPageBody(page)},
      {0x34, test::userProfileBody(sampleProfile(), test::LegendPlacement::Fixed)},
      {0x7D, test::rankingBody(rankingPage(9, 3))},
      {0x36, test::userListBody(users(3))},
  };
  for (const auto& [opcode, body] : good) {
    // Cut short at a few places; past its tag text a status page is whole.
    const std::vector<std::size_t> cuts = opcode == 0x39 ? std::vector<std::size_t>{0, 1, 5, 12}
                                                         : std::vector<std::size_t>{0, 1, body.size() / 3,
                                                                                    body.size() / 2};
    for (std::size_t cut : cuts) {
      feed(opcode, test::Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut)));
      app().update(1.0 / 60.0);
      app().userLook->userLookPage = 1;
      draw();
      app().userLook->userLookPage = 2;
      draw();
      EXPECT_EQ(shown(app()), before) << "opcode " << int(opcode) << " cut at " << cut;
    }
  }
  test::Bytes overstated = test::userListBody(users(3));
  overstated[1] = 0x7F;  // a total no body holds
  feed(0x36, overstated);
  draw();
  EXPECT_EQ(shown(app()), before);
}

TEST(StatusWindowsWithoutArt, PagesWithoutTheirArtShowTheEquipmentPageAndKeepTheirIndex) {
  // The panel's art with only its profile and equipment frames.
  std::vector<test::DatFileEntry> entries = test::demo::demoStatusArtEntries();
  const std::vector<std::uint8_t> plain(192 * 287, 1);
  for (test::DatFileEntry& e : entries) {
    if (e.name != "userlook.epf") continue;
    e.data = test::makeEpfSprite({test::epfFrame(0, 0, 192, 287, plain), test::epfFrame(0, 0, 192, 287, plain),
                                  test::EpfFrameSpec{}, test::EpfFrameSpec{}});
  }
  const std::vector<std::uint8_t> bytes = test::makeDatArchive(entries);
  test::AppHarness harness;
  harness.writeFile("assets/data/bint0.dat", std::string(bytes.begin(), bytes.end()));
  Application& app = harness.start();
  app.screenState = kScreenInGame;
  if (!app.session) app.session = std::make_unique<net::GameSession>();
  app.sidePanel->sidePanelTab = 0;
  app.userLook->userLookPage = 1;
  app.renderSidePanel();
  ASSERT_NE(app.userLook->art.equip, nullptr);
  EXPECT_EQ(app.userLook->art.stats, nullptr);
  EXPECT_GT(app.userLook->equipSlotRects[0].w, 0);  // the equipment page stands in
  EXPECT_EQ(app.userLook->userLookPage, 1);
  // Its next arrow moves on from page 1.
  const SDL_Rect next = app.userLook->nextRect;
  EXPECT_TRUE(app.handleSidePanelMouse(test::mouseDownEvent(next.x + 2, next.y + 2)));
  EXPECT_EQ(app.userLook->userLookPage, 2);
  app.renderSidePanel();
  EXPECT_GT(app.userLook->equipSlotRects[0].w, 0);
}

TEST(StatusWindowsWithoutArt, UserListStandsOnThePlainPlateAndTheTextPageStandsInForTheLook) {
  test::AppHarness harness;
  Application& app = harness.start();
  app.screenState = kScreenInGame;
  if (!app.session) app.session = std::make_unique<net::GameSession>();
  app.openUserList();
  app.sidePanel->sidePanelTab = 0;
  app.renderer->clear();
  app.renderSidePanel();
  app.renderUserList();
  EXPECT_TRUE(app.sidePanel->userLookArtFailed);
  EXPECT_TRUE(app.userListWindow->artFailed);
  const SDL_Rect& r = app.userListWindow->placement.rect;
  ASSERT_EQ(r.w, kUserListW);
  Uint8 p[4] = {};
  const SDL_Rect at{r.x + 300, r.y + 60, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(app.renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, p, 4), 0);
  EXPECT_NE(p[0] + p[1] + p[2], 0);  // not the cleared black
  // Its buttons are drawn plain and still work.
  const SDL_Rect close = app.userListWindow->buttonRects[2];
  EXPECT_TRUE(app.handleUserListMouse(test::mouseDownEvent(close.x + 2, close.y + 2)));
  EXPECT_FALSE(app.userListWindow->open);
}

}  // namespace
}  // namespace tavrin::core
