// The right column's wells on the first screen of the demo: the player's
// name and level and the status page's title and guild, as the demo world
// sends them, drawn by a started client over the installed demo data, each
// fit its well whole (no "..." cut).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/hud/hud_layout.h"
#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

TEST(DemoHudWells, TheNameLevelTitleAndGuildOfTheDemoWorldFitTheirWellsWhole) {
  const test::DemoWorldFile world = test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
  ASSERT_TRUE(world.windows.statusPage.has_value());
  ASSERT_FALSE(world.accounts.empty());
  test::AppHarness harness;
  test::demo::installDemoData(harness.root());
  Application& app = harness.start();
  app.screenState = kScreenInGame;
  app.session = std::make_unique<net::GameSession>();
  net::GameSession& s = *app.session;
  s.ownName = world.accounts.front().first;
  s.statusValid = true;
  s.statusValues.level = 99;  // as wide as a level gets
  s.statusPage = *world.windows.statusPage;
  app.renderer->clear();
  app.renderGame();

  const std::string expected[4] = {s.ownName, "99", s.statusPage.line3, s.statusPage.tagText};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i]);
    ASSERT_FALSE(expected[i].empty());
    const HudLabel& label = app.hud->infoLabelCache[i];
    EXPECT_EQ(label.text, expected[i]);
    EXPECT_LE(label.width, hudInfoLabelRects()[i].w - 2);
  }
}

}  // namespace
}  // namespace tavrin::core
