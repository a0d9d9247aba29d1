// The demo world on loopback for a client test: the generated demo
// installation in a temporary folder (the working folder while it lives),
// the map server of a demo world file with a demo runner the test ticks
// itself, and a login server for the world's accounts; the client settings
// in the folder point at that login server.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "client/shell/application.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::test {

struct DemoWorldServers {
  explicit DemoWorldServers(DemoWorldFile demoWorld);
  ~DemoWorldServers();
  DemoWorldServers(const DemoWorldServers&) = delete;
  DemoWorldServers& operator=(const DemoWorldServers&) = delete;

  // A client with fast network timing, logged in as the world's first
  // account and entered into the map, on the game screen; `keyHeld` is its
  // keyboard state. Throws std::runtime_error when a step fails.
  std::unique_ptr<core::Application> enterGame(std::function<bool(SDL_Scancode)> keyHeld);

  TempDir dir;
  ScopedChdir cd{dir.path()};
  TestKeyPair keys = TestKeyPair::generate();
  DemoWorldFile world;
  std::unique_ptr<MapServer> map;
  std::unique_ptr<DemoRunner> runner;
  std::unique_ptr<LoginServer> login;
};

}  // namespace tavrin::test
