# Fuzzing: every tests/fuzz/*_fuzz.cpp is a libFuzzer target, built only in
# a build of its own with clang (tools/fuzz.sh configures build-fuzz/ with
# clang++-14 and -fsanitize=fuzzer-no-link,address,undefined for the whole
# tree). The ordinary test build runs `tools/fuzz.sh --smoke`, each target
# for a fixed number of runs over its seed corpus, as one test.
option(MMEDIT_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only)" OFF)

file(GLOB MMEDIT_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)

if(MMEDIT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MMEDIT_FUZZ needs clang (libFuzzer): configure with CMAKE_CXX_COMPILER=clang++-14")
  endif()
  set(MMEDIT_FUZZ_TARGETS "")
  foreach(source ${MMEDIT_FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz)
    target_link_libraries(${name} PRIVATE mmedit_test_support)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    list(APPEND MMEDIT_FUZZ_TARGETS ${name})
  endforeach()
  add_custom_target(fuzzers DEPENDS ${MMEDIT_FUZZ_TARGETS})
elseif(MMEDIT_TESTS AND MMEDIT_SLOW_TESTS AND MMEDIT_FUZZ_SOURCES)
  # Skipped (status 77) with a message when clang++-14 or libFuzzer is absent.
  add_test(NAME fuzz_smoke COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz.sh --smoke)
  set_tests_properties(fuzz_smoke PROPERTIES
    TIMEOUT 1800
    SKIP_RETURN_CODE 77
    ENVIRONMENT "MMEDIT_FUZZ_BUILD=${CMAKE_BINARY_DIR}/fuzz")
endif()
