# Run by ctest before it runs anything (see tavrin_test_suite()): registers
# one test per GoogleTest test suite of one test program, each running that
# suite's cases in one process. Failing cases are named in the program's
# output ("[  FAILED  ] Suite.Case"), which ctest shows on failure.
#
# Expects: program (the test program's path), prefix (the tests' name
# prefix), workdir, timeout and cache (where the suite list is kept between
# runs; refreshed when the program is newer).

if(NOT EXISTS "${program}")
  add_test("${prefix}:NOT_BUILT" "${program}")
  return()
endif()

if(NOT EXISTS "${cache}" OR "${program}" IS_NEWER_THAN "${cache}")
  execute_process(
    COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listing_result
    TIMEOUT 120)
  if(NOT listing_result EQUAL 0)
    # Registered as a failing test, so the run reports it instead of
    # silently running nothing of this program.
    add_test("${prefix}:LISTING" "${program}" --gtest_list_tests)
    set_tests_properties("${prefix}:LISTING" PROPERTIES WORKING_DIRECTORY "${workdir}")
    return()
  endif()
  set(suites "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suite lines start in column 0 and end with "."; a typed or
    # parameterised suite adds "  # TypeParam = ..." after it.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( |$)")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  file(WRITE "${cache}" "${suites}")
endif()

file(READ "${cache}" suites)
foreach(suite IN LISTS suites)
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(name "${prefix}:${suite}")
  add_test("${name}" "${program}" "--gtest_filter=${suite}.*")
  set_tests_properties("${name}" PROPERTIES
    WORKING_DIRECTORY "${workdir}"
    TIMEOUT "${timeout}"
    LABELS "${prefix}"
    # A filter that matches nothing (a suite renamed since the listing)
    # must not pass quietly.
    FAIL_REGULAR_EXPRESSION "\\[==========\\] 0 tests from 0 test suites ran")
endforeach()
