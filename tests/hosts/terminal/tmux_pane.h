// A terminal for end-to-end tests: a tmux server of its own (its socket in
// the test's directory) with one window of a chosen size. Keys go in with
// send-keys, the screen comes back with capture-pane, and the pane's modes
// (alternate screen, mouse reporting, cursor) through display-message.
#pragma once
#include <string>

class TmuxPane {
public:
    static bool available();

    TmuxPane(const std::string& dir, int columns, int rows);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Starts the window running `shell_command` (through sh -c).
    bool start(const std::string& shell_command);

    // send-keys with tmux key names ("Right", "C-c", "F2", "Space").
    void send_keys(const std::string& names);
    // Bytes sent to the program as they are (send-keys -H).
    void send_bytes(const std::string& bytes);
    void resize(int columns, int rows);

    // The visible screen, one line a row, trailing blanks dropped.
    std::string capture();
    std::string row(int index);
    // display-message -p with a format such as "#{alternate_on}".
    std::string format(const std::string& text);

    // Polls until the screen holds `text`; false after `timeout_ms`.
    bool wait_for_text(const std::string& text, int timeout_ms = 20000);
    bool wait_for_row(int index, const std::string& text, int timeout_ms = 20000);

private:
    std::string run(const std::string& arguments);

    std::string socket_;
    int columns_;
    int rows_;
    bool started_ = false;
};

// Quotes `text` for sh.
std::string shell_quote(const std::string& text);
