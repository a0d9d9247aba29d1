// tavrin_fuzz_seeds: writes the seed inputs of fuzz targets as files.
//   tavrin_fuzz_seeds list             the target names, one a line
//   tavrin_fuzz_seeds TARGET FOLDER    TARGET's seeds into FOLDER (created)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fuzz/fuzz_target.h"

// With exactly one argument "list", every registered target's name is printed so a script can loop
// over them; any other argument count except three is a usage error.
int main(int argc, char** argv) {
  using tavrin::fuzz::FuzzTarget;
  if (argc == 2 && std::string(argv[1]) == "list") {
    for (const FuzzTarget& target : tavrin::fuzz::fuzzTargets()) std::printf("%s\n", target.name);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s list | %s TARGET FOLDER\n", argv[0], argv[0]);
    return 2;
  }
  // An unknown target name exits with status 2, the same status as a usage error.
  const FuzzTarget* target = tavrin::fuzz::findFuzzTarget(argv[1]);
  if (target == nullptr) {
    std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  // Missing parent folders are created too, and an existing folder is left as it is.
  std::filesystem::create_directories(folder);
  int index = 0;
  for (const auto& seed : target->seeds()) {
    char name[32];
    // Files are named in the order seeds() returns them, from seed-000; %03d is only a minimum
    // width, so a thousandth seed becomes seed-1000. A file of the same name is overwritten
    // through std::ios::trunc.
    std::snprintf(name, sizeof name, "seed-%03d", index++);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    // The stream is checked only after the write, so a file that failed to open and a short write
    // both end with status 1; seeds written before it stay on disk.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  std::printf("%d seeds of %s in %s\n", index, target->name, folder.c_str());
  return 0;
}
