/*
 * Creates a uniquely named temporary folder that is deleted on destruction, and switches the
 * working folder for a scope. It also reads or writes whole files as byte strings.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace tavrin::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
  // mkdtemp fills in the trailing XXXXXX in place, so the string is passed as writable data and
  // afterwards holds the created path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
  std::filesystem::remove_all(path_, ec);
}

// The previous working folder is captured in the initialiser list before the change.
ScopedChdir::ScopedChdir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ec;
  // Restores the previous folder without throwing; a failure is ignored.
  std::filesystem::current_path(previous_, ec);
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Reads every byte up to the end of the file in binary mode.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Missing parent folders are created first; a bare file name has no parent to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace tavrin::test
