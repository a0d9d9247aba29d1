// The demo world's two players as the client meets them: logged in to the
// demo world (the demo installation, tools/demo/world.txt, the test login
// and map servers), the client holds the own look and the Wanderer's look as
// the world file writes them, and draws them as two different paperdolls,
// each in its own dyes and skin tone, read back from the canvas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "client/actors/actors_state.h"
#include "client/actors/appearance.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/map_scene_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::core {
namespace {

constexpr std::uint32_t kWanderer = 601;

test::DemoWorldFile readDemoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

// Every look value, so that a failure names the one that differs.
std::string describe(const Appearance& a) {
  std::ostringstream os;
  os << "gender " << a.gender << ", bodyCode " << a.bodyCode << ", hair " << a.hair << ", face " << a.face
     << ", helmet " << a.helmet << ", mantle " << a.mantle << ", weapon " << a.weaponCode << ", shield " << a.shield
     << ", shoes " << a.shoes << ", hairDye " << a.hairDye << ", faceDye " << a.faceDye << ", skinTone "
     << a.skinTone << ", bodyDye " << a.bodyDye << ", weaponDye " << a.weaponDye << ", shieldDye " << a.shieldDye
     << ", helmetDye " << a.helmetDye << ", mantleDye " << a.mantleDye << ", faceDec " << a.faceDec << "/"
     << a.faceDecDye << ", faceDec2 " << a.faceDec2 << "/" << a.faceDec2Dye << ", hairDec " << a.hairDec << "/"
     << a.hairDecDye << ", neck " << a.neck << "/" << a.neckDye << ", shoesDye " << a.shoesDye;
  return os.str();
}

// The look a test server player carries, as the client keeps it: a u16
// code of 0xFFFF and a missing helmet are none.
Appearance lookOf(const test::WorldPlayer& p) {
  Appearance a;
  a.gender = p.gender;
  a.bodyCode = p.bodyCode;
  a.hair = p.hair;
  a.face = p.face;
  a.helmet = p.helmet;
  a.mantle = test::keptLookCode(p.mantle);
  a.weaponCode = test::keptLookCode(p.weapon);
  a.shield = test::keptLookCode(p.shield);
  a.shoes = test::keptLookCode(p.shoes);
  a.hairDye = p.hairDye;
  a.faceDye = p.faceDye;
  a.skinTone = p.skinTone;
  a.bodyDye = p.bodyDye;
  a.weaponDye = p.weaponDye;
  a.shieldDye = p.shieldDye;
  a.helmetDye = p.helmetDye;
  a.mantleDye = p.mantleDye;
  a.faceDec = test::keptLookCode(p.faceDeco);
  a.faceDecDye = p.faceDecoDye;
  a.faceDec2 = test::keptLookCode(p.faceDeco2);
  a.faceDec2Dye = p.faceDeco2Dye;
  a.hairDec = test::keptLookCode(p.hairDeco);
  a.hairDecDye = p.hairDecoDye;
  a.neck = test::keptLookCode(p.neck);
  a.neckDye = p.neckDye;
  a.shoesDye = p.shoesDye;
  return a;
}

std::uint32_t rgbOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
}

// The eight canvas colours of a dye: the part's own ramp turned into dye
// table row `dye`.
std::vector<std::uint32_t> dyeColours(int dye) {
  std::vector<std::uint32_t> out;
  for (const Rgb& c : dyeRow(dye)) out.push_back(rgbOf(c.r, c.g, c.b));
  return out;
}

// The eight canvas colours of the skin in a skin tone of the demo's face
// palette.
std::vector<std::uint32_t> skinColours(int tone) {
  const test::PaletteSpec face = test::demo::demoFacePalette();
  std::vector<std::uint32_t> out;
  for (int i = 0; i < 8; ++i) {
    const test::PaletteColor& c = face.colors[static_cast<std::size_t>(8 * tone + 32 + i)];
    out.push_back(rgbOf(c.r, c.g, c.b));
  }
  return out;
}

class DemoWorldLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    test::demo::installDemoData(dir.path());
    world = readDemoWorld();
    test::MapServerScript mapScript = test::demoWorldScript(world, (dir / "demo/world/map.txt").string());
    map = std::make_unique<test::MapServer>(mapScript, keys);
    test::LoginServerScript loginScript;
    for (const auto& [name, password] : world.accounts) loginScript.accounts[name] = password;
    loginScript.handoffPort = map->port();
    login = std::make_unique<test::LoginServer>(loginScript, keys);
    test::writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
    for (const test::DemoActor& a : world.actors) {
      if (a.kind == test::DemoActor::Kind::Player && a.player.id == kWanderer) wanderer = a.player;
    }
  }
  void TearDown() override {
    app.reset();
    login.reset();
    map.reset();
  }

  void enterGame() {
    ASSERT_FALSE(world.accounts.empty());
    const auto& [account, password] = world.accounts.front();
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
    const auto result = app->session->login("127.0.0.1", login->port(), config::kClientVersion, account, password);
    ASSERT_EQ(result.code, 0) << result.message;
    const auto entered = app->session->enterMapServer(account);
    ASSERT_EQ(entered.code, 0) << entered.message;
    app->screenState = kScreenInGame;
  }

  const PickRect* pickOf(std::uint32_t id) const {
    for (const PickRect& r : app->actors->actorPickRects) {
      if (r.entityId == id) return &r;
    }
    return nullptr;
  }

  // The colours of the canvas inside a rectangle (canvas coordinates).
  std::set<std::uint32_t> coloursIn(const SDL_Rect& r) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(r.w * r.h * 4));
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &r, SDL_PIXELFORMAT_RGBA32, px.data(), r.w * 4), 0);
    std::set<std::uint32_t> out;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) out.insert(rgbOf(px[i], px[i + 1], px[i + 2]));
    return out;
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  test::DemoWorldFile world;
  test::WorldPlayer wanderer;
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<Application> app;
};

bool showsAny(const std::set<std::uint32_t>& drawn, const std::vector<std::uint32_t>& colours) {
  for (std::uint32_t c : colours) {
    if (drawn.count(c) != 0) return true;
  }
  return false;
}

TEST_F(DemoWorldLooks, TheOwnCharacterAndTheWandererArriveAsWrittenAndAreDrawnInTheirOwnColours) {
  ASSERT_EQ(wanderer.id, kWanderer) << "the demo world has no Wanderer";
  // The two are dressed differently in the world file: otherwise the
  // colour checks below prove nothing.
  const test::WorldPlayer& own = world.ownLook;
  ASSERT_NE(own.bodyCode, wanderer.bodyCode);
  ASSERT_NE(own.bodyDye, wanderer.bodyDye);
  ASSERT_NE(own.hairDye, wanderer.hairDye);
  ASSERT_NE(own.skinTone, wanderer.skinTone);

  enterGame();
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->session->ownLookChanged && app->session->entities.count(kWanderer) == 1 && app->mapScene->selfRectValid &&
           pickOf(kWanderer) != nullptr;
  }));

  // The looks as the world file writes them.
  EXPECT_EQ(describe(app->buildPlayerAppearance()), describe(lookOf(own)));
  EXPECT_EQ(describe(app->buildEntityAppearance(app->session->entities.at(kWanderer))), describe(lookOf(wanderer)));

  // Each paperdoll shows its own coat dye, hair dye and skin tone, and none
  // of the other's.
  app->renderer->clear();
  app->renderGame();
  ASSERT_TRUE(app->mapScene->selfRectValid);
  const PickRect* pick = pickOf(kWanderer);
  ASSERT_NE(pick, nullptr);
  const SDL_Rect selfOnCanvas{app->mapScene->selfRect.x + kGameView.x, app->mapScene->selfRect.y + kGameView.y, app->mapScene->selfRect.w,
                              app->mapScene->selfRect.h};
  const std::set<std::uint32_t> ownDrawn = coloursIn(selfOnCanvas);
  const std::set<std::uint32_t> wandererDrawn = coloursIn({pick->x, pick->y, pick->w, pick->h});
  struct Check {
    const char* what;
    std::vector<std::uint32_t> ownColours;
    std::vector<std::uint32_t> wandererColours;
  };
  const Check checks[] = {
      {"coat dye", dyeColours(own.bodyDye), dyeColours(wanderer.bodyDye)},
      {"hair dye", dyeColours(own.hairDye), dyeColours(wanderer.hairDye)},
      {"skin tone", skinColours(own.skinTone), skinColours(wanderer.skinTone)},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(showsAny(ownDrawn, c.ownColours));
    EXPECT_FALSE(showsAny(ownDrawn, c.wandererColours));
    EXPECT_TRUE(showsAny(wandererDrawn, c.wandererColours));
    EXPECT_FALSE(showsAny(wandererDrawn, c.ownColours));
  }
}

}  // namespace
}  // namespace tavrin::core
