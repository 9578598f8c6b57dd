/*
 * Runs a three-way snapshot merge from the command line. The arguments are checked first, then the
 * three files are read whole, decoded and merged in memory, and OURS is replaced when the merge
 * reports a change to it. A failure up to and including that write gives status 2; conflicts are
 * listed after it and give status 1, with the merged contents already in OURS.
 */
#include "exchange/merge_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/three_way_merge.h"
#include "image/bounded_read.h"
#include "image/file_replace.h"
#include "image/snapshot_detect.h"
#include "session/printable_text.h"

namespace {

constexpr int MERGED = 0;
constexpr int CONFLICTS = 1;
constexpr int NOT_MERGED = 2;
const char MERGE_OPTION[] = "--merge";

void say(const std::string& message) {
    std::fprintf(stderr, "mmedit: %s\n", message.c_str());
}

std::string reason_for(int error_number) {
    return error_number ? std::strerror(error_number) : "failed";
}

// The whole file, refused unread past the size no snapshot reaches.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = reason_for(errno);
        return false;
    }
    const BoundedRead read = read_bounded(file, SNAPSHOT_FILE_LIMIT, bytes);
    // fclose may change errno, so the value from the read is kept first.
    const int saved = errno;
    std::fclose(file);
    if (read == BoundedRead::TOO_LARGE)
        error = "it is larger than 16 MiB, more than any snapshot holds";
    else if (read == BoundedRead::FAILED)
        error = reason_for(saved);
    return read == BoundedRead::OK;
}

// One of the three inputs; role is the word used for it in messages, and load_side tells BASE by
// its first letter.
struct Side {
    const char* role;
    std::string path;
    DecodedSnapshot snapshot;
};

// Reads and decodes one side; the format is told by its contents, or by
// the name `format_name` where they do not tell it.
bool load_side(Side& side, const std::string& format_name, std::string& error) {
    const std::string who = std::string(side.role) + " (" + printable_text(side.path) + ")";
    std::vector<uint8_t> bytes;
    if (!read_whole_file(side.path, bytes, error)) {
        // error comes in holding the bare reason and goes out as the whole sentence.
        error = "cannot read " + who + ": " + error;
        return false;
    }
    // Git hands over an empty BASE when both branches added the file, so that case gets its own
    // explanation.
    if (bytes.empty()) {
        error = who + " is empty" +
                (side.role[0] == 'B' ? ": the file has no common ancestor to merge from" : "");
        return false;
    }
    std::string why;
    if (!decode_snapshot_any(std::move(bytes), format_name.c_str(), side.snapshot, why)) {
        error = who + " is not a snapshot mmedit reads: " + why;
        return false;
    }
    return true;
}

}  // namespace

int run_merge_command(const CommandLine& line) {
    // -1 leaves the command line to the caller; help and version win even when --merge is given
    // too.
    if (!last_given(line, MERGE_OPTION)) return -1;
    if (last_given(line, "--help") || last_given(line, "--version")) return -1;
    // A repeated --merge passes, while any other option ends the job before a file is opened.
    for (const GivenOption& given : line.options) {
        if (std::string_view(given.entry->name) == MERGE_OPTION) continue;
        say(std::string(given.entry->name) + " does not go with --merge");
        return NOT_MERGED;
    }
    if (!line.dashed.empty()) {
        say(std::string(line.dashed[0]) + " does not go with --merge");
        return NOT_MERGED;
    }
    const std::vector<std::string> files(line.files.begin(), line.files.end());
    if (files.size() < 3 || files.size() > 4) {
        say("--merge takes three snapshots and a name: --merge BASE OURS THEIRS [PATH]");
        return NOT_MERGED;
    }
    Side sides[3] = {{"BASE", files[0], {}}, {"OURS", files[1], {}}, {"THEIRS", files[2], {}}};
    const std::string shown = printable_text(files.size() == 4 ? files[3] : files[1]);
    std::string error;
    for (Side& side : sides) {
        // With PATH given, its name stands in for all three, since git's temporary files may have
        // names that say nothing of the format.
        if (!load_side(side, files.size() == 4 ? files[3] : side.path, error)) {
            say("cannot merge " + shown + ": " + error);
            return NOT_MERGED;
        }
    }

    const MergeResult result =
        merge_snapshots(sides[0].snapshot, sides[1].snapshot, sides[2].snapshot);
    if (result.status == MergeStatus::REFUSED) {
        say("cannot merge " + shown + ": " + result.refusal);
        return NOT_MERGED;
    }
    if (result.changes_ours) {
        // Cleared so that a failure that sets no errno reads as "failed" and not as some earlier
        // error.
        errno = 0;
        if (!replace_file_contents(sides[1].path.c_str(), result.file.data(), result.file.size(),
                                   nullptr, 0)) {
            say("cannot merge " + shown + ": could not write OURS (" +
                printable_text(sides[1].path) + "): " + reason_for(errno));
            return NOT_MERGED;
        }
    }
    // Comes after the write, so a failed write does not list conflicts for a file that lacks the
    // merge.
    for (const std::string& conflict : result.conflicts)
        std::fprintf(stderr, "%s: %s\n", shown.c_str(), conflict.c_str());
    if (result.status == MergeStatus::CLEAN) return MERGED;
    say(shown + ": " + std::to_string(result.conflicts.size()) +
        (result.conflicts.size() == 1 ? " conflict" : " conflicts") +
        "; the merged file keeps our side at each");
    return CONFLICTS;
}
