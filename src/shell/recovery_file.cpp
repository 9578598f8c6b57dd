#include "shell/recovery_file.h"

#include <sys/stat.h>

#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/new_file.h"
#include "pc/outside_end.h"
#include "session/printable_text.h"

namespace {

constexpr int MAX_SAME_SECOND = 100;  // recovery files of one snapshot in one second

// Makes the folder and its parents as needed (private to the user).
bool make_folders(const std::string& folder) {
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes the file under the first free name: the plain one, then with -2,
// -3, ... before the extension; never over a file, never as the snapshot.
// The name used, or "".
std::string write_under_free_name(const std::string& path, const char* extension,
                                  const std::string& snapshot, const std::vector<uint8_t>& bytes,
                                  mode_t mode) {
    const std::string stem = path.substr(0, path.size() - std::string(extension).size());
    for (int k = 1; k <= MAX_SAME_SECOND; ++k) {
        const std::string candidate = k == 1 ? path : stem + "-" + std::to_string(k) + extension;
        if (candidate == snapshot) continue;
        const int error = write_new_file(candidate, bytes.data(), bytes.size(), mode);
        if (error == 0) return candidate;
        if (error != EEXIST) break;
    }
    return "";
}

}  // namespace

std::string recovery_file_path(const std::string& snapshot, const std::string& folder,
                               const char* extension, const std::tm& when) {
    const size_t slash = snapshot.rfind('/');
    std::string name = slash == std::string::npos ? snapshot : snapshot.substr(slash + 1);
    const size_t ext_size = std::string(extension).size();
    if (name.size() > ext_size &&
        ::strcasecmp(name.c_str() + name.size() - ext_size, extension) == 0)
        name.resize(name.size() - ext_size);
    std::string where = folder;
    if (where.empty())
        where = slash == std::string::npos ? "" : snapshot.substr(0, slash + 1);
    else if (where.back() != '/')
        where += '/';
    char stamp[96];  // room for any int the fields may hold
    std::snprintf(stamp, sizeof stamp, ".recovered-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return where + name + stamp + extension;
}

std::string recovery_state_folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/mmedit";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/mmedit";
    return "";
}

void write_recovery_file(EditSession& s) {
    // Also in the middle of a command (a tile being edited): what differs
    // from the file is kept.
    if (!s.state.changed && s.image.history().matches_saved()) return;
    const SnapshotImage& image = s.image;
    const std::string& snapshot_path = image.path();
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    const char* extension = image.extension();

    const std::vector<uint8_t> bytes = image.encode();
    // No wider than the snapshot: a private game stays private.
    const mode_t mode = copy_mode_of(snapshot_path.c_str());

    std::string path = write_under_free_name(recovery_file_path(snapshot_path, "", extension, when),
                                             extension, snapshot_path, bytes, mode);
    if (path.empty()) {
        const std::string folder = recovery_state_folder();
        if (!folder.empty() && make_folders(folder))
            path = write_under_free_name(recovery_file_path(snapshot_path, folder, extension, when),
                                         extension, snapshot_path, bytes, mode);
        if (path.empty()) {
            report_at_exit(("mmedit: could not write the unsaved changes of " +
                            printable_text(snapshot_path) + " anywhere\n")
                               .c_str());
            return;
        }
    }
    report_at_exit(("mmedit: unsaved changes of " + printable_text(snapshot_path) + " written to " +
                    printable_text(path) + "\n")
                       .c_str());
}
