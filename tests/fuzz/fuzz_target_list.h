// The fuzz target table: one line per target,
//   TAVRIN_FUZZ_TARGET(name, fuzz function, seed writer)
// with both functions defined in tests/fuzz/<name>_fuzz.cpp. The name is the
// libFuzzer program's suffix (tavrin_fuzz_<name>), the corpus folder and the
// argument of tools/fuzz. CMake reads the names from this file.
TAVRIN_FUZZ_TARGET(dat_archive, fuzzDatArchive, datArchiveSeeds)
