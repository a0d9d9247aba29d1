// The memory overlay in a started client: F12 and the server's permission,
// the refresh while it is open, the heap walk, and the panel drawn headless
// and read back.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "client/audio/music_player.h"
#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/shell/memory_overlay_state.h"
#include "client/windows/board_windows.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;

class MemoryOverlayTest : public test::InGameApp {
 protected:
  // The canvas after clearing it to black and drawing the overlay alone
  // (ABGR8888: red in the lowest byte, like the colour words).
  std::vector<Uint32> drawOverlay() {
    SDL_SetRenderDrawColor(app().renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app().renderer->get());
    app().renderMemoryOverlay();
    std::vector<Uint32> pixels(1280 * 720);
    const SDL_Rect all{0, 0, 1280, 720};
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &all, SDL_PIXELFORMAT_ABGR8888, pixels.data(), 1280 * 4),
              0);
    return pixels;
  }
  int rowHeight() {
    const auto& font = app().pixelFont ? app().pixelFont : app().uiFontScaled ? app().uiFontScaled : app().uiFont;
    return TTF_FontHeight(font->get()) + 2;
  }
};

int countColour(const std::vector<Uint32>& pixels, const SDL_Rect& area, Uint32 colour) {
  int n = 0;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) n += (pixels[y * 1280 + x] & 0x00FFFFFFu) == colour;
  }
  return n;
}

TEST_F(MemoryOverlayTest, ClosedOverlayMeasuresAndDrawsNothing) {
  app().session->diagnosticsLevel = 1;
  for (int i = 0; i < 60; ++i) app().update(0.1);
  EXPECT_EQ(app().memoryOverlay->memoryStats.workingSetBytes, 0u);
  const std::vector<Uint32> pixels = drawOverlay();
  EXPECT_EQ(countColour(pixels, {0, 0, 1280, 720}, 0), 1280 * 720);
}

TEST_F(MemoryOverlayTest, F12OpensWithFreshFiguresAndTheUpdateKeepsThemCurrent) {
  app().session->diagnosticsLevel = 2;
  press(SDL_SCANCODE_F12);
  ASSERT_TRUE(app().memoryOverlay->memoryOverlayOpen);
  const MemoryStats& stats = app().memoryOverlay->memoryStats;
  EXPECT_GT(stats.workingSetBytes, 0u);
  EXPECT_TRUE(stats.addressSpace.valid);
  EXPECT_EQ(stats.textureCount, app().textures->count());
  EXPECT_EQ(stats.textureBytes, app().textures->totalBytes());
  EXPECT_EQ(stats.prefixBytes.size(), textureKeyPrefixes().size());

  // A marker value survives until half a second has passed.
  app().memoryOverlay->memoryStats.textureCount = 999999;
  app().update(0.3);
  EXPECT_EQ(stats.textureCount, 999999u);
  app().update(0.3);
  EXPECT_EQ(stats.textureCount, app().textures->count());

  // H walks the heap; the refresh keeps the walk.
  EXPECT_EQ(stats.heap.heapsWalked, 0u);
  press(SDL_SCANCODE_H);
  EXPECT_EQ(stats.heap.heapsWalked, 1u);
  app().update(0.6);
  EXPECT_EQ(stats.heap.heapsWalked, 1u);

  press(SDL_SCANCODE_F12);
  EXPECT_FALSE(app().memoryOverlay->memoryOverlayOpen);
}

TEST_F(MemoryOverlayTest, AudioRowCountsTheMusicPlayersOwnEstimate) {
  app().music->player.reset();
  app().refreshMemoryStats();
  const std::uint64_t withoutPlayer = app().memoryOverlay->memoryStats.audio;
  app().music->player = std::make_unique<MusicPlayer>("assets/data");
  for (const std::size_t estimate : {std::size_t{0}, std::size_t{123456}, std::size_t{7}}) {
    {
      std::lock_guard<std::mutex> lock(app().music->player->mutex);
      app().music->player->memoryEstimate = estimate;
    }
    app().refreshMemoryStats();
    EXPECT_EQ(app().memoryOverlay->memoryStats.audio, withoutPlayer + estimate) << estimate;
  }
}

// The audio thread holds the player's lock while it mixes a block; the
// overlay's refresh, on the main thread, never waits for that lock (a refresh
// that took it would wait here for good).
TEST_F(MemoryOverlayTest, TheRefreshNeverWaitsForTheMusicPlayersLock) {
  app().music->player = std::make_unique<MusicPlayer>("assets/data");
  MusicPlayer& player = *app().music->player;
  app().refreshMemoryStats();
  const std::uint64_t unlocked = app().memoryOverlay->memoryStats.audio;
  std::promise<void> held;
  std::promise<void> release;
  std::thread mixing([&player, &held, done = release.get_future()] {
    std::lock_guard<std::mutex> lock(player.mutex);
    held.set_value();
    done.wait();
  });
  held.get_future().wait();
  app().refreshMemoryStats();
  const std::uint64_t whileHeld = app().memoryOverlay->memoryStats.audio;
  release.set_value();
  mixing.join();
  EXPECT_EQ(whileHeld, unlocked);
}

TEST_F(MemoryOverlayTest, HWithTheOverlayClosedWalksNothing) {
  press(SDL_SCANCODE_H);
  EXPECT_EQ(app().memoryOverlay->memoryStats.heap.heapsWalked, 0u);
  app().session->diagnosticsLevel = 1;
  press(SDL_SCANCODE_F12);
  press(SDL_SCANCODE_H, KMOD_LSHIFT);
  press(SDL_SCANCODE_H, KMOD_NONE, true);
  EXPECT_EQ(app().memoryOverlay->memoryStats.heap.heapsWalked, 0u);
}

TEST_F(MemoryOverlayTest, HWalksNothingWhileAWindowThatTakesKeysIsOpen) {
  struct Case {
    const char* what;
    bool* open;
  };
  const Case cases[] = {
      {"user list", &app().userListWindow->open}, {"ranking", &app().rankingWindow->open},
      {"boards", &app().boards->open},            {"mail", &app().mail->open},
      {"macro window", &app().macros->window.open}, {"exchange", &app().trade->exchange.open},
      {"item creation", &app().trade->creation.open},
  };
  app().session->diagnosticsLevel = 1;
  press(SDL_SCANCODE_F12);
  ASSERT_TRUE(app().memoryOverlay->memoryOverlayOpen);
  for (const Case& c : cases) {
    app().memoryOverlay->memoryStats.heap = platform::HeapSummary{};
    *c.open = true;
    press(SDL_SCANCODE_H);
    *c.open = false;
    EXPECT_EQ(app().memoryOverlay->memoryStats.heap.heapsWalked, 0u) << c.what;
    ASSERT_TRUE(app().memoryOverlay->memoryOverlayOpen) << c.what;
  }
  press(SDL_SCANCODE_H);
  EXPECT_EQ(app().memoryOverlay->memoryStats.heap.heapsWalked, 1u);
}

TEST_F(MemoryOverlayTest, LosingThePermissionOrTheSessionClosesIt) {
  app().session->diagnosticsLevel = 1;
  press(SDL_SCANCODE_F12);
  ASSERT_TRUE(app().memoryOverlay->memoryOverlayOpen);
  app().session->diagnosticsLevel = 0;
  app().update(0.01);
  EXPECT_FALSE(app().memoryOverlay->memoryOverlayOpen);
  app().session->diagnosticsLevel = 1;
  press(SDL_SCANCODE_F12);
  ASSERT_TRUE(app().memoryOverlay->memoryOverlayOpen);
  app().session.reset();
  app().update(0.01);
  EXPECT_FALSE(app().memoryOverlay->memoryOverlayOpen);
}

TEST_F(MemoryOverlayTest, PanelBorderAndRowsAreDrawn) {
  app().session->diagnosticsLevel = 1;
  press(SDL_SCANCODE_F12);
  const int h = rowHeight();
  const std::size_t rowCount =
      memoryOverlayRows(app().memoryOverlay->memoryStats, allocationSnapshot(), app().renderer->name(), nullptr, OverlayServerText{})
          .size();
  const OverlayLayout layout = memoryOverlayLayout(rowCount, h);
  const std::vector<Uint32> pixels = drawOverlay();

  // The border: 0xffc89678 on all four sides of the panel.
  const Uint32 border = 0xc89678u;
  EXPECT_EQ(pixels[8 * 1280 + 150] & 0xFFFFFFu, border);
  EXPECT_EQ(pixels[(8 + layout.panelHeight / 2) * 1280 + 8] & 0xFFFFFFu, border);
  EXPECT_EQ(pixels[(8 + layout.panelHeight / 2) * 1280 + 8 + layout.panelWidth - 1] & 0xFFFFFFu, border);
  EXPECT_EQ(pixels[(8 + layout.panelHeight - 1) * 1280 + 150] & 0xFFFFFFu, border);
  // Outside the panel the canvas stays black.
  EXPECT_EQ(pixels[(8 + layout.panelHeight + 2) * 1280 + 150] & 0xFFFFFFu, 0u);
  EXPECT_EQ(pixels[300 * 1280 + 8 + layout.panelWidth + 2] & 0xFFFFFFu, 0u);
  // The fill: 0xe8100a08 over black, between two rows' text.
  const Uint32 fill = pixels[(8 + 3) * 1280 + 12];
  EXPECT_NEAR(static_cast<int>(fill & 0xFF), 0x08 * 0xe8 / 255, 1);
  EXPECT_NEAR(static_cast<int>((fill >> 16) & 0xFF), 0x10 * 0xe8 / 255, 1);

  // The first row, a total: label on the left, size text right-aligned to
  // x 300, both in the heading colour 0xff8ce2ff.
  const Uint32 heading = 0x8ce2ffu;
  EXPECT_GT(countColour(pixels, {16, 14, 150, h}, heading), 10);
  EXPECT_GT(countColour(pixels, {240, 14, 60, h}, heading), 4);
  EXPECT_EQ(countColour(pixels, {300, 14, 8, h}, heading), 0);
  // The third row ("Character parts") is a main row, 4 pixels lower.
  EXPECT_GT(countColour(pixels, {16, 18 + 2 * h, 150, h}, 0xecd8ceu), 10);
  EXPECT_EQ(countColour(pixels, {16, 18 + 2 * h, 150, h}, heading), 0);
}

// The demo world grants the level: F12 in the demo shows live figures of the
// entered game (its map, textures and archives).
TEST(MemoryOverlayDemo, TheDemoServerLetsF12OpenTheOverlay) {
  test::DemoWorldServers servers{test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
  ASSERT_EQ(servers.world.diagnostics, 1);
  std::unique_ptr<Application> app = servers.enterGame([](SDL_Scancode) { return false; });
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->session->diagnosticsLevel == 1; }));
  app->handleEvent(keyDownEvent(SDL_SCANCODE_F12));
  ASSERT_TRUE(app->memoryOverlay->memoryOverlayOpen);
  EXPECT_GT(app->memoryOverlay->memoryStats.textureCount, 0u);
  EXPECT_GT(app->memoryOverlay->memoryStats.mapAndCaches, 0u);
  const std::uint64_t seen = app->memoryOverlay->memoryStats.workingSetBytes;
  EXPECT_GT(seen, 0u);
  app->handleEvent(keyDownEvent(SDL_SCANCODE_H));
  EXPECT_EQ(app->memoryOverlay->memoryStats.heap.heapsWalked, 1u);
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->memoryOverlay->memoryOverlayOpen; }));
}

}  // namespace
}  // namespace tavrin::core
