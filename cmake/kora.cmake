# Where the tests put pictures and lists for people to look at (tests/support/test_output.h).
set(KORA_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/test-output)
# Qt's runtime folder for the tests (XDG_RUNTIME_DIR, 0700 as Qt asks): without one Qt makes a
# runtime-<user> folder in TMPDIR, which stays.
set(KORA_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${KORA_TEST_RUNTIME_DIR})
file(CHMOD ${KORA_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# kora_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, registered with CTest, with the
# shared test support and main (tests/support) linked in.
# Widget tests run on the offscreen Qt platform unless the test sets its own.
function(kora_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kora_test_support GTest::gtest GTest::gmock kora_test_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The environment goes through `cmake -E env`: a list in the ENVIRONMENT property does not survive
  # gtest_discover_tests.
  file(MAKE_DIRECTORY ${KORA_TEST_OUTPUT_DIR})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;KORA_TEST_OUTPUT=${KORA_TEST_OUTPUT_DIR};XDG_RUNTIME_DIR=${KORA_TEST_RUNTIME_DIR};${T_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# kora_add_bench(<name> SOURCES ... LIBS ...): one Google Benchmark executable.
function(kora_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Subfolders of tests/ and bench/ join once they have a CMakeLists.txt (tests/support is added by the
# top level, for the benchmarks too).
function(kora_add_present_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(CMAKE_CURRENT_SOURCE_DIR STREQUAL "${PROJECT_SOURCE_DIR}/tests" AND child STREQUAL "support")
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
