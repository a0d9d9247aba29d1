/*
 * Tests runPatcherHandOffFrom, which, unless told to skip, starts the updater program found in the
 * install folder and returns true. Each test writes a shell script under the updater's name that
 * logs its argument count, its own path, its working folder and the two hand-off variables to a
 * record file. Because the script runs asynchronously, the tests then poll for that file. The
 * fixture clears both variables before and after each test and reaps finished children. The checks
 * cover the exact launch line, the skip flags and near misses to them, a folder or a
 * non-executable file in the updater's place, and the built client run as a whole.
 */
#include "client/shell/patcher_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "config/build_settings.h"
#include "platform/process.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

namespace fs = std::filesystem;

// A stand-in updater: records its arguments, working folder and the two
// hand-off variables, one per line, into `record`.
void writeStandInUpdater(const fs::path& path, const fs::path& record) {
  // The lines are written to a .part file and renamed at the end, so the record appears in one
  // step and waitForRecord never reads it half written. The ${VAR-unset} form prints "unset" only
  // when the variable is absent, so a variable set to an empty value prints as empty.
  test::writeFileBytes(path,
                       "#!/bin/sh\n"
                       "{\n"
                       "  echo \"argc=$#\"\n"
                       "  echo \"arg0=$0\"\n"
                       "  for a in \"$@\"; do echo \"arg=$a\"; done\n"
                       "  echo \"cwd=$(pwd -P)\"\n"
                       "  echo \"patched=${TAVRIN_KELMO_PATCHED-unset}\"\n"
                       "  echo \"parent=${TAVRIN_KELMO_INDUK-unset}\"\n"
                       "} > '" + record.string() + ".part'\n"
                       "mv '" + record.string() + ".part' '" + record.string() + "'\n");
  // The script needs the owner execute bit, or starting it fails the way
  // FailedStartRestoresTheEnvironment checks on purpose.
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// Polls every 10 ms, up to test::kEventBound, for the record to appear. Returns its contents, or
// an empty string if it never appeared, so callers can compare it directly or test it for
// emptiness.
std::string waitForRecord(const fs::path& record) {
  // The stand-in runs asynchronously.
  test::eventually([&] { return fs::exists(record); }, test::kEventBound,
                   std::chrono::milliseconds(10));
  return fs::exists(record) ? test::readFileBytes(record) : std::string();
}

class HandOff : public ::testing::Test {
 protected:
  // Cleared so a value inherited from the environment the tests run in cannot change a test's
  // outcome.
  void SetUp() override {
    platform::unsetEnv(config::kPatchedEnvVar);
    platform::unsetEnv(config::kParentPidEnvVar);
  }
  // A successful hand-off leaves the variables set in this process, so they are cleared again
  // before the next test.
  void TearDown() override {
    platform::unsetEnv(config::kPatchedEnvVar);
    platform::unsetEnv(config::kParentPidEnvVar);
    // Reap stand-ins so no zombie outlives the test.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  // Builds a C-style argv of "client", the given args and a trailing null. argc counts everything
  // except the null, so run({}) passes argc 1.
  bool run(std::vector<const char*> args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("client"));
    for (auto* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    return runPatcherHandOffFrom(dir.str(), static_cast<int>(argv.size() - 1), argv.data());
  }

  test::TempDir dir;
  // Declared after dir, so dir is already constructed when this path is built from it.
  fs::path record = dir / "record.txt";
};

TEST_F(HandOff, StartsTheUpdaterWithItsPathOnlyInTheInstallFolder) {
  const fs::path updater = dir / config::kUpdaterProgramName;
  writeStandInUpdater(updater, record);

  // Neither argument is an exact skip flag (--No-Patch differs in case), so the updater starts.
  // The expected record is: argc=0 (the client's arguments are not passed on), arg0 the full
  // updater path, cwd the install folder resolved as pwd -P does, patched=1, and parent this test
  // process's id.
  ASSERT_TRUE(run({"--some-option", "--No-Patch"}));
  const std::string got = waitForRecord(record);
  const std::string expected = "argc=0\narg0=" + updater.string() + "\ncwd=" +
                               fs::canonical(dir.path()).string() + "\npatched=1\nparent=" +
                               std::to_string(platform::currentProcessId()) + "\n";
  EXPECT_EQ(got, expected);
  // After a successful start, the patched variable stays set in the calling process.
  EXPECT_EQ(platform::getEnv(config::kPatchedEnvVar).value_or(""), "1");
}

TEST_F(HandOff, SkipConditionsLeaveEverythingAlone) {
  writeStandInUpdater(dir / config::kUpdaterProgramName, record);
  struct Case {
    const char* name;
    std::vector<const char*> args;
    bool patchedEmpty;
  };
  // Every case must return false and leave the parent variable unset. The last case shows that a
  // patched variable that is present, even with an empty value, already counts as patched.
  const Case cases[] = {
      {"--no-patch", {"--no-patch"}, false},
      {"--tanpa-patch among others", {"a", "--tanpa-patch", "b"}, false},
      {"empty patched variable", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so the empty variable from one case does not leak into the next.
    platform::unsetEnv(config::kPatchedEnvVar);
    if (c.patchedEmpty) platform::setEnv(config::kPatchedEnvVar, "");
    EXPECT_FALSE(run(c.args));
    EXPECT_FALSE(platform::hasEnv(config::kParentPidEnvVar));
  }
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(HandOff, NearMissArgumentsDoNotSkip) {
  writeStandInUpdater(dir / config::kUpdaterProgramName, record);
  // Matching is exact: upper case, an =1 suffix and a trailing space each miss, so the updater
  // starts.
  EXPECT_TRUE(run({"--NO-PATCH", "--no-patch=1", "--tanpa-patch "}));
  EXPECT_FALSE(waitForRecord(record).empty());
}

TEST_F(HandOff, FolderNamedLikeTheUpdaterIsNoUpdater) {
  // A directory with the updater's name does not count as a program: the call returns false and
  // the patched variable stays unset.
  fs::create_directory(dir / config::kUpdaterProgramName);
  EXPECT_FALSE(run({}));
  EXPECT_FALSE(platform::hasEnv(config::kPatchedEnvVar));
}

TEST_F(HandOff, FailedStartRestoresTheEnvironment) {
  // A regular file that cannot be executed.
  test::writeFileBytes(dir / config::kUpdaterProgramName, "not a program");
  // The file is read and write only, with no execute bit, so the start fails. Both variables must
  // be unset afterwards.
  fs::permissions(dir / config::kUpdaterProgramName, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(run({}));
  EXPECT_FALSE(platform::hasEnv(config::kPatchedEnvVar));
  EXPECT_FALSE(platform::hasEnv(config::kParentPidEnvVar));
}

// The real program: with an updater beside it, it exits 0 at once without
// opening a window or touching its files.
TEST(HandOffProgram, ClientExitsZeroAfterStartingTheUpdater) {
  test::TempDir dir;
  const fs::path client = dir / config::kClientProgramName;
  // Copying the built client next to the script makes the script the updater that sits beside it.
  fs::copy_file(TAVRIN_CLIENT_PROGRAM, client);
  const fs::path record = dir / "record.txt";
  writeStandInUpdater(dir / config::kUpdaterProgramName, record);

  test::TempDir work;  // started from elsewhere
  platform::unsetEnv(config::kPatchedEnvVar);
  // The client gets only its own path as an argument and runs with the work folder as its working
  // folder. The cwd check below therefore shows that the updater starts in the client's own
  // folder, not in the caller's.
  const long pid = platform::startProcess(client.string(), {client.string()}, work.str());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::waitProcess(pid), 0);
  const std::string got = waitForRecord(record);
  EXPECT_NE(got.find("argc=0\n"), std::string::npos) << got;
  EXPECT_NE(got.find("cwd=" + fs::canonical(dir.path()).string() + "\n"), std::string::npos) << got;
  // Here parent must be the client's pid, not the test's, because the client is the process that
  // started the updater.
  EXPECT_NE(got.find("patched=1\nparent=" + std::to_string(pid) + "\n"), std::string::npos) << got;
  // No settings entry appears in the working folder, so the client exited without writing files
  // there.
  EXPECT_FALSE(fs::exists(work / "settings"));
}

}  // namespace
}  // namespace tavrin::core
