// The window host: the stand-in PC's monitor, keyboard and mouse in an SDL
// window. Its adapter is a VGA (modes 0x13, 4, 7 and 3, powering on in 3).
// The screen is presented when the program waits for input and only when it
// changed; a waiting program sleeps in the window system's event wait.
//
// Keys: typed characters as code page 437, control and extended keys as the
// console bytes of a PC keyboard, Alt+Enter toggles full screen, closing the
// window is the ESC key. The pointer is shown while the mouse driver's
// pointer is, and positions go to the driver in its units for the mode:
// every step of a drag while it is shown, only the latest while it is not.
//
// MMEDIT_REPORT_FIRST_FRAME=FILE: when the first frame has been presented,
// FILE receives one line, the wall-clock time of that moment as seconds
// since the epoch with nine decimals (CLOCK_REALTIME), for measurements.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

#include "hosts/host_options.h"
#include "hosts/screen_watch.h"
#include "hosts/window/picture_geometry.h"
#include "pc/host.h"
#include "pc/screen_picture.h"

class WindowHost : public Host {
public:
    explicit WindowHost(Pc& pc) : pc_(pc) {}
    // Opens the display and a hidden window; on failure returns false with
    // the reason in `error`, and the destructor releases what was made.
    bool open(const HostOptions& options, std::string& error);
    ~WindowHost() override;

    AdapterKind adapter_kind() const override { return AdapterKind::VGA; }
    bool provides_mouse() const override { return mouse_; }
    bool provides_idle() const override { return idle_; }
    bool interactive() const override { return true; }
    bool shows_start_up_failures() const override { return true; }
    void await_input(bool block) override;
    void title_changed(const char* title) override;

private:
    // Handles one event; true when it gave the PC input.
    bool handle_event(const SDL_Event& event);
    bool handle_key_down(const SDL_KeyboardEvent& key);
    bool handle_text(const SDL_TextInputEvent& text);
    void handle_window_event(const SDL_WindowEvent& window);
    PicturePoint picture_point_of(int window_x, int window_y) const;
    uint16_t button_bit(uint8_t sdl_button) const;

    // Shows the window state the PC asks for: the frame when it changed
    // (or the window needs repainting) and the pointer.
    void bring_up_to_date();
    void present();
    void toggle_full_screen();
    void report_first_frame();

    Pc& pc_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool video_started_ = false;
    bool mouse_ = true;
    bool idle_ = true;

    ScreenWatch watch_;
    ScreenPicture picture_{};
    bool repaint_ = false;  // the window lost its contents or changed size
    bool shown_ = false;    // the window is mapped (after the first frame)
    bool first_frame_reported_ = false;
    int cursor_state_ = -1;  // what SDL_ShowCursor was last told
    bool full_screen_ = false;
    bool swallow_text_ = false;  // the last key press spoke for itself
    std::string title_;
};
