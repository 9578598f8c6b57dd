# Export and import: the exchange jobs live in the editor library and write
# and read PNG through libpng.
target_link_libraries(mmedit_core PUBLIC PNG::PNG)

# The exchange tests that use outside programs as oracles (ImageMagick, jq)
# run only with the slow tests.
if(TARGET mmedit_tests AND MMEDIT_SLOW_TESTS)
  target_compile_definitions(mmedit_tests PRIVATE MMEDIT_EXCHANGE_OUTSIDE_ORACLES=1)
endif()
