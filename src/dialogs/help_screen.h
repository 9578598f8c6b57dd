// The key summary shown over the screen a page at a time. The caller gives
// the key lines of each page; the title, the page line and the padding are
// the help screen's own.
#pragma once
#include <string>
#include <vector>

#include "session/edit_session.h"

// "Mighty Morris Editor " and the major and minor version of the build.
std::string help_title();

// The text of each page for the given key lines: the title, "Keys (i/n)"
// (with ", any key: more" on every page but the last), a blank line, then
// the key lines, each padded to the longest key line of all pages, so that
// centring each line by its own length puts all of them in one column.
std::vector<std::string> help_page_texts(const std::vector<std::vector<std::string>>& key_lines);

// Shows the pages over the current screen. A key on any page but the last
// turns to the next one (ESC closes at once); a key on the last page closes
// the summary. The screen is put back as it was.
void show_help_pages(EditSession& s, const std::vector<std::string>& pages);
