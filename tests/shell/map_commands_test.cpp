// The map screen's command table against what users read: the manual page's
// key list and the README's key table must hold the table's entries and no
// others, each naming exactly the keys the table gives to its commands (the
// keys typed on a PC keyboard and read back through the editor's keyboard
// layer); the table dispatches every key to one command; and the help pages
// are laid out from it under the build's version.
#include "shell/map_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/help_screen.h"
#include "input/cursor_keys.h"
#include "input/keyboard.h"
#include "support/test_editor.h"

namespace {

std::vector<std::string> source_lines(const std::string& relative) {
    std::ifstream in(std::string(MMEDIT_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(in.good()) << "cannot read " << relative;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The terms of the list under "# THE MAP SCREEN": each line that an
// indented description follows, up to the next section.
std::vector<std::string> manual_terms() {
    const std::vector<std::string> lines = source_lines("docs/mmedit.1.scd");
    std::vector<std::string> terms;
    bool inside = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("# ", 0) == 0) inside = lines[i] == "# THE MAP SCREEN";
        if (inside && !lines[i].empty() && lines[i][0] != '\t' && lines[i + 1].rfind("\t", 0) == 0)
            terms.push_back(lines[i]);
    }
    return terms;
}

// The first cells of the table under "## Keys of the map screen", without
// its header row.
std::vector<std::string> readme_key_cells() {
    const std::vector<std::string> lines = source_lines("README.md");
    std::vector<std::string> cells;
    bool inside = false;
    bool header_seen = false;
    for (const std::string& line : lines) {
        if (line.rfind("## ", 0) == 0) inside = line == "## Keys of the map screen";
        if (!inside || line.rfind("|", 0) != 0) continue;
        const std::string cell = trim(line.substr(1, line.find('|', 1) - 1));
        if (!header_seen) {
            header_seen = true;  // "Keys"
            continue;
        }
        if (cell.find_first_not_of("-") == std::string::npos) continue;  // the rule under it
        cells.push_back(cell);
    }
    return cells;
}

// An entry of the table with the rows that share it.
struct Entry {
    std::string text;
    std::vector<const MapCommand*> rows;
};

std::vector<Entry> table_entries(const char* MapCommand::*field) {
    std::vector<Entry> entries;
    bool after_entry = false;
    for (const MapCommand& command : map_commands()) {
        const char* entry = command.*field;
        if (entry != nullptr && *entry == '\0') {
            EXPECT_TRUE(after_entry) << "a shared entry must follow a row with an entry";
            if (after_entry) entries.back().rows.push_back(&command);
        } else if (entry != nullptr) {
            entries.push_back({entry, {&command}});
        }
        after_entry = entry != nullptr;
    }
    return entries;
}

// The key names of a manual term: the words between asterisks ("\*" is an
// asterisk), "*0*-*9*" standing for the ten digits.
std::vector<std::string> manual_key_names(const std::string& term) {
    std::vector<std::string> names;
    std::string text = term;
    const std::string digits = "*0*-*9*";
    if (const size_t at = text.find(digits); at != std::string::npos) {
        names.push_back("0-9");
        text.erase(at, digits.size());
    }
    static const std::regex EMPHASIS(R"(\*((?:\\\*|[^*])+)\*)");
    for (std::sregex_iterator it(text.begin(), text.end(), EMPHASIS), end; it != end; ++it) {
        std::string name = (*it)[1];
        if (name == "\\*") name = "*";
        names.push_back(name);
    }
    return names;
}

// The key names of a README cell: separated by commas, semicolons, slashes,
// "or" and "and"; "Ctrl+E/S/D/X" is four keys; remarks in brackets, "move"
// and the clicks (the mouse row's, named in passing) are left out.
std::vector<std::string> readme_key_names(const std::string& cell) {
    std::string text = std::regex_replace(cell, std::regex(R"(\([^)]*\))"), "");
    static const std::regex CTRL_GROUP(R"(Ctrl\+([A-Z])((?:/[A-Z])+))");
    std::smatch group;
    while (std::regex_search(text, group, CTRL_GROUP)) {
        std::string keys = "Ctrl+" + group[1].str();
        const std::string rest = group[2];
        for (size_t i = 1; i < rest.size(); i += 2) keys += std::string(", Ctrl+") + rest[i];
        text = group.prefix().str() + keys + group.suffix().str();
    }
    std::vector<std::string> names;
    static const std::regex SEPARATOR(R"(\s*(?:,|;|/|\bor\b|\band\b)\s*)");
    for (std::sregex_token_iterator it(text.begin(), text.end(), SEPARATOR, -1), end; it != end;
         ++it) {
        const std::string name = trim(*it);
        if (name.empty() || name == "move" || name.find("click") != std::string::npos) continue;
        names.push_back(name);
    }
    return names;
}

// What a PC keyboard sends to the console for a key name; nothing for the
// break keys, which never reach the editor as a key.
std::vector<std::vector<uint8_t>> console_bytes(const std::string& name, bool& known) {
    known = true;
    if (name == "Arrow keys" || name == "arrow keys")
        return {{0, 0x48}, {0, 0x50}, {0, 0x4B}, {0, 0x4D}};
    if (name == "SPACE") return {{' '}};
    if (name == "ESC") return {{27}};
    if (name == "Backspace") return {{8}};
    if (name == "0-9") {
        std::vector<std::vector<uint8_t>> digits;
        for (uint8_t d = '0'; d <= '9'; ++d) digits.push_back({d});
        return digits;
    }
    if (name == "Ctrl+C" || name == "Ctrl+Break") return {};
    std::smatch match;
    if (std::regex_match(name, match, std::regex("F([1-9]|10)")))
        return {{0, static_cast<uint8_t>(0x3A + std::stoi(match[1]))}};
    if (std::regex_match(name, match, std::regex("Ctrl\\+([A-Z])")))
        return {{static_cast<uint8_t>(match[1].str()[0] - '@')}};
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return {{static_cast<uint8_t>(name[0])}, {static_cast<uint8_t>(name[0] - 'A' + 'a')}};
    if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) return {{uint8_t(name[0])}};
    known = false;
    return {};
}

// The command codes the editor reads for the named keys.
std::set<KeyCode> codes_of(EditSession& s, const std::vector<std::string>& names) {
    std::set<KeyCode> codes;
    for (const std::string& name : names) {
        bool known = false;
        for (const std::vector<uint8_t>& bytes : console_bytes(name, known)) {
            for (uint8_t b : bytes) queue_bytes(s, {b});
            const KeyCode code = cursor_key(translate_key(s));
            EXPECT_NE(code, 0) << name << " is no key of the editor";
            codes.insert(code);
        }
        EXPECT_TRUE(known) << "unknown key name \"" << name << "\"";
    }
    return codes;
}

std::set<KeyCode> codes_of(const Entry& entry) {
    std::set<KeyCode> codes;
    for (const MapCommand* row : entry.rows) codes.insert(row->keys.begin(), row->keys.end());
    return codes;
}

std::string listed(const std::set<KeyCode>& codes) {
    std::string text;
    for (KeyCode code : codes) text += " " + std::to_string(code);
    return text;
}

// Each document entry is one of the table's and names its keys, and the
// table has no entry the document lacks.
void expect_document_matches(const std::vector<std::string>& document,
                             const std::vector<Entry>& entries,
                             std::vector<std::string> (*key_names)(const std::string&)) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (const std::string& line : document) {
        const Entry* found = nullptr;
        for (const Entry& entry : entries)
            if (entry.text == line) found = &entry;
        if (found == nullptr) {
            ADD_FAILURE() << "the document lists \"" << line << "\", the table does not";
            continue;
        }
        EXPECT_EQ(listed(codes_of(s, key_names(line))), listed(codes_of(*found)))
            << "the keys \"" << line << "\" names, and those of its commands in the table";
    }
    for (const Entry& entry : entries) {
        bool listed_there = false;
        for (const std::string& line : document) listed_there = listed_there || line == entry.text;
        EXPECT_TRUE(listed_there) << "the table has \"" << entry.text
                                  << "\", the document does not";
    }
}

TEST(MapCommands, TheManualPageListsTheTablesEntriesWithTheirKeys) {
    const std::vector<std::string> terms = manual_terms();
    ASSERT_FALSE(terms.empty());
    expect_document_matches(terms, table_entries(&MapCommand::manual), manual_key_names);
}

TEST(MapCommands, TheReadmeTableListsTheTablesEntriesWithTheirKeys) {
    const std::vector<std::string> cells = readme_key_cells();
    ASSERT_FALSE(cells.empty());
    expect_document_matches(cells, table_entries(&MapCommand::readme), readme_key_names);
}

// The checks above must see a fault: a key the entry does not name, and
// an entry written differently.
TEST(MapCommands, TheKeyNamesOfAnEntryAreReadAsTheyAreMeant) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    EXPECT_EQ(listed(codes_of(s, readme_key_names("arrow keys, Ctrl+E/S/D/X, Q / O or I / P"))),
              listed({KEY_RIGHT, KEY_UP, KEY_LEFT, KEY_DOWN}));
    EXPECT_EQ(listed(codes_of(s, manual_key_names("*F1* or *?*"))), listed({KEY_HELP}));
    EXPECT_EQ(listed(codes_of(s, manual_key_names("*\\**"))), listed({'*'}));
    EXPECT_EQ(listed(codes_of(s, readme_key_names("0-9; T (next) and Y (previous)"))),
              listed({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'T', 't', 'Y', 'y'}));
    EXPECT_EQ(readme_key_names("R, move, R"), (std::vector<std::string>{"R", "R"}));
    EXPECT_EQ(readme_key_names("SPACE, or a click on the map (hold and move to paint)"),
              std::vector<std::string>{"SPACE"});
}

TEST(MapCommands, EveryKeyGoesToOneCommand) {
    std::set<KeyCode> seen;
    for (const MapCommand& command : map_commands()) {
        EXPECT_EQ(command.keys.size() == 0, command.run == nullptr)
            << "a row has keys exactly when it has a handler";
        for (KeyCode key : command.keys) {
            EXPECT_TRUE(seen.insert(key).second) << "key " << key << " in two rows";
            EXPECT_EQ(find_map_command(key), &command) << key;
        }
    }
    EXPECT_NE(find_map_command(KEY_MOUSE), nullptr);
    EXPECT_EQ(find_map_command('W'), nullptr);
    EXPECT_EQ(find_map_command(0), nullptr);
}

TEST(MapCommands, HelpPagesAreLaidOutFromTheTableUnderTheBuildsVersion) {
    std::smatch version;
    const std::string build = MMEDIT_VERSION;
    ASSERT_TRUE(std::regex_search(build, version, std::regex(R"(^\d+\.\d+)")));
    EXPECT_EQ(help_title(), "Mighty Morris Editor " + version.str());

    EXPECT_EQ(help_page_texts({{"ab", "abcd"}, {"x"}}),
              (std::vector<std::string>{help_title() + "\nKeys (1/2), any key: more\n\nab  \nabcd",
                                        help_title() + "\nKeys (2/2)\n\nx   "}));

    const std::vector<std::vector<std::string>> lines = map_help_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].front(), "Cursor keys move, SPACE draws cell");
    EXPECT_EQ(lines[0].back(), "ESC= Quit");
    EXPECT_EQ(lines[1].front(), "F: Flood fill with the cell type");
    // The last page ends with the commands, a blank line and which figure
    // is which.
    ASSERT_GE(lines[1].size(), 5u);
    EXPECT_EQ(lines[1][lines[1].size() - 5], "F5: Play-test in an emulator");
    EXPECT_EQ(lines[1][lines[1].size() - 4], "");
    EXPECT_EQ(lines[1].back(), "MM, BB, KK; H, B, K place them");
}

}  // namespace
