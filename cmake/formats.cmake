# The snapshot containers inflate and deflate .szx memory with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(mmedit_core PUBLIC ZLIB::ZLIB)
