// Runs the test server program as a child process on a free port, for tests
// that want the server outside their own process. The child ends when the
// object goes away (its stdin is closed, then it is waited for).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::test {

class TestServerProcess {
 public:
  // Starts the program with `args` (see kServerProgramUsage) and waits until
  // it reports ready; throws std::runtime_error when it does not.
  explicit TestServerProcess(const std::vector<std::string>& args = {});
  ~TestServerProcess();
  TestServerProcess(const TestServerProcess&) = delete;
  TestServerProcess& operator=(const TestServerProcess&) = delete;

  std::uint16_t port() const { return port_; }
  const std::string& serverKeyHex() const { return serverKeyHex_; }

  // Where the build puts the program.
  static std::string programPath();

 private:
  void shutdown();

  int pid_ = -1;
  int stdinFd_ = -1;
  int stdoutFd_ = -1;
  std::uint16_t port_ = 0;
  std::string serverKeyHex_;
};

}  // namespace tavrin::test
