# The snapshot containers inflate and deflate .szx memory with zlib; the
# fixture builder writes .szx files of its own. (The web page's build takes
# zlib from tools/build_web.sh.)
find_package(ZLIB REQUIRED)
target_link_libraries(mmedit_editor PUBLIC ZLIB::ZLIB)
target_link_libraries(mmedit_fixtures PUBLIC ZLIB::ZLIB)
