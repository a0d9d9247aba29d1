// The test login server's idle limit, on a simulated clock: a connection
// that never logged in is closed once it has been quiet for the limit; the
// login connection of a player in the game stays open however long the game
// lasts, until the client closes it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
#include "client/net/tcp_connection.h"
#include "config/build_settings.h"
#include "tests/net/net_test_helpers.h"

namespace tavrin::test {
namespace {

constexpr double kStart = 1000.0;

class LoginServerIdle : public ::testing::Test {
 protected:
  LoginServerIdle() {
    LoginServerScript script;
    script.acceptAnyLogin = true;
    script.clock = [this] { return clock.load(); };
    server = std::make_unique<LoginServer>(script);
  }
  // Moves the simulated clock and waits until every open connection has
  // looked at it.
  void advanceTo(double seconds) {
    clock = seconds;
    ASSERT_TRUE(server->waitForIdleCheck(seconds)) << "at " << seconds;
  }

  std::atomic<double> clock{kStart};
  std::unique_ptr<LoginServer> server;  // after the clock its threads read
};

TEST_F(LoginServerIdle, AConnectionThatNeverLogsInIsClosedAtTheIdleLimit) {
  net::TcpConnection raw;
  ASSERT_TRUE(raw.connect(kLocalHost, server->port(), 20000));
  ASSERT_FALSE(raw.receiveSome(256, 20000).empty());  // the greeting: the server holds it
  ASSERT_EQ(server->openConnections(), 1);

  advanceTo(kStart + 29.5);
  EXPECT_EQ(server->openConnections(), 1);
  EXPECT_TRUE(raw.poll());

  clock = kStart + 30.0;
  ASSERT_TRUE(server->waitForOpenConnections(0));
  EXPECT_TRUE(raw.receiveSome(256, 20000).empty());
  EXPECT_FALSE(raw.isOpen());
}

TEST_F(LoginServerIdle, ARequestRestartsTheIdleTime) {
  net::TcpConnection raw;
  ASSERT_TRUE(raw.connect(kLocalHost, server->port(), 20000));
  ASSERT_FALSE(raw.receiveSome(256, 20000).empty());
  advanceTo(kStart + 20.0);
  ASSERT_TRUE(raw.send(net::buildVersionFrame(config::kClientVersion)));
  ASSERT_FALSE(raw.receiveSome(256, 20000).empty());  // the version answer
  advanceTo(kStart + 45.0);
  EXPECT_EQ(server->openConnections(), 1);
  clock = kStart + 50.0;
  ASSERT_TRUE(server->waitForOpenConnections(0));
}

TEST_F(LoginServerIdle, APlayerInTheGameKeepsTheLoginConnectionUntilLeaving) {
  net::GameSession session;
  pointAt(session, *server);
  ASSERT_EQ(session.login(kLocalHost, server->port(), config::kClientVersion, "hero", "pw").code, 0);
  ASSERT_EQ(server->loggedInConnections(), 1);

  // Ten quiet minutes in the game.
  for (double t = kStart + 10.0; t <= kStart + 600.0; t += 10.0) {
    advanceTo(t);
    ASSERT_FALSE(session.pollLoginConnection()) << "lost at " << t;
  }
  EXPECT_EQ(server->loggedInConnections(), 1);
  EXPECT_TRUE(session.loggedIn);

  // Leaving closes it; the server lets it go.
  session.closeLoginConnection();
  EXPECT_TRUE(server->waitForOpenConnections(0));
  EXPECT_EQ(server->loggedInConnections(), 0);
}

}  // namespace
}  // namespace tavrin::test
