/*
 * The target list header is expanded twice: first into declarations of each target's fuzz and seed
 * functions, then into the table of FuzzTarget entries, so a new target needs only its line in the
 * list. fuzzCheck aborts on a broken invariant, and fuzzConsume adds into a volatile value. The
 * scratch folder is created on first use and removed with its files at normal exit.
 */
#include "tests/fuzz/fuzz_target.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tavrin::fuzz {

#define TAVRIN_FUZZ_TARGET(name, function, seeds) \
  int function(const std::uint8_t* data, std::size_t size); \
  FuzzSeeds seeds();
#include "tests/fuzz/fuzz_target_list.h"
#undef TAVRIN_FUZZ_TARGET

const std::vector<FuzzTarget>& fuzzTargets() {
// The name argument is turned into its string by #, so the table holds the same name as the list
// line.
#define TAVRIN_FUZZ_TARGET(name, function, seeds) FuzzTarget{#name, &function, &seeds},
  static const std::vector<FuzzTarget> targets{
#include "tests/fuzz/fuzz_target_list.h"
  };
#undef TAVRIN_FUZZ_TARGET
  return targets;
}

const FuzzTarget* findFuzzTarget(std::string_view name) {
  for (const FuzzTarget& target : fuzzTargets()) {
    if (name == target.name) return &target;
  }
  return nullptr;
}

void fuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::fflush(stderr);
  // It aborts rather than throws, so no catch inside a target can swallow a failed check.
  std::abort();
}

namespace {
// Writes to a volatile cannot be removed, which keeps the consumed values computed.
volatile std::uint64_t consumed = 0;
}  // namespace

void fuzzConsume(std::uint64_t value) { consumed = consumed + value; }

namespace {

// A folder of this process under the system's temporary folder, removed
// with its files when the process ends normally.
class ScratchFolder {
 public:
  ScratchFolder() {
    // Memory-backed when possible: a file written per input on a disk
    // costs milliseconds, on /dev/shm microseconds.
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    // If /dev/shm is not writable, the system temporary folder is used, and /tmp if that lookup
    // fails.
    if (::access(base.c_str(), W_OK) != 0) base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // The process id in the folder name keeps parallel fuzz processes apart.
    path_ = (base / ("tavrin-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(path_, ec);
    if (ec) throw std::runtime_error("fuzz: cannot create " + path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& fuzzScratchFolder() {
  // This is a function-local static, so it is built on the first call and its destructor removes
  // the folder at exit.
  static const ScratchFolder folder;
  return folder.path();
}

std::string writeFuzzInput(const std::uint8_t* data, std::size_t size, const std::string& fileName) {
  const std::string path = fuzzScratchFolder() + "/" + fileName;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // A failed write aborts, because a target would otherwise read a stale or partial file.
  fuzzCheck(static_cast<bool>(out), "the input could not be written to the scratch folder");
  return path;
}

}  // namespace tavrin::fuzz
