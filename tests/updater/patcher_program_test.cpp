// The built updater program on a temporary installation, against the local
// HTTPS server, with a stand-in client that records how it was started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "config/build_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater/https_test_server.h"
#include "tests/support/updater/update_fixture.h"

// The test process's environment, copied into the child with a few entries changed.
extern char** environ;

namespace tavrin::updater {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A shell script that appends start, its argument count, the patched variable (or "unset"), its
// working directory and end to the record file; the version sits only in a comment so v1 and v2
// differ in bytes while behaving alike.
std::string clientScript(const fs::path& record, const std::string& version) {
  return "#!/bin/sh\n# stand-in client " + version +
         "\n{\n  echo start\n  echo \"args=$#\"\n  echo \"patched=${TAVRIN_KELMO_PATCHED-unset}\"\n"
         "  echo \"cwd=$(pwd)\"\n  echo end\n} >> '" + record.string() + "'\n";
}

// root_ is what the HTTPS server publishes, install_ the installation the updater works on, and
// logs_ holds the child's error output; each test gets a fresh server.
class PatcherProgram : public ::testing::Test {
 protected:
  // The updater under test is the built program copied in as Patcher with mode 0755, with settings
  // pointing at the test server and its CA.
  void SetUp() override {
    server_ = std::make_unique<test::HttpsTestServer>(root_.path());
    patcherBytes_ = test::readFileBytes(TAVRIN_PATCHER_PATH);
    writeInstalled("Patcher", patcherBytes_, 0755);
    writeSettings(server_->port());
    record_ = install_ / "client-record.txt";
  }

  // The mode is set after writing so the file gets exactly these bits whatever the umask.
  void writeInstalled(const std::string& path, const std::string& content, unsigned mode = 0644) {
    test::writeFileBytes(install_ / path, content);
    fs::permissions(install_ / path, static_cast<fs::perms>(mode));
  }
  void writeSettings(int port) {
    test::writeFileBytes(install_ / config::kUpdaterSettingsFileName,
                         "# test server\nhost=localhost\nport=" + std::to_string(port) +
                             "\nca_file=" + test::testPki().caCert.string() + "\n");
  }

  // Runs the installed updater the way the client starts it; returns its
  // exit code. Its error stream is kept in stderr_.
  int runPatcher() {
    std::vector<std::string> env;
    // Inherited TAVRIN_KELMO_ and display variables are dropped so the child sees only the values
    // set below and opens no real window.
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("TAVRIN_KELMO_", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
          entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) {
        continue;
      }
      env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    // oneStart expects the client started by the updater to record patched=1.
    env.push_back(std::string(config::kPatchedEnvVar) + "=1");
    std::vector<char*> envp;
    // envp points into the strings of env, which must outlive the spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string program = (install_ / "Patcher").string();
    const fs::path errPath = logs_ / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr goes to a file and it starts inside the installation, so relative paths
    // resolve there.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, install_.path().c_str());
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // -1 for a failed spawn, -2 for a hang, which is killed and reaped first.
    if (rc != 0) return -1;

    int status = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // Polled every 10 ms so a hung updater costs at most 60 s instead of blocking the test run.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stderr_ = test::readFileBytes(errPath);
    // Death by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The stand-in client's record once it holds `starts` complete starts.
  std::string waitForClientStarts(int starts) {
    // The client may still run after the updater exits, so the record is polled until it holds
    // enough "end" lines; at the deadline whatever is there is returned for the assertion to show.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      std::string text = fs::exists(record_) ? test::readFileBytes(record_) : std::string();
      int ends = 0;
      for (std::size_t at = text.find("end\n"); at != std::string::npos; at = text.find("end\n", at + 1)) ++ends;
      if (ends >= starts || Clock::now() > deadline) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  std::string oneStart() const {
    // One complete start: no arguments, patched=1 and the installation as working directory.
    return "start\nargs=0\npatched=1\ncwd=" + install_.str() + "\nend\n";
  }

  test::TempDir root_;
  test::TempDir install_;
  test::TempDir logs_;
  std::unique_ptr<test::HttpsTestServer> server_;
  std::string patcherBytes_;
  fs::path record_;
  std::string stderr_;
};

// The whole road: the first run updates the installation, stages its own new
// copy and starts the client; the second run swaps the new copy in, restarts
// as it, finds everything up to date and starts the client again.
TEST_F(PatcherProgram, UpdatesTheInstallationReplacesItselfAndStartsTheClient) {
  // The old program plus a comment line, so the staged copy differs yet still runs.
  const std::string newPatcher = patcherBytes_ + "\n# next version of the updater\n";
  const std::string newClient = clientScript(record_, "v2");
  test::publishUpdate(root_.path(), {{"Patcher", newPatcher},
                                     {"Tavrin Kelmo", newClient},
                                     {"assets/data/a.dat", "new archive"},
                                     {"maps/TV000001.tvm", "map one"}});
  writeInstalled("Tavrin Kelmo", clientScript(record_, "v1"), 0755);
  writeInstalled("assets/data/a.dat", "old archive");

  // The running updater is not replaced; it stages Patcher.new with mode 0755 and leaves no
  // temporary file.
  ASSERT_EQ(runPatcher(), 0) << stderr_;
  EXPECT_EQ(waitForClientStarts(1), oneStart());
  EXPECT_EQ(test::readFileBytes(install_ / "Tavrin Kelmo"), newClient);
  EXPECT_EQ(test::permissionBits(install_ / "Tavrin Kelmo"), 0755u);
  EXPECT_EQ(test::readFileBytes(install_ / "assets/data/a.dat"), "new archive");
  EXPECT_EQ(test::readFileBytes(install_ / "maps/TV000001.tvm"), "map one");
  EXPECT_EQ(test::readFileBytes(install_ / "Patcher"), patcherBytes_) << "the running updater stays";
  EXPECT_EQ(test::readFileBytes(install_ / "Patcher.new"), newPatcher);
  EXPECT_EQ(test::permissionBits(install_ / "Patcher.new"), 0755u);
  EXPECT_FALSE(fs::exists(install_ / "Patcher.new.part"));

  // Requests are counted first so only the second run's requests are compared.
  const auto requestsBefore = server_->requests().size();
  ASSERT_EQ(runPatcher(), 0) << stderr_;
  EXPECT_EQ(waitForClientStarts(2), oneStart() + oneStart());
  // The second run moves Patcher.new into place, keeps the previous program as Patcher.old, and
  // then fetches only the manifest.
  EXPECT_EQ(test::readFileBytes(install_ / "Patcher"), newPatcher);
  EXPECT_EQ(test::permissionBits(install_ / "Patcher"), 0755u);
  EXPECT_EQ(test::readFileBytes(install_ / "Patcher.old"), patcherBytes_);
  EXPECT_FALSE(fs::exists(install_ / "Patcher.new"));
  const auto requests = server_->requests();
  EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<long>(requestsBefore), requests.end()),
            std::vector<std::string>{"/downloads/manifest.txt"})
      << "the new copy found everything up to date";
}

TEST_F(PatcherProgram, UnreachableServerStillStartsTheClient) {
  // Nothing listens on port 1; the updater still exits with 0 and starts the client.
  writeSettings(1);
  writeInstalled("Tavrin Kelmo", clientScript(record_, "v1"), 0755);
  ASSERT_EQ(runPatcher(), 0) << stderr_;
  EXPECT_EQ(waitForClientStarts(1), oneStart());
}

TEST_F(PatcherProgram, MissingClientIsReportedOnce) {
  // An empty update with no client installed; the message must appear exactly once.
  test::publishUpdate(root_.path(), {});
  ASSERT_EQ(runPatcher(), 0);
  EXPECT_EQ(stderr_,
            "Tavrin Kelmo: Could not start Tavrin Kelmo.exe.\nIs it in the same folder as the patcher?\n");
}

TEST_F(PatcherProgram, FailedDownloadIsReportedAndTheClientIsNotStarted) {
  // a.dat is listed in the manifest but not served; the updater still exits with 0.
  test::publishUpdate(root_.path(), {{"a.dat", "listed but not served"}}, {"a.dat"});
  writeInstalled("Tavrin Kelmo", clientScript(record_, "v1"), 0755);
  ASSERT_EQ(runPatcher(), 0);
  EXPECT_EQ(stderr_,
            "Tavrin Kelmo: A file could not be downloaded.\nPlease check your connection and try again.\n");
  // A started client would have written its record by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // No record means the client was never started.
  EXPECT_FALSE(fs::exists(record_));
}

}  // namespace
}  // namespace tavrin::updater
