// A real HTTPS server on loopback for the updater tests: a Python process
// serving a folder with a certificate for "localhost" issued by a test CA
// made with openssl at run time.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrin::test {

class TempDir;

// Certificates of one test run (made once per process).
struct TestPki {
  std::filesystem::path caCert;       // the CA the tests trust
  std::filesystem::path serverCert;   // "localhost", issued by caCert
  std::filesystem::path serverKey;
  std::filesystem::path otherCaCert;  // a CA that issued nothing the server uses
};
const TestPki& testPki();

// Runs a program (looked up in PATH) with its output discarded; its exit code,
// or -1 when it could not be run.
int runQuiet(const std::vector<std::string>& args);

class HttpsTestServer {
 public:
  // Serves the files under `root`.
  explicit HttpsTestServer(const std::filesystem::path& root);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  int port() const { return port_; }
  // Paths requested so far, in order.
  std::vector<std::string> requests() const;
  // The clock for a request of a stalling endpoint: real time until the
  // server has stalled on `path` with every byte it sent before delivered,
  // then a leap of a day at each reading, so the request's silence time-out
  // runs out at once then, and never while a loaded machine merely delays
  // the server.
  std::function<std::chrono::steady_clock::time_point()> stallClock(const std::string& path) const;

 private:
  std::unique_ptr<TempDir> state_;
  std::filesystem::path logPath_;
  std::filesystem::path stallLogPath_;
  long pid_ = -1;
  int port_ = 0;
};

}  // namespace tavrin::test
