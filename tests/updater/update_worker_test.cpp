/*
 * Drives updateWorker end to end against a local HTTPS test server. A fixture publishes a file
 * list and files under one temporary root and lays out an installation in another. Each test then
 * checks the status that readStatus reports, the error boxes the worker raised, the requests the
 * server saw and the files left on disk. Later tests cover the lock that keeps a second updater
 * waiting and the wait for the client process named in the environment. The status is shared
 * across runs, so each run that expects a fresh outcome calls resetStatus first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "config/build_settings.h"
#include "platform/file_lock.h"
#include "platform/process.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/updater/https_test_server.h"
#include "tests/support/updater/update_fixture.h"
#include "updater/patcher_status.h"
#include "updater/update_worker.h"

namespace tavrin::updater {
namespace {

namespace fs = std::filesystem;
using test::ListedFile;

// Each test gets a fresh pair of folders and a fresh server. context_ is the UpdateContext every
// run starts from, and boxes_ records each text passed to showError.
class UpdateWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    // The status outlives a run, so a done flag left by an earlier test would otherwise satisfy
    // expectDone.
    resetStatus();
    server_ = std::make_unique<test::HttpsTestServer>(root_.path());
    context_.folder = install_.str();
    context_.server = UpdateServer{"localhost", static_cast<std::uint16_t>(server_->port()),
                                   test::testPki().caCert.string()};
    // A no-op pause keeps the runs from sleeping.
    context_.pause = [](std::uint32_t) {};
    // Guarded by boxesLock_ because one test runs the worker on a second thread while the test
    // thread may read boxes().
    context_.showError = [this](const std::string& text) {
      std::lock_guard<std::mutex> guard(boxesLock_);
      boxes_.push_back(text);
    };
    // Cleared so the worker finds no client process to wait for unless a test sets the variable
    // itself.
    platform::unsetEnv(config::kParentPidEnvVar);
  }

  // The mode is applied by chmod after writing, so the umask does not shape it.
  void install(const std::string& path, const std::string& content, unsigned mode = 0644) {
    test::writeFileBytes(install_ / path, content);
    ::chmod((install_ / path).c_str(), mode);
  }
  std::string local(const std::string& path) { return test::readFileBytes(install_ / path); }
  std::vector<std::string> boxes() {
    std::lock_guard<std::mutex> guard(boxesLock_);
    return boxes_;
  }
  // Paths fetched from /downloads/ other than the list.
  std::vector<std::string> fetchedFiles() {
    std::vector<std::string> out;
    for (const auto& r : server_->requests()) {
      if (r != "/downloads/manifest.txt") out.push_back(r);
    }
    return out;
  }
  // Any ".part" or ".new" file anywhere under the installation counts; the test that expects a
  // ".new" copy beside the updater does not call this.
  bool leftovers() {
    for (const auto& e : fs::recursive_directory_iterator(install_.path())) {
      const auto ext = e.path().extension().string();
      if (ext == ".part" || ext == ".new") return true;
    }
    return false;
  }
  void expectDone(const std::string& text, bool startClient) {
    const StatusView view = readStatus();
    EXPECT_TRUE(view.done);
    EXPECT_EQ(view.startClient, startClient);
    EXPECT_EQ(view.text, text);
  }

  test::TempDir root_;
  test::TempDir install_;
  std::unique_ptr<test::HttpsTestServer> server_;
  UpdateContext context_;
  std::mutex boxesLock_;
  std::vector<std::string> boxes_;
};

TEST_F(UpdateWorker, UpToDateInstallationFetchesOnlyTheList) {
  const std::vector<ListedFile> files = {{"Tavrin Kelmo", "client v1"}, {"assets/data/a.dat", "aaaa"}};
  test::publishUpdate(root_.path(), files);
  install("Tavrin Kelmo", "client v1", 0755);
  install("assets/data/a.dat", "aaaa");

  updateWorker(context_);
  expectDone("Everything is up to date.", true);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(server_->requests(), std::vector<std::string>{"/downloads/manifest.txt"});
}

TEST_F(UpdateWorker, ListWithoutFilesIsUpToDate) {
  // A list with only its version line and no file lines.
  test::writeFileBytes(root_ / "downloads" / "manifest.txt", "version|1\n");
  updateWorker(context_);
  expectDone("Everything is up to date.", true);
}

TEST_F(UpdateWorker, ChangedFilesAreReplacedAndKeepTheirPermissions) {
  const std::vector<ListedFile> files = {
      {"same.txt", "unchanged"},
      {"Tavrin Kelmo", "#!/bin/sh\necho v2\n"},       // same size, other content
      {"assets/data/a.dat", "longer content now"},   // other size
      {"maps/new folder/m\xC3\xA4p.tvm", "brand new"},
  };
  test::publishUpdate(root_.path(), files);
  install("same.txt", "unchanged");
  install("Tavrin Kelmo", "#!/bin/sh\necho v1\n", 0750);
  install("assets/data/a.dat", "short", 0640);

  updateWorker(context_);
  expectDone("Update complete.", true);
  EXPECT_TRUE(boxes().empty());
  for (const auto& f : files) EXPECT_EQ(local(f.path), f.content) << f.path;
  EXPECT_EQ(test::permissionBits(install_ / "Tavrin Kelmo"), 0750u);
  EXPECT_EQ(test::permissionBits(install_ / "assets/data/a.dat"), 0640u);
  // Only the three changed files are fetched: same.txt matches its digest and is skipped, while
  // the equal-sized "Tavrin Kelmo" is still fetched, so the choice rests on content, not size.
  // Spaces and the UTF-8 bytes of a name are percent-encoded in the request.
  EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{"/downloads/Tavrin%20Kelmo", "/downloads/assets/data/a.dat",
                                                       "/downloads/maps/new%20folder/m%C3%A4p.tvm"}));
  EXPECT_FALSE(leftovers());
}

TEST_F(UpdateWorker, UpperCaseListedDigestMatchesTheLocalFile) {
  std::string text = test::manifestFor({{"a.txt", "abc"}});
  const auto bar = text.rfind('|');
  // Upper-cases everything from the last '|' on, which covers the listed digest.
  for (std::size_t i = bar; i < text.size(); ++i) text[i] = static_cast<char>(std::toupper(text[i]));
  test::writeFileBytes(root_ / "downloads" / "manifest.txt", text);
  install("a.txt", "abc");
  updateWorker(context_);
  expectDone("Everything is up to date.", true);
}

TEST_F(UpdateWorker, DownloadThatDoesNotMatchTheListWritesNothing) {
  test::publishUpdate(root_.path(), {{"a.txt", "good content"}});
  test::writeFileBytes(root_ / "downloads" / "a.txt", "evil content");  // same size
  install("a.txt", "old content!");

  updateWorker(context_);
  // A failed run keeps the progress text of the file it stopped on and does not start the client.
  expectDone("Downloading 1 of 1: a.txt", false);
  EXPECT_EQ(boxes(), std::vector<std::string>{kMismatchText});
  EXPECT_EQ(local("a.txt"), "old content!");
  EXPECT_FALSE(leftovers());
}

TEST_F(UpdateWorker, FailureOnTheSecondOfThreeFilesStopsThere) {
  const std::vector<ListedFile> files = {{"one.txt", "1 new"}, {"two.txt", "2 new"}, {"three.txt", "3 new"}};
  // The third argument names a file whose download fails, as the expectations below show.
  test::publishUpdate(root_.path(), files, {"two.txt"});
  install("one.txt", "1 old");
  install("two.txt", "2 old");
  install("three.txt", "3 old");

  updateWorker(context_);
  expectDone("Downloading 2 of 3: two.txt", false);
  EXPECT_EQ(boxes(), std::vector<std::string>{kDownloadFailedText});
  // Files are replaced one at a time: the first is already in place and the third was never
  // fetched.
  EXPECT_EQ(local("one.txt"), "1 new");
  EXPECT_EQ(local("two.txt"), "2 old");
  EXPECT_EQ(local("three.txt"), "3 old");
  EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{"/downloads/one.txt", "/downloads/two.txt"}));
}

TEST_F(UpdateWorker, NewCopyOfTheUpdaterWaitsBesideIt) {
  const std::vector<ListedFile> files = {{"Patcher", "patcher v2"}, {"sub/Patcher", "just a file"}};
  test::publishUpdate(root_.path(), files);
  install("Patcher", "patcher v1", 0755);

  updateWorker(context_);
  expectDone("Update complete.", true);
  // Only the top-level Patcher gets a ".new" copy beside it, carrying the running copy's 0755
  // mode; the same name in a subfolder is replaced like any other file.
  EXPECT_EQ(local("Patcher"), "patcher v1") << "the running updater is not touched";
  EXPECT_EQ(local("Patcher.new"), "patcher v2");
  EXPECT_EQ(test::permissionBits(install_ / "Patcher.new"), 0755u);
  EXPECT_FALSE(fs::exists(install_ / "Patcher.new.part"));
  EXPECT_EQ(local("sub/Patcher"), "just a file");
  EXPECT_FALSE(fs::exists(install_ / "sub/Patcher.new"));
}

TEST_F(UpdateWorker, NewProgramFilesAreExecutable) {
  test::publishUpdate(root_.path(), {{"Tavrin Kelmo", "#!/bin/sh\n"}, {"data.txt", "d"}});
  ::umask(022);
  updateWorker(context_);
  expectDone("Update complete.", true);
  EXPECT_EQ(test::permissionBits(install_ / "Tavrin Kelmo"), 0755u);
  EXPECT_EQ(test::permissionBits(install_ / "data.txt"), 0644u);
}

TEST_F(UpdateWorker, EmptyListedFiles) {
  // Present and empty: nothing to fetch.
  test::publishUpdate(root_.path(), {{"empty.txt", ""}});
  install("empty.txt", "");
  updateWorker(context_);
  expectDone("Everything is up to date.", true);
  EXPECT_TRUE(fetchedFiles().empty());

  // Missing: fetched and created empty.
  resetStatus();
  fs::remove(install_ / "empty.txt");
  updateWorker(context_);
  expectDone("Update complete.", true);
  EXPECT_TRUE(fs::exists(install_ / "empty.txt"));
  EXPECT_EQ(local("empty.txt"), "");
}

TEST_F(UpdateWorker, EmptyListedFileIsNotAnOpenEndedDownload) {
  test::publishUpdate(root_.path(), {{"empty.txt", ""}});
  // The served file is longer than its listed size of zero, so the download must fail rather than
  // read on.
  test::writeFileBytes(root_ / "downloads" / "empty.txt", std::string(5000, 'x'));
  updateWorker(context_);
  expectDone("Downloading 1 of 1: empty.txt", false);
  EXPECT_EQ(boxes(), std::vector<std::string>{kDownloadFailedText});
  EXPECT_FALSE(fs::exists(install_ / "empty.txt"));
}

TEST_F(UpdateWorker, FolderInPlaceOfAListedFileCannotBeReplaced) {
  test::publishUpdate(root_.path(), {{"thing", "content"}});
  fs::create_directories(install_ / "thing");
  updateWorker(context_);
  expectDone("Downloading 1 of 1: thing", false);
  EXPECT_EQ(boxes(), std::vector<std::string>{kReplaceFailedText});
  EXPECT_TRUE(fs::is_directory(install_ / "thing"));
  EXPECT_FALSE(leftovers());
}

TEST_F(UpdateWorker, TemporaryFileThatCannotBeWrittenIsReported) {
  test::publishUpdate(root_.path(), {{"a.txt", "new"}});
  install("a.txt", "old");
  // A folder with something inside stands where the temporary file would go, so it can be neither
  // created nor removed.
  fs::create_directories(install_ / "a.txt.part" / "blocker");  // not a file one can create
  updateWorker(context_);
  expectDone("Downloading 1 of 1: a.txt", false);
  EXPECT_EQ(boxes(), std::vector<std::string>{kWriteFailedText});
  EXPECT_EQ(local("a.txt"), "old");
}

TEST_F(UpdateWorker, ServerTroublesStartTheClientUnpatched) {
  struct Case {
    const char* name;
    std::function<void(UpdateContext&)> setUp;
    const char* text;
  };
  const Case cases[] = {
      {"no list on the server", [](UpdateContext&) {}, "Could not reach the update server - starting anyway."},
      {"unusable settings", [](UpdateContext& c) { c.serverValid = false; },
       "Could not reach the update server - starting anyway."},
      {"untrusted certificate",
       [](UpdateContext& c) { c.server.caFile = test::testPki().otherCaCert.string(); },
       "Could not reach the update server - starting anyway."},
      {"rejected list",
       [this](UpdateContext&) { test::writeFileBytes(root_ / "downloads" / "manifest.txt", "version|2\n"); },
       "Update list was rejected - starting without patching."},
      {"list over the cap",
       [this](UpdateContext&) {
         // One KiB past 4 MiB; per the expected text, a list over the cap is treated like an
         // unreachable server.
         test::writeFileBytes(root_ / "downloads" / "manifest.txt", "version|1\n" + std::string(4194304 + 1024, '#'));
       },
       "Could not reach the update server - starting anyway."},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh status and an empty downloads folder, so the first case finds
    // no list at all. Each case works on a copy of the context, so its changes stay in that case.
    resetStatus();
    fs::remove_all(root_ / "downloads");
    UpdateContext context = context_;
    c.setUp(context);
    updateWorker(context);
    const StatusView view = readStatus();
    // Every trouble ends at full progress with the client started, and none raises an error box.
    EXPECT_TRUE(view.done && view.startClient) << c.name;
    EXPECT_EQ(view.text, c.text) << c.name;
    EXPECT_DOUBLE_EQ(view.progress, 1.0) << c.name;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(UpdateWorker, SecondUpdaterWaitsForTheFirst) {
  test::publishUpdate(root_.path(), {});
  platform::FileLock first;
  // The test thread holds the updater lock in the installation folder for the whole wait.
  ASSERT_TRUE(first.open((install_ / config::kUpdaterLockFileName).string()));
  ASSERT_TRUE(first.tryLock());

  std::thread second([this] { updateWorker(context_); });
  // Polls until the worker, on its own thread, reports that it is waiting.
  test::eventually([] { return readStatus().text == "Waiting for another updater..."; });
  EXPECT_EQ(readStatus().text, "Waiting for another updater...");
  EXPECT_TRUE(server_->requests().empty()) << "nothing is fetched while the first one works";
  // Releasing the lock lets the waiting worker go on and finish.
  first.close();
  second.join();
  expectDone("Everything is up to date.", true);
}

TEST_F(UpdateWorker, SecondUpdaterGivesUpWaitingAndStartsTheClient) {
  test::publishUpdate(root_.path(), {});
  platform::FileLock first;
  ASSERT_TRUE(first.open((install_ / config::kUpdaterLockFileName).string()));
  ASSERT_TRUE(first.tryLock());
  // A 50 ms limit makes the worker give up quickly, and it then starts the client without
  // contacting the server.
  context_.instanceWaitMs = 50;
  updateWorker(context_);
  expectDone("Another updater is still running - starting anyway.", true);
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(UpdateWorker, LockOfAnUpdaterThatDiedCountsAsFree) {
  test::publishUpdate(root_.path(), {});
  // A child takes the lock and dies holding it.
  const pid_t child = ::fork();
  if (child == 0) {
    platform::FileLock lock;
    const bool ok = lock.open((install_ / config::kUpdaterLockFileName).string()) && lock.tryLock();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  // The child must have taken the lock and exited normally, or the run below would prove nothing.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // With no time to wait, the run can only succeed if the dead child's lock counts as free.
  context_.instanceWaitMs = 0;
  updateWorker(context_);
  expectDone("Everything is up to date.", true);
}

// The worker waits for the process named by TAVRIN_KELMO_INDUK, but no longer
// than the client time-out, and not at all for values naming no process.
TEST_F(UpdateWorker, WaitsForTheClientProcess) {
  test::publishUpdate(root_.path(), {});
  using Clock = std::chrono::steady_clock;
  // Resets the status, sets the client time-out and returns how long one run took, in
  // milliseconds.
  auto timeRun = [this](std::uint32_t clientWaitMs) {
    resetStatus();
    context_.clientWaitMs = clientWaitMs;
    const auto start = Clock::now();
    updateWorker(context_);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };

  // A stand-in client that runs until its pipe closes.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t client = ::fork();
  if (client == 0) {
    ::close(pipeFds[1]);
    char c;
    while (::read(pipeFds[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(pipeFds[0]);
  // The parent keeps only the write end, so the child lives until that end is closed below.
  platform::setEnv(config::kParentPidEnvVar, std::to_string(client));
  // Allows 10 ms of slack on the 300 ms time-out.
  EXPECT_GE(timeRun(300), 290) << "waited for the running client";

  ::close(pipeFds[1]);
  ::waitpid(client, nullptr, 0);
  // The first value is the reaped child's PID, which names no process now. The others are an empty
  // value, zero, letters, and a number beyond the 64-bit range.
  for (const std::string& value : {std::to_string(client), std::string(""), std::string("0"), std::string("abc"),
                                   std::string("99999999999999999999")}) {
    platform::setEnv(config::kParentPidEnvVar, value);
    // A wait would outlast the test's own time limit.
    EXPECT_LT(timeRun(3600000), 60000) << "no wait for '" << value << "'";
    expectDone("Everything is up to date.", true);
  }
  platform::unsetEnv(config::kParentPidEnvVar);
}

}  // namespace
}  // namespace tavrin::updater
