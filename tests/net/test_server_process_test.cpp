#include "tests/support/testserver/test_server_process.h"

#include <gtest/gtest.h>

#include "client/net/game_session.h"
#include "client/net/server_identity.h"
#include "config/build_settings.h"
#include "tests/net/net_test_helpers.h"

namespace tavrin::net {
namespace {

TEST(TestServerProcessTest, ClientLogsInToTheServerProgram) {
  test::TestServerProcess process({"--account", "Tester:secret1", "--handoff-port", "2777"});
  ASSERT_NE(process.port(), 0);
  const auto key = parseServerKeyHex(process.serverKeyHex());
  ASSERT_TRUE(key);

  GameSession session;
  session.setTiming(test::fastTiming());
  session.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
  const LoginResult r =
      session.login(test::kLocalHost, process.port(), config::kClientVersion, "Tester", "secret1");
  EXPECT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(session.handoffHost, "127.0.0.1");
  EXPECT_EQ(session.handoffPort, 2777);
  EXPECT_EQ(session.probeServerIdentity(test::kLocalHost, process.port(), config::kClientVersion), 0);
}

}  // namespace
}  // namespace tavrin::net
