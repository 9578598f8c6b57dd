# Tests of what is installed and packaged, and the play-test tests that start
# an X server and an emulator: all of them start other programs, so they are
# registered only with MMEDIT_SLOW_TESTS.
if(MMEDIT_TESTS AND MMEDIT_SLOW_TESTS)
  if(TARGET mmedit_tests)
    target_compile_definitions(mmedit_tests PRIVATE MMEDIT_SLOW_TESTS=1)
  endif()
  add_test(NAME packaging.install COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/install_test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME packaging.deb COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/deb_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging.install packaging.deb PROPERTIES TIMEOUT 300)
endif()
