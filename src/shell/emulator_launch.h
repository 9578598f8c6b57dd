// Play-testing: the current image written to a snapshot of its own in a
// private temporary folder (the user's file is not touched) and a Spectrum
// emulator started on it. The editor does not wait for the emulator.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "session/edit_session.h"

// The default emulator and the Debian packages that bring it and its ROM.
inline constexpr const char DEFAULT_EMULATOR[] = "fuse-sdl";
inline constexpr const char DEFAULT_EMULATOR_PACKAGE[] = "fuse-emulator-sdl";

// F5: writes the image, starts the emulator on it (the session's emulator
// command, or else MMEDIT_EMULATOR, or else the default), and tells the user
// in a notice when no emulator can be found or started. Never ends the editor.
void command_play_test(EditSession& s);

// Removes the temporary snapshots and their folder, and reaps emulators that
// have ended. Runs at exit; safe to call more than once.
void remove_play_test_files();

// Splits a command into words at blanks; '...' and "..." quote, and a
// backslash outside single quotes takes the next character as it is. False
// when a quote is left open or the command has no words.
bool split_command_words(std::string_view command, std::vector<std::string>& words);

// The emulator's argument vector: every "%f" in a word stands for the
// snapshot's path and "%%" for "%"; with no "%f" anywhere the path is
// appended as the last argument.
std::vector<std::string> emulator_arguments(const std::vector<std::string>& words,
                                            const std::string& path);

// The default command: fuse-sdl (or Fuse's GTK build, fuse) and, when no
// Sinclair 48K ROM is installed where Fuse looks for one, the free ROM of
// Debian's opense-basic. `exists` tells whether a file is there; `home` is
// $HOME or nullptr. Empty when neither program is on `path_variable`.
std::vector<std::string> default_emulator_words(
    const std::function<bool(const std::string&)>& exists, const char* path_variable,
    const char* home);

// The program a command word names: itself when it holds a '/', else the
// first executable file of that name in the folders of `path_variable`
// (":"-separated, an empty entry meaning the current folder). "" when none.
std::string find_program_on_path(const std::string& name, const char* path_variable);
