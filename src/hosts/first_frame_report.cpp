#include "hosts/first_frame_report.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr char FIRST_FRAME_VARIABLE[] = "MMEDIT_REPORT_FIRST_FRAME";
}

void report_first_frame_time() {
    const char* path = std::getenv(FIRST_FRAME_VARIABLE);
    if (!path || !*path) return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char line[48];
    std::snprintf(line, sizeof line, "%lld.%09ld\n", static_cast<long long>(now.tv_sec),
                  now.tv_nsec);
    // Written beside the file and renamed into place, so that a reader never
    // sees half a line.
    const std::string partial = std::string(path) + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (!file) return;
    const bool written = std::fputs(line, file) >= 0;
    if (std::fclose(file) == 0 && written)
        std::rename(partial.c_str(), path);
    else
        std::remove(partial.c_str());
}
