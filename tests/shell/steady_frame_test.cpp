// A steady frame makes nothing: in the demo world, once a view has been
// drawn, frames in which nothing on screen changed create no texture,
// destroy none, rasterise no text and measure none. The game view with its
// actors, names and speech bubbles, the minimap, the HUD and its labels,
// the side panel's pages and the windows over them are all drawn from what
// the first frames made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "client/actors/actors_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/render/font.h"
#include "client/render/renderer.h"
#include "client/render/texture.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/world/minimap_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

struct MadeSoFar {
  std::uint64_t texturesCreated = Texture::createdCount();
  std::uint64_t texturesDestroyed = Texture::destroyedCount();
  std::uint64_t textsRendered = Renderer::textRenderCount();
  std::uint64_t textsMeasured = resource::Font::measurementCount();
};

std::string since(const MadeSoFar& before) {
  const MadeSoFar now;
  std::ostringstream out;
  out << "textures created " << now.texturesCreated - before.texturesCreated << ", destroyed "
      << now.texturesDestroyed - before.texturesDestroyed << ", texts rendered "
      << now.textsRendered - before.textsRendered << ", texts measured "
      << now.textsMeasured - before.textsMeasured;
  return out.str();
}

const char* const kNothing = "textures created 0, destroyed 0, texts rendered 0, texts measured 0";

class SteadyFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    app = servers.enterGame([](SDL_Scancode) { return false; });
    // The world comes in, and its characters walk and talk for a while, so
    // that names, bubbles and the chat log are on screen.
    ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
      return app->session->statusValid && !app->session->inventory.empty() && app->session->spells.size() >= 2 &&
             !app->session->equipment.empty() && app->session->entities.size() >= 3;
    }));
    for (int i = 0; i < 60 || app->actors->speechBubbles.empty(); ++i) {
      ASSERT_LT(i, 600) << "nobody spoke";
      servers.runner->tick(0.1);
      frame(0.1);
    }
  }
  void TearDown() override { app.reset(); }

  // One whole frame as the main loop draws it; dt 0 leaves every clock
  // (animations, blinking, ageing) where it was.
  void frame(double dt) {
    app->update(dt);
    app->render();
  }
  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }

  test::DemoWorldServers servers{
      test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
  std::unique_ptr<Application> app;
};

TEST_F(SteadyFrame, MakesNoTextureAndMeasuresNoTextWithTheHudThePanelAndAWindowOpen) {
  struct View {
    const char* what;
    std::function<void()> open;
  };
  const View views[] = {
      {"the game view and the HUD",
       [&] {
         // What it draws from text: the map name, the minimap's buttons,
         // the HUD's bold labels, the names over the characters.
         ASSERT_TRUE(app->session->mapInfoValid && !app->session->mapName.empty());
         ASSERT_TRUE(app->minimap->minimapOpen);
         ASSERT_FALSE(app->session->ownName.empty());
       }},
      {"the items page and the macro window",
       [&] {
         press(SDL_SCANCODE_I);
         press(SDL_SCANCODE_F11);
         ASSERT_TRUE(app->macros->window.open);
       }},
      {"the spells page and the user list",
       [&] {
         press(SDL_SCANCODE_F11);
         press(SDL_SCANCODE_EQUALS, KMOD_LSHIFT);
         press(SDL_SCANCODE_W, KMOD_LCTRL);
         ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->session->userListCounter > 0; }));
       }},
      {"the status page, the HUD menu and the boards",
       [&] {
         press(SDL_SCANCODE_W, KMOD_LCTRL);
         press(SDL_SCANCODE_S);
         press(SDL_SCANCODE_B);
         ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->boards->open && app->session->boardListCounter > 0; }));
         app->hud->hudMenuOpen = true;
       }},
  };
  for (const View& view : views) {
    SCOPED_TRACE(view.what);
    view.open();
    if (HasFatalFailure()) return;
    // The first frames of a view make what it shows, and what the server
    // answers to the requests of opening it may still come in and change
    // it; then five frames in a row make nothing. A frame that makes
    // something every time never gets there.
    std::string made;
    const bool steady = test::eventually(
        [&] {
          const MadeSoFar before;
          for (int i = 0; i < 5; ++i) frame(0.0);
          made = since(before);
          return made == kNothing;
        },
        test::kEventBound, std::chrono::milliseconds(5));
    EXPECT_TRUE(steady) << view.what << ": the last five frames made " << made;
  }
}

}  // namespace
}  // namespace tavrin::core
