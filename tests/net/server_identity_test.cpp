/*
 * Tests how the client checks a server's identity: the built-in 32-byte server public key and its
 * parsing from a setting, signature checks over a random challenge, the challenge frame, and
 * probeServerIdentity against a scripted test login server. The probe sends opcode 0x00 and then
 * the 0x9A challenge frame. It returns 0 for a valid signature under the expected key, 2 for an
 * answer that is missing, short, signed with another key or sent under another opcode, and 1 when
 * it cannot connect or the version is refused.
 */
#include "client/net/server_identity.h"

#include <gtest/gtest.h>

#include "client/net/game_session.h"
#include "client/net/login_exchanges.h"
#include "config/build_settings.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/testserver/login_server.h"

namespace tavrin::net {
namespace {

using test::IdentityAnswer;
using test::LoginServer;
using test::LoginServerScript;

// Hex text of a key, so that mismatches print readably.
std::string hex(const ServerPublicKey& key) { return test::toHex(key.data(), key.size()); }

// builtInServerKey and buildServerKey, which fills a caller's 32-byte buffer, must produce the
// same bytes.
TEST(ServerKeyTest, BuiltInKeyIsAssembledFromItsPieces) {
  EXPECT_EQ(hex(builtInServerKey()),
            "e05e105c903ed003059a273a676f30f3599c49c9e83ff65e8d7a75344030083e");
  std::uint8_t raw[32];
  buildServerKey(raw);
  EXPECT_EQ(test::toHex(raw, 32), hex(builtInServerKey()));
}

TEST(ServerKeyTest, MixSeedFollowsItsShiftsAndMultipliers) {
  // x = 1: t = 1 ^ (1 << 13) = 0x2001, u = t ^ (t >> 7) = 0x2041.
  const std::uint64_t v = 0x2041ull * config::kServerKeyMixMultiplierA;
  EXPECT_EQ(mixSeed(1), (v ^ (v >> 32)) * config::kServerKeyMixMultiplierB);
  // The input is widened before shifting: high bits survive the left shift.
  const std::uint64_t x = 0xFFFFFFFFull;
  const std::uint64_t t = x ^ (x << 13);
  const std::uint64_t w = (t ^ (t >> 7)) * config::kServerKeyMixMultiplierA;
  EXPECT_EQ(mixSeed(0xFFFFFFFFu), (w ^ (w >> 32)) * config::kServerKeyMixMultiplierB);
}

TEST(ServerKeyTest, SettingTextIsSixtyFourHexDigitsOrTheBuiltInKey) {
  const std::string key = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
  const auto parsed = parseServerKeyHex(key);
  ASSERT_TRUE(parsed);
  // Byte 10 comes from hex digits 20 and 21.
  EXPECT_EQ((*parsed)[0], 0x00);
  EXPECT_EQ((*parsed)[10], 0xAA);
  EXPECT_EQ((*parsed)[31], 0xFF);
  EXPECT_TRUE(parseServerKeyHex("  " + key + "\n"));

  // Rejected inputs: empty text, 63 digits, 65 digits, a non-hex first digit, and a space in place
  // of one digit. serverKeyFromSetting falls back to the built-in key for each of them.
  for (const std::string& bad : {std::string(), key.substr(1), key + "0", "g" + key.substr(1),
                                key.substr(0, 30) + " " + key.substr(31)}) {
    EXPECT_FALSE(parseServerKeyHex(bad)) << bad;
    EXPECT_EQ(serverKeyFromSetting(bad), builtInServerKey());
  }
  EXPECT_EQ(serverKeyFromSetting(key), *parsed);
}

// A signature from a freshly generated key pair is accepted only under that pair's public key. The
// two-argument form checks against the built-in key and fails, and flipping one bit makes it fail
// as well.
TEST(ServerSignatureTest, VerifiesAgainstTheGivenKeyOnly) {
  const test::TestKeyPair keys = test::TestKeyPair::generate();
  IdentityChallenge challenge{};
  randomChallenge(challenge);
  auto signature = keys.sign(challenge.data(), challenge.size());
  EXPECT_TRUE(verifyServerSignature(challenge.data(), signature.data(), keys.publicKey));
  EXPECT_FALSE(verifyServerSignature(challenge.data(), signature.data()));  // built-in key
  signature[10] ^= 1;
  EXPECT_FALSE(verifyServerSignature(challenge.data(), signature.data(), keys.publicKey));
}

TEST(ServerSignatureTest, ChallengesAreFreshAndTheFrameCarriesTheTag) {
  IdentityChallenge a{}, b{};
  randomChallenge(a);
  randomChallenge(b);
  EXPECT_NE(a, b);
  const Bytes frame = buildChallengeFrame(0, a);
  // The 44 bytes are the header, the 32-byte challenge at offsets 5..36, the four-byte tag
  // big-endian at 37..40, and three zero bytes, giving L = 41.
  ASSERT_EQ(frame.size(), 44u);
  EXPECT_EQ(frame[0], 0xAA);
  EXPECT_EQ(frameLength(frame), 41);
  EXPECT_EQ(frame[3], 0x9A);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), frame.begin() + 5));
  EXPECT_EQ(frame[37], config::kIdentityChallengeTag >> 24);
  EXPECT_EQ(frame[40], config::kIdentityChallengeTag & 0xFF);
  EXPECT_EQ(frame[41] | frame[42] | frame[43], 0);
}

// The start-up probe against a login server, by the way it answers the challenge.
TEST(IdentityProbeTest, VerdictByAnswer) {
  struct Case {
    IdentityAnswer answer;
    int expected;
  };
  const Case cases[] = {
      {IdentityAnswer::Signed, 0},       {IdentityAnswer::Signed69, 0},
      {IdentityAnswer::Short68, 2},      {IdentityAnswer::WrongKey, 2},
      {IdentityAnswer::OtherOpcode, 2},  {IdentityAnswer::None, 2},
  };
  for (const Case& c : cases) {
    LoginServerScript script;
    script.identity = c.answer;
    LoginServer server(script);
    EXPECT_EQ(probeServerIdentity(test::kLocalHost, server.port(), config::kClientVersion,
                                  test::optionsFor(server)),
              c.expected)
        << static_cast<int>(c.answer);
    // Whatever the verdict, the server sees exactly two frames: 0x00, then 0x9A.
    const auto ops = server.requestOpcodes();
    EXPECT_EQ(ops, (std::vector<std::uint8_t>{0x00, 0x9A}));
  }
}

TEST(IdentityProbeTest, ServerSigningWithAnotherKeyThanTheClientExpectsFails) {
  LoginServer server;
  ExchangeOptions options = test::optionsFor(server);
  // Expecting the built-in key instead of the one the test server signs with must give verdict 2.
  options.serverKey = builtInServerKey();
  EXPECT_EQ(probeServerIdentity(test::kLocalHost, server.port(), config::kClientVersion, options), 2);
}

TEST(IdentityProbeTest, NoVerdictWhenTheServerIsUnreachableOrRefusesTheVersion) {
  {
    ExchangeOptions options;
    options.timing = test::fastTiming();
    // An unused loopback port gives no connection, and version 700 is refused by the server; both
    // cases return 1.
    EXPECT_EQ(probeServerIdentity(test::kLocalHost, test::unusedLoopbackPort(),
                                  config::kClientVersion, options),
              1);
  }
  LoginServer server;
  EXPECT_EQ(probeServerIdentity(test::kLocalHost, server.port(), 700, test::optionsFor(server)), 1);
}

TEST(IdentityProbeTest, SessionProbeUsesTheSessionKey) {
  LoginServer server;
  GameSession session;
  session.setTiming(test::fastTiming());
  // A new session expects the built-in key, so the test server fails the check until setServerKey
  // installs the server's public key.
  EXPECT_EQ(session.probeServerIdentity(test::kLocalHost, server.port(), config::kClientVersion), 2);
  session.setServerKey(server.keys().publicKey);
  EXPECT_EQ(session.probeServerIdentity(test::kLocalHost, server.port(), config::kClientVersion), 0);
}

}  // namespace
}  // namespace tavrin::net
