#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"

namespace tavrin::test::demo {

namespace {

namespace fs = std::filesystem;

// Written by the build beside the test programs (the demo_data_cache target);
// its stamp is written last, so a folder without one is incomplete.
fs::path builtDemoData() {
#ifdef TAVRIN_BINARY_DIR
  const fs::path dir = fs::path(TAVRIN_BINARY_DIR) / "demo-data";
  std::error_code error;
  if (fs::is_regular_file(dir / kDemoDataStamp, error)) return dir;
#endif
  return {};
}

// A program run without the build's copy writes one of its own, once.
const fs::path& demoDataSource() {
  static std::once_flag once;
  static std::optional<TempDir> written;
  static fs::path source;
  std::call_once(once, [] {
    source = builtDemoData();
    if (!source.empty()) return;
    written.emplace();
    writeDemoData(written->path());
    source = written->path();
  });
  return source;
}

}  // namespace

void installDemoData(const fs::path& root) {
  const fs::path& source = demoDataSource();
  std::error_code error;
  fs::create_directories(root, error);
  if (error) throw std::runtime_error("demo data: cannot create '" + root.string() + "': " + error.message());
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
    const fs::path relative = entry.path().lexically_relative(source);
    if (relative == kDemoDataStamp) continue;
    const fs::path target = root / relative;
    if (entry.is_directory()) {
      fs::create_directories(target, error);
    } else {
      fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
    }
    if (error) throw std::runtime_error("demo data: cannot write '" + target.string() + "': " + error.message());
  }
}

}  // namespace tavrin::test::demo
