// The key summary, shown over the map screen a page at a time.
#include "dialogs/help_screen.h"

#include <algorithm>
#include <cstdint>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"

namespace {

constexpr uint8_t ESC_CHAR = 27;

// The major and minor parts of a version "MAJOR.MINOR.PATCH".
std::string major_minor(const std::string& version) {
    const size_t first = version.find('.');
    if (first == std::string::npos) return version;
    const size_t second = version.find('.', first + 1);
    return second == std::string::npos ? version : version.substr(0, second);
}

}  // namespace

std::string help_title() {
    return "Mighty Morris Editor " + major_minor(MMEDIT_VERSION);
}

std::vector<std::string> help_page_texts(const std::vector<std::vector<std::string>>& key_lines) {
    size_t width = 0;
    for (const std::vector<std::string>& page : key_lines)
        for (const std::string& line : page) width = std::max(width, line.size());
    const size_t count = key_lines.size();
    std::vector<std::string> pages;
    for (size_t p = 0; p < count; ++p) {
        std::string text = help_title() + "\nKeys (" + std::to_string(p + 1) + "/" +
                           std::to_string(count) + ")" + (p + 1 < count ? ", any key: more" : "") +
                           "\n";
        for (const std::string& line : key_lines[p]) {
            text += "\n" + line;
            text.append(width - line.size(), ' ');
        }
        pages.push_back(text);
    }
    return pages;
}

void show_help_pages(EditSession& s, const std::vector<std::string>& pages) {
    save_screen(s);
    for (size_t page = 0; page < pages.size(); ++page) {
        // Each page is drawn over the map screen, not over the page before,
        // which may be larger.
        if (page > 0) restore_screen(s);
        message_box(s, pages[page].c_str());
        const uint8_t c = read_dismiss_key(s);
        if (c == ESC_CHAR) break;
    }
    restore_screen(s);
}
