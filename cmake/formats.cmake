# The snapshot containers inflate and deflate .szx memory with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(mmedit_core PUBLIC ZLIB::ZLIB)
# The fixture builder writes .szx files of its own.
target_link_libraries(mmedit_fixtures PUBLIC ZLIB::ZLIB)
