// Fuzz targets: each one feeds an input to one decoder of outside input and
// uses everything the decoder hands back, so that the sanitizers see every
// byte it reads. The same functions run under libFuzzer (the fuzz build) and
// in the ordinary test build, which replays every seed and every committed
// corpus file through them.
//
// A target returns 0. It catches exactly the failures its decoder documents
// for bad input; anything else (another exception, a sanitizer report, a
// broken invariant checked with fuzzCheck) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::fuzz {

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

// Inputs to start fuzzing from, made by the fixture writers.
using FuzzSeeds = std::vector<std::vector<std::uint8_t>>;
using SeedWriter = FuzzSeeds (*)();

struct FuzzTarget {
  const char* name;  // also the corpus folder name: tests/fuzz/corpus/<name>
  FuzzFunction run;
  SeedWriter seeds;
};

// Every target, in the order of fuzz_target_list.h.
const std::vector<FuzzTarget>& fuzzTargets();
// Null when no target has that name.
const FuzzTarget* findFuzzTarget(std::string_view name);

// Reports a broken invariant and aborts, which libFuzzer records as a crash.
void fuzzCheck(bool ok, const char* what);

// Keeps a value computed from decoded data alive, so that reading the data
// cannot be optimised away.
void fuzzConsume(std::uint64_t value);

// For decoders that read a file: writes the input to `fileName` in a scratch
// folder of this process (on /dev/shm when writable, removed at exit) and
// returns its path.
std::string writeFuzzInput(const std::uint8_t* data, std::size_t size, const std::string& fileName);

// The scratch folder itself (created on first use).
const std::string& fuzzScratchFolder();

}  // namespace tavrin::fuzz
