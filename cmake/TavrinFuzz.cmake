# Fuzz build: TAVRIN_FUZZ=ON compiles every library with libFuzzer's coverage
# instrumentation plus AddressSanitizer and UndefinedBehaviorSanitizer, and
# tests/fuzz adds one libFuzzer program per fuzz target. Needs clang; use a
# build folder of its own (tools/fuzz uses build-fuzz).
option(TAVRIN_FUZZ "Build the libFuzzer programs (clang only)" OFF)

if(TAVRIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAVRIN_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  if(TAVRIN_SANITIZE)
    message(FATAL_ERROR "TAVRIN_FUZZ already sanitizes; leave TAVRIN_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined
                      -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/fuzz_coverage_ignorelist.txt)
  add_link_options(-fsanitize=address,undefined)
endif()
