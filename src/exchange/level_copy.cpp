/*
 * Copies one level between two snapshot images and turns the outcome into an exit status. The
 * source is loaded and its level read out first, then the target is loaded, checked and changed in
 * memory. Refusals over level numbers and cell types come before that change, and the disk is
 * written only by the last call, save_to for a separate output or save for the target itself.
 */
#include "exchange/level_copy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exchange/overwrite_prompt.h"
#include "image/level_operations.h"
#include "image/snapshot_image.h"
#include "session/load_failure.h"
#include "session/printable_text.h"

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

std::string engine_of(const SnapshotImage& image) {
    return std::string("the ") + (is_16k_engine(image) ? "16K" : "48K") + " engine of " +
           image.path();
}

std::string levels_text(const SnapshotImage& image) {
    return "levels 0-" + std::to_string(max_level_count(image) - 1);
}

std::string hex2(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", value & 0xFF);
    return text;
}

// Compares device and inode, so two spellings of a path or a link to the file still match. A name
// that does not exist yet fails stat and counts as a different file.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Loads `image` from `file`; says why not and returns false when it cannot.
bool load(SnapshotImage& image, const std::string& file) {
    image.set_path(file);
    if (image.load()) return true;
    report_load_failure(stderr, image);
    return false;
}

}  // namespace

bool parse_level_source(const std::string& value, std::string& file, int& level) {
    // The last colon splits, so a file name may hold colons itself: "a:b:12" gives file "a:b" and
    // level 12.
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string digits = value.substr(colon + 1);
    // Three digits at most keep std::stoi from overflowing, and the digit test rejects signs and
    // spaces. Whether the engine has the level is decided after loading.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    file = value.substr(0, colon);
    level = std::stoi(digits);
    return true;
}

int copy_level_between_snapshots(const LevelCopy& copy) {
    SnapshotImage source;
    if (!load(source, copy.source)) return FAILED;
    if (!level_in_range(source, copy.from)) {
        say("--copy-level=" + printable_text(copy.source) + ":" + std::to_string(copy.from) + ": " +
            engine_of(source) + " has " + levels_text(source));
        return BAD_LEVEL;
    }
    const LevelContent level = read_level(source, copy.from);

    SnapshotImage target;
    if (!load(target, copy.target)) return FAILED;
    if (!level_in_range(target, copy.to)) {
        say("--level=" + std::to_string(copy.to) + ": " + engine_of(target) + " has " +
            levels_text(target));
        return BAD_LEVEL;
    }
    // Types 0 to offered - 1 exist in the target's engine. The map is stored row by row, so with
    // 32 columns index 70 is reported as row 2, column 6.
    const int offered = offered_cell_types(target);
    for (size_t at = 0; at < level.map.size(); ++at) {
        if (level.map[at] < offered) continue;
        say("level " + std::to_string(copy.from) + " of " + printable_text(copy.source) +
            " holds cell type " + hex2(level.map[at]) + " (row " +
            std::to_string(at / MAP_COLUMNS) + ", column " + std::to_string(at % MAP_COLUMNS) +
            "), which " + engine_of(target) + " does not offer (00-" + hex2(offered - 1) +
            "); nothing was written");
        return FAILED;
    }
    // Has to be read before write_level replaces it, or the comparison would find every level
    // unchanged.
    const LevelContent before = read_level(target, copy.to);
    const bool same = before.map == level.map && before.record == level.record;
    write_level(target, copy.to, level);
    // Clears what loading may have left, so that reason_for does not report a stale error.
    errno = 0;
    if (copy.output) {
        // The source is only read, whatever the names say.
        if (same_file(*copy.output, copy.source)) {
            say("will not write " + printable_text(*copy.output) + ": it is the source snapshot");
            return FAILED;
        }
        if (target.save_to(copy.output->c_str())) return DONE;
        say("could not write " + printable_text(*copy.output) + ": " + reason_for(errno));
        return FAILED;
    }
    // A target that already held the level is left alone.
    if (same) return DONE;
    // Another program may have written the target since it was read.
    std::string why_not;
    // The prompt is reached only for a changed file, and without a yes the edit in memory is
    // dropped.
    if (target.disk_change() == DiskChange::CHANGED &&
        !confirm_overwrite_on_terminal(copy.target, why_not)) {
        say(why_not);
        return FAILED;
    }
    if (target.save()) return DONE;
    say("could not save " + printable_text(copy.target) + ": " + reason_for(errno));
    return FAILED;
}
