# Export and import: the exchange jobs live in the editor library and write
# and read PNG through libpng.
find_package(PNG REQUIRED)
target_link_libraries(mmedit_editor PUBLIC PNG::PNG)

# The slow exchange tests (ImageMagick and jq as oracles) share the
# exchange tests' helpers.
if(TARGET mmedit_slow_tests)
  target_sources(mmedit_slow_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/exchange/exchange_helpers.cpp)
endif()
