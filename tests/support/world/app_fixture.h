// A started Application in a temporary installation whose tile data draws
// (see scene_install.h), headless, with a login server that does not
// answer; plus a read-back of the canvas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "client/net/server_identity.h"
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

  void clearCanvas() {
    SDL_SetRenderDrawColor(app->renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app->renderer->get());
  }

  TempDir dir;
  ScopedChdir cd{dir.path()};
  std::unique_ptr<core::Application> app;
};

}  // namespace tavrin::test
