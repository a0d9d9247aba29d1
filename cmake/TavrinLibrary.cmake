option(TAVRIN_PCH "Precompile the standard, SDL and GoogleTest headers once per target" ON)

# tavrin_precompile(<target> <std|sdl|gtest>)
# Parses the headers of cmake/pch/<set>.h once for the target instead of in
# every one of its C++ sources (a third to a half of a source's compile time
# is spent in them). Each set includes the one before it.
function(tavrin_precompile target set)
  if(TAVRIN_PCH)
    target_precompile_headers(${target} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${set}.h>")
  endif()
endfunction()

# tavrin_library(<target> [SDL] [DEPS <targets...>])
# One static library per source folder: every .cpp/.c in the calling folder
# (not in subfolders) is a source. New files are picked up on the next build.
# SDL: the library's sources see SDL's headers (its own or a dependency's
# package), so SDL.h is precompiled with the standard headers.
function(tavrin_library target)
  cmake_parse_arguments(ARG "SDL" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    if(ARG_SDL)
      tavrin_precompile(${target} sdl)
    else()
      tavrin_precompile(${target} std)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tavrin_test_suite(<target> [DEPS <targets...>])
# Every *_test.cpp in the calling folder becomes part of one GoogleTest binary.
# ctest runs it once per test suite (named <folder>:<Suite>, labelled
# <folder>): a process per suite rather than per case keeps the sanitized
# run short, and a failure still shows gtest's output naming the case.
function(tavrin_test_suite target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} tavrin_test_support tavrin_test_main GTest::gtest GTest::gmock)
  # Every test program sees what the test support library sees (it links it
  # publicly), so they share its precompiled header.
  if(TAVRIN_PCH)
    target_precompile_headers(${target} REUSE_FROM tavrin_test_support)
  endif()
  # The demo installation the tests copy (tools/demo_data/CMakeLists.txt).
  add_dependencies(${target} tavrin_demo_data_cache)

  string(REGEX REPLACE "^tavrin_(.*)_tests$" "\\1" prefix ${target})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(prefix [==[${prefix}]==])
set(workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(timeout 600)
set(cache [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/TavrinTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
