/*
 * Starts the test server program as a child process and learns where it listens. The constructor
 * links the child's stdin and stdout to pipes, spawns the program with posix_spawn, then reads the
 * child's "key value" report lines until a "ready" line arrives or a minute passes. From those
 * lines it keeps the port and the server key. shutdown(), called on a failed start and by the
 * destructor, closes the child's stdin, waits about two seconds for it to exit, then kills it with
 * SIGKILL and reaps it.
 */
#include "tests/support/testserver/test_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tavrin::test {

namespace {
// A bound that a sanitized server on a loaded machine never comes near.
constexpr int kStartTimeoutMs = 60000;
}

std::string TestServerProcess::programPath() {
  return std::string(TAVRIN_BINARY_DIR) + "/bin/tavrin_test_server";
}

TestServerProcess::TestServerProcess(const std::vector<std::string>& args) {
  int toChild[2];
  int fromChild[2];
  // O_CLOEXEC keeps these pipe ends out of the child; only the two ends duplicated onto stdin and
  // stdout reach it, because dup2 clears close-on-exec on the new descriptor.
  if (::pipe2(toChild, O_CLOEXEC) != 0) throw std::runtime_error("TestServerProcess: pipe failed");
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    throw std::runtime_error("TestServerProcess: pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);

  const std::string program = programPath();
  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  stdinFd_ = toChild[1];
  stdoutFd_ = fromChild[0];
  if (rc != 0) {
    ::close(stdinFd_);
    ::close(stdoutFd_);
    throw std::runtime_error("TestServerProcess: cannot start " + program);
  }
  pid_ = pid;

  // Read the report lines up to "ready".
  std::string text;
  // The deadline covers the whole report, not each read; every poll waits only for the time still
  // left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (text.find("ready\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd p{stdoutFd_, POLLIN, 0};
    char chunk[256];
    // A timeout, a poll error or the child closing its stdout ends the wait; the port check below
    // then decides whether the start failed.
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = ::read(stdoutFd_, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  std::istringstream lines(text);
  std::string key, value;
  // Each key is followed by one value token. Keys other than port and net.serverKey are skipped
  // along with their values.
  while (lines >> key) {
    if (key == "ready") break;
    lines >> value;
    if (key == "port") port_ = static_cast<std::uint16_t>(std::atoi(value.c_str()));
    if (key == "net.serverKey") serverKeyHex_ = value;
  }
  // A port of 0 means none was reported, or its value was not a number, since atoi returns 0 for
  // that.
  if (port_ == 0) {
    shutdown();
    throw std::runtime_error("TestServerProcess: the server did not report ready");
  }
}

TestServerProcess::~TestServerProcess() { shutdown(); }

void TestServerProcess::shutdown() {
  if (stdinFd_ >= 0) ::close(stdinFd_);
  stdinFd_ = -1;
  if (pid_ > 0) {
    int status = 0;
    // Closing stdin ends the server; give it a moment, then insist.
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      ::usleep(10000);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }
  if (stdoutFd_ >= 0) ::close(stdoutFd_);
  stdoutFd_ = -1;
}

}  // namespace tavrin::test
