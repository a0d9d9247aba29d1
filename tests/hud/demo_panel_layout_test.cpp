// The demo's side panel art against the panel's layout, drawn by a started
// client over the installed demo data:
//   - the equipment page's two round option buttons leave the page showing
//     round them (their squares' corners are clear in the decoded sprite);
//   - each group gauge sits in a well of the member row: the row's art
//     right round the place the gauge is drawn is the well's dark rim, not
//     the row's parchment.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/assets/ui_archive_set.h"
#include "client/hud/group_rows.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_data.h"

namespace tavrin::core {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
  int sum() const { return r + g + b; }
};

class DemoPanelLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    test::demo::installDemoData(harness.root());
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
  }
  Application& app() { return harness.app(); }
  void frame() {
    app().update(1.0 / 60.0);
    app().renderer->clear();
    app().renderGame();
  }
  Rgb pixel(int x, int y) {
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
  }

  test::AppHarness harness;
};

TEST_F(DemoPanelLayout, TheRoundOptionButtonsLeaveTheEquipmentPageShowingRoundThem) {
  app().sidePanel->sidePanelTab = 0;
  frame();
  frame();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SDL_Rect r = app().userLook->tabRects[static_cast<std::size_t>(i)];
    ASSERT_GT(r.w, 4);
    // The page's light art at the corners of the button's square, the
    // button's face in its middle.
    for (const SDL_Point& p : {SDL_Point{r.x, r.y}, SDL_Point{r.x + r.w - 1, r.y}, SDL_Point{r.x, r.y + r.h - 1},
                               SDL_Point{r.x + r.w - 1, r.y + r.h - 1}}) {
      EXPECT_GT(pixel(p.x, p.y).sum(), 90) << "a black corner at " << p.x << "," << p.y;
    }
    EXPECT_GT(pixel(r.x + r.w / 2, r.y + 4).sum(), 300);
  }
  // The sprites themselves: clear outside the circle, drawn inside it.
  ASSERT_TRUE(ensureUiArchives(app()));
  for (const int f : {2, 3, 4, 7, 8}) {
    SCOPED_TRACE(f);
    const RgbaFrame button = app().uiArchives->decodeFrame("statbuts.epf", f, "button.pal");
    ASSERT_TRUE(button.valid);
    const auto alpha = [&button](int x, int y) {
      return button.pixels[(static_cast<std::size_t>(y) * button.width + x) * 4 + 3];
    };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(button.width - 1, button.height - 1), 0);
    EXPECT_EQ(alpha(button.width / 2, button.height / 2), 255);
  }
}

TEST_F(DemoPanelLayout, EachGroupGaugeSitsInAWellOfItsRow) {
  net::GroupMember member;
  member.name = "Ana";
  member.vita = member.maxVita = 100;
  member.mana = 40;
  member.maxMana = 100;
  for (std::uint32_t id = 1; id <= 6; ++id) {
    member.id = id;
    app().session->groupMembers.push_back(member);
  }
  app().sidePanel->sidePanelTab = 3;
  frame();
  frame();
  // Six rows: both row heights the page stretches the row art to.
  for (int r = 0; r < 6; ++r) {
    for (const int artX : {kGroupVitaGaugeArtX, kGroupManaGaugeArtX}) {
      SCOPED_TRACE(testing::Message() << "row " << r << ", gauge at art x " << artX);
      const SDL_Rect g = groupGaugeRect(groupRowRect(r), artX);
      int light = 0;
      const auto rim = [&](int x, int y) {
        const Rgb p = pixel(x, y);
        if (p.sum() > 240 && ++light <= 3) ADD_FAILURE() << "the row's parchment at " << x << "," << y;
      };
      for (int x = g.x - 1; x <= g.x + g.w; ++x) {
        rim(x, g.y - 1);
        rim(x, g.y + g.h);
      }
      for (int y = g.y; y < g.y + g.h; ++y) {
        rim(g.x - 1, y);
        rim(g.x + g.w, y);
      }
      EXPECT_EQ(light, 0);
    }
  }
}

}  // namespace
}  // namespace tavrin::core
