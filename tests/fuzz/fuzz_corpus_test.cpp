// Replays every target's seeds and every committed corpus file
// (tests/fuzz/corpus/<target>/) through the target, so that what fuzzing
// found stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace tavrin::fuzz {

// Test names and failure messages show a target by its name.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

namespace {

// The corpus is read from the source tree itself, so committed inputs are replayed without being
// copied into the build.
const std::filesystem::path kCorpusRoot = std::filesystem::path(TAVRIN_SOURCE_DIR) / "tests/fuzz/corpus";

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A target without a folder gets an empty list. Only regular files are taken, and they are sorted
// because directory iteration has no set order, so replays run in the same order each time.
std::vector<std::filesystem::path> corpusFiles(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = kCorpusRoot / target;
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzCorpus : public ::testing::TestWithParam<FuzzTarget> {};

// Each seed and each corpus file must return 0, and the trace names the seed index or the file
// path in any failure.
TEST_P(FuzzCorpus, SeedsAndCommittedInputsRunClean) {
  const FuzzTarget& target = GetParam();
  const FuzzSeeds seeds = target.seeds();
  EXPECT_FALSE(seeds.empty()) << "a target starts from at least one seed";
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE("seed " + std::to_string(i));
    EXPECT_EQ(target.run(seeds[i].data(), seeds[i].size()), 0);
  }
  for (const auto& path : corpusFiles(target.name)) {
    SCOPED_TRACE(path.string());
    const std::vector<std::uint8_t> bytes = readAll(path);
    EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
  }
}

// Every target must accept a null pointer with a size of 0.
TEST_P(FuzzCorpus, TheEmptyInputRunsClean) {
  EXPECT_EQ(GetParam().run(nullptr, 0), 0);
}

// Each instance is named after its target, which is also its corpus folder's name.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(fuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

// Target names must be unique, and every folder under the corpus root must match one, so a
// misnamed folder is reported instead of never being replayed. Loose files at the root are
// ignored.
TEST(FuzzCorpusFolders, EveryFolderBelongsToATarget) {
  std::set<std::string> names;
  for (const FuzzTarget& target : fuzzTargets()) {
    EXPECT_TRUE(names.insert(target.name).second) << "duplicate target " << target.name;
  }
  if (!std::filesystem::is_directory(kCorpusRoot)) return;
  for (const auto& entry : std::filesystem::directory_iterator(kCorpusRoot)) {
    if (entry.is_directory()) {
      EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path() << " names no target";
    }
  }
}

}  // namespace
}  // namespace tavrin::fuzz
