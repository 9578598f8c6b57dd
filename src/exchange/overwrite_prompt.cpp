/*
 * Asks a yes or no question on the controlling terminal and repeats it until the answer is a
 * single y or n in either case. A missing terminal, a failed write or the end of input counts as
 * no.
 */
#include "exchange/overwrite_prompt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool write_text(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the rest is sent from done onwards.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One line from the terminal, without its line feed; false at its end.
bool read_line(int fd, std::string& line) {
    line.clear();
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // Text cut off by the end of input still counts as a line.
        if (n <= 0) return !line.empty();
        if (c == '\n') return true;
        // Characters past 64 are dropped but still read up to the line feed, so they cannot become
        // the next answer.
        if (line.size() < 64) line += c;
    }
}

}  // namespace

bool confirm_overwrite_on_terminal(const std::string& path, std::string& why_not) {
    const std::string question =
        path + " changed on disk since it was loaded. Overwrite it (Y/N)? ";
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        why_not =
            path + " changed on disk since it was loaded; not overwritten (no terminal to ask)";
        return false;
    }
    bool yes = false;
    for (;;) {
        std::string answer;
        if (!write_text(tty, question) || !read_line(tty, answer)) {
            why_not = path + " changed on disk since it was loaded; not overwritten";
            break;
        }
        if (answer == "y" || answer == "Y") {
            yes = true;
            break;
        }
        if (answer == "n" || answer == "N") {
            why_not = path + " changed on disk since it was loaded; not overwritten";
            break;
        }
    }
    ::close(tty);
    return yes;
}
