/*
 * Builds the snapshots, line lists, pictures and scratch folders that the exchange tests compare
 * the editor's output with. The two 48K builders compute their content from level, row and column
 * numbers, so a test can work out an expected value by the same formula. Text is split into lines,
 * searched or edited, then joined again, while a picture goes through ImageMagick as a PPM and
 * comes back as plain RGB bytes. A test makes its folder first and gives it up at the end.
 */
#include "exchange/exchange_helpers.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include <filesystem>

#include "image/snapshot_image.h"
#include "support/editor_run.h"

SnapshotBuilder varied_48k_snapshot() {
    SnapshotBuilder game(FixtureEngine::K48);
    // All 42 levels are filled although the count is set to 17 further down, so levels past the
    // count have data to check too. Cell types run from 0 to 22: level 1, row 2, column 3 gives 14
    // + 9 + 11 = 34, so type 11.
    for (int level = 0; level < 42; ++level) {
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < 32; ++column)
                game.cell(level, row, column,
                          static_cast<uint8_t>((row * 7 + column * 3 + level * 11) % 23));
        game.sprite_position(3, level, level % 24, (level * 5) % 32);
        game.sprite_position(1, level, (level + 3) % 24, 30);
        game.sprite_position(2, level, 23, (level * 3) % 32);
        // From -200 on level 0 to 1153 on level 41, so both signs occur.
        game.displacement(level, static_cast<int16_t>(level * 33 - 200));
    }
    // Level 2 gets one teleport, so that its displacement reads as steps.
    game.fill_map(2, 0);
    for (int column = 0; column < 32; ++column) game.cell(2, 5, column, 1);
    game.cell(2, 5, 3, 9).cell(2, 6, 3, 0);
    game.displacement(2, 1956);  // from row 5, column 3 to row 10, column 7
    game.level_count(17);
    for (int type = 0; type < 256; ++type)
        game.tile(type, {static_cast<uint8_t>(type), static_cast<uint8_t>(~type), 0x81, 0x42,
                         static_cast<uint8_t>(type * 3), 0x18, 0xFF, 0x00});
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 64; ++column)
            game.title_pixel(column, row, (row * column) % 5 == 1);
    // Bits the title picture does not use, which must survive every import.
    game.byte(0x6E8F + 7, static_cast<uint8_t>(game.at(0x6E8F + 7) | 0xCC));
    return game;
}

SnapshotBuilder other_48k_snapshot() {
    SnapshotBuilder game(FixtureEngine::K48);
    for (int level = 0; level < 42; ++level) {
        // The added 1 keeps the types within 1 to 17, so type 0 does not occur.
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < 32; ++column)
                game.cell(level, row, column,
                          static_cast<uint8_t>((row * 5 + column + level * 3) % 17 + 1));
        game.sprite_position(3, level, (level + 1) % 22, 1);
        game.sprite_position(1, level, 20, (level * 7) % 30);
        game.sprite_position(2, level, 2, 26);
        game.displacement(level, static_cast<int16_t>(level * 11 + 3));
    }
    game.level_count(30);
    return game;
}

SnapshotBuilder with_level_of(SnapshotBuilder game, const SnapshotBuilder& source, int from,
                              int to) {
    for (uint16_t i = 0; i < 768; ++i)
        game.byte(static_cast<uint16_t>(game.map_address(to) + i),
                  source.at(static_cast<uint16_t>(source.map_address(from) + i)));
    // A record is 8 bytes, so that of level 41 starts at 0x6FD7 + 328 = 0x711F.
    for (uint16_t i = 0; i < 8; ++i)
        game.byte(static_cast<uint16_t>(0x6FD7 + 8 * to + i),
                  source.at(static_cast<uint16_t>(0x6FD7 + 8 * from + i)));
    return game;
}

// A newline at the very end adds no empty line: "a\nb" and "a\nb\n" both give two lines, and
// join_lines() turns both into the second form.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The whole line must match, so "level 1" does not stop at "level 10".
size_t find_line(const std::vector<std::string>& lines, const std::string& line, size_t from) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return lines.size();
}

std::vector<uint8_t> image_file(const SnapshotImage& image) {
    return image.encode();
}

bool decode_with_imagemagick(const std::string& path, DecodedPicture& picture) {
    std::string ppm;
    if (run_command("convert '" + path + "' -depth 8 ppm:- 2>/dev/null", &ppm) != 0) return false;
    // P6, width, height, maximum, one blank, then the pixels.
    std::istringstream header(ppm);
    std::string magic;
    int maximum = 0;
    header >> magic >> picture.width >> picture.height >> maximum;
    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return false;
    // tellg() stands just past the maximum's last digit, and the 1 skips the single blank. With
    // "P6\n2 1\n255\n" it is 10, so the pixels start at byte 11.
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    const size_t size =
        static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3;
    if (ppm.size() < start + size) return false;
    picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                       ppm.begin() + static_cast<std::ptrdiff_t>(start + size));
    return true;
}

std::string make_snapshot_folder(bool varied) {
    const std::string dir = make_temp_dir();
    if (dir.empty() || !demo_snapshot().write(dir + "/demo.sna")) return std::string();
    if (varied && !varied_48k_snapshot().write(dir + "/varied.sna")) return std::string();
    return dir;
}

// A skipped test has not failed, so its folder goes as well.
void remove_folder_unless_failed(const std::string& dir) {
    if (!::testing::Test::HasFailure() && !dir.empty()) std::filesystem::remove_all(dir);
}
