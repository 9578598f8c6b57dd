// Start-up: the command line, the snapshot, the video mode to set again at
// exit, the input probes, the display mode, then the command loop.
#include "shell/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/display_mode.h"
#include "image/game_check.h"
#include "image/snapshot_image.h"
#include "input/idle.h"
#include "input/mouse.h"
#include "pc/machine.h"
#include "pc/outside_end.h"
#include "shell/command_loop.h"
#include "shell/crash_recovery.h"
#include "shell/game_question.h"
#include "shell/load_failure.h"
#include "shell/play_test.h"
#include "shell/recovery_file.h"

uint16_t saved_video_mode = 0;

namespace {

constexpr char EMULATOR_OPTION[] = "--emulator=";
// Opens a snapshot that does not look like the game without asking.
constexpr char FORCE_OPTION[] = "--force";

// An argument that begins with '-' is an option, judged by its second
// character alone; anything else names the snapshot. The last of each wins.
void scan_command_line(int argc, char** argv, bool& force_open) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '-') {
            snapshot_path = argument;
            continue;
        }
        if (std::strncmp(argument, EMULATOR_OPTION, sizeof EMULATOR_OPTION - 1) == 0) {
            play_test_emulator = argument + sizeof EMULATOR_OPTION - 1;
            continue;
        }
        if (std::strcmp(argument, FORCE_OPTION) == 0) {
            force_open = true;
            continue;
        }
        switch (argument[1]) {
        case 'V':
        case 'v':
            DisplayMode = MODE_VGA;
            break;
        case 'C':
        case 'c':
            DisplayMode = MODE_CGA;
            break;
        case 'M':
        case 'm':
            DisplayMode = MODE_MDA;
            break;
        default:
            break;
        }
    }
}

// The automatic choice tries each mode in turn; a mode named on the command
// line is tried alone.
void select_display_mode() {
    switch (DisplayMode) {
    case MODE_AUTO:
        if (enter_vga_mode())
            DisplayMode = MODE_VGA;
        else if (enter_cga_mode())
            DisplayMode = MODE_CGA;
        else if (enter_mda_mode())
            DisplayMode = MODE_MDA;
        break;
    case MODE_VGA:
        if (!enter_vga_mode()) DisplayMode = MODE_AUTO;
        break;
    case MODE_CGA:
        if (!enter_cga_mode()) DisplayMode = MODE_AUTO;
        break;
    case MODE_MDA:
        if (!enter_mda_mode()) DisplayMode = MODE_AUTO;
        break;
    default:
        DisplayMode = MODE_AUTO;
        break;
    }
}

}  // namespace

void restore_video_at_exit() {
    set_video_mode(static_cast<uint8_t>(saved_video_mode));
}

int mmedit_main(int argc, char** argv) {
    bool force_open = false;
    scan_command_line(argc, argv, force_open);
    set_program_title(snapshot_path);
    if (!load_snapshot()) {
        report_load_failure(stderr, snapshot_path);
        return 1;
    }
    saved_video_mode = get_video_mode();
    std::atexit(restore_video_at_exit);
    probe_mouse();
    probe_idle_service();
    select_display_mode();
    if (DisplayMode == MODE_AUTO) {
        std::fprintf(stderr, "Could not select a graphics mode\n");
        return 1;
    }
    if (!force_open) {
        const GameCheck check = check_looks_like_the_game(peek_byte);
        if (!check.looks_like_the_game && !edit_unlike_game_anyway(snapshot_path, check)) return 1;
    }
    set_outside_end_handler(write_recovery_file);
    set_crash_handler(write_prepared_recovery);
    run_command_loop();
    return 0;
}
