#include "tests/support/client/demo_world_client.h"

#include <stdexcept>
#include <utility>

#include "config/build_settings.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_data.h"

namespace tavrin::test {

DemoWorldServers::DemoWorldServers(DemoWorldFile demoWorld) : world(std::move(demoWorld)) {
  demo::writeDemoData(dir.path());
  MapServerScript script = demoWorldScript(world, (dir.path() / "demo/world/map.txt").string());
  map = std::make_unique<MapServer>(script, keys);
  runner = std::make_unique<DemoRunner>(*map, world, script.world, false);
  LoginServerScript loginScript;
  for (const auto& [name, password] : world.accounts) loginScript.accounts[name] = password;
  loginScript.handoffPort = map->port();
  login = std::make_unique<LoginServer>(loginScript, keys);
  writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
}

DemoWorldServers::~DemoWorldServers() {
  runner.reset();
  login.reset();
  map.reset();
}

std::unique_ptr<core::Application> DemoWorldServers::enterGame(std::function<bool(SDL_Scancode)> keyHeld) {
  if (world.accounts.empty()) throw std::runtime_error("the demo world has no account");
  const auto& [account, password] = world.accounts.front();
  core::StartupHooks hooks;
  hooks.netTiming = fastNetTiming();
  auto app = std::make_unique<core::Application>(hooks);
  app->keyHeld = std::move(keyHeld);
  const auto result = app->session->login("127.0.0.1", login->port(), config::kClientVersion, account, password);
  if (result.code != 0) throw std::runtime_error("login failed: " + result.message);
  const auto entered = app->session->enterMapServer(account);
  if (entered.code != 0) throw std::runtime_error("map entry failed: " + entered.message);
  app->screenState = core::kScreenInGame;
  return app;
}

}  // namespace tavrin::test
