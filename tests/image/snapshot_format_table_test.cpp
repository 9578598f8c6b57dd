// The format table, and the files outside the program that name the same
// formats: the page's file picker, the shell completion's glob, the desktop
// entry, the metainfo and the shared-mime-info file. A format added to the table (or dropped from it)
// and not to them fails here.
#include "image/snapshot_formats.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// The files are read from the source tree when the test runs, so the tree must still be where it
// was at build time.
const fs::path SOURCE = MMEDIT_SOURCE_DIR;

// A file that cannot be opened gives an empty text; the callers then find no matches, and their
// checks on counts or names fail.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first group of every match of `pattern` in `text`.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    // Keeps repeats and their order, so callers can count the matches before turning them into a
    // set.
    std::vector<std::string> found;
    // Needs a name of its own, since the iterators only point to the expression and it must
    // outlive the loop.
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

// Blanks around a name are cut off and empty items dropped, so ".sna, .z80" gives .sna and .z80,
// and a separator at the end adds nothing. Repeated names become one.
Names split(const std::string& list, char separator) {
    Names names;
    std::istringstream in(list);
    std::string name;
    while (std::getline(in, name, separator)) {
        const size_t first = name.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        names.insert(name.substr(first, name.find_last_not_of(" \t") + 1 - first));
    }
    return names;
}

Names table_extensions() {
    Names names;
    for (const SnapshotFormatRow& row : snapshot_formats())
        for (const char* extension : row.extensions)
            if (extension) names.insert(extension);
    return names;
}

Names table_mime_types() {
    Names names;
    for (const SnapshotFormatRow& row : snapshot_formats()) names.insert(row.mime_type);
    return names;
}

std::string upper(std::string text) {
    // The cast to unsigned char is required: toupper is undefined for the negative values a plain
    // char can have.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(SnapshotFormatTable, EachFormatHasOneRowAndItsExtensionsNameIt) {
    Names names;
    for (const SnapshotFormatRow& row : snapshot_formats()) {
        SCOPED_TRACE(row.name);
        // Compares addresses, not contents: with two rows for one format the lookup could return
        // only one of them, and the other would fail here.
        EXPECT_EQ(&snapshot_format_row(row.format), &row);
        EXPECT_TRUE(names.insert(row.name).second) << "a second row of the same name";
        ASSERT_NE(row.extensions[0], nullptr);
        for (const char* extension : row.extensions) {
            if (!extension) continue;
            EXPECT_EQ(extension[0], '.');
            // The dot in the folder's name must not count: for .z80 the path is dir.sna/game.z80,
            // and only its end may decide.
            EXPECT_EQ(format_named_by((std::string("dir.sna/game") + extension).c_str()), &row);
            EXPECT_EQ(format_named_by(("GAME" + upper(extension)).c_str()), &row);
        }
        EXPECT_EQ(std::string(row.mime_type).rfind("application/", 0), 0u);
    }
    // An extension not in the table and a bare name without a dot both give null.
    EXPECT_EQ(format_named_by("game.dsk"), nullptr);
    EXPECT_EQ(format_named_by("sna"), nullptr);
    // What is read when nothing speaks for another format: any file as long
    // as a 48K .sna.
    EXPECT_EQ(snapshot_formats().back().format, SnapshotFormat::SNA);
}

TEST(SnapshotFormatTable, ThePagesFilePickerAcceptsItsExtensions) {
    // Counts the accept lists found, since without any the loops would check nothing and still
    // pass.
    int lists = 0;
    for (const auto& entry : fs::directory_iterator(SOURCE / "src/hosts/web/page")) {
        if (!entry.is_regular_file()) continue;
        for (const std::string& list :
             matches(read_text(entry.path()), R"(accept\s*=\s*["']([^"']*)["'])")) {
            SCOPED_TRACE(entry.path().filename().string() + ": accept=" + list);
            ++lists;
            // Names that start with a dot are extensions, the others MIME types. The extensions
            // must be the table's exactly, while the types may be just some of the table's.
            Names extensions, types;
            for (const std::string& name : split(list, ','))
                (name[0] == '.' ? extensions : types).insert(name);
            EXPECT_EQ(extensions, table_extensions());
            for (const std::string& type : types) EXPECT_EQ(table_mime_types().count(type), 1u);
        }
    }
    EXPECT_GT(lists, 0) << "no accept list on the page";
}

// The glob's alternatives are bracket patterns ("[sS][nN][aA]"), which read
// the same as regular expressions: each extension of the table matches one
// in any case, and each matches an extension.
TEST(SnapshotFormatTable, TheCompletionGlobNamesItsExtensionsInAnyCase) {
    const std::vector<std::string> globs =
        matches(read_text(SOURCE / "packaging/mmedit.bash-completion"), R"(snapshots='@\((.*)\)')");
    ASSERT_EQ(globs.size(), 1u);
    const Names alternatives = split(globs[0], '|');
    Names matched;
    for (const std::string& extension : table_extensions()) {
        // The glob's alternatives leave out the dot, so it is taken off: .sna is tried as sna, SNA
        // and Sna.
        const std::string name = extension.substr(1);
        std::string mixed = name;
        mixed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[0])));
        for (const std::string& spelling : {name, upper(name), mixed}) {
            SCOPED_TRACE(spelling);
            // Exactly one alternative may match: none means that the spelling is not completed,
            // two that the alternatives overlap.
            int count = 0;
            for (const std::string& alternative : alternatives)
                if (std::regex_match(spelling, std::regex(alternative))) {
                    ++count;
                    matched.insert(alternative);
                }
            EXPECT_EQ(count, 1);
        }
    }
    EXPECT_EQ(matched, alternatives) << "an alternative names no extension of the table";
}

TEST(SnapshotFormatTable, TheSharedMimeInfoNamesItsTypesAndExtensions) {
    const std::string xml = read_text(SOURCE / "packaging/mmedit.mime.xml");
    // The raw strings need the delimiter re, because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain one.
    const std::vector<std::string> types = matches(xml, R"re(<mime-type type="([^"]*)")re");
    EXPECT_EQ(Names(types.begin(), types.end()), table_mime_types());
    // The star stays outside the group, so *.sna gives .sna, as the table spells it.
    const std::vector<std::string> globs = matches(xml, R"re(<glob pattern="\*([^"]*)")re");
    EXPECT_EQ(Names(globs.begin(), globs.end()), table_extensions());
}

TEST(SnapshotFormatTable, TheDesktopEntryOpensItsTypes) {
    // The key must stand at the start of a line; that first group does not capture, so the value
    // is still group 1.
    const std::vector<std::string> lines =
        matches(read_text(SOURCE / "packaging/mmedit.desktop"), R"((?:^|\n)MimeType=([^\n]*))");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(split(lines[0], ';'), table_mime_types());
}

TEST(SnapshotFormatTable, TheMetainfoProvidesItsTypes) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(SOURCE / "packaging")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".metainfo.xml")) continue;
        SCOPED_TRACE(name);
        ++files;
        const std::vector<std::string> types =
            matches(read_text(entry.path()), R"(<mediatype>\s*([^<\s]+)\s*</mediatype>)");
        EXPECT_EQ(Names(types.begin(), types.end()), table_mime_types());
        // The sets compared above hide repeats, so the plain number of matches is checked as well.
        EXPECT_EQ(types.size(), table_mime_types().size()) << "a type named twice";
    }
    // Exactly one metainfo file is expected, which also catches the loop finding none.
    EXPECT_EQ(files, 1);
}

}  // namespace
