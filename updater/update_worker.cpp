/*
 * Runs the updater's background work for one game folder. It takes a lock file so only one updater
 * works at a time, waits for the client that launched it, then fetches and parses the manifest. It
 * hashes local files to queue those whose size or SHA-256 differs, then downloads, verifies and
 * installs each queued file in order. Progress goes through setStatus, and every exit ends in
 * markDone: true lets the game start, false follows a reported error. Pauses and error boxes use
 * the context's hooks when they are set.
 */
#include "updater/update_worker.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

#include "config/build_settings.h"
#include "platform/file_lock.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/process_wait.h"
#include "updater/game_paths.h"
#include "updater/https_fetch.h"
#include "updater/install_file.h"
#include "updater/manifest.h"
#include "updater/patcher_status.h"
#include "updater/sha256.h"

namespace tavrin::updater {

namespace {

// Upper bound on the manifest body: 4194304 = 4 × 1024 × 1024 bytes, or 4 MiB.
constexpr std::uint64_t kManifestCap = 4194304;

// Uses the context hook if one is set; otherwise it blocks the worker thread for `ms`
// milliseconds.
void pauseFor(const UpdateContext& context, std::uint32_t ms) {
  if (context.pause) {
    context.pause(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

// Falls back to postMessageBox when the context has no hook.
void showError(const UpdateContext& context, const char* text) {
  if (context.showError) {
    context.showError(text);
  } else {
    postMessageBox(text);
  }
}

// The client's process id from the environment; 0 when unset or not a number.
long parentProcessId() {
  const auto value = platform::getEnv(config::kParentPidEnvVar);
  // Values longer than 31 characters are refused before parsing, and an empty value is refused
  // too.
  if (!value || value->empty() || value->size() > 31) return 0;
  char* end = nullptr;
  const unsigned long pid = std::strtoul(value->c_str(), &end, 10);
  // strtoul yields 0 for text that isn't a number, so zero and non-numeric values share this exit.
  // Anything above 0x7fffffff would not fit a 32-bit long.
  if (pid == 0 || pid > 0x7fffffffUL) return 0;
  return static_cast<long>(pid);
}

bool needsDownload(const std::string& localPath, const ManifestEntry& entry) {
  const platform::FileFacts facts = platform::fileFacts(localPath);
  // The cheap checks come first: a missing or non-regular file, or one with the wrong size, is
  // queued without being hashed.
  if (!facts.exists || !facts.isRegular || facts.size != entry.size) return true;
  std::string digest;
  // A file that can't be hashed is also downloaded again.
  if (!sha256File(localPath, digest)) return true;
  return !constantTimeEquals(digest, entry.sha256);
}

// Files matched here are installed with `executable` set: the updater's own list path and the
// client program.
bool isProgramFile(const std::string& listPath) {
  return listPath == selfListPath() || listPath == platform::programPath("", config::kClientProgramName);
}

// Steps after taking the lock. Returns with markDone called.
void runUpdate(const UpdateContext& context) {
  // Wait for the client that started us to let go of its files.
  if (const long pid = parentProcessId(); pid != 0) {
    // The result is ignored, so the update goes ahead even if the client is still running after
    // clientWaitMs.
    platform::waitForProcessExit(pid, context.clientWaitMs);
  }

  setStatus("Checking for updates...", 0.0);
  std::vector<std::uint8_t> body;
  // A bad configuration or an unreachable server still lets the game start, because markDone is
  // called with true.
  if (!context.serverValid ||
      !httpsGet(context.server, "/downloads/manifest.txt", body, "", kManifestCap, context.manifestTimeoutMs)) {
    setStatus("Could not reach the update server - starting anyway.", 1.0);
    pauseFor(context, 1200);
    markDone(true);
    return;
  }

  // `body` is reused below as the buffer for each file download.
  const Manifest manifest =
      parseManifest(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  if (!manifest.ok) {
    setStatus("Update list was rejected - starting without patching.", 1.0);
    pauseFor(context, 1800);
    markDone(true);
    return;
  }

  std::vector<ManifestEntry> queue;
  const std::size_t n = manifest.entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Progress is the fraction of entries checked so far; for example, entry 3 of 12 shows 0.25.
    setStatus("Checking files...", static_cast<double>(i) / static_cast<double>(n));
    const ManifestEntry& entry = manifest.entries[i];
    if (needsDownload(toGamePath(context.folder, entry.path), entry)) queue.push_back(entry);
  }

  if (queue.empty()) {
    setStatus("Everything is up to date.", 1.0);
    pauseFor(context, 150);
    markDone(true);
    return;
  }

  const std::string self = selfListPath();
  const std::size_t m = queue.size();
  for (std::size_t k = 0; k < m; ++k) {
    const ManifestEntry& entry = queue[k];
    char line[256];
    // Long paths are cut off so the status line fits in 255 characters plus the terminator.
    std::snprintf(line, sizeof line, "Downloading %zu of %zu: %s", k + 1, m, entry.path.c_str());
    const std::string status = line;
    setStatus(status, 0.0);

    // The expected size is passed as the download cap, and the status text lets the fetch show its
    // own progress under that line.
    if (!httpsGet(context.server, "/downloads/" + urlEncode(entry.path), body, status, entry.size,
                  context.fileTimeoutMs)) {
      showError(context, kDownloadFailedText);
      markDone(false);
      return;
    }
    // Both the length and the hash are checked again, so a short or altered body is never
    // installed.
    if (body.size() != entry.size || !constantTimeEquals(sha256Hex(body.data(), body.size()), entry.sha256)) {
      showError(context, kMismatchText);
      markDone(false);
      return;
    }

    InstallRequest install;
    install.target = toGamePath(context.folder, entry.path);
    // A new copy of the running updater waits beside it for the next start.
    install.finalPath = entry.path == self ? install.target + ".new" : install.target;
    install.size = entry.size;
    install.sha256 = entry.sha256;
    install.executable = isProgramFile(entry.path);
    // Parent folders are created first so that files in new subfolders can be written.
    createParentDirectories(install.target);
    switch (installFile(install, body)) {
      case InstallResult::Installed:
        break;
      case InstallResult::WriteFailed:
        showError(context, kWriteFailedText);
        markDone(false);
        return;
      case InstallResult::ReplaceFailed:
        showError(context, kReplaceFailedText);
        markDone(false);
        return;
    }
  }

  setStatus("Update complete.", 1.0);
  pauseFor(context, 500);
  markDone(true);
}

}  // namespace

UpdateContext defaultUpdateContext(const std::string& folder) {
  UpdateContext context;
  context.folder = folder;
  const UpdaterSettings settings = loadUpdaterSettings(folder);
  context.server = settings.server;
  context.serverValid = settings.ok;
  return context;
}

void updateWorker(const UpdateContext& context) {
  platform::FileLock instance;
  // If the lock file can't be opened, the update runs without a lock. Otherwise tryLock is tried
  // first, then a wait of up to instanceWaitMs.
  if (instance.open(platform::joinPath(context.folder, config::kUpdaterLockFileName))) {
    if (!instance.tryLock()) {
      setStatus("Waiting for another updater...", 0.0);
      if (!instance.lockFor(context.instanceWaitMs)) {
        setStatus("Another updater is still running - starting anyway.", 1.0);
        pauseFor(context, 900);
        // The lock file is closed before markDone, so the window never waits on it.
        instance.close();
        markDone(true);
        return;
      }
    }
  }
  // The lock (when we have it) is held until the work is done: the guard
  // lets go of it on every way out, exceptions included.
  try {
    runUpdate(context);
  } catch (const std::exception&) {
    // Out of memory for a download, most likely; never leave the window
    // waiting for a worker that is gone.
    showError(context, kDownloadFailedText);
    // The worker always ends with markDone, even after an exception.
    markDone(false);
  }
}

}  // namespace tavrin::updater
