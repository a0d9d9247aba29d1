// Start-up as a whole: the identity probe, required and optional data, the
// fonts, the cursors, and shutdown after a failure at a chosen step.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "client/shell/application.h"
#include "client/shell/cursor_state.h"
#include "client/world/camera.h"
#include "config/build_settings.h"
#include "platform/process.h"
#include "tests/support/client/client_install.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"

namespace tavrin::core {
namespace {

namespace fs = std::filesystem;

// Each test writes its own settings, since the server port and key differ per test. The working
// folder is entered after the folder exists and left before it is removed, because members are
// built in order and destroyed in reverse.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { test::writeMinimalTileData(dir.path()); }

  // Fast network timing for every start-up here; tests set their own hooks on this copy.
  StartupHooks hooks() const {
    StartupHooks h;
    h.netTiming = test::fastNetTiming();
    return h;
  }
  // Builds an Application and destroys it at once; returns the runtime_error text, or an empty
  // string when start-up succeeds. Other exception types are not caught and fail the test.
  std::string startupError(StartupHooks h) {
    try {
      Application app(std::move(h));
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return {};
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
};

TEST_F(StartupTest, ReachableServerThatProvesItselfReachesTheSplash) {
  test::LoginServer server;
  // The settings carry the test server's own public key, so the identity check passes.
  test::writeClientSettings(dir.path(), "127.0.0.1", server.port(), server.keys().publicKey);
  Application app(hooks());
  EXPECT_EQ(app.screenState, kScreenSplash);
  EXPECT_TRUE(app.session && app.camera && app.textures && app.groundTiles && app.objectTiles && app.objectTable);
  EXPECT_EQ(app.camera->viewWidth(), 1048);
  EXPECT_EQ(app.camera->viewHeight(), 669);
  // The probe ran the version handshake and the identity check.
  const auto ops = server.requestOpcodes();
  EXPECT_NE(std::find(ops.begin(), ops.end(), 0x9A), ops.end());
}

TEST_F(StartupTest, UnreachableServerStillReachesTheSplash) {
  // Nothing listens on this port: a failed connection is not fatal.
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
  Application app(hooks());
  EXPECT_EQ(app.screenState, kScreenSplash);
}

TEST_F(StartupTest, ServerSigningWithAnotherKeyStopsStartUpAndLeavesSettingsAlone) {
  test::LoginServer server;
  test::TestKeyPair other = test::TestKeyPair::generate();
  // A fresh key pair's public key goes into the settings, so the server's signature cannot match;
  // the extra option line checks that the failing start-up writes nothing back.
  test::writeClientSettings(dir.path(), "127.0.0.1", server.port(), other.publicKey, "option.music=0\n");
  const std::string before = test::readFileBytes(config::kSettingsPath);
  EXPECT_EQ(startupError(hooks()), "server identity check failed");
  EXPECT_EQ(test::readFileBytes(config::kSettingsPath), before);
}

TEST_F(StartupTest, MissingTileDataIsFatal) {
  fs::remove_all(dir / "assets");
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
  // rfind(prefix, 0) == 0 is a starts-with test; whichever loader fails first decides the prefix.
  // Each call is a whole start-up attempt.
  EXPECT_EQ(startupError(hooks()).rfind("PalFile: ", 0) == 0 || startupError(hooks()).rfind("DatArchive: ", 0) == 0,
            true)
      << startupError(hooks());
}

TEST_F(StartupTest, NoUsableFontGivesTheFontMessage) {
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
  StartupHooks h = hooks();
  // Every system font lookup comes back empty and no assets/fonts/font.ttf exists, so no font can
  // be opened.
  h.systemFontPath = [](const std::string&) { return std::string(); };
  EXPECT_EQ(startupError(h),
            "Application: couldn't find a usable font (tried Windows system fonts and assets/fonts/font.ttf) - the "
            "login screen needs at least one to draw text.");
}

TEST_F(StartupTest, AssetFolderFontStandsInForMissingSystemFonts) {
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
  fs::create_directories("assets/fonts");
  // Needs this font installed on the test machine; copy_file throws otherwise.
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "assets/fonts/font.ttf");
  StartupHooks h = hooks();
  h.systemFontPath = [](const std::string&) { return std::string(); };
  Application app(h);
  EXPECT_TRUE(app.uiFont && app.pixelFont && app.textFont && app.smallFont && app.uiFontScaled &&
              app.uiFontLarge && app.chatFont && app.boldFont && app.titleFont);
  // The bold font gets the bold style while uiFont keeps the normal one.
  EXPECT_EQ(TTF_GetFontStyle(app.boldFont->get()), TTF_STYLE_BOLD);
  EXPECT_EQ(TTF_GetFontStyle(app.uiFont->get()), TTF_STYLE_NORMAL);
}

TEST_F(StartupTest, FailureAtAChosenStepUndoesExactlyWhatRan) {
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey(),
                            "option.sound=0\n");
  const std::string before = test::readFileBytes(config::kSettingsPath);
  // beforeStep runs before each numbered start-up step, so throwing at step n tests unwinding from
  // that point. The settings hold a stored option that a default must not overwrite.
  for (int failing : {3, 7, 8, 10, 16, 17, 24, 26}) {
    SCOPED_TRACE(failing);
    StartupHooks h = hooks();
    h.beforeStep = [failing](int step) {
      if (step == failing) throw std::runtime_error("step " + std::to_string(step));
    };
    EXPECT_EQ(startupError(h), "step " + std::to_string(failing));
    // Everything was shut down: SDL can start again from nothing.
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(TTF_WasInit(), 0);
    // Nothing the player changed is lost, and no default stands in for a
    // stored option.
    EXPECT_EQ(test::readFileBytes(config::kSettingsPath), before);
  }
}

// Writes `count` animated cursor frames as PNG files.
void writeCursorFrames(int count) {
  fs::create_directories("assets/cursors/anim");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  for (int i = 0; i < count; ++i) {
    // Names run normal0.png to normal<count-1>.png; every frame is plain white 16x16.
    IMG_SavePNG(s, ("assets/cursors/anim/normal" + std::to_string(i) + ".png").c_str());
  }
  SDL_FreeSurface(s);
}

TEST_F(StartupTest, SevenOfEightCursorFramesUseNoAnimation) {
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
  // SDL is started only to save the frames and is quit again before the Application is built, so
  // the Application finds SDL not started.
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  writeCursorFrames(7);
  SDL_Quit();
  Application app(hooks());
  EXPECT_FALSE(app.cursors->cursorFramesReady);
  EXPECT_TRUE(app.cursors->cursorFrames.empty());
  EXPECT_FALSE(app.cursors->systemCursorFramesReady);
  // SDL_ShowCursor(-1) only queries: 1 means the system cursor stays visible.
  EXPECT_EQ(SDL_ShowCursor(-1), 1);
}

TEST_F(StartupTest, EightCursorFramesLoadAsTextures) {
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  writeCursorFrames(8);
  SDL_Quit();
  Application app(hooks());
  EXPECT_TRUE(app.cursors->cursorFramesReady);
  EXPECT_EQ(app.cursors->cursorFrames.size(), 8u);
  // Without colour cursors the system cursor is hidden and the frames are
  // drawn; with them the system cursor animates.
  if (!app.cursors->systemCursorFramesReady) {
    // 0 means the system cursor is hidden and the drawn frames replace it.
    EXPECT_EQ(SDL_ShowCursor(-1), 0);
  }
}

// The window SDL made for the client (the only one there is).
SDL_Window* clientWindow() {
  // Tries window IDs 1 to 63 and returns the first that exists, or null when none does.
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

TEST_F(StartupTest, SoftwareCursorStartsAtThePointerMappedOntoTheCanvas) {
  test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  writeCursorFrames(8);
  SDL_Quit();
  // The pointer already rests in a window twice the canvas size when the
  // cursors load, and it never moves.
  StartupHooks h = hooks();
  bool placed = false;
  h.beforeStep = [&placed](int step) {
    // Only step 20 acts; if no window exists by then, placed stays false and the assertion below
    // fails.
    if (step != 20) return;
    SDL_Window* window = clientWindow();
    if (!window) return;
    SDL_SetWindowSize(window, 2560, 1440);
    SDL_WarpMouseInWindow(window, 600, 401);
    // Dropping the queued events removes the resize and motion events, so the starting position
    // cannot come from a queued motion event.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    placed = true;
  };
  Application app(std::move(h));
  ASSERT_TRUE(placed);
  ASSERT_TRUE(app.cursors->cursorFramesReady);
  // Mapped at half scale: 600 / 2 = 300, and 401 / 2 = 200.5 is kept as 200.
  EXPECT_EQ(app.mouseX, 300);
  EXPECT_EQ(app.mouseY, 200);
}

// The real program against a server that fails the identity check.
TEST(StartupProgram, WrongSignatureExitsOneWithTheFatalLine) {
  test::TempDir dir;
  test::writeMinimalTileData(dir.path());
  test::LoginServer server;
  test::writeClientSettings(dir.path(), "127.0.0.1", server.port(), test::TestKeyPair::generate().publicKey);
  const std::string before = test::readFileBytes(dir / config::kSettingsPath);
  const std::string errPath = (dir / "stderr.txt").string();
  // sh -c takes the client path as $0 and the stderr file as $1, runs the client with --no-patch
  // in the temp folder, and sends its stderr to that file.
  const long pid = platform::startProcess(
      "/bin/sh", {"sh", "-c", "exec \"$0\" --no-patch 2>\"$1\"", TAVRIN_CLIENT_PROGRAM, errPath}, dir.str());
  ASSERT_GT(pid, 0);
  // The identity failure makes the process exit with status 1.
  EXPECT_EQ(platform::waitProcess(pid), 1);
  const std::string err = test::readFileBytes(errPath);
  EXPECT_NE(err.find("Fatal error during startup: server identity check failed\n"), std::string::npos) << err;
  EXPECT_EQ(test::readFileBytes(dir / config::kSettingsPath), before);
}

}  // namespace
}  // namespace tavrin::core
