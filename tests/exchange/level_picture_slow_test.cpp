// Level pictures against the headless host: the exported map of a level
// equals, pixel for pixel, the map area of the headless host's screenshot
// of the same level in each mode (the cursor cell taken from a second
// screenshot with the cursor moved on), and with --aspect=pc the map area
// of the window host's picture of that screen. ImageMagick decodes every
// PNG; it also reads the size and palette of the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_mode.h"
#include "exchange/exchange_helpers.h"
#include "pc/screen_picture.h"
#include "support/editor_run.h"
#if MMEDIT_HAVE_WINDOW
#include "hosts/window/picture_geometry.h"
#endif

namespace {

struct ModeCase {
    std::string name;    // --mode
    std::string option;  // the editor's display option
    int unit;            // screenshot columns a picture unit covers
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

const ModeCase MODES[] = {{"vga", "-v", 2}, {"cga", "-c", 2}, {"mda", "-m", 1}};

// The headless screen of `level` with the cursor's cell shown without the
// cursor: the cursor sits at row 0, column 0 in the first shot and one
// cell to the right in the second.
DecodedPicture screen_without_cursor(const DecodedPicture& at_cursor, const DecodedPicture& moved) {
    DecodedPicture screen = at_cursor;
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            std::copy(moved.at(x, y), moved.at(x, y) + 3,
                      &screen.rgb[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3]);
    return screen;
}

bool same(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

class LevelPicture : public ::testing::TestWithParam<ModeCase> {
protected:
    void SetUp() override {
        if (run_command("command -v convert >/dev/null && command -v identify >/dev/null") != 0)
            GTEST_SKIP() << "ImageMagick is not installed";
        dir_ = make_snapshot_folder(true);
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }

    // Screenshots of `levels` (reached with +), each with the cursor at
    // (0, 0) and moved right, as NAME-L.png and NAME-L-moved.png.
    void take_screenshots(const std::string& snapshot, const std::vector<int>& levels) {
        std::string script;
        int at = 0;
        for (int level : levels) {
            for (; at < level; ++at) script += "key +\n";
            script += "screenshot " + snapshot + "-" + std::to_string(level) + ".png\n";
            script += "key RIGHT\nscreenshot " + snapshot + "-" + std::to_string(level) +
                      "-moved.png\nkey LEFT\n";
        }
        script += "key ESC\n";
        const EditorRun run = run_editor(dir_, {GetParam().option, snapshot + ".sna"}, script);
        ASSERT_EQ(run.status, 0) << run.err;
    }

    DecodedPicture screen(const std::string& snapshot, int level) {
        DecodedPicture shot, moved;
        const std::string base = dir_ + "/" + snapshot + "-" + std::to_string(level);
        EXPECT_TRUE(decode_with_imagemagick(base + ".png", shot));
        EXPECT_TRUE(decode_with_imagemagick(base + "-moved.png", moved));
        EXPECT_EQ(shot.width, 640);
        EXPECT_EQ(shot.height, 200);
        if (shot.width != 640 || moved.width != 640) return {};
        return screen_without_cursor(shot, moved);
    }

    void export_pictures(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"--mode=" + GetParam().name};
        args.insert(args.end(), options.begin(), options.end());
        const EditorRun run = run_mmedit(dir_, args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }

    std::string dir_;
};

TEST_P(LevelPicture, EqualsTheMapAreaOfTheHeadlessScreen) {
    const int unit = GetParam().unit;
    take_screenshots("demo", {0, 3});
    take_screenshots("varied", {1});
    export_pictures({"--export-png=demo-%d-map.png", "demo.sna"});
    export_pictures({"--export-png=varied-%02d-map.png", "--level=1", "varied.sna"});
    for (const auto& [snapshot, level, file] :
         {std::tuple{"demo", 0, "demo-0-map.png"}, std::tuple{"demo", 3, "demo-3-map.png"},
          std::tuple{"varied", 1, "varied-01-map.png"}}) {
        SCOPED_TRACE(file);
        const DecodedPicture shown = screen(snapshot, level);
        DecodedPicture picture;
        ASSERT_TRUE(decode_with_imagemagick(dir_ + "/" + file, picture));
        ASSERT_EQ(picture.width, 512 / unit);
        ASSERT_EQ(picture.height, 192);
        long wrong = 0;
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 512; ++x)
                if (!same(picture.at(x / unit, y), shown.at(x, y + 8))) ++wrong;
        EXPECT_EQ(wrong, 0);
    }
    // Levels 1 and 2 of the demo were written too, and nothing else.
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/demo-1-map.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/demo-2-map.png"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/demo-4-map.png"));
}

TEST_P(LevelPicture, ScalesEachUnitToKByKPixels) {
    take_screenshots("demo", {2});
    export_pictures({"--export-png=scaled.png", "--level=2", "--png-scale=3", "demo.sna"});
    const DecodedPicture shown = screen("demo", 2);
    DecodedPicture picture;
    ASSERT_TRUE(decode_with_imagemagick(dir_ + "/scaled.png", picture));
    const int unit = GetParam().unit;
    ASSERT_EQ(picture.width, 3 * 512 / unit);
    ASSERT_EQ(picture.height, 3 * 192);
    long wrong = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!same(picture.at(x, y), shown.at(x / 3 * unit, y / 3 + 8))) ++wrong;
    EXPECT_EQ(wrong, 0);
}

#if MMEDIT_HAVE_WINDOW
// The window host at scale 1 shows the 640 x 200 screen in 640 x 480; the
// picture at the PC aspect and the size of that window (scale 2 in the
// 320-wide modes, 1 in text) is the map area of it.
TEST_P(LevelPicture, AtThePcAspectEqualsTheWindowHostsMapArea) {
    const int unit = GetParam().unit;
    take_screenshots("demo", {1});
    export_pictures({"--export-png=pc.png", "--level=1", "--aspect=pc",
                     "--png-scale=" + std::to_string(unit), "demo.sna"});
    const DecodedPicture shown = screen("demo", 1);
    DecodedPicture picture;
    ASSERT_TRUE(decode_with_imagemagick(dir_ + "/pc.png", picture));
    const PixelRect rect = picture_rect(PICTURE_BASE_WIDTH, PICTURE_BASE_HEIGHT);
    int first_row = 0;
    while (picture_point(rect, 0, first_row).y < 8) ++first_row;
    ASSERT_EQ(picture.width, 512);
    ASSERT_EQ(picture.height, PICTURE_BASE_HEIGHT - first_row);
    long wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const PicturePoint p = picture_point(rect, x, y + first_row);
            if (!same(picture.at(x, y), shown.at(p.x, p.y))) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}
#endif

// identify's verbose listing: the colour map as "N: (r,g,b)" lines.
std::vector<Rgb> colour_map(const std::string& listing) {
    std::vector<Rgb> colours;
    std::istringstream lines(listing);
    std::string line;
    bool in_map = false;
    while (std::getline(lines, line)) {
        if (line.find("Colormap:") != std::string::npos) {
            in_map = true;
            continue;
        }
        unsigned index = 0, r = 0, g = 0, b = 0;
        if (in_map && std::sscanf(line.c_str(), " %u: (%u,%u,%u)", &index, &r, &g, &b) == 4)
            colours.push_back(
                {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        else if (in_map)
            break;
    }
    return colours;
}

TEST_P(LevelPicture, IsPaletteIndexedWithTheModesColours) {
    export_pictures({"--export-png=level.png", "--level=0", "demo.sna"});
    std::string listing;
    ASSERT_EQ(run_command("identify -verbose '" + dir_ + "/level.png'", &listing), 0);
    EXPECT_NE(listing.find("png:IHDR.color-type-orig: 3"), std::string::npos) << listing;
    std::vector<Rgb> expected;
    if (GetParam().name == "vga") {
        for (int i = 0; i < 16; ++i)
            expected.push_back({dac_to_8bit(vga_palette[3 * i]),
                                dac_to_8bit(vga_palette[3 * i + 1]),
                                dac_to_8bit(vga_palette[3 * i + 2])});
    } else if (GetParam().name == "cga") {
        expected = {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
    } else {
        expected = {MONO_DARK, MONO_NORMAL, MONO_BRIGHT};
    }
    EXPECT_EQ(colour_map(listing), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelPicture, ::testing::ValuesIn(MODES),
                         [](const auto& instance) { return instance.param.name; });

}  // namespace
