# Project-wide compile options and the two helpers every folder uses:
#   tovak_library(<name> DEPS <targets...>)  - one library from the folder's non-test sources
#   tovak_tests(<name> DEPS <targets...>)    - one test executable from the folder's *_test.cpp, registered with CTest
#   tovak_split_tests(<tests> <entry> <filter>) - the long tests of <tests> that the gtest filter picks as a
#                                              CTest entry of their own

add_library(tovak_options INTERFACE)
target_compile_options(tovak_options INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wno-missing-field-initializers)
# Debug sections are compressed in objects and binaries (a fifth less disk for a sanitized build).
target_compile_options(tovak_options INTERFACE -gz)
target_link_options(tovak_options INTERFACE -gz)
if(TOVAK_WERROR)
  target_compile_options(tovak_options INTERFACE -Werror)
endif()
if(TOVAK_SANITIZE)
  target_compile_options(tovak_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # NOTE: clang 14's -fsanitize=function fails in the backend on coroutines in templates
  # ("Cannot represent a difference across sections", llvm/llvm-project#49689).
  target_compile_options(tovak_options INTERFACE $<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=function>)
  target_link_options(tovak_options INTERFACE -fsanitize=address,undefined)
endif()

# The clang preset instruments every library for coverage, so the libFuzzer targets in fuzz/ see inside
# the readers they link.
if(TOVAK_FUZZ_COVERAGE)
  target_compile_options(tovak_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

function(tovak_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  if(NOT sources)
    # A folder of headers only (so far): an interface target with the same dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE tovak_options ${ARG_DEPS})
    return()
  endif()
  # The sanitized presets link each library once as a shared object: as static archives a copy of the
  # whole tree went into each of the hundred test and bench executables (26 GB instead of 8 GB of disk).
  if(TOVAK_SHARED_LIBRARIES)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC tovak_options ${ARG_DEPS})
endfunction()

set(TOVAK_TEST_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")

function(tovak_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT TOVAK_BUILD_TESTS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE tovak_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TOVAK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TOVAK_SHARED_TESTDATA_DIR="${CMAKE_SOURCE_DIR}/../shared/testdata")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${TOVAK_TEST_ENV}")
endfunction()

# Long tests (a session per app, a kill test) run for a minute or two under the sanitizers: each filter
# gets a CTest entry of its own, so the test run spreads them over its jobs, and the executable's own
# entry leaves them out.
function(tovak_split_tests tests entry filter)
  if(NOT TARGET ${tests})
    return()
  endif()
  add_test(NAME ${entry} COMMAND ${tests} --gtest_filter=${filter})
  set_tests_properties(${entry} PROPERTIES TIMEOUT 900 ENVIRONMENT "${TOVAK_TEST_ENV}")
  set_property(TARGET ${tests} APPEND PROPERTY TOVAK_SPLIT_FILTERS ${filter})
  get_property(filters TARGET ${tests} PROPERTY TOVAK_SPLIT_FILTERS)
  list(JOIN filters ":" excluded)
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${TOVAK_TEST_ENV};GTEST_FILTER=-${excluded}")
endfunction()
