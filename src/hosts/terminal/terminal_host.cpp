// The terminal host: the stand-in PC's monochrome adapter shown in an
// xterm-compatible terminal, its keyboard and mouse read from it.
//
// The adapter takes mode 7 alone (and only when the terminal has room for
// 80 x 25 cells); it powers on in the colour text mode 3, which it never
// shows. The editor's screen is entered when mode 7 is set. Each time the
// program looks for input the changed cells are sent in one write; a wait
// sleeps in poll(2) on the terminal and on the wake descriptor of a resize.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "hosts/first_frame_report.h"
#include "hosts/host_factory.h"
#include "hosts/terminal/frame_differ.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/pointer_tracker.h"
#include "hosts/terminal/terminal_session.h"
#include "pc/host.h"
#include "pc/mouse_input.h"
#include "pc/outside_end.h"
#include "pc/pc.h"
#include "pc/video_memory.h"

namespace {

constexpr int TERMINAL_INPUT_FD = 0;
constexpr int TERMINAL_OUTPUT_FD = 1;
constexpr size_t READ_CHUNK_BYTES = 512;

// MMEDIT_REPORT_FIRST_FRAME=FILE: once the first frame has been written to
// the terminal, FILE receives one line, the wall-clock time of that moment
// as seconds since the epoch with nine decimals (CLOCK_REALTIME), as the
// window host reports it, for measurements.

int64_t monotonic_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class TerminalHost final : public Host {
public:
    TerminalHost(Pc& pc, bool mouse, bool idle) : pc_(pc), mouse_(mouse), idle_(idle) {}
    ~TerminalHost() override { close_terminal_session(); }

    AdapterKind adapter_kind() const override { return AdapterKind::TEXT_TERMINAL; }
    bool can_show_mode(uint8_t /*bios_mode*/) const override {
        int rows = 0, columns = 0;
        if (!terminal_size(rows, columns)) return true;  // cannot tell: try
        if (rows >= TEXT_SCREEN_ROWS && columns >= TEXT_SCREEN_COLUMNS) return true;
        if (!size_reported_) {
            std::fprintf(stderr,
                         "mmedit: the terminal is %d x %d; the editor needs at least %d x %d\n",
                         columns, rows, TEXT_SCREEN_COLUMNS, TEXT_SCREEN_ROWS);
            size_reported_ = true;
        }
        return false;
    }
    bool provides_mouse() const override { return mouse_; }
    bool provides_idle() const override { return idle_; }
    bool interactive() const override { return true; }

    void mode_changed(uint8_t bios_mode) override {
        if (bios_mode != BIOS_MODE_MDA_TEXT) return;
        enter_terminal_screen();
        redraw_all();
    }

    void await_input(bool block) override;

private:
    void redraw_all() {
        int rows = TEXT_SCREEN_ROWS, columns = TEXT_SCREEN_COLUMNS;
        terminal_size(rows, columns);
        differ_.invalidate(rows, columns);
    }
    void present();
    void note_first_frame();
    // Reads what the terminal has; false when it is gone.
    bool read_terminal(DecodedInput& decoded);
    void deliver(const DecodedInput& decoded);

    Pc& pc_;
    bool mouse_;
    bool idle_;
    mutable bool size_reported_ = false;
    bool first_frame_sent_ = false;
    FrameDiffer differ_;
    KeyDecoder decoder_;
    PointerTracker pointer_;
    int64_t last_byte_ms_ = 0;
    std::string frame_;
};

void TerminalHost::present() {
    if (!terminal_screen_entered() || pc_.bios_mode() != BIOS_MODE_MDA_TEXT) return;
    frame_.clear();
    differ_.render(pc_.mda_memory.data(), frame_);
    if (frame_.empty()) return;
    write_to_terminal(frame_.data(), frame_.size());
    if (!first_frame_sent_) note_first_frame();
}

void TerminalHost::note_first_frame() {
    first_frame_sent_ = true;
    report_first_frame_time();
}

bool TerminalHost::read_terminal(DecodedInput& decoded) {
    uint8_t bytes[READ_CHUNK_BYTES];
    bool got_any = false;
    for (;;) {
        const ssize_t count = ::read(TERMINAL_INPUT_FD, bytes, sizeof bytes);
        if (count > 0) {
            decoder_.feed(bytes, static_cast<size_t>(count), decoded);
            last_byte_ms_ = monotonic_ms();
            got_any = true;
            if (static_cast<size_t>(count) < sizeof bytes) return true;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // Readable but nothing there: the end of the terminal's input.
        if (count == 0) return got_any;
        return errno == EAGAIN;
    }
}

// The terminal hung up or was closed under us: end as a hang-up does, with
// the unsaved changes kept.
[[noreturn]] void terminal_gone() {
    end_from_outside(SIGHUP);
}

// Presses, releases and drag steps go to the mouse driver, which keeps only
// the latest while its pointer is hidden (pc/mouse_input.h).
void TerminalHost::deliver(const DecodedInput& decoded) {
    if (!decoded.console.empty())
        push_console_bytes(pc_, decoded.console.data(), static_cast<int>(decoded.console.size()));
    if (!mouse_) return;
    for (const MouseReport& report : decoded.mouse) {
        PointerSample sample;
        if (!pointer_.apply(report, sample)) continue;
        deliver_pointer_sample(pc_, sample);
    }
}

void TerminalHost::await_input(bool block) {
    present();
    for (;;) {
        int timeout = block ? -1 : 0;
        if (decoder_.incomplete()) {
            const int64_t left = ESCAPE_WAIT_MS - (monotonic_ms() - last_byte_ms_);
            timeout = left <= 0 ? 0 : block ? static_cast<int>(left) : 0;
        }
        pollfd watched[3] = {{TERMINAL_INPUT_FD, POLLIN, 0},
                             {terminal_wake_fd(), POLLIN, 0},
                             {outside_end_wake_fd(), POLLIN, 0}};
        const int ready = ::poll(watched, 3, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (outside_end_noted()) return;  // the PC ends the program

        DecodedInput decoded;
        if (take_terminal_wake()) {
            redraw_all();
            present();
        }
        if (ready > 0 && (watched[0].revents & POLLIN)) {
            if (!read_terminal(decoded)) terminal_gone();
        } else if (ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            terminal_gone();
        }
        if (decoder_.incomplete() && monotonic_ms() - last_byte_ms_ >= ESCAPE_WAIT_MS)
            decoder_.expire(decoded);
        deliver(decoded);
        if (input_pending(pc_) || !block) return;
    }
}

}  // namespace

std::unique_ptr<Host> make_terminal_host(Pc& pc, const HostOptions& options, std::string& error) {
    if (!open_terminal_session(TERMINAL_INPUT_FD, TERMINAL_OUTPUT_FD, !options.no_mouse, error))
        return nullptr;
    // A terminal too small for the screen is the one reason given, before
    // the editor would try its modes and add that none could be entered.
    int rows = 0, columns = 0;
    if (terminal_size(rows, columns) &&
        (rows < TEXT_SCREEN_ROWS || columns < TEXT_SCREEN_COLUMNS)) {
        close_terminal_session();
        error = "the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
                "; the editor needs at least " + std::to_string(TEXT_SCREEN_COLUMNS) + " x " +
                std::to_string(TEXT_SCREEN_ROWS);
        return nullptr;
    }
    return std::make_unique<TerminalHost>(pc, !options.no_mouse, !options.no_idle);
}
