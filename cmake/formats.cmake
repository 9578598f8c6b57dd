# The snapshot containers inflate and deflate .szx memory with zlib; the
# fixture builder writes .szx files of its own. Emscripten brings its own
# zlib port.
if(EMSCRIPTEN)
  target_compile_options(mmedit_editor PUBLIC -sUSE_ZLIB=1)
  target_link_options(mmedit_editor PUBLIC -sUSE_ZLIB=1)
else()
  find_package(ZLIB REQUIRED)
  target_link_libraries(mmedit_editor PUBLIC ZLIB::ZLIB)
  target_link_libraries(mmedit_fixtures PUBLIC ZLIB::ZLIB)
endif()
