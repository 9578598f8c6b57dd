#include "hosts/window/window_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "hosts/first_frame_report.h"
#include "hosts/host_factory.h"
#include "hosts/window/console_keys.h"
#include "hosts/window/outside_end_events.h"
#include "hosts/window/picture_geometry.h"
#include "hosts/window/x11_wakeup_errors.h"
#include "hosts/window/x11_window_destroyed.h"
#include "pc/codepage437.h"
#include "pc/mouse_input.h"
#include "pc/pc.h"

namespace {

constexpr int TITLE_BAR_RESERVE = 64;  // room left on the desktop for decorations
constexpr int MINIMUM_WIDTH = 160;
constexpr int MINIMUM_HEIGHT = 120;
// Only the window system brings input, so a waiting program sleeps until it
// does; once a minute the PC's own loop gets to look anyway. Each wake-up
// costs about a tenth of a millisecond of CPU.
constexpr int WAIT_SLICE_MS = 60000;
constexpr uint8_t ESC_KEY = 27;

bool has_value(const char* variable) {
    return variable && *variable;
}

std::string sdl_error(const char* what) {
    std::string text = "cannot open a window: ";
    text += what;
    const char* reason = SDL_GetError();
    if (reason && *reason) {
        text += ": ";
        text += reason;
    }
    return text;
}

// The window system takes titles in UTF-8: bytes of the file name that are
// not become the replacement character.
std::string title_for(const char* path) {
    std::string text;
    const std::string name = path;
    size_t at = 0;
    while (at < name.size()) {
        char32_t character = 0;
        const size_t used = decode_utf8(name.data(), name.size(), at, character);
        if (used == 0) {
            append_utf8(text, U'\uFFFD');
            ++at;
        } else {
            append_utf8(text, character < 0x20 ? U'\uFFFD' : character);
            at += used;
        }
    }
    return text + " - mmedit";
}

}  // namespace

bool WindowHost::open(const HostOptions& options, std::string& error) {
    mouse_ = !options.no_mouse;
    idle_ = !options.no_idle;
    // SIGINT and SIGTERM stay the PC's ends from outside (pc/outside_end.h);
    // the window's close button is the ESC key, not a request to quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // One small picture, presented only when it changes: drawn in memory and
    // handed to the window system it starts in a third of the time and a
    // tenth of the memory that a GL context takes (SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION in the environment still choose).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor waiting for a key should let the screen saver come, and
    // leave the compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A window needs a window system. Without one named in the environment
    // there is nothing to try (and probing for one only prints complaints),
    // unless SDL_VIDEODRIVER names a driver of its own choosing.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool x11 = has_value(std::getenv("DISPLAY"));
    const bool wayland = has_value(std::getenv("WAYLAND_DISPLAY"));
    if (!has_value(asked)) {
        if (!x11 && !wayland) {
            error = "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? (x11 ? "wayland,x11" : "wayland") : "x11");
    }
    if (x11) ignore_late_wakeup_errors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdl_error("no display");
        return false;
    }
    video_started_ = true;
    start_outside_end_events();
    // A driver that shows nothing (and cannot wait for events) is no window,
    // unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        error =
            "cannot open a window: the video driver \"" + std::string(driver) + "\" shows nothing";
        return false;
    }

    SDL_Rect usable{0, 0, PICTURE_BASE_WIDTH, PICTURE_BASE_HEIGHT + TITLE_BAR_RESERVE};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, PICTURE_BASE_WIDTH, PICTURE_BASE_HEIGHT + TITLE_BAR_RESERVE};
    const int scale = starting_scale(options.scale, usable.w, usable.h, TITLE_BAR_RESERVE);
    // The program names its file once it has read its command line.
    if (title_.empty()) title_ = "mmedit";
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               PICTURE_BASE_WIDTH * scale, PICTURE_BASE_HEIGHT * scale,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = sdl_error("no window");
        return false;
    }
    if (x11) watch_window_destroyed(window_);
    SDL_SetWindowMinimumSize(window_, MINIMUM_WIDTH, MINIMUM_HEIGHT);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = sdl_error("no renderer");
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 SCREEN_PICTURE_WIDTH, SCREEN_PICTURE_HEIGHT);
    if (!texture_) {
        error = sdl_error("no texture");
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_ShowCursor(SDL_DISABLE);
    cursor_state_ = SDL_DISABLE;
    SDL_StartTextInput();
    return true;
}

WindowHost::~WindowHost() {
    stop_outside_end_events();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
}

void WindowHost::await_input(bool block) {
    SDL_Event event;
    bool got = false;
    while (SDL_PollEvent(&event)) got |= handle_event(event);
    bring_up_to_date();
    // A waiting read or the idle call sleeps until the window system has
    // something that becomes input; a poll only takes what is there.
    while (block && !got) {
        if (!SDL_WaitEventTimeout(&event, WAIT_SLICE_MS)) return;
        got = handle_event(event);
        while (SDL_PollEvent(&event)) got |= handle_event(event);
        bring_up_to_date();
    }
}

bool WindowHost::handle_event(const SDL_Event& event) {
    if (is_outside_end_event(event) || is_window_destroyed_event(event)) return true;
    switch (event.type) {
    case SDL_KEYDOWN:
        return handle_key_down(event.key);
    case SDL_KEYUP:
        swallow_text_ = false;
        return false;
    case SDL_TEXTINPUT:
        return handle_text(event.text);
    case SDL_MOUSEMOTION:
        if (!mouse_) return false;
        deliver_pointer_sample(
            pc_, driver_sample(pc_.bios_mode(), picture_point_of(event.motion.x, event.motion.y),
                               last_delivered_pointer(pc_).buttons));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const uint16_t bit = button_bit(event.button.button);
        if (!mouse_ || bit == 0) return false;
        const uint16_t held = last_delivered_pointer(pc_).buttons;
        const uint16_t buttons =
            static_cast<uint16_t>(event.type == SDL_MOUSEBUTTONDOWN ? held | bit : held & ~bit);
        deliver_pointer_sample(
            pc_, driver_sample(pc_.bios_mode(), picture_point_of(event.button.x, event.button.y),
                               buttons));
        return true;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // Closing is the ESC key: the editor asks before it drops changes.
            push_console_byte(pc_, ESC_KEY);
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
            last_delivered_pointer(pc_).buttons != 0) {
            // The release will never be seen here: let go where the pointer was.
            PointerSample release = last_delivered_pointer(pc_);
            release.buttons = 0;
            deliver_pointer_sample(pc_, release);
            return true;
        }
        handle_window_event(event.window);
        return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        watch_.forget();  // the texture may have lost the picture
        return false;
    default:
        return false;
    }
}

bool WindowHost::handle_key_down(const SDL_KeyboardEvent& key) {
    const KeyPress press = translate_key_press(key.keysym.sym, key.keysym.mod);
    swallow_text_ = press.swallow_text;
    switch (press.effect) {
    case KeyEffect::CONSOLE_BYTES:
        push_console_bytes(pc_, press.bytes, press.count);
        return true;
    case KeyEffect::BREAK:
        signal_break(pc_);
        return true;
    case KeyEffect::TOGGLE_FULL_SCREEN:
        if (!key.repeat) toggle_full_screen();
        return false;
    case KeyEffect::NOTHING:
        return false;
    }
    return false;
}

bool WindowHost::handle_text(const SDL_TextInputEvent& text) {
    if (swallow_text_) {
        swallow_text_ = false;
        return false;
    }
    uint8_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    const size_t count =
        text_to_console_bytes(text.text, strnlen(text.text, sizeof text.text), codes, sizeof codes);
    push_console_bytes(pc_, codes, static_cast<int>(count));
    return count != 0;
}

void WindowHost::handle_window_event(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        repaint_ = true;
        break;
    default:
        break;
    }
}

PicturePoint WindowHost::picture_point_of(int window_x, int window_y) const {
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    if (SDL_GetRendererOutputSize(renderer_, &output_w, &output_h) != 0 || window_w <= 0 ||
        window_h <= 0)
        return picture_point(picture_rect(window_w, window_h), window_x, window_y);
    // On a high-density display the output has more pixels than the window
    // has points.
    const int px = static_cast<int>(static_cast<int64_t>(window_x) * output_w / window_w);
    const int py = static_cast<int>(static_cast<int64_t>(window_y) * output_h / window_h);
    return picture_point(picture_rect(output_w, output_h), px, py);
}

uint16_t WindowHost::button_bit(uint8_t sdl_button) const {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

void WindowHost::bring_up_to_date() {
    if (watch_.changed(pc_)) {
        render_screen_rgb(pc_, picture_);
        SDL_UpdateTexture(texture_, nullptr, picture_.data(), SCREEN_PICTURE_WIDTH * 3);
        watch_.remember(pc_);
        repaint_ = true;
    }
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
        repaint_ = true;
    }
    const int cursor = mouse_ && mouse_pointer_shown(pc_) ? SDL_ENABLE : SDL_DISABLE;
    if (cursor != cursor_state_) {
        SDL_ShowCursor(cursor);
        cursor_state_ = cursor;
    }
    if (repaint_) present();
}

void WindowHost::present() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        SDL_GetWindowSize(window_, &width, &height);
    const PixelRect rect = picture_rect(width, height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    repaint_ = false;
    report_first_frame();
}

void WindowHost::title_changed(const char* title) {
    title_ = title_for(title);
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

void WindowHost::toggle_full_screen() {
    if (SDL_SetWindowFullscreen(window_, full_screen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        full_screen_ = !full_screen_;
    repaint_ = true;
}

void WindowHost::report_first_frame() {
    if (first_frame_reported_) return;
    first_frame_reported_ = true;
    report_first_frame_time();
}

std::unique_ptr<Host> make_window_host(Pc& pc, const HostOptions& options, std::string& error) {
    auto host = std::make_unique<WindowHost>(pc);
    if (!host->open(options, error)) return nullptr;
    return host;
}
