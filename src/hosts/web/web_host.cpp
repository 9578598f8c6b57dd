#include "hosts/web/web_host.h"

#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <memory>
#include <utility>

#include "hosts/host_factory.h"
#include "hosts/web/browser_keys.h"
#include "pc/mouse_input.h"
#include "pc/pc.h"

namespace {

// The kinds of event the page queues (see web_take_event below).
constexpr int EVENT_NONE = 0;
constexpr int EVENT_KEY = 1;
constexpr int EVENT_POINTER = 2;
constexpr int EVENT_FOCUS_LOST = 3;

constexpr int NAME_CAPACITY = 64;  // bytes of a key or code name, with its end

// A program that polls again without having waited in between (the editor
// does while a button is held) gets the browser's events only if it lets
// the browser run: such a poll sleeps until an event, for at most a frame.
constexpr int SPIN_POLL_WAIT_MS = 16;
constexpr int WAIT_FOREVER = -1;

}  // namespace

// The page's side. Module.mmedit is the page's state for this run of the
// editor: its queue of events, the wake-up of a sleeping editor, and the
// page's callbacks.

// Takes the oldest queued event: its kind, and its fields (key: modifier
// bits; pointer: picture x, y and buttons) and names (key: `key`, `code`).
EM_JS(int, web_take_event, (int32_t * fields, char* key, char* code, int capacity), {
    const page = Module.mmedit;
    const event = page.events.shift();
    if (!event) {
        page.looks++; /* every time the host has looked for input */
        return 0;
    }
    if (event.kind == 1) {
        HEAP32[fields >> 2] = event.modifiers;
        stringToUTF8(event.key, key, capacity);
        stringToUTF8(event.code, code, capacity);
    } else if (event.kind == 2) {
        HEAP32[fields >> 2] = event.x;
        HEAP32[(fields >> 2) + 1] = event.y;
        HEAP32[(fields >> 2) + 2] = event.buttons;
    }
    return event.kind;
});

// Gives the thread back to the browser until the page queues an event, or
// until `timeout_ms` have passed when it is not negative.
EM_JS(void, web_wait_for_event, (int timeout_ms), {
    Asyncify.handleSleep(function(wakeUp) {
        const page = Module.mmedit;
        if (page.events.length) {
            wakeUp();
            return;
        }
        let timer = 0;
        page.blocked = timeout_ms < 0;
        page.wake = function() {
            if (timer) clearTimeout(timer);
            page.wake = null;
            page.blocked = false;
            page.wakeups++;
            wakeUp();
        };
        if (timeout_ms >= 0) {
            timer = setTimeout(
                function() {
                    timer = 0;
                    if (page.closed) return;
                    page.wake = null;
                    page.timedWakeups++;
                    try {
                        wakeUp();
                    } catch (error) {
                        if (!(error && error.name == "ExitStatus")) throw error;
                    }
                },
                timeout_ms);
        }
    });
});

// The 640 x 200 RGB picture onto the canvas.
EM_JS(void, web_present, (const uint8_t* rgb, int width, int height), {
    const page = Module.mmedit;
    if (page.closed) return;
    if (!page.image) {
        page.context = Module.canvas.getContext("2d");
        page.image = page.context.createImageData(width, height);
    }
    const pixels = width * height;
    const from = HEAPU8.subarray(rgb, rgb + pixels * 3);
    const to = page.image.data;
    for (let i = 0, j = 0; i < pixels; ++i, j += 4) {
        to[j] = from[i * 3];
        to[j + 1] = from[i * 3 + 1];
        to[j + 2] = from[i * 3 + 2];
        to[j + 3] = 255;
    }
    page.context.putImageData(page.image, 0, 0);
    page.frames++;
});

EM_JS(void, web_file_written, (const char* name), { Module.mmedit.onWritten(UTF8ToString(name)); });

EM_JS(void, web_set_title, (const char* title), { Module.mmedit.onTitle(UTF8ToString(title)); });

EM_JS(void, web_show_pointer, (int visible), { Module.mmedit.onPointerShown(!!visible); });

EM_JS(void, web_toggle_full_screen, (), { Module.mmedit.onToggleFullScreen(); });

WebHost::WebHost(Pc& pc, std::string folder) : pc_(pc), folder_(std::move(folder)) {
    // What the page put there is known already.
    look_for_written_files();
}

void WebHost::await_input(bool block) {
    bool got = take_events();
    bring_up_to_date();
    // A waiting read or the idle call sleeps until the page has an event
    // that becomes input; a poll takes what is there, and lets the browser
    // run first when the one before it found nothing either.
    if (!block) {
        if (!got && polled_in_vain_) {
            web_wait_for_event(SPIN_POLL_WAIT_MS);
            got = take_events();
            bring_up_to_date();
        }
        polled_in_vain_ = !got;
        return;
    }
    polled_in_vain_ = false;
    while (!got) {
        web_wait_for_event(WAIT_FOREVER);
        got = take_events();
        bring_up_to_date();
    }
}

void WebHost::title_changed(const char* title) {
    web_set_title(title);
}

void WebHost::pointer_visibility_changed(bool visible) {
    web_show_pointer(visible ? 1 : 0);
}

void WebHost::look_for_written_files() {
    const bool starting = !looked_;
    looked_ = true;
    DIR* folder = ::opendir(folder_.c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        // A save's temporary file is renamed over the old one before the
        // program next waits, so it is never seen here.
        struct stat info {};
        const std::string path = folder_ + "/" + entry->d_name;
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const FileStamp stamp{info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
        auto [known, added] = files_.try_emplace(entry->d_name, stamp);
        if (!added && known->second == stamp) continue;
        known->second = stamp;
        if (!starting) web_file_written(entry->d_name);
    }
    ::closedir(folder);
}

bool WebHost::take_events() {
    bool got = false;
    int32_t fields[3] = {};
    char key[NAME_CAPACITY] = {};
    char code[NAME_CAPACITY] = {};
    for (;;) {
        const int kind = web_take_event(fields, key, code, NAME_CAPACITY);
        if (kind == EVENT_NONE) return got;
        if (kind == EVENT_KEY) {
            got |= take_key(key, code, static_cast<uint32_t>(fields[0]));
        } else if (kind == EVENT_POINTER) {
            take_pointer(fields[0], fields[1], static_cast<uint16_t>(fields[2] & 7));
            got = true;
        } else if (kind == EVENT_FOCUS_LOST && buttons_ != 0) {
            // The release will never be seen here: let go where the pointer was.
            PointerSample release = last_delivered_pointer(pc_);
            release.buttons = buttons_ = 0;
            deliver_pointer_sample(pc_, release);
            got = true;
        }
    }
}

bool WebHost::take_key(const char* key, const char* code, uint32_t modifiers) {
    const BrowserKeyResult result = translate_browser_key(key, code, modifiers);
    bool got = false;
    switch (result.press.effect) {
    case KeyEffect::CONSOLE_BYTES:
        push_console_bytes(pc_, result.press.bytes, result.press.count);
        got = true;
        break;
    case KeyEffect::BREAK:
        signal_break(pc_);
        got = true;
        break;
    case KeyEffect::TOGGLE_FULL_SCREEN:
        web_toggle_full_screen();
        break;
    case KeyEffect::NOTHING:
        break;
    }
    if (result.text_count != 0) {
        push_console_bytes(pc_, result.text, result.text_count);
        got = true;
    }
    return got;
}

void WebHost::take_pointer(int x, int y, uint16_t buttons) {
    buttons_ = buttons;
    deliver_pointer_sample(
        pc_, pointer_sample_at(pc_.bios_mode(), x, static_cast<int>(SCREEN_PICTURE_WIDTH), y,
                               static_cast<int>(SCREEN_PICTURE_HEIGHT), buttons));
}

void WebHost::bring_up_to_date() {
    if (watch_.changed(pc_)) {
        render_screen_rgb(pc_, picture_);
        web_present(picture_.data(), SCREEN_PICTURE_WIDTH, SCREEN_PICTURE_HEIGHT);
        watch_.remember(pc_);
    }
    look_for_written_files();
}

std::unique_ptr<Host> make_web_host(Pc& pc, const HostOptions& /*options*/,
                                    std::string& /*error*/) {
    // The page runs the editor in the folder where it put the snapshot.
    return std::make_unique<WebHost>(pc, ".");
}
