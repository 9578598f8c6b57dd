#include "exchange/level_copy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exchange/level_facts.h"
#include "image/level_operations.h"
#include "image/snapshot_image.h"

namespace {

constexpr int DONE = 0;
constexpr int FAILED = 1;
constexpr int BAD_LEVEL = 2;

void say(const std::string& message) {
    std::fprintf(stderr, "mmedit: %s\n", message.c_str());
}

std::string reason_for(int error_number) {
    return error_number ? std::strerror(error_number) : "failed";
}

std::string engine_of(const std::string& file) {
    return std::string("the ") + (is_16k_engine() ? "16K" : "48K") + " engine of " + file;
}

std::string levels_text() {
    return "levels 0-" + std::to_string(max_level_count() - 1);
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string last_type_text() {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", offered_cell_types() - 1);
    return text;
}

// Loads `file` as the image; says why not and returns false when it cannot.
bool load(const std::string& file) {
    snapshot_path = file.c_str();
    if (load_snapshot()) return true;
    std::fprintf(stderr, "Could not load %s\n", file.c_str());
    const char* reason = snapshot_load_error();
    if (reason && *reason) std::fprintf(stderr, "%s\n", reason);
    return false;
}

int copy_level(const LevelCopy& copy) {
    if (!load(copy.source)) return FAILED;
    if (!level_in_range(copy.from)) {
        say("--copy-level=" + copy.source + ":" + std::to_string(copy.from) + ": " +
            engine_of(copy.source) + " has " + levels_text());
        return BAD_LEVEL;
    }
    const LevelContent level = read_level(copy.from);

    if (!load(copy.target)) return FAILED;
    if (!level_in_range(copy.to)) {
        say("--level=" + std::to_string(copy.to) + ": " + engine_of(copy.target) + " has " +
            levels_text());
        return BAD_LEVEL;
    }
    const int offered = offered_cell_types();
    for (size_t at = 0; at < level.map.size(); ++at) {
        if (level.map[at] < offered) continue;
        char type[8];
        std::snprintf(type, sizeof type, "%02x", level.map[at]);
        say("level " + std::to_string(copy.from) + " of " + copy.source + " holds cell type " +
            type + " (row " + std::to_string(at / MAP_COLUMNS) + ", column " +
            std::to_string(at % MAP_COLUMNS) + "), which " + engine_of(copy.target) +
            " does not offer (00-" + last_type_text() + "); nothing was written");
        return FAILED;
    }
    const LevelContent before = read_level(copy.to);
    const bool same = before.map == level.map && before.record == level.record;
    write_level(copy.to, level);
    errno = 0;
    if (copy.output) {
        // The source is only read, whatever the names say.
        if (same_file(*copy.output, copy.source)) {
            say("will not write " + *copy.output + ": it is the source snapshot");
            return FAILED;
        }
        if (save_snapshot_to(copy.output->c_str())) return DONE;
        say("could not write " + *copy.output + ": " + reason_for(errno));
        return FAILED;
    }
    // A target that already held the level is left alone.
    if (same || save_snapshot()) return DONE;
    say("could not save " + copy.target + ": " + reason_for(errno));
    return FAILED;
}

}  // namespace

bool parse_level_source(const std::string& value, std::string& file, int& level) {
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string digits = value.substr(colon + 1);
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    file = value.substr(0, colon);
    level = std::stoi(digits);
    return true;
}

int copy_level_between_snapshots(const LevelCopy& copy) {
    const int status = copy_level(copy);
    snapshot_path = DEFAULT_SNAPSHOT_PATH;
    return status;
}
