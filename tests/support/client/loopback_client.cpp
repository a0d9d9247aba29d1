/*
 * Starts the loopback map and login servers over one key pair and writes a minimal installation
 * whose settings point at the login server. It then logs a client in and enters it into the map.
 * serve must run before enterGame, which throws otherwise. enterGameAs does the login and map
 * entry for any port and account, throwing on the first nonzero result code.
 */
#include "tests/support/client/loopback_client.h"

#include <stdexcept>
#include <utility>

#include "client/net/game_session.h"
#include "client/shell/item_metadata_state.h"
#include "client/world/movement_state.h"
#include "config/build_settings.h"
#include "tests/support/client/client_install.h"

namespace tavrin::test {

MapServerScript emptyMapScript() {
  MapServerScript script;
  // Whatever entities and players a default script carries are dropped, so the map holds none.
  script.entities.clear();
  script.players.clear();
  return script;
}

std::unique_ptr<core::Application> enterGameAs(std::uint16_t loginPort, const std::string& account,
                                               const std::string& password,
                                               std::function<bool(SDL_Scancode)> keyHeld) {
  core::StartupHooks hooks;
  hooks.netTiming = fastNetTiming();
  auto app = std::make_unique<core::Application>(hooks);
  // An empty function leaves the application's own key reader in place.
  if (keyHeld) app->movement->keyHeld = std::move(keyHeld);
  const auto result = app->session->login("127.0.0.1", loginPort, config::kClientVersion, account, password);
  if (result.code != 0) throw std::runtime_error("login failed: " + result.message);
  const auto entered = app->session->enterMapServer(account);
  if (entered.code != 0) throw std::runtime_error("map entry failed: " + entered.message);
  app->screenState = core::kScreenInGame;
  return app;
}

LoopbackClient::~LoopbackClient() {
  // Login is torn down before map, the reverse of their creation in serve; both go before the
  // folder and its chdir, which are destroyed after the body.
  login.reset();
  map.reset();
}

void LoopbackClient::serve(MapServerScript script) {
  // The map server is created first because the login script needs its port for the handoff.
  map = std::make_unique<MapServer>(script, keys);
  LoginServerScript loginScript;
  loginScript.acceptAnyLogin = true;
  loginScript.handoffPort = map->port();
  login = std::make_unique<LoginServer>(loginScript, keys);
  writeMinimalTileData(dir.path());
  // The settings carry the loopback address, the login port and the public key of the pair both
  // servers were given.
  writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
}

std::unique_ptr<core::Application> LoopbackClient::enterGame(std::function<bool(SDL_Scancode)> keyHeld) {
  if (!login) throw std::runtime_error("the test servers are not started");
  auto app = enterGameAs(login->port(), "Tester", "secret", std::move(keyHeld));
  // Points the metadata cache file into the test's temporary folder.
  app->metadataCache->metaCacheFile = (dir / "Meta.dat").string();
  return app;
}

}  // namespace tavrin::test
