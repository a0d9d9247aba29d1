#include "tests/support/testserver/test_server_process.h"

#include <gtest/gtest.h>

#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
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

// What the README run does: a character made on the running server logs in
// and enters the game in the look it was made with, and so does a changed
// password, while an account's name cannot be taken.
TEST(TestServerProcessTest, TheServerProgramKeepsNewCharactersAndChangedPasswords) {
  test::TestServerProcess process({"--account", "Tester:secret1"});
  ASSERT_NE(process.port(), 0);
  GameSession session;
  session.setTiming(test::fastTiming());
  session.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
  const ExchangeOptions options = session.exchangeOptions();
  const auto login = [&](const std::string& name, const std::string& password) {
    GameSession fresh;
    fresh.setTiming(test::fastTiming());
    fresh.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
    return fresh.login(test::kLocalHost, process.port(), config::kClientVersion, name, password).code;
  };

  const CreateCharacterResult taken =
      createCharacter(test::kLocalHost, process.port(), config::kClientVersion, "Tester", "other1", 200, 0, 0, 0, 0, 0,
                      options);
  EXPECT_EQ(taken.code, 1) << taken.message;
  EXPECT_EQ(login("Tester", "secret1"), 0);

  const CreateCharacterResult made =
      createCharacter(test::kLocalHost, process.port(), config::kClientVersion, "Mira", "mira42", 213, 16, 29, 1, 1, 2,
                      options);
  ASSERT_EQ(made.code, 0) << made.message;
  EXPECT_EQ(login("Mira", "mira42"), 0);
  // Into the game: Mira in her face 13 dyed 29 and the female hair part 16
  // dyed 1, on her own bare figure; the account enters as the server dresses
  // everyone else.
  const auto enter = [&](const std::string& name, const std::string& password) {
    GameSession player;
    player.setTiming(test::fastTiming());
    player.setServerKey(serverKeyFromSetting(process.serverKeyHex()));
    EXPECT_EQ(player.login(test::kLocalHost, process.port(), config::kClientVersion, name, password).code, 0);
    EXPECT_EQ(player.enterMapServer(name).code, 0);
    EXPECT_TRUE(test::pumpUntil(player, [&] { return player.ownAppearance.face >= 0; }));
    return player.ownAppearance;
  };
  const OwnAppearance mira = enter("Mira", "mira42");
  EXPECT_EQ(mira.gender, 1);
  EXPECT_EQ(mira.face, 213);
  EXPECT_EQ(mira.faceDye, 29);
  EXPECT_EQ(mira.hair, 16);
  EXPECT_EQ(mira.hairDye, 1);
  EXPECT_EQ(mira.skinTone, 0);
  EXPECT_EQ(mira.bodyCode, 0xFFFF);
  EXPECT_EQ(mira.weapon, -1);
  EXPECT_EQ(mira.shoes, -1);
  EXPECT_NE(enter("Tester", "secret1").face, 213);
  EXPECT_EQ(createCharacter(test::kLocalHost, process.port(), config::kClientVersion, "Mira", "again1", 200, 0, 0, 0,
                            0, 0, options)
                .code,
            1);

  const ExchangeResult changed =
      changePassword(test::kLocalHost, process.port(), config::kClientVersion, "Mira", "mira42", "fresh7", options);
  ASSERT_EQ(changed.code, 0) << changed.message;
  EXPECT_EQ(login("Mira", "mira42"), 1);
  EXPECT_EQ(login("Mira", "fresh7"), 0);
}

}  // namespace
}  // namespace tavrin::net
