// The side panel in a started client: the options page's scrollbar
// following the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/client/app_harness.h"

namespace tavrin::core {
namespace {

class SidePanelApp : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
  }
  Application& app() { return harness.app(); }

  test::AppHarness harness;
};

TEST_F(SidePanelApp, OptionsScrollbarMapsThePointerOntoTheThumbTravel) {
  app().sidePanelTab = 5;
  // The page's track, and a thumb 20 high: a travel of 210 for 37 pixels of
  // scroll.
  const SDL_Rect track{1251, 106, 15, 230};
  const auto place = [this, track] {
    app().optionsTrackRect = track;
    app().optionsThumbRect = SDL_Rect{1251, 106, 15, 20};
  };
  place();
  // A press on the track scrolls at once, rounded to nearest.
  ASSERT_TRUE(app().handleOptionsTabMouse(test::mouseDownEvent(1258, 106 + 105)));
  EXPECT_TRUE(app().optionsThumbDragging);
  EXPECT_EQ(app().optionsScroll, 19);
  // Dragging follows the pointer, clamped to the ends of the travel.
  const std::pair<int, int> moves[] = {{106 + 57, 10}, {106 + 3, 1}, {40, 0}, {106 + 210, 37}, {700, 37}};
  for (const auto& [y, scroll] : moves) {
    ASSERT_TRUE(app().handleOptionsTabMouse(test::mouseMotionEvent(1258, y)));
    EXPECT_EQ(app().optionsScroll, scroll) << y;
  }
  EXPECT_TRUE(app().handleOptionsTabMouse(test::mouseUpEvent(1258, 700)));
  EXPECT_FALSE(app().optionsThumbDragging);

  // A press at the very top of the track is the top of the list.
  place();
  ASSERT_TRUE(app().handleOptionsTabMouse(test::mouseDownEvent(1258, 106)));
  EXPECT_EQ(app().optionsScroll, 0);
  app().handleOptionsTabMouse(test::mouseUpEvent(1258, 106));
}

}  // namespace
}  // namespace tavrin::core
