/*
 * Sets up the demo world for a client test: demo data in a temporary folder, a map server with a
 * demo runner, and a login server that hands clients to that map server. The client settings point
 * at the login server.
 */
#include "tests/support/client/demo_world_client.h"

#include <stdexcept>
#include <utility>

#include "tests/support/client/client_install.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/demo/demo_data.h"

namespace tavrin::test {

DemoWorldServers::DemoWorldServers(DemoWorldFile demoWorld) : world(std::move(demoWorld)) {
  demo::installDemoData(dir.path());
  MapServerScript script = demoWorldScript(world, (dir.path() / "demo/world/map.txt").string());
  // As the server program: a character made here enters in its own look.
  const auto created = std::make_shared<CreatedCharacters>();
  // Both servers share one list, so a character created at login is known to the map server.
  script.createdCharacters = created;
  map = std::make_unique<MapServer>(script, keys);
  runner = std::make_unique<DemoRunner>(*map, world, script.world, false);
  LoginServerScript loginScript;
  loginScript.createdCharacters = created;
  for (const auto& [name, password] : world.accounts) loginScript.accounts[name] = password;
  // The map server must exist first, since login hands clients off to its port.
  loginScript.handoffPort = map->port();
  login = std::make_unique<LoginServer>(loginScript, keys);
  writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
}

DemoWorldServers::~DemoWorldServers() {
  // The runner goes first because it holds a reference to *map.
  runner.reset();
  login.reset();
  map.reset();
}

std::unique_ptr<core::Application> DemoWorldServers::enterGame(std::function<bool(SDL_Scancode)> keyHeld) {
  if (world.accounts.empty()) throw std::runtime_error("the demo world has no account");
  const auto& [account, password] = world.accounts.front();
  return enterGameAs(login->port(), account, password, std::move(keyHeld));
}

}  // namespace tavrin::test
