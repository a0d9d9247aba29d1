// A started client against the local test servers for a client test: a
// minimal installation in a temporary folder (the working folder while it
// lives), a map server of the test's script and a login server that takes
// any login and hands off to that map server; the client settings in the
// folder point at the login server. The test writes any further art or
// sounds into the folder between `serve` and `enterGame`.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/shell/application.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::test {

// A map server script with no entities and no other players.
MapServerScript emptyMapScript();

// A client with fast network timing, logged in to the login server on
// loopback port `loginPort` as `account` and entered into the map, on the
// game screen; `keyHeld` (when set) is its keyboard state. Throws
// std::runtime_error when a step fails.
std::unique_ptr<core::Application> enterGameAs(std::uint16_t loginPort, const std::string& account,
                                               const std::string& password,
                                               std::function<bool(SDL_Scancode)> keyHeld = {});

struct LoopbackClient {
  LoopbackClient() = default;
  ~LoopbackClient();
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

  // Starts both servers and writes the installation and its settings.
  void serve(MapServerScript script);

  // A client with fast network timing and its item metadata cache in the
  // folder, logged in as "Tester" and entered into the map, on the game
  // screen; `keyHeld` (when set) is its keyboard state. Throws
  // std::runtime_error when a step fails.
  std::unique_ptr<core::Application> enterGame(std::function<bool(SDL_Scancode)> keyHeld = {});

  TempDir dir;
  ScopedChdir cd{dir.path()};
  TestKeyPair keys = TestKeyPair::generate();
  std::unique_ptr<MapServer> map;
  std::unique_ptr<LoginServer> login;
};

}  // namespace tavrin::test
