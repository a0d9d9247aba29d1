// The base of the tests that drive a started client on the game screen: a
// fresh installation, the client started and put in the game with an empty
// session, and the ways the tests reach it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"

namespace tavrin::test {

class InGameApp : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.start();
    app().screenState = core::kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
  }
  core::Application& app() { return harness.app(); }
  net::GameSession& session() { return *app().session; }
  void send(const SDL_Event& e) { app().handleEvent(e); }
  void press(SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    app().handleEvent(keyDownEvent(code, mod, repeat));
  }

  AppHarness harness;
};

}  // namespace tavrin::test
