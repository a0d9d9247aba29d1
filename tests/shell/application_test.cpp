/*
 * Tests the client Application started headless against a login server that never answers.
 * Construction brings up SDL and its libraries and loads stored options with range checks. run()
 * loops until a quit or window-close event, update() drives the in-game autosave and the leave
 * timer, and shutdown() frees every texture before the renderer and writes the settings. The
 * fixture writes tile data and a settings file into a temporary directory that is made the working
 * directory, and every Application takes its fast network timing from hooks().
 */
#include "client/hud/chat_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/window.h"
#include "client/shell/application.h"
#include "client/shell/settings_store.h"
#include "client/world/minimap_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

namespace fs = std::filesystem;

// Queues a quit for the next run() to find; SDL must already be up, so tests call this only after
// an Application is built.
void pushQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// An installation with tile data whose settings name a login server that
// does not answer, with short network time-outs.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeMinimalTileData(dir.path());
    writeSettings("");
  }
  // Each call rewrites the whole settings file, so only the latest extraLines count, and it has to
  // run before the Application is constructed for the constructor to read them.
  void writeSettings(const std::string& extraLines) {
    test::writeClientSettings(dir.path(), "127.0.0.1", closedPort, net::builtInServerKey(), extraLines);
  }
  StartupHooks hooks() const {
    StartupHooks h;
    h.netTiming = test::fastNetTiming();
    return h;
  }

  test::TempDir dir;
  // Members start in declaration order, so the temporary directory exists before the working
  // directory moves into it.
  test::ScopedChdir cd{dir.path()};
  // Nothing listens on this loopback port, so the login connection fails fast.
  std::uint16_t closedPort = test::unusedLoopbackPort();
};

TEST_F(ApplicationTest, StartsHeadlessRunsUntilQuitAndWritesSettings) {
  {
    Application app(hooks());
    EXPECT_TRUE(app.sdlReady && app.imageReady && app.fontsReady && app.audioReady);
    ASSERT_TRUE(app.window && app.renderer && app.uiFont);
    int w = 0;
    int h = 0;
    SDL_RenderGetLogicalSize(app.renderer->get(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(app.uiScale, 1);
    EXPECT_EQ(app.screenState, kScreenSplash);
    EXPECT_FALSE(app.options[kOptionSeeThrough]);
    EXPECT_TRUE(app.options[kOptionMusic]);

    pushQuit();
    // Zero is run()'s result after a quit event.
    EXPECT_EQ(app.run(), 0);
    EXPECT_FALSE(app.running);
  }
  SettingsStore saved;
  saved.load(config::kSettingsPath, config::kFileMaskByte);
  EXPECT_EQ(saved.getString("option.musicVolume", ""), "70");
  EXPECT_EQ(saved.getString("option.seeThrough", ""), "0");
  EXPECT_EQ(saved.getString("minimap.zoom", ""), "2");
  EXPECT_EQ(saved.values().count("option.unknown"), 0u);
  EXPECT_EQ(saved.values().count("login.lastName"), 0u);
  // 3 + 4 + 12 + 2 comes to 21 stored keys in all.
  EXPECT_EQ(saved.values().size(), 3u + 4u + 12u + 2u);  // the three network keys were there
}

TEST_F(ApplicationTest, WindowCloseEndsTheLoopAfterOneMoreFrame) {
  Application app(hooks());
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(app.window->get());
  SDL_PushEvent(&close);
  app.screenState = kScreenLogin;  // the login screens advance the caret clock
  const double before = app.clock;
  EXPECT_EQ(app.run(), 0);
  EXPECT_GT(app.clock, before);  // that frame was still updated
}

TEST_F(ApplicationTest, StoredOptionsLoadWithTheirRanges) {
  // Out-of-range values fall back to their defaults. Zoom 7 gives 2, and volume 101 gives 70, the
  // same default the first test saves.
  writeSettings(
                       "minimap.zoom=7\n"
                              "minimap.mode=2\n"
                              "option.musicVolume=101\n"
                              "option.soundVolume=35\n"
                              "option.seeThrough=1\n"
                              "option.music=0\n"
                              "login.lastName=Kelana \xC3\xA9\n");
  Application app(hooks());
  EXPECT_EQ(app.minimap->minimapZoom, 2);
  EXPECT_EQ(app.minimap->minimapMode, 2);
  EXPECT_EQ(app.musicVolume, 70);
  EXPECT_EQ(app.soundVolume, 35);
  EXPECT_TRUE(app.options[kOptionSeeThrough]);
  EXPECT_FALSE(app.options[kOptionMusic]);
  // The name is kept as raw UTF-8. "Kelana " is 7 bytes and the é is 2, so the caret below sits at
  // byte 9 with no selection.
  EXPECT_EQ(app.loginScreens->loginId, "Kelana \xC3\xA9");
  EXPECT_EQ(app.loginScreens->loginIdCaret.caret, app.loginScreens->loginId.size());
  EXPECT_EQ(app.loginScreens->loginIdCaret.anchor, kNoAnchor);
  EXPECT_TRUE(app.minimap->minimapDirty);
}

TEST_F(ApplicationTest, UnfitLoginNamesLeaveTheIdFieldEmpty) {
  // One name is 65 characters long and one holds a tab; each pass rewrites the settings and builds
  // a fresh Application.
  for (const std::string& name : {std::string(65, 'n'), std::string("tab\tname")}) {
    writeSettings("login.lastName=" + name + "\n");
    Application app(hooks());
    EXPECT_EQ(app.loginScreens->loginId, "");
  }
}

TEST_F(ApplicationTest, ShutdownIsIdempotentAndSavesOnlyWhenChanged) {
  Application app(hooks());
  // The first shutdown tears down the libraries and writes the settings; the second finds nothing
  // left, so the removed file stays gone.
  app.shutdown();
  EXPECT_FALSE(app.sdlReady || app.imageReady || app.fontsReady || app.audioReady);
  EXPECT_FALSE(app.renderer || app.window || app.uiFont);
  ASSERT_TRUE(fs::exists(config::kSettingsPath));
  fs::remove(config::kSettingsPath);
  app.shutdown();  // nothing left to do, nothing written again
  EXPECT_FALSE(fs::exists(config::kSettingsPath));
}

TEST_F(ApplicationTest, ShutdownAfterChattingLeavesNoTextureToOutliveTheRenderer) {
  // A baseline, because textures made before this Application may still be alive.
  const int before = Texture::liveCount();
  Application app(hooks());
  app.screenState = kScreenInGame;
  // A chat line being typed, lines in the chat log and the message pane,
  // all drawn by the HUD.
  app.handleEvent(test::keyDownEvent(SDL_SCANCODE_RETURN));
  app.handleEvent(test::textInputEvent("hello there"));
  app.addChatLogLine("Runa: hi", rgba(255, 255, 255));
  app.appendMessageLog("A message for the pane");
  app.session->serverText = "A notice from the server";
  ++app.session->serverTextCounter;
  app.sidePanel->sidePanelTab = 0;  // its text page
  app.render();
  ASSERT_TRUE(app.chat->textEntryActive);
  EXPECT_TRUE(app.chat->chatInputTexture.has_value());
  EXPECT_FALSE(app.chat->chatLineTextures.empty());
  EXPECT_FALSE(app.chat->messagePaneTextures.empty());
  EXPECT_FALSE(app.hud->noticeLines.empty());
  EXPECT_FALSE(app.sidePanel->panelTextTextures.empty());
  EXPECT_GT(Texture::liveCount(), before);

  app.shutdown();
  // Everything the client drew with went while its renderer still ran.
  EXPECT_EQ(Texture::liveCount(), before);
  EXPECT_FALSE(app.renderer);
}

TEST_F(ApplicationTest, InGameAutosaveWaitsOneAndAHalfSecondsFromTheFirstChange) {
  Application app(hooks());
  const std::string before = test::readFileBytes(config::kSettingsPath);
  app.screenState = kScreenInGame;
  // The dirty flag set by update(0.0) starts the 1.5 s count. After 0.0 + 1.0 = 1.0 s nothing is
  // written yet.
  app.update(0.0);  // copies the options into the store
  ASSERT_TRUE(app.settings->dirty());
  app.update(1.0);
  EXPECT_EQ(test::readFileBytes(config::kSettingsPath), before);
  app.musicVolume = 40;  // a later change does not restart the count
  // The total reaches 1.6 s, past 1.5, so the store is written with volume 40 and the timer goes
  // back to zero.
  app.update(0.6);
  EXPECT_NE(test::readFileBytes(config::kSettingsPath), before);
  EXPECT_FALSE(app.settings->dirty());
  EXPECT_EQ(app.settingsSaveTimer, 0.0);
  SettingsStore saved;
  saved.load(config::kSettingsPath, config::kFileMaskByte);
  EXPECT_EQ(saved.getInt("option.musicVolume", 0), 40);
}

TEST_F(ApplicationTest, LeaveTimerEndsTheLoopAfterTwoSeconds) {
  Application app(hooks());
  app.leaving = true;
  // 1.9 s is under the two seconds, so the loop keeps running until the next 0.1 s.
  app.update(1.9);
  EXPECT_TRUE(app.running);
  app.update(0.1);
  EXPECT_FALSE(app.running);
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

TEST_F(ApplicationTest, SplashDrawsItsBackgroundAndPrompt) {
  Application app(hooks());
  app.renderer->clear();
  app.renderSplash();
  Uint32 corner = 0;
  SDL_Rect r{5, 5, 1, 1};
  // Reads one pixel at (5, 5); a pitch of 4 bytes fits a single 32-bit pixel.
  ASSERT_EQ(SDL_RenderReadPixels(app.renderer->get(), &r, SDL_PIXELFORMAT_ABGR8888, &corner, 4), 0);
  EXPECT_EQ(corner & 0x00FFFFFFu, 0x000C1014u);  // same layout as the colour word
  // Somewhere on the prompt's line a pixel is lighter than the background.
  std::vector<Uint32> line(1280);
  // Row 672 lies near the bottom of the 720-row logical frame.
  SDL_Rect row{0, 672, 1280, 1};
  ASSERT_EQ(SDL_RenderReadPixels(app.renderer->get(), &row, SDL_PIXELFORMAT_ABGR8888, line.data(), 1280 * 4), 0);
  int lit = 0;
  // The background's lowest byte is 0x14, so only prompt pixels pass the 0x60 test, and more than
  // 20 of them must.
  for (Uint32 p : line) lit += (p & 0xFF) > 0x60;
  EXPECT_GT(lit, 20);
}

}  // namespace
}  // namespace tavrin::core
