# The web page: the browser host's key names are tested with the other unit
# tests; the page itself is built with Emscripten (tools/build_web.sh) and
# driven in a headless Chromium against the headless host, when those
# programs are here and the tests that start other programs are on.
if(NOT MMEDIT_TESTS OR NOT TARGET mmedit_tests)
  return()
endif()

target_sources(mmedit_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/hosts/web/browser_keys.cpp)

if(NOT MMEDIT_SLOW_TESTS)
  return()
endif()

find_program(MMEDIT_EMCMAKE emcmake)
find_program(MMEDIT_CHROMIUM NAMES chromium chromium-browser)
find_program(MMEDIT_NODE NAMES node nodejs)
find_program(MMEDIT_NPM npm)
set(MMEDIT_WEB_MISSING "")
foreach(tool EMCMAKE CHROMIUM NODE NPM)
  if(NOT MMEDIT_${tool})
    string(TOLOWER ${tool} name)
    list(APPEND MMEDIT_WEB_MISSING ${name})
  endif()
endforeach()

if(MMEDIT_WEB_MISSING)
  string(REPLACE ";" ", " MMEDIT_WEB_MISSING "${MMEDIT_WEB_MISSING}")
  set(MMEDIT_WEB_SKIP "web page tests skipped: ${MMEDIT_WEB_MISSING} not found")
  message(STATUS "${MMEDIT_WEB_SKIP}")
  add_test(NAME web_page.skipped COMMAND sh -c "echo '${MMEDIT_WEB_SKIP}'; exit 77")
  set_tests_properties(web_page.skipped PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

set(MMEDIT_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(MMEDIT_PLAYWRIGHT_VERSION 1.57.0)

add_test(NAME web_page.build
  COMMAND ${CMAKE_COMMAND} -E env MMEDIT_WEB_BUILD=${MMEDIT_WEB_DIR}/cmake
          ${CMAKE_SOURCE_DIR}/tools/build_web.sh ${MMEDIT_WEB_DIR}/page)
set_tests_properties(web_page.build PROPERTIES FIXTURES_SETUP web_page TIMEOUT 900)

# The browser driver comes from the npm registry into the build folder.
add_test(NAME web_page.driver
  COMMAND ${MMEDIT_NPM} install --prefix ${MMEDIT_WEB_DIR}/node --no-audit --no-fund
          --no-package-lock --loglevel=error playwright-core@${MMEDIT_PLAYWRIGHT_VERSION})
set_tests_properties(web_page.driver PROPERTIES FIXTURES_SETUP web_driver TIMEOUT 600)

foreach(scenario edit idle bad-file focus-click)
  add_test(NAME web_page.${scenario}
    COMMAND ${MMEDIT_NODE} ${CMAKE_SOURCE_DIR}/tests/hosts/web/page_test.mjs ${scenario})
  set_tests_properties(web_page.${scenario} PROPERTIES
    FIXTURES_REQUIRED "web_page;web_driver"
    TIMEOUT 300
    ENVIRONMENT "MMEDIT_WEB_PAGE=${MMEDIT_WEB_DIR}/page;MMEDIT_BINARY=${CMAKE_BINARY_DIR}/mmedit;MMEDIT_PLAYWRIGHT=${MMEDIT_WEB_DIR}/node;MMEDIT_CHROMIUM=${MMEDIT_CHROMIUM}")
endforeach()
