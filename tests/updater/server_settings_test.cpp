/*
 * Checks the parser and loader of the updater's server settings. A table of "key=value" texts goes
 * through parseUpdaterSettings with "/game" as the base folder. A temporary folder shows that
 * loadUpdaterSettings falls back to the defaults when no settings file exists, and reads the file
 * once it is written.
 */
#include <gtest/gtest.h>

#include "config/build_settings.h"
#include "tests/support/temp_dir.h"
#include "updater/server_settings.h"

namespace tavrin::updater {
namespace {

TEST(UpdaterSettings, ParseTable) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    const char* host;
    int port;
    const char* caFile;
  };
  // Rows expected to fail leave host, port and CA file unchecked. A relative ca_file is resolved
  // against "/game", so "certs/ca.pem" becomes "/game/certs/ca.pem"; an absolute one is kept as
  // given.
  const Case cases[] = {
      {"empty", "", true, config::kUpdateServerDefaultHost, 443, ""},
      {"host only", "host=updates.example.org\n", true, "updates.example.org", 443, ""},
      {"all keys, spaces and comments",
       "# update server\n  host = 10.0.0.7 \r\nport=8443\nca_file = certs/ca.pem\n\n", true, "10.0.0.7", 8443,
       "/game/certs/ca.pem"},
      {"absolute CA path", "ca_file=/etc/ssl/private-ca.pem", true, config::kUpdateServerDefaultHost, 443,
       "/etc/ssl/private-ca.pem"},
      {"host with a path", "host=example.org/evil", false, "", 0, ""},
      {"host with user part", "host=user@example.org", false, "", 0, ""},
      {"empty host", "host=", false, "", 0, ""},
      {"port zero", "port=0", false, "", 0, ""},
      {"port too big", "port=65536", false, "", 0, ""},
      {"port not a number", "port=44x", false, "", 0, ""},
      {"unknown key", "hots=example.org", false, "", 0, ""},
      {"no equals sign", "example.org", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    const UpdaterSettings s = parseUpdaterSettings(c.text, "/game");
    EXPECT_EQ(s.ok, c.ok) << c.name << ": " << s.error;
    // Field checks are skipped on an expected failure and also on an unexpected one, whose error
    // text the line above already printed.
    if (!c.ok || !s.ok) continue;
    EXPECT_EQ(s.server.host, c.host) << c.name;
    EXPECT_EQ(s.server.port, c.port) << c.name;
    EXPECT_EQ(s.server.caFile, c.caFile) << c.name;
  }
}

TEST(UpdaterSettings, MissingFileGivesTheDefaults) {
  test::TempDir dir;
  UpdaterSettings s = loadUpdaterSettings(dir.str());
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.server.host, config::kUpdateServerDefaultHost);
  EXPECT_EQ(s.server.port, config::kUpdateServerDefaultPort);

  // Written only after the first load, so one folder shows both the missing-file and the
  // present-file path.
  test::writeFileBytes(dir / config::kUpdaterSettingsFileName, "host=localhost\nport=4443\n");
  s = loadUpdaterSettings(dir.str());
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.server.host, "localhost");
  EXPECT_EQ(s.server.port, 4443);
}

}  // namespace
}  // namespace tavrin::updater
