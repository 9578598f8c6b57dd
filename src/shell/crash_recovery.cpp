#include "shell/crash_recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "image/new_file.h"
#include "shell/recovery_file.h"

namespace {

constexpr size_t NAME_BYTES = 4096;
constexpr int MAX_SAME_SECOND = 100;

// One prepared file: its bytes and the parts of its two possible names.
struct Prepared {
    std::vector<uint8_t> bytes;
    std::string beside;     // "levels/game": before ".recovered-..."
    std::string state_dir;  // "/home/u/.local/state/mmedit", or empty
    std::string in_state;   // state_dir + "/game"
    std::string extension;  // ".sna"
    long utc_offset = 0;    // seconds east of UTC when prepared
    mode_t mode = 0600;     // the snapshot's read and write bits
};

// Two buffers: the handler reads the one `ready` names while the other is
// filled, so that it never sees one half made. They are process-wide because
// a crash handler is (it runs inside a signal handler, which takes no
// context): the session last prepared is the one written.
Prepared prepared[2];
volatile sig_atomic_t ready = -1;
char name[NAME_BYTES];
char temporary[NAME_BYTES];

// Appends text to the name being built; false when it would not fit.
bool append(char*& at, const char* text, size_t length) {
    if (static_cast<size_t>(at - name) + length + 1 > NAME_BYTES) return false;
    std::memcpy(at, text, length);
    at += length;
    *at = '\0';
    return true;
}

bool append_digits(char*& at, long value, int width) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || count < width);
    char ordered[24];
    for (int i = 0; i < count; ++i) ordered[i] = digits[count - 1 - i];
    return append(at, ordered, static_cast<size_t>(count));
}

// ".recovered-YYYYMMDD-HHMMSS" for the local time now, by arithmetic alone.
bool append_stamp(char*& at, long utc_offset) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = static_cast<long long>(now.tv_sec) + utc_offset;
    long long days = seconds / 86400;
    long long of_day = seconds % 86400;
    if (of_day < 0) {
        of_day += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return append(at, ".recovered-", 11) && append_digits(at, static_cast<long>(year), 4) &&
           append_digits(at, static_cast<long>(month), 2) &&
           append_digits(at, static_cast<long>(day), 2) && append(at, "-", 1) &&
           append_digits(at, static_cast<long>(of_day / 3600), 2) &&
           append_digits(at, static_cast<long>(of_day / 60 % 60), 2) &&
           append_digits(at, static_cast<long>(of_day % 60), 2);
}

void say(const char* text) {
    [[maybe_unused]] const ssize_t ignored = ::write(2, text, std::strlen(text));
}

// A file name for the message, safe in a signal handler: control bytes (C0,
// DEL, C1) and bytes that do not form UTF-8 are written as \xNN, and a
// backslash as two, so that no escape sequence reaches the terminal.
void say_name(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    static constexpr char HEX[] = "0123456789abcdef";
    size_t at = 0;
    while (at < length) {
        const unsigned char lead = bytes[at];
        size_t size = lead < 0x80                    ? 1
                      : lead >= 0xC2 && lead <= 0xDF ? 2
                      : lead >= 0xE0 && lead <= 0xEF ? 3
                      : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                     : 0;
        for (size_t i = 1; i < size; ++i)
            if (at + i >= length || (bytes[at + i] & 0xC0) != 0x80) size = 0;
        const bool control =
            lead < 0x20 || lead == 0x7F || (size == 2 && lead == 0xC2 && bytes[at + 1] < 0xA0);
        if (size == 0 || control) {
            const size_t count = size == 0 ? 1 : size;
            for (size_t i = 0; i < count; ++i) {
                const char escaped[4] = {'\\', 'x', HEX[bytes[at + i] >> 4],
                                         HEX[bytes[at + i] & 15]};
                [[maybe_unused]] const ssize_t ignored = ::write(2, escaped, sizeof escaped);
            }
            at += count;
            continue;
        }
        if (lead == '\\') {
            [[maybe_unused]] const ssize_t ignored = ::write(2, "\\\\", 2);
        } else {
            [[maybe_unused]] const ssize_t ignored = ::write(2, bytes + at, size);
        }
        at += size;
    }
}

bool write_all(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes the file under `prefix` + stamp [+ "-k"] + extension: a temporary
// file first, then linked to its name, which never replaces a file.
bool write_under(const Prepared& file, const std::string& prefix) {
    char* at = name;
    if (!append(at, prefix.data(), prefix.size()) || !append_stamp(at, file.utc_offset))
        return false;
    char* const numbered = at;
    if (static_cast<size_t>(at - name) + 16 + file.extension.size() > NAME_BYTES) return false;
    std::memcpy(temporary, name, static_cast<size_t>(at - name));
    std::memcpy(temporary + (at - name), ".tmp", 5);
    // No wider than the snapshot (and the umask applies, as to any file).
    const int fd =
        ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, file.mode);
    if (fd < 0) return false;
    const bool written = write_all(fd, file.bytes.data(), file.bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    bool linked = false;
    for (int k = 1; written && !linked && k <= MAX_SAME_SECOND; ++k) {
        at = numbered;
        if (k > 1 && !(append(at, "-", 1) && append_digits(at, k, 1))) break;
        if (!append(at, file.extension.data(), file.extension.size())) break;
        linked = ::link(temporary, name) == 0;
        if (!linked && errno != EEXIST) break;
    }
    ::unlink(temporary);
    return linked;
}

void make_state_folder(const std::string& folder) {
    if (folder.size() + 1 > NAME_BYTES) return;
    std::memcpy(temporary, folder.c_str(), folder.size() + 1);
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (temporary[i] != '/' && temporary[i] != '\0') continue;
        const char kept = temporary[i];
        temporary[i] = '\0';
        ::mkdir(temporary, 0700);
        temporary[i] = kept;
    }
}

}  // namespace

void write_prepared_recovery() {
    const int saved_errno = errno;
    const int which = ready;
    ready = -1;
    if (which >= 0) {
        const Prepared& file = prepared[which];
        bool written = write_under(file, file.beside);
        if (!written && !file.state_dir.empty()) {
            make_state_folder(file.state_dir);
            written = write_under(file, file.in_state);
        }
        if (written) {
            say("mmedit: crashed; unsaved changes written to ");
            say_name(name);
            say("\n");
        } else {
            say("mmedit: crashed; could not write the unsaved changes\n");
        }
    }
    errno = saved_errno;
}

void prepare_crash_recovery(EditSession& s) {
    if (!s.state.changed) {
        ready = -1;
        return;
    }
    const int next = ready == 0 ? 1 : 0;
    Prepared& file = prepared[next];
    file.bytes = s.image.encode();
    const std::tm zero{};
    // The name without its stamp: the part before ".recovered-".
    const std::string extension = s.image.extension();
    const std::string& snapshot_path = s.image.path();
    const std::string sample = recovery_file_path(snapshot_path, "", extension.c_str(), zero);
    file.beside = sample.substr(0, sample.rfind(".recovered-"));
    file.state_dir = recovery_state_folder();
    file.in_state.clear();
    if (!file.state_dir.empty()) {
        const std::string in_state =
            recovery_file_path(snapshot_path, file.state_dir, extension.c_str(), zero);
        file.in_state = in_state.substr(0, in_state.rfind(".recovered-"));
    }
    file.extension = extension;
    file.mode = copy_mode_of(snapshot_path.c_str());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    file.utc_offset = local.tm_gmtoff;
    ready = next;
}
