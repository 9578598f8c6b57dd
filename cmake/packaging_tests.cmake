# Tests of what is installed and packaged: they run cmake --install, cpack,
# man, bash and the validators, so they are registered only with
# MMEDIT_SLOW_TESTS.
if(MMEDIT_TESTS AND MMEDIT_SLOW_TESTS)
  add_test(NAME packaging.install COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/install_test.sh ${CMAKE_BINARY_DIR})
  add_test(NAME packaging.deb COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/deb_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging.install packaging.deb PROPERTIES TIMEOUT 300)
  # Two Release builds of the last commit from clones of it.
  add_test(NAME packaging.reproducible COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/reproducible_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(packaging.reproducible PROPERTIES TIMEOUT 1200 SKIP_RETURN_CODE 77)
endif()
