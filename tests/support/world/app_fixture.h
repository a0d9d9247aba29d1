// A started Application in a temporary installation whose tile data draws
// (see scene_install.h), headless, with a login server that does not
// answer; plus a read-back of the canvas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "client/net/game_session.h"
#include "client/net/server_identity.h"
#include "client/net/session_records.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/client/client_install.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world/scene_install.h"

namespace tavrin::test {

class StartedAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeSceneTileData(dir.path());
    writeClientSettings(dir.path(), "127.0.0.1", unusedLoopbackPort(), net::builtInServerKey());
    core::StartupHooks hooks;
    hooks.netTiming = fastNetTiming();
    app = std::make_unique<core::Application>(hooks);
  }
  void TearDown() override { app.reset(); }

  // Pixel (x, y) of the canvas as r | g << 8 | b << 16 | a << 24.
  std::uint32_t canvasPixel(int x, int y) {
    SDL_Rect at{x, y, 1, 1};
    std::uint8_t px[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
    return std::uint32_t{px[0]} | (std::uint32_t{px[1]} << 8) | (std::uint32_t{px[2]} << 16) |
           (std::uint32_t{px[3]} << 24);
  }
  // Opaque RGB of a canvas pixel (alpha dropped).
  std::uint32_t canvasRgb(int x, int y) { return canvasPixel(x, y) & 0xFFFFFFu; }

  // Opaque RGB of the pixel at (vx, vy) of the game view.
  std::uint32_t viewRgb(int vx, int vy) { return canvasRgb(vx + core::kGameView.x, vy + core::kGameView.y); }

  void clearCanvas() {
    SDL_SetRenderDrawColor(app->renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app->renderer->get());
  }

  // One game frame rendered over a canvas cleared to grey.
  void drawGameFrame(std::uint8_t grey = 0) {
    SDL_SetRenderDrawColor(app->renderer->get(), grey, grey, grey, 255);
    SDL_RenderClear(app->renderer->get());
    app->renderGame();
  }

  // An entity of the session shown on (x, y) facing `facing` with the given
  // sprite, state and walk speed, placed by a motion step of no time.
  net::SessionEntity& standingEntity(std::uint32_t id, int kind, int x, int y, int facing, int sprite = -1,
                                     int state = 0, int walkSpeed = -1) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.shown = true;
    e.tileX = x;
    e.tileY = y;
    e.direction = facing;
    e.sprite = sprite;
    e.state = state;
    e.walkSpeed = walkSpeed;
    app->updateEntityMotion(0.0);
    return e;
  }

  TempDir dir;
  ScopedChdir cd{dir.path()};
  std::unique_ptr<core::Application> app;
};

}  // namespace tavrin::test
