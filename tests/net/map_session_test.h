// A session that has entered a test map server on loopback, with the
// session's clock in the test's hands: the base of the request tests, which
// read back what the server unscrambled.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::net {

class MapSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::MapServerScript script;
    script.entities.clear();
    script.players.clear();
    test::startMapAndLogin(script, keys, map, login);
    NetTiming timing = test::fastTiming();
    timing.clock = [this] { return clockNow; };
    ASSERT_TRUE(test::enterAsHero(session, *login, keys, timing));
    ASSERT_TRUE(map->waitForRequests(0x9A, 1));
    session.readyFlag = false;  // no ready notice in between
  }

  // The frames that arrived after the first `skip`, waiting for `count`.
  std::vector<test::MapRequest> received(std::size_t skip, std::size_t count) {
    std::vector<test::MapRequest> all;
    test::eventually([&] {
      all = map->requests();
      return all.size() >= skip + count;
    });
    if (all.size() < skip + count) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(skip), all.end()};
  }

  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  GameSession session;
  NetTiming::Clock::time_point clockNow = NetTiming::Clock::now();
};

// Bytes of a text, and parts joined: for writing expected bodies.
inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace tavrin::net
