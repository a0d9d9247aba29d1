/*
 * Checks the updater's HTTPS download layer against a local test server that serves a temporary
 * directory and also answers status, redirect and stall paths. A suite fixture builds the
 * directory and server once, and each test resets the shared patcher status first, so progress
 * checks see only their own download. httpsGet gives a plain yes or no, while the get helper calls
 * platform::httpsGetUrl through makeRequest to expose the failure kind, HTTP status and detail.
 * The tests cover status codes, encoded paths, the body cap, progress text, redirects, time-outs,
 * certificate checks and unusable servers, plus urlEncode alone.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/https_client.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater/https_test_server.h"
#include "updater/https_fetch.h"
#include "updater/patcher_status.h"

namespace tavrin::updater {
namespace {

using platform::HttpsFailure;

class HttpsFetch : public ::testing::Test {
 protected:
  // The file sizes sit on the cap: cap.bin is exactly 100 + 1024 bytes and over.bin one byte more,
  // matching requests that expect 100 bytes.
  static void SetUpTestSuite() {
    root_ = new test::TempDir();
    test::writeFileBytes(root_->path() / "hello.txt", "hello, world\n");
    test::writeFileBytes(root_->path() / "cap.bin", std::string(100 + 1024, 'c'));
    test::writeFileBytes(root_->path() / "over.bin", std::string(100 + 1025, 'o'));
    // A directory and file name holding a space and a two-byte UTF-8 character, reachable only
    // once the path is encoded.
    test::writeFileBytes(root_->path() / "d i r" / "\xC3\xBC.txt", "umlaut\n");
    server_ = new test::HttpsTestServer(root_->path());
  }
  // The server goes before the directory it serves.
  static void TearDownTestSuite() {
    delete server_;
    delete root_;
  }
  // The patcher status is process-wide; without this reset the "Starting..." checks would see text
  // left by an earlier test.
  void SetUp() override { resetStatus(); }

  static UpdateServer trusted() {
    return UpdateServer{"localhost", static_cast<std::uint16_t>(server_->port()), test::testPki().caCert.string()};
  }
  // Unlike httpsGet, returns the whole result so tests can check the failure kind, status and
  // detail.
  static platform::HttpsGetResult get(const UpdateServer& server, const std::string& path,
                                      std::vector<std::uint8_t>& body,
                                      std::optional<std::uint64_t> maxBytes = std::nullopt,
                                      std::uint32_t timeoutMs = 0, const std::string& statusText = "") {
    return platform::httpsGetUrl(makeRequest(server, path, statusText, maxBytes, timeoutMs), body);
  }
  static std::string text(const std::vector<std::uint8_t>& body) { return std::string(body.begin(), body.end()); }

  // Static because SetUpTestSuite is static; both live from the first test to the last.
  static test::TempDir* root_;
  static test::HttpsTestServer* server_;
};

test::TempDir* HttpsFetch::root_ = nullptr;
test::HttpsTestServer* HttpsFetch::server_ = nullptr;

TEST_F(HttpsFetch, OkAndNotFound) {
  std::vector<std::uint8_t> body;
  EXPECT_TRUE(httpsGet(trusted(), "/hello.txt", body, "", std::nullopt, 0));
  EXPECT_EQ(text(body), "hello, world\n");

  // body still holds the hello text here, so this also checks that a refused response clears it.
  const auto missing = get(trusted(), "/missing.txt", body);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.failure, HttpsFailure::Status);
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(body.empty()) << "no body of a refused response is kept";

  // A 204 fails as well, so not every 2xx status counts as a download.
  EXPECT_FALSE(httpsGet(trusted(), "/status/500", body, "", std::nullopt, 0));
  EXPECT_FALSE(httpsGet(trusted(), "/status/204", body, "", std::nullopt, 0));
}

TEST_F(HttpsFetch, EncodedPathsReachTheirFiles) {
  std::vector<std::uint8_t> body;
  // The name is sent encoded and must still reach the file on disk.
  EXPECT_TRUE(httpsGet(trusted(), "/" + urlEncode("d i r/\xC3\xBC.txt"), body, "", std::nullopt, 0));
  EXPECT_EQ(text(body), "umlaut\n");
}

TEST_F(HttpsFetch, BodyCapIsExpectedSizePlus1024) {
  std::vector<std::uint8_t> body;
  // Expecting 100 bytes allows 100 + 1024 = 1124, so cap.bin at exactly 1124 bytes passes.
  EXPECT_TRUE(httpsGet(trusted(), "/cap.bin", body, "", 100, 0));
  EXPECT_EQ(body.size(), 100u + 1024u);

  // over.bin is 1125 bytes, one past the cap, and is reported as TooLarge rather than as a
  // transfer error.
  const auto over = get(trusted(), "/over.bin", body, 100);
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.failure, HttpsFailure::TooLarge);

  // Nothing expected still allows 1024 bytes, not everything.
  EXPECT_FALSE(httpsGet(trusted(), "/over.bin", body, "", 0, 0));
  // std::nullopt and 0 differ: 0 still caps at 1024 bytes, std::nullopt caps nothing.
  EXPECT_TRUE(httpsGet(trusted(), "/over.bin", body, "", std::nullopt, 0)) << "no cap at all";
}

TEST_F(HttpsFetch, ProgressIsShownOnlyWithTextAndSize) {
  std::vector<std::uint8_t> body;
  // Progress is received bytes over expected bytes: 1124 / 100 = 11.24, left unclamped here.
  ASSERT_TRUE(httpsGet(trusted(), "/cap.bin", body, "Downloading 1 of 1: cap.bin", 100, 0));
  StatusView view = readStatus();
  EXPECT_EQ(view.text, "Downloading 1 of 1: cap.bin");
  EXPECT_DOUBLE_EQ(view.progress, 1124.0 / 100.0) << "may pass 1; the window clamps it";

  resetStatus();
  ASSERT_TRUE(httpsGet(trusted(), "/cap.bin", body, "", 100, 0));
  EXPECT_EQ(readStatus().text, "Starting...");
  // Text without an expected size, like an expected size without text, leaves the status
  // untouched.
  ASSERT_TRUE(httpsGet(trusted(), "/cap.bin", body, "text", std::nullopt, 0));
  EXPECT_EQ(readStatus().text, "Starting...");
}

TEST_F(HttpsFetch, RedirectsOnlyToHttps) {
  std::vector<std::uint8_t> body;
  EXPECT_TRUE(httpsGet(trusted(), "/redirect-https/hello.txt", body, "", std::nullopt, 0));
  EXPECT_EQ(text(body), "hello, world\n");

  const auto plain = get(trusted(), "/redirect-http/hello.txt", body);
  EXPECT_FALSE(plain.ok);
  EXPECT_EQ(plain.failure, HttpsFailure::Redirect);
}

TEST_F(HttpsFetch, StalledResponsesHitTheTimeOut) {
  // The silence rule runs on a clock that leaps once the server has stalled:
  // a slow but answering server is waited for with the real 30 s.
  auto stalled = [&](const std::string& path, std::vector<std::uint8_t>& body) {
    platform::HttpsGetRequest request = makeRequest(trusted(), path, "", std::nullopt, 30000);
    request.clock = server_->stallClock(path);
    return platform::httpsGetUrl(request, body);
  };
  std::vector<std::uint8_t> body;
  // The server stops partway through the body; the 16 bytes that arrived before the stall stay in
  // body after the time-out.
  const auto midBody = stalled("/stall-body/1000", body);
  EXPECT_FALSE(midBody.ok);
  EXPECT_EQ(midBody.failure, HttpsFailure::TimedOut);
  EXPECT_EQ(body.size(), 16u);

  const auto beforeHeaders = stalled("/stall-headers", body);
  EXPECT_FALSE(beforeHeaders.ok);
  EXPECT_EQ(beforeHeaders.failure, HttpsFailure::TimedOut);
}

// A listener that takes the connection but never answers the TLS greeting.
TEST_F(HttpsFetch, SilentTlsSetUpHitsTheConnectTimeOut) {
  // Binding to loopback with a zeroed port lets the kernel pick a free one, read back by
  // getsockname; listen completes TCP connections without any accept, so the client waits in the
  // TLS greeting.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  std::vector<std::uint8_t> body;
  const UpdateServer silent{"localhost", ntohs(address.sin_port), test::testPki().caCert.string()};
  // With a 200 ms limit the result must be TimedOut, so the TLS set-up falls under the time-out,
  // not just the TCP connect.
  const auto result = get(silent, "/hello.txt", body, std::nullopt, 200);
  ::close(listener);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.failure, HttpsFailure::TimedOut) << result.detail;
}

TEST_F(HttpsFetch, CertificateChecksStayOn) {
  std::vector<std::uint8_t> body;
  struct Case {
    const char* name;
    UpdateServer server;
  };
  // Each case reuses the working server and changes only the trusted authority or the host name.
  const auto port = static_cast<std::uint16_t>(server_->port());
  const Case cases[] = {
      {"issued by a CA we do not trust", {"localhost", port, test::testPki().otherCaCert.string()}},
      {"system authorities only", {"localhost", port, ""}},
      {"host name not in the certificate", {"127.0.0.1", port, test::testPki().caCert.string()}},
  };
  for (const auto& c : cases) {
    const auto result = get(c.server, "/hello.txt", body);
    EXPECT_FALSE(result.ok) << c.name;
    // Certificate refusals surface as Transfer failures, not Status; the detail is printed to tell
    // them apart.
    EXPECT_EQ(result.failure, HttpsFailure::Transfer) << c.name << ": " << result.detail;
  }
}

TEST_F(HttpsFetch, UnreachableOrUnusableServers) {
  std::vector<std::uint8_t> body;
  // Nothing listens on port 1.
  EXPECT_FALSE(httpsGet(UpdateServer{"localhost", 1, test::testPki().caCert.string()}, "/hello.txt", body, "",
                        std::nullopt, 1000));
  // A host holding '/' and '?' must fail; the 1000 ms limit bounds both attempts.
  EXPECT_FALSE(httpsGet(UpdateServer{"evil.example/x?", 443, ""}, "/hello.txt", body, "", std::nullopt, 1000));
}

TEST(UrlEncode, KeepsUnreservedBytesAndEncodesTheRest) {
  // Letters, digits, '-', '_', '.', '~' and '/' stay; every other byte becomes '%' and two
  // upper-case hex digits, so the two-byte character gives two escapes.
  EXPECT_EQ(urlEncode("a b/\xC3\xBC.txt"), "a%20b/%C3%BC.txt");
  EXPECT_EQ(urlEncode("A-z_0.9~/x"), "A-z_0.9~/x");
  EXPECT_EQ(urlEncode("%+#?&="), "%25%2B%23%3F%26%3D");
  EXPECT_EQ(urlEncode(""), "");
}

}  // namespace
}  // namespace tavrin::updater
