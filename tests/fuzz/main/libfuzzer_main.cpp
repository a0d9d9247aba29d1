// The entry of every libFuzzer program: CMake compiles this file once per
// target with TAVRIN_FUZZ_TARGET_NAME set to the target's name.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_target.h"

namespace {

const tavrin::fuzz::FuzzTarget& target() {
  static const tavrin::fuzz::FuzzTarget* found = tavrin::fuzz::findFuzzTarget(TAVRIN_FUZZ_TARGET_NAME);
  if (found == nullptr) {
    std::fprintf(stderr, "no fuzz target named %s\n", TAVRIN_FUZZ_TARGET_NAME);
    std::abort();
  }
  return *found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return target().run(data, size);
}
