// F5: the image as it stands goes to a numbered snapshot in a folder of the
// editor's own under $TMPDIR, and the emulator is started on it with
// posix_spawn in a session of its own, so that it lives on by itself and the
// editor goes straight back to its command loop. Emulators that have ended
// are reaped without waiting, at each play-test and at exit; the snapshots
// and the folder are removed at exit, on an end from outside and on a crash
// (shell/play_test_folder.h).
#include "shell/emulator_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/dialogs.h"
#include "image/new_file.h"
#include "shell/demo_start_level.h"
#include "shell/play_test_folder.h"

extern char** environ;

namespace {

// Where Fuse looks for its ROM files, and the ROMs that matter here.
constexpr const char* FUSE_ROM_FOLDERS[] = {"/usr/share/spectrum-roms",
                                            "/usr/local/share/spectrum-roms", "/usr/share/fuse"};
constexpr const char SINCLAIR_48K_ROM[] = "48.rom";
constexpr const char FREE_48K_ROM[] = "/usr/share/spectrum-roms/opense.rom";
constexpr const char FUSE_GTK[] = "fuse";

// A name in a notice line is cut to what the message box shows.
constexpr size_t NOTICE_LINE_MAX = 38;

struct PlayTestFiles {
    std::vector<pid_t> emulators;  // started and not yet reaped
    bool exit_handler = false;
};

// One folder for the whole process, whatever session wrote into it: it is
// removed by an exit handler, which takes no context.
PlayTestFiles& state() {
    static PlayTestFiles files;
    return files;
}

void reap_finished_emulators() {
    std::vector<pid_t>& running = state().emulators;
    for (size_t i = 0; i < running.size();) {
        int status = 0;
        const pid_t done = ::waitpid(running[i], &status, WNOHANG);
        if (done == running[i] || (done < 0 && errno == ECHILD))
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void at_exit_remove_files() {
    remove_play_test_files();
}

// The folder for this editor's snapshots, made on first use (mode 0700, so
// no other user can read or swap the files), removed at exit.
[[maybe_unused]] bool ensure_folder() {
    PlayTestFiles& files = state();
    if (play_test_folder().empty()) return false;
    if (!files.exit_handler) {
        std::atexit(at_exit_remove_files);
        files.exit_handler = true;
    }
    return true;
}

// The emulator command's words, from --emulator (`emulator`, empty when not
// given), MMEDIT_EMULATOR or the default. False with `notice` set when there
// is none to run.
[[maybe_unused]] bool emulator_words(const std::string& emulator, std::vector<std::string>& words,
                                     std::string& notice) {
    const char* path_variable = std::getenv("PATH");
    const char* command = emulator.c_str();
    if (command[0] == '\0') command = std::getenv("MMEDIT_EMULATOR");
    if (command != nullptr && command[0] != '\0') {
        if (!split_command_words(command, words)) {
            notice = "The emulator command cannot be read:\n" +
                     std::string(command).substr(0, NOTICE_LINE_MAX);
            return false;
        }
        return true;
    }
    const auto exists = [](const std::string& file) { return ::access(file.c_str(), R_OK) == 0; };
    words = default_emulator_words(exists, path_variable, std::getenv("HOME"));
    if (words.empty()) {
        notice = std::string("No emulator found (") + DEFAULT_EMULATOR +
                 ").\nInstall the package " + DEFAULT_EMULATOR_PACKAGE +
                 "\nor name one with --emulator.";
        return false;
    }
    return true;
}

// Starts the program with `arguments` in a session of its own, with default
// signal handling, no blocked signals, standard input from /dev/null and no
// other descriptor of the editor's; its output goes to /dev/null too when it
// would land on a terminal the editor may be drawing on. The process id, or
// -1 with errno set.
[[maybe_unused]] pid_t spawn_emulator(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    for (int output : {1, 2})
        if (::isatty(output))
            posix_spawn_file_actions_addopen(&actions, output, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else the editor holds open (the terminal, the display
    // connection, a script) is the emulator's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif

    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(
        &attributes,
        static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID));

    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    return pid;
}

bool is_executable_file(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

bool split_command_words(std::string_view command, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool in_word = false;
    char quote = '\0';
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = '\0';
            else
                word += c;
        } else if (quote == '"') {
            if (c == '"') {
                quote = '\0';
            } else if (c == '\\' && i + 1 < command.size() &&
                       (command[i + 1] == '"' || command[i + 1] == '\\')) {
                word += command[++i];
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (c == '\'' || c == '"') {
            quote = c;
            in_word = true;
        } else if (c == '\\') {
            if (i + 1 < command.size()) word += command[++i];
            in_word = true;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quote != '\0') {
        words.clear();
        return false;
    }
    if (in_word) words.push_back(word);
    return !words.empty();
}

std::vector<std::string> emulator_arguments(const std::vector<std::string>& words,
                                            const std::string& path) {
    std::vector<std::string> arguments;
    bool placed = false;
    for (const std::string& word : words) {
        std::string argument;
        for (size_t i = 0; i < word.size(); ++i) {
            if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == 'f') {
                argument += path;
                placed = true;
                ++i;
            } else if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') {
                argument += '%';
                ++i;
            } else {
                argument += word[i];
            }
        }
        arguments.push_back(argument);
    }
    if (!placed) arguments.push_back(path);
    return arguments;
}

std::vector<std::string> default_emulator_words(
    const std::function<bool(const std::string&)>& exists, const char* path_variable,
    const char* home) {
    std::vector<std::string> words;
    std::string program = find_program_on_path(DEFAULT_EMULATOR, path_variable);
    if (program.empty()) program = find_program_on_path(FUSE_GTK, path_variable);
    if (program.empty()) return words;
    words.push_back(program);

    bool sinclair_rom = false;
    for (const char* folder : FUSE_ROM_FOLDERS)
        sinclair_rom = sinclair_rom || exists(std::string(folder) + "/" + SINCLAIR_48K_ROM);
    if (home != nullptr && home[0] != '\0')
        sinclair_rom =
            sinclair_rom || exists(std::string(home) + "/.spectrum-roms/" + SINCLAIR_48K_ROM);
    if (!sinclair_rom && exists(FREE_48K_ROM)) {
        words.push_back("--rom-48");
        words.push_back(FREE_48K_ROM);
    }
    return words;
}

std::string find_program_on_path(const std::string& name, const char* path_variable) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : "";
    std::string_view folders =
        path_variable != nullptr ? path_variable : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        std::string candidate(folder.empty() ? std::string_view(".") : folder);
        candidate += '/';
        candidate += name;
        if (is_executable_file(candidate)) return candidate;
        if (colon == std::string_view::npos) return "";
        folders.remove_prefix(colon + 1);
    }
}

void remove_play_test_files() {
    reap_finished_emulators();
    remove_play_test_folder();
}

void command_play_test(EditSession& s) {
#ifdef __EMSCRIPTEN__
    // A web page starts no programs.
    notify(s, "Play-testing needs the desktop mmedit\nand an emulator beside it.");
    return;
#endif
    reap_finished_emulators();

    std::vector<std::string> words;
    std::string notice;
    if (!emulator_words(s.emulator, words, notice)) {
        notify(s, notice.c_str());
        return;
    }
    const std::string program = find_program_on_path(words.front(), std::getenv("PATH"));
    if (program.empty()) {
        notice = "Emulator not found:\n" + words.front().substr(0, NOTICE_LINE_MAX) +
                 "\nCheck --emulator or MMEDIT_EMULATOR.";
        notify(s, notice.c_str());
        return;
    }

    PlayTestFiles& files = state();
    if (!ensure_folder()) {
        notify(s, "Could not write the play-test snapshot");
        return;
    }
    // No wider than the snapshot, inside a folder only its user may enter;
    // the demo's copy starts at the level the editor shows.
    const std::string file = next_play_test_copy(s.image.extension());
    const std::vector<uint8_t> bytes = play_test_copy_bytes(s.image, s.state.level);
    if (file.empty() || write_new_file(file, bytes.data(), bytes.size(),
                                       copy_mode_of(s.image.path().c_str())) != 0) {
        notify(s, "Could not write the play-test snapshot");
        return;
    }

    std::vector<std::string> arguments = emulator_arguments(words, file);
    const pid_t pid = spawn_emulator(program, arguments);
    if (pid < 0) {
        notice = "Could not start the emulator:\n" + words.front().substr(0, NOTICE_LINE_MAX);
        notify(s, notice.c_str());
        return;
    }
    files.emulators.push_back(pid);
}
