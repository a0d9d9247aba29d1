// The legend page over the installed demo data, with the demo world's
// legends (the player's own and the Wanderer's): under every row of
// lettering the page's art is one plain colour, so no ruled line or other
// mark of the art runs through the writing, in the page's normal and
// taller size and at every scroll position. The lettering is found by
// drawing the page with its legend and comparing it with the page drawn
// without one, which is the art alone.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

using Frame = std::vector<Uint32>;

// A run of canvas rows holding lettering, and the columns it spans.
struct Lettering {
  int y0 = 0, y1 = 0;  // [y0, y1)
  int x0 = 0, x1 = 0;  // [x0, x1)
};

int lr(double v) { return static_cast<int>(std::lround(v)); }

class DemoLegendRows : public ::testing::Test {
 protected:
  void SetUp() override {
    world = test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
    test::demo::installDemoData(harness.root());
    harness.start();
    app().screenState = kScreenInGame;
    app().session = std::make_unique<net::GameSession>();
    app().sidePanel->sidePanelTab = 0;
    app().mouseX = app().mouseY = 0;  // over no button of the page
  }
  Application& app() { return harness.app(); }
  net::GameSession& session() { return *app().session; }

  Frame frame() {
    app().renderer->clear();
    app().renderSidePanel();
    Frame px(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
    SDL_RenderReadPixels(app().renderer->get(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kCanvasWidth * 4);
    return px;
  }

  // The runs of rows where `lettered` differs from `art` between the left
  // edge of the icons and the right edge of the text (the scrollbar right of
  // it left out).
  static std::vector<Lettering> letteringRuns(const Frame& lettered, const Frame& art) {
    const int left = kUserLookX + lr(4 * kUserLookSx);
    const int right = kUserLookX + lr(172 * kUserLookSx);
    std::vector<Lettering> runs;
    for (int y = 0; y < kCanvasHeight; ++y) {
      int x0 = right;
      int x1 = left;
      for (int x = left; x < right; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kCanvasWidth + x;
        if (lettered[i] == art[i]) continue;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x + 1);
      }
      if (x1 <= x0) continue;
      if (!runs.empty() && runs.back().y1 == y) {
        runs.back().y1 = y + 1;
        runs.back().x0 = std::min(runs.back().x0, x0);
        runs.back().x1 = std::max(runs.back().x1, x1);
      } else {
        runs.push_back({y, y + 1, x0, x1});
      }
    }
    return runs;
  }

  test::DemoWorldFile world;
  test::AppHarness harness;
};

TEST_F(DemoLegendRows, TheArtUnderEveryRowOfLetteringIsPlainInBothSizesAtEveryScroll) {
  ASSERT_TRUE(world.windows.statusPage.has_value());
  ASSERT_EQ(world.windows.profiles.count(601), 1u);
  struct Case {
    const char* whose;
    std::function<void(bool withLegend)> show;
  };
  const Case cases[] = {
      {"own",
       [this](bool withLegend) {
         session().statusPage = *world.windows.statusPage;
         if (!withLegend) session().statusPage.legend.clear();
         ++session().statusPageCounter;
         app().userLook->lookingAtOtherUser = false;
         app().userLook->userLookPage = 2;
       }},
      {"Wanderer's",
       [this](bool withLegend) {
         session().otherProfile = world.windows.profiles.at(601);
         if (!withLegend) session().otherProfile.legend.clear();
         ++session().otherProfileCounter;
         app().userLook->lookingAtOtherUser = true;
         app().userLook->otherLookPage = 2;
       }},
  };
  bool scrolled = false;
  for (const Case& c : cases) {
    for (const bool taller : {false, true}) {
      SCOPED_TRACE(std::string(c.whose) + (taller ? " legend, taller" : " legend, normal size"));
      app().userLook->legendExpanded = taller;
      app().userLook->legendScroll = 0;
      c.show(false);
      const Frame art = frame();
      c.show(true);
      frame();
      const UserLookState& look = *app().userLook;
      ASSERT_FALSE(look.legendLines.empty());
      const int maxTop = std::max(0, static_cast<int>(look.legendLines.size()) - look.legendVisibleRows);
      scrolled = scrolled || maxTop > 0;
      for (int top = 0; top <= maxTop; ++top) {
        app().userLook->legendScroll = top;
        const Frame lettered = frame();
        ASSERT_EQ(app().userLook->legendScroll, top);
        const std::vector<Lettering> runs = letteringRuns(lettered, art);
        ASSERT_FALSE(runs.empty()) << "no lettering found at scroll " << top;
        for (const Lettering& run : runs) {
          const Uint32 paper = art[static_cast<std::size_t>(run.y0) * kCanvasWidth + run.x0];
          for (int y = run.y0; y < run.y1; ++y) {
            for (int x = run.x0; x < run.x1; ++x) {
              const Uint32 under = art[static_cast<std::size_t>(y) * kCanvasWidth + x];
              ASSERT_EQ(under, paper) << "scroll " << top << ": the art under the lettering of rows " << run.y0
                                      << ".." << run.y1 - 1 << " changes colour at (" << x << ", " << y << ")";
            }
          }
        }
      }
    }
  }
  EXPECT_TRUE(scrolled) << "no legend of the demo world is long enough to scroll";
}

}  // namespace
}  // namespace tavrin::core
