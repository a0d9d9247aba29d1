// The status windows in the demo world: the client, logged in with the demo
// installation to the test servers running tools/demo/world.txt, opens the
// user look and its pages, takes an item off, looks at the Wanderer's
// profile, and opens the user list and the ranking, while the map server
// records the requests and answers them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/hud/hud_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/status_windows.h"
#include "client/windows/text_boxes.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kTakeOffOpcode = 0x1F;
constexpr std::uint8_t kServerOptionOpcode = 0x1B;
constexpr std::uint8_t kStatusPageRequestOpcode = 0x2D;
constexpr std::uint8_t kUserListRequestOpcode = 0x18;
constexpr std::uint8_t kRankingRequestOpcode = 0x7D;
constexpr std::uint8_t kInviteOpcode = 0x2E;
constexpr std::uint32_t kWanderer = 601;

class StatusWindowsFlow : public ::testing::Test {
 protected:
  void SetUp() override { app = servers.enterGame([](SDL_Scancode) { return false; }); }
  void TearDown() override { app.reset(); }

  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }
  void frame() {
    app->update(1.0 / 60.0);
    app->renderer->clear();
    app->renderGame();
  }
  bool clickRect(const SDL_Rect& r) {
    app->handleEvent(test::mouseDownEvent(r.x + r.w / 2, r.y + r.h / 2));
    app->handleEvent(test::mouseUpEvent(r.x + r.w / 2, r.y + r.h / 2));
    return r.w > 0;
  }

  test::DemoWorldServers servers{
      test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
  std::unique_ptr<Application> app;
};

TEST_F(StatusWindowsFlow, EachStatusWindowOpensAndWorksAgainstTheTestServer) {
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !app->session->equipment.empty(); }));

  // S: the user look on tab 0, drawn from the demo's art, with the worn sword.
  app->sidePanel->sidePanelTab = -1;
  press(SDL_SCANCODE_S);
  ASSERT_EQ(app->sidePanel->sidePanelTab, 0);
  frame();
  ASSERT_FALSE(app->sidePanel->userLookArtFailed);
  ASSERT_NE(app->userLook->art.equip, nullptr);
  // A click on the weapon slot takes the weapon off; the helmet toggle
  // switches option 14.
  ASSERT_TRUE(clickRect(app->userLook->equipSlotRects[3]));
  ASSERT_TRUE(servers.map->waitForRequests(kTakeOffOpcode, 1));
  EXPECT_EQ(servers.map->requestsWith(kTakeOffOpcode).back().body(), (test::Bytes{1}));
  // An empty slot still asks for its code (the necklace's).
  ASSERT_TRUE(clickRect(app->userLook->equipSlotRects[12]));
  ASSERT_TRUE(servers.map->waitForRequests(kTakeOffOpcode, 2));
  EXPECT_EQ(servers.map->requestsWith(kTakeOffOpcode).back().body(), (test::Bytes{6}));
  ASSERT_TRUE(clickRect(closeBoxRect(app->userLook->equipSlotRects[1])));
  ASSERT_TRUE(servers.map->waitForRequests(kServerOptionOpcode, 1));
  EXPECT_EQ(servers.map->requestsWith(kServerOptionOpcode).back().body(), (test::Bytes{0, 14}));

  // The next arrow: the stats page asks for the status page and shows it.
  const std::size_t asked = servers.map->requestsWith(kStatusPageRequestOpcode).size();
  ASSERT_TRUE(clickRect(app->userLook->nextRect));
  EXPECT_EQ(app->userLook->userLookPage, 1);
  ASSERT_TRUE(servers.map->waitForRequests(kStatusPageRequestOpcode, asked + 1));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->userLook->statLabels[0].text == "Lakeside Village"; }));
  EXPECT_EQ(app->userLook->statLabels[4].text, "Wanderer");  // "Partner: " dropped
  EXPECT_EQ(app->userLook->statLabels[2].text, "Koguryo");
  // Then the legend, opened at its end.
  ASSERT_TRUE(clickRect(app->userLook->nextRect));
  frame();
  ASSERT_EQ(app->userLook->userLookPage, 2);
  EXPECT_GE(app->userLook->legendLines.size(), 2u);
  EXPECT_EQ(app->userLook->legendLines[0].entryIndex, 0);

  // A click on the Wanderer brings his profile: the look switches to him.
  ASSERT_TRUE(app->session->clickEntity(kWanderer));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->userLook->lookingAtOtherUser; }));
  EXPECT_EQ(app->session->otherProfile.name, "Wanderer");
  EXPECT_EQ(app->sidePanel->sidePanelTab, 0);
  frame();
  const UserLookState& look = *app->userLook;
  EXPECT_GT(look.otherDescTrackRect.w, 0);
  EXPECT_GT(look.otherProfileButtonRects[0].w, 0);
  // His figure stands in the preview box: pixels there are not the art's.
  const SDL_Rect box = userLookArtRect(24, 101, 112, 88);
  int figure = 0;
  for (int y = box.y; y < box.y + box.h; y += 3) {
    const SDL_Rect at{box.x + box.w / 2, y, 1, 1};
    Uint8 p[4] = {};
    SDL_RenderReadPixels(app->renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, p, 4);
    if (!(p[0] == 112 && p[1] == 86 && p[2] == 56)) ++figure;  // the well's own colour
  }
  EXPECT_GT(figure, 3);
  // The invite button asks him into the group.
  ASSERT_TRUE(clickRect(look.otherProfileButtonRects[1]));
  ASSERT_TRUE(servers.map->waitForRequests(kInviteOpcode, 1));
  // His legend is the third page; S returns to the own look.
  ASSERT_TRUE(clickRect(look.otherPageButtonRect));
  frame();
  ASSERT_TRUE(clickRect(look.nextRect));
  frame();
  EXPECT_EQ(look.otherLookPage, 2);
  EXPECT_GE(look.legendLines.size(), app->session->otherProfile.legend.size());
  press(SDL_SCANCODE_S);
  EXPECT_FALSE(look.lookingAtOtherUser);

  // Ctrl+W: the users online, every one listed in a class column.
  press(SDL_SCANCODE_W, KMOD_LCTRL);
  ASSERT_TRUE(app->userListWindow->open);
  ASSERT_TRUE(servers.map->waitForRequests(kUserListRequestOpcode, 1));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !app->userListWindow->loading; }));
  frame();
  std::size_t listed = 0;
  for (const auto& column : app->userListWindow->columns) listed += column.size();
  EXPECT_EQ(listed, app->session->userList.users.size());
  EXPECT_GE(listed, 30u);
  press(SDL_SCANCODE_W, KMOD_LCTRL);
  EXPECT_FALSE(app->userListWindow->open);

  // The HUD menu's Ranking: the first page of the first event, then the next.
  app->hud->hudMenuOpen = false;
  app->runHudMenuEntry(4);
  ASSERT_TRUE(app->rankingWindow->open);
  ASSERT_TRUE(servers.map->waitForRequests(kRankingRequestOpcode, 1));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !app->rankingWindow->loading; }));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !app->session->ranking.categories.empty(); }));
  const int event = app->session->ranking.categories[0].id;
  const SDL_Rect first = app->rankingWindow->eventRects[0];
  ASSERT_TRUE(clickRect(first));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return !app->rankingWindow->loading && app->rankingWindow->category == event;
  }));
  ASSERT_EQ(app->session->ranking.rows.size(), 10u);
  ASSERT_TRUE(clickRect(app->rankingWindow->buttonRects[1]));
  EXPECT_EQ(app->rankingWindow->page, 1);
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !app->rankingWindow->loading; }));
  EXPECT_EQ(app->session->ranking.rows.size(), 2u);
  EXPECT_EQ(app->session->ranking.rows[0].rank, 11);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->rankingWindow->open);
}

}  // namespace
}  // namespace tavrin::core
