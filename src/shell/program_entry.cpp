// Start-up: the command line, the snapshot, the video mode to set again at
// exit, the input probes, the display mode, then the command loop.
#include "shell/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "chooser/snapshot_chooser.h"
#include "dialogs/load_failure_notice.h"
#include "display/display_mode.h"
#include "image/game_check.h"
#include "image/snapshot_image.h"
#include "input/idle.h"
#include "input/mouse.h"
#include "pc/outside_end.h"
#include "pc/pc.h"
#include "session/load_failure.h"
#include "shell/command_loop.h"
#include "shell/crash_recovery.h"
#include "shell/emulator_launch.h"
#include "shell/game_question.h"
#include "shell/play_test_folder.h"
#include "shell/recovery_file.h"

namespace {

// The editor's part of the command line: the snapshot (the last named), the
// emulator for F5, and the display options, each judged by its second
// character alone as the DOS program did (the last one counts; one it does
// not know is ignored).
void take_command_line(EditSession& s, const CommandLine& line) {
    if (!line.files.empty()) s.image.set_path(std::string(line.files.back()));
    if (const GivenOption* emulator = last_given(line, "--emulator"))
        s.emulator = std::string(emulator->value);
    for (const std::string_view argument : line.dashed) {
        if (argument.size() < 2) continue;  // a lone "-"
        switch (argument[1]) {
        case 'V':
        case 'v':
            s.state.display_mode = MODE_VGA;
            break;
        case 'C':
        case 'c':
            s.state.display_mode = MODE_CGA;
            break;
        case 'M':
        case 'm':
            s.state.display_mode = MODE_MDA;
            break;
        default:
            break;
        }
    }
}

// The automatic choice tries each mode in turn; a mode named on the command
// line is tried alone.
void select_display_mode(EditSession& s) {
    uint8_t& mode = s.state.display_mode;
    switch (mode) {
    case MODE_AUTO:
        if (enter_vga_mode(s))
            mode = MODE_VGA;
        else if (enter_cga_mode(s))
            mode = MODE_CGA;
        else if (enter_mda_mode(s))
            mode = MODE_MDA;
        break;
    case MODE_VGA:
        if (!enter_vga_mode(s)) mode = MODE_AUTO;
        break;
    case MODE_CGA:
        if (!enter_cga_mode(s)) mode = MODE_AUTO;
        break;
    case MODE_MDA:
        if (!enter_mda_mode(s)) mode = MODE_AUTO;
        break;
    default:
        mode = MODE_AUTO;
        break;
    }
}

// The session whose start-up video mode an exit handler sets again. A C
// exit handler takes no context, so this one pointer is the process's; it
// is set only while mmedit_main runs (an exit from inside the editor, such
// as the break key's, finds the session still there).
EditSession* session_at_exit = nullptr;

void restore_video_at_exit() {
    if (session_at_exit)
        set_video_mode(*session_at_exit, static_cast<uint8_t>(session_at_exit->saved_video_mode));
}

// While the session lives, the exit handler sets its start-up video mode
// again. When mmedit_main returns the mode is set again at once, and
// neither the exit handler nor the outside end can reach the session any
// more: it is about to go.
class SessionAtExit {
public:
    explicit SessionAtExit(EditSession& s) {
        s.saved_video_mode = get_video_mode(s);
        session_at_exit = &s;
        std::atexit(restore_video_at_exit);
    }
    ~SessionAtExit() {
        set_outside_end_handler(nullptr, nullptr);
        restore_video_at_exit();
        session_at_exit = nullptr;
    }
    SessionAtExit(const SessionAtExit&) = delete;
    SessionAtExit& operator=(const SessionAtExit&) = delete;
};

// The outside end keeps the unsaved changes of the session it was set with,
// and the play-test copies go (also where the exit handlers will not run).
void on_outside_end(void* context) {
    write_recovery_file(*static_cast<EditSession*>(context));
    remove_play_test_files();
}

// A crash: only what a signal handler may do.
void on_crash() {
    write_prepared_recovery();
    remove_play_test_folder_in_signal_handler();
}

// Whether the loaded snapshot is to be edited: --force opens one that does
// not look like the game unasked; otherwise the user is asked about it.
bool to_be_edited(EditSession& s, const CommandLine& line) {
    if (last_given(line, "--force")) return true;
    const GameCheck check = check_looks_like_the_game(s.image);
    return check.looks_like_the_game || edit_unlike_game_anyway(s, s.image.path(), check);
}

// What start-up does when the snapshot does not load. A script or any host
// without a person at it ends as the DOS program did; a person at a window
// or terminal who named no file is offered the chooser; a named file that
// fails in a window is also shown there, so that a launch from a desktop is
// never silent.
enum class LoadFallBack : uint8_t { END, CHOOSE, SHOW_AND_END };

LoadFallBack load_fall_back(EditSession& s, const CommandLine& line) {
    if (line.files.empty() && host_is_interactive(s.pc)) return LoadFallBack::CHOOSE;
    if (!line.files.empty() && host_shows_start_up_failures(s.pc))
        return LoadFallBack::SHOW_AND_END;
    return LoadFallBack::END;
}

// The folder the chooser starts in: the working folder.
std::string chooser_start_folder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string("/") : here.string();
}

// The chooser at start-up, until a snapshot to edit is open (true) or the
// user leaves (false). A default file that is there but does not load says
// why first; a snapshot that does not look like the game and is not to be
// edited brings the chooser back, with that snapshot chosen in its folder.
bool choose_at_start(EditSession& s, const CommandLine& line) {
    std::error_code error;
    if (std::filesystem::exists(s.image.path(), error)) notify_load_failure(s);
    std::string folder = chooser_start_folder(), chosen;
    for (;;) {
        if (!choose_snapshot(s, folder, chosen)) return false;
        if (to_be_edited(s, line)) return true;
        const std::filesystem::path path = std::filesystem::absolute(s.image.path(), error);
        folder = path.parent_path().string();
        chosen = path.filename().string();
    }
}

int run_editor(EditSession& s, const CommandLine& line) {
    take_command_line(s, line);
    set_program_title(s.pc, s.image.path().c_str());
    const bool loaded = s.image.load();
    const LoadFallBack fall_back = loaded ? LoadFallBack::END : load_fall_back(s, line);
    if (!loaded && fall_back != LoadFallBack::CHOOSE) {
        report_load_failure(stderr, s.image);
        if (fall_back == LoadFallBack::END) return 1;
    }
    const SessionAtExit at_exit(s);
    probe_mouse(s);
    probe_idle_service(s);
    select_display_mode(s);
    if (s.state.display_mode == MODE_AUTO) {
        if (fall_back == LoadFallBack::CHOOSE) report_load_failure(stderr, s.image);
        std::fprintf(stderr, "Could not select a graphics mode\n");
        return 1;
    }
    if (fall_back == LoadFallBack::SHOW_AND_END) {
        notify_load_failure(s, "Press a key to close mmedit.");
        return 1;
    }
    if (fall_back == LoadFallBack::CHOOSE) {
        // Leaving the chooser is a quit like the editor's own.
        if (!choose_at_start(s, line)) return 0;
    } else if (!to_be_edited(s, line)) {
        return 1;
    }
    set_outside_end_handler(on_outside_end, &s);
    set_crash_handler(on_crash);
    // Play-test copies left by editors that were killed outright.
    remove_stale_play_test_folders(play_test_base_folder());
    run_command_loop(s);
    return 0;
}

}  // namespace

int mmedit_main(Pc& pc, const CommandLine& line) {
    SnapshotImage image;
    EditSession session(pc, image);
    return run_editor(session, line);
}
