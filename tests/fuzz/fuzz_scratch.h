// A private folder for the files a fuzz target writes, made once per
// process and removed at its exit.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& fuzz_scratch_folder() {
    // Never freed: the exit handler that removes the folder runs after the
    // destructors of statics made later than it was registered.
    static const std::string* folder = [] {
        char name[] = "/tmp/mmedit-fuzz-XXXXXX";
        const char* made = ::mkdtemp(name);
        if (!made) std::abort();
        return new std::string(made);
    }();
    static const bool removed_at_exit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return true;
    }();
    (void)removed_at_exit;
    return *folder;
}

inline std::string fuzz_scratch_path(const char* name) {
    return fuzz_scratch_folder() + "/" + name;
}
