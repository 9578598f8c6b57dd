/*
 * Runs one command-line job on a game snapshot and turns the outcome into an exit status.
 * run_exchange_command parses the options into a Request, refuses what can be judged without the
 * game, loads the image and hands both to run_job. Exports to a file are built whole in memory and
 * pass check_output_name before anything is replaced. Imports change the loaded image in memory
 * and reach the disk through save_import alone. Merges and level copies branch off before the
 * load. Some helpers fill an error string for the caller to print, others call say themselves.
 */
#include "exchange/exchange_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display/display_mode.h"
#include "exchange/game_summary.h"
#include "exchange/game_text.h"
#include "exchange/level_check.h"
#include "exchange/level_copy.h"
#include "exchange/level_picture.h"
#include "exchange/merge_command.h"
#include "exchange/overwrite_prompt.h"
#include "exchange/png_file.h"
#include "exchange/tile_sheet.h"
#include "exchange/title_picture.h"
#include "image/bounded_read.h"
#include "image/file_replace.h"
#include "image/game_check.h"
#include "image/held_memory.h"
#include "image/snapshot_image.h"
#include "session/load_failure.h"
#include "session/printable_text.h"

namespace {

// These become process exit statuses. They must not be negative, because run_exchange_command
// keeps -1 for a command line that asks for no job.
constexpr int DONE = 0;
constexpr int FAILED = 1;
constexpr int BAD_OPTION = 2;
// No text or picture the jobs read comes near this; a larger one is refused
// before it is held in memory.
constexpr size_t INPUT_LIMIT = 16u << 20;
// Stands in for the file name in messages when a job reads "-"; it is not opened as a path.
const char STANDARD_INPUT_NAME[] = "<stdin>";

// NONE is the state before parsing, and parse_request relies on it to notice a second job.
enum class Job {
    NONE,
    EXPORT_PNG,
    EXPORT_TEXT,
    IMPORT_TEXT,
    EXPORT_TILES,
    IMPORT_TILES,
    EXPORT_TITLE,
    IMPORT_TITLE,
    INFO,
    CHECK,
    COPY_LEVEL
};

struct JobName {
    const char* option;
    Job job;
    bool takes_file;
};

// Options are matched against these names exactly. A new job needs a row here, a case in run_job
// and a line in exchange_usage.
constexpr JobName JOBS[] = {
    {"--export-png", Job::EXPORT_PNG, true},
    {"--export-text", Job::EXPORT_TEXT, true},
    {"--import-text", Job::IMPORT_TEXT, true},
    {"--export-tiles", Job::EXPORT_TILES, true},
    {"--import-tiles", Job::IMPORT_TILES, true},
    {"--export-title", Job::EXPORT_TITLE, true},
    {"--import-title", Job::IMPORT_TITLE, true},
    {"--info", Job::INFO, false},
    {"--check", Job::CHECK, false},
    {"--copy-level", Job::COPY_LEVEL, true},
};

// The options that only shape one kind of job, and the jobs they shape.
struct Modifier {
    const char* option;
    // Tells whether the option may stand beside the given job; parse_request refuses the pair when
    // it returns false.
    bool (*applies)(Job);
};

bool is_png_export(Job job) {
    return job == Job::EXPORT_PNG;
}
bool takes_level(Job job) {
    return job == Job::EXPORT_PNG || job == Job::EXPORT_TEXT || job == Job::IMPORT_TEXT ||
           job == Job::COPY_LEVEL;
}
// These jobs end in a changed snapshot, so --output may send the result to another file.
bool writes_snapshot(Job job) {
    return job == Job::IMPORT_TEXT || job == Job::IMPORT_TILES || job == Job::IMPORT_TITLE ||
           job == Job::COPY_LEVEL;
}
bool is_report(Job job) {
    return job == Job::INFO || job == Job::CHECK;
}
bool is_text_import(Job job) {
    return job == Job::IMPORT_TEXT;
}

// --force has no row here, so parse_request accepts it beside any job.
constexpr Modifier MODIFIERS[] = {
    {"--level", takes_level},      {"--mode", is_png_export},     {"--png-scale", is_png_export},
    {"--aspect", is_png_export},   {"--output", writes_snapshot}, {"--json", is_report},
    {"--partial", is_text_import},
};

struct Request {
    Job job = Job::NONE;
    std::string job_option;
    std::string file;  // the job's own file
    // Keeps this default when the command line names no snapshot.
    std::string snapshot = DEFAULT_SNAPSHOT_PATH;
    // An unset optional means the option was not given and a default applies. An empty string
    // still counts as given, so --level with an empty value is refused rather than ignored.
    std::optional<std::string> level, mode, scale, aspect, output;
    bool json = false;
    bool force = false;  // no warning for a snapshot unlike the game
    bool partial = false;
};

// Messages go to standard error because standard output may be carrying exported text or a report.
// The message is passed as an argument, not as the format, so a "%d" from a file pattern prints as
// it stands.
void say(const std::string& message) {
    std::fprintf(stderr, "mmedit: %s\n", message.c_str());
}

// A file name or argument as messages show it.
std::string shown(std::string_view text) {
    return printable_text(text);
}

std::string reason_for(int error_number) {
    // Zero means the failing call left no reason; strerror(0) would describe success, so a plain
    // word is used.
    return error_number ? std::strerror(error_number) : "failed";
}

// Why a file could not be written: the system's reason, or what the file is
// when it is one that an export never writes into.
std::string write_reason(const std::string& path, int error_number) {
    struct stat info {};
    // stat follows symbolic links, so a link to a device counts as a device. It may also change
    // errno, which is why the caller's value comes in as a parameter. A regular file or a path
    // that cannot be examined falls through to that value.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? std::strerror(EISDIR)
                                     : "it is not a regular file (a device or a pipe), which "
                                       "mmedit does not write into";
    return reason_for(error_number);
}

// The first job option given, "" when there is none.
std::string first_job_option(const CommandLine& line) {
    // The outer loop follows the command line, so the order typed decides which job is first, not
    // the order of JOBS.
    for (const GivenOption& given : line.options)
        for (const JobName& job : JOBS)
            if (std::string_view(given.entry->name) == job.option) return job.option;
    return "";
}

bool asks_for_a_job(const CommandLine& line) {
    // --help and --version show the general usage, whatever else is given.
    if (last_given(line, "--help") || last_given(line, "--version")) return false;
    return !first_job_option(line).empty();
}

// Fills the request and returns true, or sets error and returns false with the request perhaps
// half filled. It looks at the arguments alone; level numbers, scales and the like are checked
// later by the parsers for each kind of job.
bool parse_request(const CommandLine& line, Request& request, std::string& error) {
    if (line.files.size() > 1) {
        error = "more than one snapshot named (" + shown(line.files[0]) + ", " +
                shown(line.files[1]) + ")";
        return false;
    }
    if (!line.files.empty()) request.snapshot = std::string(line.files[0]);
    if (!line.dashed.empty()) {
        error = shown(line.dashed[0]) +
                " chooses the editor's display; a picture's mode is --mode=vga|cga|mda";
        return false;
    }
    // This pass only collects. Whether a modifier suits the job waits for the second loop, because
    // in "--json --info" the job is named last.
    for (const GivenOption& given : line.options) {
        const std::string name = given.entry->name;
        const std::string value(given.value);
        bool known = false;
        for (const JobName& job : JOBS) {
            if (name != job.option) continue;
            known = true;
            // The same job named twice meets this test too, so "--info --info" is refused like two
            // different jobs.
            if (request.job != Job::NONE) {
                error = request.job_option + " and " + name + " are two jobs; give one at a time";
                return false;
            }
            request.job = job.job;
            request.job_option = name;
            request.file = value;
        }
        if (known) continue;
        // Options that carry a value share one assignment through this pointer; nullptr leaves the
        // name to the flag tests below. When an option is repeated, the later value replaces the
        // earlier one.
        std::optional<std::string>* slot = name == "--level"       ? &request.level
                                           : name == "--mode"      ? &request.mode
                                           : name == "--png-scale" ? &request.scale
                                           : name == "--aspect"    ? &request.aspect
                                           : name == "--output"    ? &request.output
                                                                   : nullptr;
        if (slot) {
            *slot = value;
        } else if (name == "--json") {
            request.json = true;
        } else if (name == "--force") {
            request.force = true;
        } else if (name == "--partial") {
            request.partial = true;
        } else {
            // A name that is neither a job nor one of the options above is refused instead of
            // being silently ignored.
            error = shown(name) + " does not go with " + first_job_option(line) + " (try --help)";
            return false;
        }
    }
    // Options that shape another kind of job than the one asked for.
    for (const GivenOption& given : line.options)
        for (const Modifier& modifier : MODIFIERS)
            if (std::string_view(given.entry->name) == modifier.option &&
                !modifier.applies(request.job)) {
                error = std::string(modifier.option) + " does not go with " + request.job_option;
                return false;
            }
    // read_input takes "-" as standard input for whichever job calls it, and write_output would
    // create a file of that name, so the picture jobs have to be stopped here.
    if (request.file == "-" && request.job != Job::EXPORT_TEXT && request.job != Job::IMPORT_TEXT) {
        error = request.job_option + "=- : standard input and output are for the text form only";
        return false;
    }
    return true;
}

// A level number of --level: decimal digits, at most three.
bool parse_level_number(const std::string& text, int& level) {
    // The digit test comes first because stoi would accept a sign or leading spaces, and throws on
    // text with no number. Three digits cap the value at 999, so it cannot overflow; "007" gives
    // 7. On failure level is left untouched, and whether the engine has such a level is for the
    // caller to check.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    level = std::stoi(text);
    return true;
}

// The initial values are what --export-png uses when an option is absent: VGA, scale 1, square,
// all levels.
struct PictureRequest {
    uint8_t mode = MODE_VGA;
    int scale = 1;
    PictureAspect aspect = PictureAspect::SQUARE;
    bool all_levels = true;
    int level = 0;
};

// Depends on the request alone, so it can run before the load to refuse bad options early and
// again in export_pictures with the same result.
bool parse_picture_options(const Request& request, PictureRequest& picture, std::string& error) {
    if (request.mode) {
        if (*request.mode == "vga")
            picture.mode = MODE_VGA;
        else if (*request.mode == "cga")
            picture.mode = MODE_CGA;
        else if (*request.mode == "mda")
            picture.mode = MODE_MDA;
        else {
            error = "--mode=" + shown(*request.mode) + ": the mode is vga, cga or mda";
            return false;
        }
    }
    if (request.scale) {
        const std::string& s = *request.scale;
        // The scale is read as one character, which works only while PNG_SCALE_MAX is at most 9.
        // "4" gives '4' - '0' = 4; "10" fails by its length and "0" by the lower bound.
        if (s.size() != 1 || s[0] < '1' || s[0] > '0' + PNG_SCALE_MAX) {
            error = "--png-scale=" + shown(s) + ": the scale is a whole number from 1 to " +
                    std::to_string(PNG_SCALE_MAX);
            return false;
        }
        picture.scale = s[0] - '0';
    }
    if (request.aspect) {
        if (*request.aspect == "square")
            picture.aspect = PictureAspect::SQUARE;
        else if (*request.aspect == "pc")
            picture.aspect = PictureAspect::PC;
        else {
            error = "--aspect=" + shown(*request.aspect) + ": the aspect is square or pc";
            return false;
        }
    }
    // No --level and "all" both leave all_levels true.
    if (request.level && *request.level != "all") {
        const std::string& s = *request.level;
        if (!parse_level_number(s, picture.level)) {
            error = "--level=" + shown(s) + ": a level is a number from 0, or all";
            return false;
        }
        picture.all_levels = false;
    }
    // all_levels must be settled before this check. A single level may go to "map.png", but with
    // all levels a pattern without a number would give each level the same name, and each picture
    // would replace the one before.
    if (!valid_level_pattern(request.file, picture.all_levels)) {
        error = "--export-png=" + shown(request.file) +
                (picture.all_levels
                     ? ": a pattern for all levels needs %d (or %02d) for the level number"
                     : ": in a pattern only %d, %0Nd and %% may follow a %");
        return false;
    }
    return true;
}

// The bytes of a file, or of standard input for "-", up to INPUT_LIMIT.
bool read_input(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const bool from_stdin = path == "-";
    std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    const std::string name = from_stdin ? STANDARD_INPUT_NAME : shown(path);
    if (!file) {
        error = "cannot read " + name + ": " + reason_for(errno);
        return false;
    }
    const BoundedRead read = read_bounded(file, INPUT_LIMIT, bytes);
    // fclose may overwrite errno, so the reason for a failed read is kept before the file is
    // closed.
    const int saved = errno;
    // Only a stream opened here is closed here; stdin belongs to the process.
    if (!from_stdin) std::fclose(file);
    if (read == BoundedRead::TOO_LARGE) {
        // Shifting back by 20 bits turns the limit into MiB: 16 << 20 bytes prints as 16.
        error = name + " is larger than " + std::to_string(INPUT_LIMIT >> 20) + " MiB";
        return false;
    }
    if (read == BoundedRead::FAILED) {
        error = "cannot read " + name + ": " + reason_for(saved);
        return false;
    }
    return true;
}

// Whether two names lead to one existing file.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // Device and inode together identify a file, so "a.sna", "./a.sna" and a hard link to it all
    // match. If either path cannot be examined the answer is false, as it is for an output file
    // that does not exist yet.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether an export may write to path, asked of every name a job writes
// before it writes any. An export never replaces the snapshot it was made
// from (a slip in a name must not cost the game), and a name in a folder
// that is not there, or of a device or pipe, is refused at once.
bool check_output_name(const SnapshotImage& image, const std::string& path, std::string& error) {
    if (same_file(path, image.path())) {
        error = "will not write " + shown(path) + ": it is the snapshot itself";
        return false;
    }
    const size_t slash = path.rfind('/');
    // The slash stays in the folder name so that "/a.png" gives "/" and not an empty string;
    // "a.png" has no slash and gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        // The folder is examined again so that errno belongs to this very failure. When it exists
        // but is not a folder, stat succeeds and sets no error, so ENOTDIR supplies the wording.
        error = "could not write " + shown(path) + ": " +
                std::strerror(::stat(folder.c_str(), &info) != 0 ? errno : ENOTDIR);
        return false;
    }
    // A path that does not exist passes, since the export will create it. The 0 handed to
    // write_reason is not used for a device, pipe or folder, which it names by itself.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = "could not write " + shown(path) + ": " + write_reason(path, 0);
        return false;
    }
    return true;
}

// Writes an export atomically.
bool write_output(const SnapshotImage& image, const std::string& path, const void* data,
                  size_t size, std::string& error) {
    // Checked here for the exports of a single file, which have no earlier check, and once more
    // for level pictures, whose names export_pictures has already asked about.
    if (!check_output_name(image, path, error)) return false;
    // Cleared so that a failure which sets no errno is not explained by a stale value; reason_for
    // then just says "failed".
    errno = 0;
    if (replace_file_contents(path.c_str(), static_cast<const uint8_t*>(data), size, nullptr, 0))
        return true;
    error = "could not write " + shown(path) + ": " + write_reason(path, errno);
    return false;
}

bool write_picture(const SnapshotImage& image, const std::string& path,
                   const IndexedPicture& picture, std::string& error) {
    // The PNG is encoded in full before the output path is touched, so a failed encoding leaves an
    // existing file as it was.
    std::vector<uint8_t> png;
    if (!encode_png(picture, png, error)) {
        error = "could not make " + shown(path) + ": " + error;
        return false;
    }
    return write_output(image, path, png.data(), png.size(), error);
}

int export_pictures(SnapshotImage& image, const Request& request) {
    PictureRequest picture;
    std::string error;
    if (!parse_picture_options(request, picture, error)) {
        say(error);
        return BAD_OPTION;
    }
    // This check needs the loaded image, because the number of levels depends on the engine.
    // Levels count from 0, so a level equal to the count is already one too many.
    if (!picture.all_levels && picture.level >= max_level_count(image)) {
        say("--level=" + std::to_string(picture.level) + ": the " +
            (is_16k_engine(image) ? "16K" : "48K") + " engine has levels 0-" +
            std::to_string(max_level_count(image) - 1));
        return BAD_OPTION;
    }
    // One screen is started in the chosen mode and then draws every level of the run.
    PictureScreen screen(image);
    if (!screen.start(picture.mode)) {
        say("could not enter the display mode");
        return FAILED;
    }
    const int first = picture.all_levels ? 0 : picture.level;
    const int last = picture.all_levels ? max_level_count(image) - 1 : picture.level;
    // All names are checked before the first picture is written, so a bad name for the last level
    // stops the job with no files made. A write that fails in the second loop still leaves the
    // earlier levels on disk.
    for (int level = first; level <= last; ++level)
        if (!check_output_name(image, level_file_name(request.file, level), error)) {
            say(error);
            return FAILED;
        }
    for (int level = first; level <= last; ++level) {
        const std::string path = level_file_name(request.file, level);
        if (!write_picture(image, path, screen.level_picture(level, picture.scale, picture.aspect),
                           error)) {
            say(error);
            return FAILED;
        }
    }
    return DONE;
}

// After an import: the snapshot saved in its own format, or the image
// written to --output; a snapshot that nothing changed is left alone.
int save_import(SnapshotImage& image, const Request& request, int changed_bytes) {
    // A tile that holds the tile pointer or the engine mark can move the
    // game's memory off the tape.
    const std::string missing = game_memory_not_held(image);
    // An empty string means nothing is missing. The refusal comes before either way of saving, so
    // the changed image stays in memory and no file is written.
    if (!missing.empty()) {
        say("after the import the game needs memory the tape does not load: " + missing);
        return FAILED;
    }
    errno = 0;
    // With --output the image is written even when changed_bytes is 0, and the question about a
    // snapshot changed on disk is not asked.
    if (request.output) {
        if (image.save_to(request.output->c_str())) return DONE;
        say("could not write " + shown(*request.output) + ": " +
            write_reason(*request.output, errno));
        return FAILED;
    }
    if (changed_bytes == 0) return DONE;
    // Another program may have written the snapshot since the job read it.
    std::string why_not;
    // The terminal is asked only when the disk copy is reported as CHANGED; any other answer goes
    // straight on to the save. If the overwrite is not confirmed, why_not holds the message to
    // print.
    if (image.disk_change() == DiskChange::CHANGED &&
        !confirm_overwrite_on_terminal(request.snapshot, why_not)) {
        say(why_not);
        return FAILED;
    }
    if (image.save()) return DONE;
    say("could not save " + shown(request.snapshot) + ": " + write_reason(request.snapshot, errno));
    return FAILED;
}

// The level of --level for the text form and the level copy: -1 for none
// (or "all" with an export), else a number. False, said, when it is neither.
bool parse_text_level(const Request& request, int& level) {
    // Set first, so that -1 also stands when parsing fails. The message is printed here, and
    // callers just return BAD_OPTION.
    level = -1;
    // "all" is the same as no level for a text export. An import or a level copy has to name a
    // number, so there it falls through and is refused.
    if (!request.level || (*request.level == "all" && request.job == Job::EXPORT_TEXT)) return true;
    if (parse_level_number(*request.level, level)) return true;
    say("--level=" + *request.level + ": a level is a number from 0" +
        (request.job == Job::EXPORT_TEXT ? ", or all" : ""));
    return false;
}

// Whether the loaded snapshot has the level; says so when not.
bool snapshot_has_level(const SnapshotImage& image, int level) {
    // Tests the upper end only; callers come here with a level of 0 or more, having dealt with -1
    // themselves.
    if (level < max_level_count(image)) return true;
    say("--level=" + std::to_string(level) + ": the " + (is_16k_engine(image) ? "16K" : "48K") +
        " engine has levels 0-" + std::to_string(max_level_count(image) - 1));
    return false;
}

int import_text(SnapshotImage& image, const Request& request) {
    TextImportOptions options;
    options.partial = request.partial;
    // The level is settled before the text is read, so a bad option returns 2 even when the input
    // file is unreadable too.
    if (!parse_text_level(request, options.as_level)) return BAD_OPTION;
    if (options.as_level >= 0 && !snapshot_has_level(image, options.as_level)) return BAD_OPTION;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_input(request.file, bytes, error)) {
        say(error);
        return FAILED;
    }
    const std::string name = request.file == "-" ? STANDARD_INPUT_NAME : shown(request.file);
    // The view borrows the buffer, so bytes must outlive the import. The length goes with it, so a
    // zero byte in the input does not cut the text short.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int changed = 0;
    if (!import_game_text(image, text, name, error, &changed, options)) {
        // The importer was given the display name, so its message goes out as it was made, without
        // the prefix that say adds.
        std::fprintf(stderr, "%s\n", error.c_str());
        return FAILED;
    }
    return save_import(image, request, changed);
}

int import_picture(SnapshotImage& image, const Request& request) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_input(request.file, bytes, error)) {
        say(error);
        return FAILED;
    }
    // run_job sends just the two picture imports here, so false means the title.
    const bool tiles = request.job == Job::IMPORT_TILES;
    // The size of a tile sheet depends on the loaded image, while the title picture has a fixed
    // size.
    const uint32_t width = tiles ? tile_sheet_width(image) : TITLE_WIDTH;
    const uint32_t height = tiles ? tile_sheet_height(image) : TITLE_HEIGHT;
    GreyPicture picture;
    const PngReadResult read = decode_png_grey(bytes, width, height, picture, error);
    if (read == PngReadResult::FAILED) {
        std::fprintf(stderr, "%s: %s\n", shown(request.file).c_str(), error.c_str());
        return FAILED;
    }
    // A picture of another size reaches the importers, which say what size
    // they need.
    int changed = 0;
    // The importer reports through changed how much it altered, and save_import skips writing the
    // snapshot when that is 0.
    if (!(tiles ? import_tile_sheet(image, picture, error, &changed)
                : import_title_picture(image, picture, error, &changed))) {
        std::fprintf(stderr, "%s: %s\n", shown(request.file).c_str(), error.c_str());
        return FAILED;
    }
    return save_import(image, request, changed);
}

int export_text(const SnapshotImage& image, const Request& request) {
    // -1 selects the whole game, 0 or more a single level.
    int level = -1;
    if (!parse_text_level(request, level)) return BAD_OPTION;
    if (level >= 0 && !snapshot_has_level(image, level)) return BAD_OPTION;
    const std::string text = level >= 0 ? export_level_text(image, level) : export_game_text(image);
    std::string error;
    // Standard output has no path to compare or replace, so this branch goes round write_output
    // and its checks.
    if (request.file == "-") {
        // fwrite may only have filled the buffer, so an error such as a full disk can first show
        // at the flush. Both results have to be good before the job counts as done.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            say("could not write the text to standard output: " + reason_for(errno));
            return FAILED;
        }
        return DONE;
    }
    if (!write_output(image, request.file, text.data(), text.size(), error)) {
        say(error);
        return FAILED;
    }
    return DONE;
}

// Cases that return have reported their own failures. Those that break leave the message in error
// for the say at the end.
int run_job(SnapshotImage& image, const Request& request) {
    std::string error;
    switch (request.job) {
    case Job::EXPORT_PNG:
        return export_pictures(image, request);
    case Job::EXPORT_TEXT:
        return export_text(image, request);
    case Job::IMPORT_TEXT:
        return import_text(image, request);
    case Job::EXPORT_TILES:
        if (!write_picture(image, request.file, tile_sheet_picture(image), error)) break;
        return DONE;
    case Job::EXPORT_TITLE:
        if (!write_picture(image, request.file, title_picture(image), error)) break;
        return DONE;
    case Job::IMPORT_TILES:
    case Job::IMPORT_TITLE:
        return import_picture(image, request);
    case Job::INFO: {
        const std::string summary = request.json ? game_summary_json(image, request.snapshot)
                                                 : game_summary_text(image, request.snapshot);
        std::fputs(summary.c_str(), stdout);
        return std::fflush(stdout) == 0 ? DONE : FAILED;
    }
    case Job::CHECK: {
        const std::vector<CheckFinding> findings = check_game(image);
        const std::string report = request.json
                                       ? check_report_json(image, request.snapshot, findings)
                                       : check_report_text(request.snapshot, findings);
        std::fputs(report.c_str(), stdout);
        if (std::fflush(stdout) != 0) return FAILED;
        // Findings share status 1 with real failures, so a script has to look at the report on
        // standard output to tell them apart.
        return findings.empty() ? DONE : FAILED;
    }
    // run_exchange_command handles COPY_LEVEL before the load, and a successful parse always sets
    // a job, so these two cases only complete the switch.
    case Job::COPY_LEVEL:
    case Job::NONE:
        break;
    }
    say(error);
    return FAILED;
}

}  // namespace

// Returns a string literal, so the caller must not free it. The percent signs are plain text and
// the result must not be used as a printf format. The option names and the scale range are written
// out by hand and have to be kept in step with JOBS, MODIFIERS and PNG_SCALE_MAX.
const char* exchange_usage() {
    return "\nJobs without a host (one at a time; the snapshot is FILE.SNA):\n"
           "  --export-png=PATTERN  each level's map as a PNG; %d or %02d in PATTERN is\n"
           "                       the level, with --level=N|all (default all),\n"
           "                       --mode=vga|cga|mda, --png-scale=1-8, --aspect=square|pc\n"
           "  --export-text=FILE   the game's data as text (- for standard output);\n"
           "                       --level=N for that level alone\n"
           "  --import-text=FILE   the text back in (- for standard input), checked\n"
           "                       first; saves the snapshot, or --output=FILE;\n"
           "                       --partial takes a text of some sections only,\n"
           "                       --level=M with it puts its one level at level M\n"
           "  --copy-level=SOURCE:N  level N of snapshot SOURCE becomes level N, or\n"
           "                       --level=M, of FILE.SNA (--output=FILE as above)\n"
           "  --export-tiles=FILE  the tiles as one PNG sheet, 16 a row\n"
           "  --import-tiles=FILE  a sheet back in (--output=FILE as above)\n"
           "  --export-title=FILE  the title picture as a 64 x 20 PNG\n"
           "  --import-title=FILE  the title back in (--output=FILE as above)\n"
           "  --info               the levels, sprites and cells, and whether the file\n"
           "                       looks like the game; --json for JSON\n"
           "  --check              what would surprise a player, level by level (--json\n"
           "                       for JSON); exits with 1 when it finds anything\n"
           "  --merge BASE OURS THEIRS [PATH]\n"
           "                       merge three snapshots of the game (git's %O %A %B\n"
           "                       %P) cell by cell into OURS; status 1 on conflicts\n";
}

// Accepts the patterns level_file_name can expand. The two scan in the same way, so a change to
// the syntax has to be made in both.
bool valid_level_pattern(const std::string& pattern, bool needs_number) {
    bool has_number = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            // Steps over the second sign of the pair, so "%%d" is a literal percent and the letter
            // d, not a level number.
            ++i;
            continue;
        }
        size_t at = i + 1;
        // A width is a 0 and one digit from 1 to 9. In "%02d" at moves past "02" to the d. "%0d",
        // "%2d" and "%012d" do not have a d where the next test looks, and are refused.
        if (at + 1 < pattern.size() && pattern[at] == '0' && pattern[at + 1] >= '1' &&
            pattern[at + 1] <= '9')
            at += 2;
        if (at >= pattern.size() || pattern[at] != 'd') return false;
        has_number = true;
        i = at;
    }
    // Any bad percent sign has already returned false, so only a missing number is left to judge.
    // A pattern may hold the number more than once.
    return has_number || !needs_number;
}

// Expects a pattern that valid_level_pattern has accepted. It does not check again: any percent
// sign not followed by another is taken as a level number.
std::string level_file_name(const std::string& pattern, int level) {
    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            name += '%';
            ++i;
            continue;
        }
        int width = 0;
        size_t at = i + 1;
        // In an accepted pattern a 0 here is followed by the width digit, so at ends on the d.
        if (at + 1 < pattern.size() && pattern[at] == '0') {
            width = pattern[at + 1] - '0';
            at += 2;
        }
        std::string digits = std::to_string(level);
        // With "%02d" level 3 becomes "03" and level 12 stays "12". A number wider than the width
        // is written in full, not cut.
        if (static_cast<int>(digits.size()) < width)
            digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
        name += digits;
        // i is left on the d, and the loop's own step moves past it.
        i = at;
    }
    return name;
}

namespace {

// The job an option that only shapes a job belongs to, for the message when
// it comes without one; nullptr for any other option.
const char* job_of_modifier(std::string_view name) {
    // --json and --output do not apply to a PNG export, so the table search below would not find
    // them.
    if (name == "--json") return "--info";
    if (name == "--output") return "--import-text, --import-tiles or --import-title";
    // The table is asked about EXPORT_PNG alone, so --level, which several jobs share, is answered
    // with --export-png.
    for (const Modifier& modifier : MODIFIERS)
        if (name == modifier.option && modifier.applies(Job::EXPORT_PNG)) return "--export-png";
    return nullptr;
}

// "--json goes with --info" when such an option comes with no job at all.
bool lone_modifier(const CommandLine& line, std::string& error) {
    if (last_given(line, "--help") || last_given(line, "--version")) return false;
    // When a job is given, parse_request judges the modifiers against it.
    if (!first_job_option(line).empty()) return false;
    // The first such option on the command line is the one named in the message.
    for (const GivenOption& given : line.options)
        if (const char* job = job_of_modifier(given.entry->name)) {
            error = std::string(given.entry->name) + " goes with " + job + " (try --help)";
            return true;
        }
    return false;
}

}  // namespace

int run_exchange_command(const CommandLine& line) {
    // The merge is asked first; a negative status means the line was not a merge, and the other
    // jobs get their turn.
    if (const int status = run_merge_command(line); status >= 0) return status;
    // This has to come before asks_for_a_job, which would find no job and return -1, handing the
    // stray option to the editor without a word.
    if (std::string lone; lone_modifier(line, lone)) {
        say(lone);
        return BAD_OPTION;
    }
    if (!asks_for_a_job(line)) return -1;
    Request request;
    std::string error;
    if (!parse_request(line, request, error)) {
        say(error);
        return BAD_OPTION;
    }
    if (request.job == Job::EXPORT_PNG) {
        // The pattern and the picture options are checked before the load.
        PictureRequest picture;
        // Only the verdict matters here. The parsed picture is dropped, and export_pictures parses
        // the request again after the load.
        if (!parse_picture_options(request, picture, error)) {
            say(error);
            return BAD_OPTION;
        }
    }
    // The number is kept for the level copy; the text jobs use this as an early check and parse it
    // again once the image is loaded.
    int level = -1;
    if ((request.job == Job::EXPORT_TEXT || request.job == Job::IMPORT_TEXT ||
         request.job == Job::COPY_LEVEL) &&
        !parse_text_level(request, level))
        return BAD_OPTION;
    if (request.job == Job::IMPORT_TEXT && request.level && !request.partial) {
        say("--level with --import-text needs --partial (a whole text holds every level)");
        return BAD_OPTION;
    }
    // The copy gets everything it needs in a LevelCopy, so it leaves before the load and the
    // warning below.
    if (request.job == Job::COPY_LEVEL) {
        LevelCopy copy;
        if (!parse_level_source(request.file, copy.source, copy.from)) {
            say("--copy-level=" + request.file +
                ": name the source and its level, as in --copy-level=other.sna:3");
            return BAD_OPTION;
        }
        copy.target = request.snapshot;
        // Without --level the value is still -1 and the level keeps its number: "other.sna:3" goes
        // to level 3, and with --level=5 it goes to level 5.
        copy.to = level >= 0 ? level : copy.from;
        copy.output = request.output;
        return copy_level_between_snapshots(copy);
    }
    SnapshotImage image;
    // The path must be set before load, which takes no argument. save_import later calls save on
    // the same image, without a path either.
    image.set_path(request.snapshot);
    if (!image.load()) {
        report_load_failure(stderr, image);
        return FAILED;
    }
    // A file unlike the game is still worked on (a damaged game is worth
    // saving), with a word of warning; --info says it in its own output.
    if (request.job != Job::INFO && !request.force) {
        const GameCheck check = check_looks_like_the_game(image);
        // The warning goes to standard error, so it does not mix with text or JSON on standard
        // output. It changes neither the job nor its exit status.
        if (!check.looks_like_the_game)
            say("warning: " + shown(request.snapshot) +
                " does not look like Mighty Morris: " + check.why);
    }
    return run_job(image, request);
}
