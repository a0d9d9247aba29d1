/*
 * Starts a Python HTTPS server as a child process and builds a throw-away certificate set for it
 * with openssl. testPki makes the CA, a second unrelated CA and a "localhost" server certificate
 * once per process in a folder that lives until exit. HttpsTestServer hands the server certificate
 * to the script, reads the port from the first line the child prints, and then learns what
 * happened only through two log files it created: one line per requested path, and one line per
 * path the server stalled on. The destructor kills and reaps the child.
 */
#include "tests/support/updater/https_test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "tests/support/temp_dir.h"
#include "tests/support/testserver/silence_clock.h"

extern char** environ;

namespace tavrin::test {

namespace {

// The pointers point into the strings of `args`, so the result is valid only while `args` lives
// and is unchanged; the trailing null is the terminator posix_spawn expects.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Starts a program with stdout going to `stdoutFd` (-1: /dev/null) and
// stderr to /dev/null. Returns the pid or -1.
pid_t spawn(const std::vector<std::string>& args, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child between fork and exec; the parent's own stdout and stderr are
  // untouched.
  if (stdoutFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto argv = argvOf(args);
  pid_t pid = -1;
  // posix_spawnp searches PATH for argv[0]; `argv` and `args` outlive the call, so the borrowed
  // pointers stay valid throughout.
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// An executable /usr/bin/python3 is preferred; otherwise the bare name is left for the PATH lookup
// in posix_spawnp.
std::string pythonProgram() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

const char* kPkiConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = Tavrin Test
[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server_ext]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

// Builds its message from args[0] and args[1], so every caller passes at least two arguments.
void mustRun(const std::vector<std::string>& args) {
  if (runQuiet(args) != 0) throw std::runtime_error("test PKI: command failed: " + args[0] + " " + args[1]);
}

// The steps must run in this order: each key exists before the certificate that uses it, and
// ca.pem and ca.key exist before the server request is signed. The other CA is self-signed and
// signs nothing.
TestPki makePki(const std::filesystem::path& dir) {
  const auto p = [&](const char* name) { return (dir / name).string(); };
  writeFileBytes(dir / "pki.cnf", kPkiConfig);
  const std::vector<std::string> genkey = {"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt",
                                           "ec_paramgen_curve:P-256", "-out"};
  auto withOut = [&](const std::string& out) {
    auto args = genkey;
    args.push_back(out);
    return args;
  };
  mustRun(withOut(p("ca.key")));
  mustRun({"openssl", "req", "-config", p("pki.cnf"), "-new", "-x509", "-key", p("ca.key"), "-out", p("ca.pem"),
           "-days", "2", "-subj", "/CN=Tavrin Test CA", "-extensions", "ca_ext"});
  mustRun(withOut(p("other-ca.key")));
  mustRun({"openssl", "req", "-config", p("pki.cnf"), "-new", "-x509", "-key", p("other-ca.key"), "-out",
           p("other-ca.pem"), "-days", "2", "-subj", "/CN=Tavrin Other CA", "-extensions", "ca_ext"});
  mustRun(withOut(p("server.key")));
  // A certificate request for the server key, signed on the next step by the CA with the
  // server_ext section, which adds the localhost name and the serverAuth usage.
  mustRun({"openssl", "req", "-config", p("pki.cnf"), "-new", "-key", p("server.key"), "-out", p("server.csr"),
           "-subj", "/CN=localhost"});
  mustRun({"openssl", "x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
           "-set_serial", "2", "-days", "2", "-extfile", p("pki.cnf"), "-extensions", "server_ext", "-out",
           p("server.pem")});
  return TestPki{dir / "ca.pem", dir / "server.pem", dir / "server.key", dir / "other-ca.pem"};
}

}  // namespace

int runQuiet(const std::vector<std::string>& args) {
  const pid_t pid = spawn(args, -1);
  if (pid < 0) return -1;
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other failure gives -1.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal has no exit code and also gives -1, the same value as a failed
  // start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const TestPki& testPki() {
  // The folder lives until the process ends.
  static TempDir dir;
  static const TestPki pki = makePki(dir.path());
  return pki;
}

HttpsTestServer::HttpsTestServer(const std::filesystem::path& root) : state_(std::make_unique<TempDir>()) {
  const TestPki& pki = testPki();
  logPath_ = state_->path() / "requests.log";
  stallLogPath_ = state_->path() / "stalls.log";
  // Both logs exist and are empty before the server starts, so requests() and stallClock can open
  // them at any time.
  writeFileBytes(logPath_, "");
  writeFileBytes(stallLogPath_, "");

  int out[2];
  // The child's copy made by dup2 onto stdout is not close-on-exec, so only the parent's two ends
  // are closed on exec. The parent closes its write end right after spawning, so a child that
  // exits produces end-of-file instead of a hang.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string script = std::string(TAVRIN_SOURCE_DIR) + "/tests/support/updater/https_server.py";
  pid_ = spawn({pythonProgram(), script, "--root", root.string(), "--cert", pki.serverCert.string(), "--key",
                pki.serverKey.string(), "--log", logPath_.string(), "--stall-log", stallLogPath_.string()},
               out[1]);
  ::close(out[1]);
  if (pid_ < 0) {
    ::close(out[0]);
    throw std::runtime_error("could not start the test HTTPS server");
  }

  // The first line of its output is the port (a bound no machine load reaches).
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Reads until a newline arrives, the pipe reaches end-of-file or fails, or 60 s pass; each poll
  // waits at most 100 ms, so the deadline is checked often.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[64];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  // atoi stops at the newline, so "43121\n" gives 43121; an empty or non-numeric line gives 0 and
  // counts as a failed start.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) {
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
    ::waitpid(static_cast<pid_t>(pid_), nullptr, 0);
    throw std::runtime_error("the test HTTPS server did not start");
  }
}

HttpsTestServer::~HttpsTestServer() {
  // The body runs before the members are destroyed, so the server is dead before state_ removes
  // the folder holding its logs.
  if (pid_ > 0) {
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
    ::waitpid(static_cast<pid_t>(pid_), nullptr, 0);
  }
}

// Rereads the whole log on each call, so the result includes every line the server has written by
// then.
std::vector<std::string> HttpsTestServer::requests() const {
  std::vector<std::string> out;
  std::ifstream in(logPath_);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::function<std::chrono::steady_clock::time_point()> HttpsTestServer::stallClock(
    const std::string& path) const {
  SilenceClock silence;
  // The lambda holds its own copies of the log path and `path`. Until its SilenceClock copy is
  // silent, each reading rescans the stall log for a line exactly equal to `path` and calls
  // fallSilent when it finds one. Once it is silent the file is no longer read. Each reading
  // returns the time given by `read`.
  return [silence, read = silence.function(), log = stallLogPath_, path]() mutable {
    if (!silence.silent()) {
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);) {
        if (line == path) silence.fallSilent();
      }
    }
    return read();
  };
}

}  // namespace tavrin::test
