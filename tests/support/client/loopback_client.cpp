#include "tests/support/client/loopback_client.h"

#include <stdexcept>
#include <utility>

#include "config/build_settings.h"
#include "tests/support/client/client_install.h"

namespace tavrin::test {

MapServerScript emptyMapScript() {
  MapServerScript script;
  script.entities.clear();
  script.players.clear();
  return script;
}

LoopbackClient::~LoopbackClient() {
  login.reset();
  map.reset();
}

void LoopbackClient::serve(MapServerScript script) {
  map = std::make_unique<MapServer>(script, keys);
  LoginServerScript loginScript;
  loginScript.acceptAnyLogin = true;
  loginScript.handoffPort = map->port();
  login = std::make_unique<LoginServer>(loginScript, keys);
  writeMinimalTileData(dir.path());
  writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
}

std::unique_ptr<core::Application> LoopbackClient::enterGame(std::function<bool(SDL_Scancode)> keyHeld) {
  if (!login) throw std::runtime_error("the test servers are not started");
  core::StartupHooks hooks;
  hooks.netTiming = fastNetTiming();
  auto app = std::make_unique<core::Application>(hooks);
  app->metaCacheFile = (dir / "Meta.dat").string();
  if (keyHeld) app->keyHeld = std::move(keyHeld);
  const auto result = app->session->login("127.0.0.1", login->port(), config::kClientVersion, "Tester", "secret");
  if (result.code != 0) throw std::runtime_error("login failed: " + result.message);
  const auto entered = app->session->enterMapServer("Tester");
  if (entered.code != 0) throw std::runtime_error("map entry failed: " + entered.message);
  app->screenState = core::kScreenInGame;
  return app;
}

}  // namespace tavrin::test
