// Tile sheets and the title picture through the command line, with
// ImageMagick as the paint program: export then import gives the file back
// byte for byte; a one-pixel edit changes exactly one bit; every kind of
// PNG ImageMagick writes is read alike; a picture of another size is
// refused and the snapshot left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

size_t file_offset(uint16_t address) {
    return SNA_HEADER_SIZE + (address - RAM_START);
}

struct Difference {
    size_t offset;
    uint8_t before, after;
    bool operator==(const Difference&) const = default;
};

std::vector<Difference> differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<Difference> found;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) found.push_back({i, a[i], b[i]});
    return found;
}

class PictureExchange : public ::testing::Test {
protected:
    void SetUp() override {
        if (run_command("command -v convert >/dev/null") != 0)
            GTEST_SKIP() << "ImageMagick is not installed";
        dir_ = make_temp_dir();
        demo_ = demo_snapshot();
        varied_ = varied_48k_snapshot();
        ASSERT_TRUE(demo_.write(dir_ + "/demo.sna"));
        ASSERT_TRUE(varied_.write(dir_ + "/varied.sna"));
    }
    void TearDown() override { remove_folder_unless_failed(dir_); }
    EditorRun mmedit(const std::vector<std::string>& args) { return run_mmedit(dir_, args); }
    void mmedit_ok(const std::vector<std::string>& args) {
        const EditorRun run = mmedit(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
    void convert(const std::string& arguments) {
        ASSERT_EQ(run_command("cd '" + dir_ + "' && convert " + arguments), 0) << arguments;
    }
    std::vector<uint8_t> file(const std::string& name) { return read_file(dir_ + "/" + name); }

    std::string dir_;
    SnapshotBuilder demo_{FixtureEngine::K16}, varied_{FixtureEngine::K48};
};

TEST_F(PictureExchange, ExportThenImportGivesTheFileBackByteForByte) {
    for (const char* snapshot : {"demo.sna", "varied.sna"}) {
        SCOPED_TRACE(snapshot);
        const std::vector<uint8_t> original = file(snapshot);
        mmedit_ok({"--export-tiles=tiles.png", snapshot});
        mmedit_ok({"--export-title=title.png", snapshot});
        mmedit_ok({"--import-tiles=tiles.png", snapshot});
        mmedit_ok({"--import-title=title.png", snapshot});
        EXPECT_EQ(file(snapshot), original);
        mmedit_ok({"--import-tiles=tiles.png", "--output=copy.sna", snapshot});
        EXPECT_EQ(file("copy.sna"), original);
    }
    DecodedPicture sheet;
    ASSERT_TRUE(decode_with_imagemagick(dir_ + "/tiles.png", sheet));
    EXPECT_EQ(sheet.width, 145);  // the 48K engine's 256 tiles, 16 a row
    EXPECT_EQ(sheet.height, 145);
}

TEST_F(PictureExchange, OnePixelPaintedChangesExactlyOneBit) {
    struct Case {
        const char* snapshot;
        const char* job;
        std::string draw;
        uint16_t address;
        uint8_t before, after;
    } cases[] = {
        // Demo tile 3 (the one-way arrow), row 4 is 0xfc: pixel 2 to paper.
        {"demo.sna", "tiles", "-fill white -draw 'point 30,5'",
         static_cast<uint16_t>(demo_.tile_address() + 8 * 3 + 4), 0xFC, 0xDC},
        // Tile 0x95 of the 48K game, row 5 is 0x18: pixel 7 to ink.
        {"varied.sna", "tiles", "-fill black -draw 'point 53,87'",
         static_cast<uint16_t>(varied_.tile_address() + 8 * 0x95 + 5), 0x18, 0x19},
        // Title pixel (column 14, row 1) to ink: bit 0x01 of byte 7, whose unused
        // bits 0xcc stay.
        {"varied.sna", "title", "-fill black -draw 'point 14,1'", 0x6E8F + 7,
         varied_.at(0x6E8F + 7), static_cast<uint8_t>(varied_.at(0x6E8F + 7) | 0x01)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        ASSERT_NE(c.before, c.after);
        const std::vector<uint8_t> original = file(c.snapshot);
        mmedit_ok({std::string("--export-") + c.job + "=picture.png", c.snapshot});
        convert("picture.png " + c.draw + " painted.png");
        mmedit_ok(
            {std::string("--import-") + c.job + "=painted.png", "--output=out.sna", c.snapshot});
        EXPECT_EQ(differences(original, file("out.sna")),
                  (std::vector<Difference>{{file_offset(c.address), c.before, c.after}}));
        EXPECT_EQ(file(c.snapshot), original);  // --output leaves the snapshot alone
    }
}

TEST_F(PictureExchange, ReadsGreyRgbAlphaSixteenBitAndInterlacedAlike) {
    mmedit_ok({"--export-title=title.png", "varied.sna"});
    const std::vector<uint8_t> original = file("varied.sna");
    for (const std::string kind :
         {"-type TrueColor PNG24:k.png", "-type TrueColorAlpha PNG32:k.png",
          "-colorspace Gray -depth 16 PNG:k.png", "-interlace PNG PNG24:k.png",
          "-colorspace Gray -depth 8 -type Grayscale PNG8:k.png"}) {
        SCOPED_TRACE(kind);
        convert("title.png " + kind);
        mmedit_ok({"--import-title=k.png", "varied.sna"});
        EXPECT_EQ(file("varied.sna"), original);
    }
    // A transparent pixel is paper, whatever colour it hides: title pixel
    // (1, 1) is ink, bit 0x02 of the first byte.
    convert("title.png -alpha set -channel A -fx 'i==1&&j==1?0:1' PNG32:clear.png");
    mmedit_ok({"--import-title=clear.png", "--output=out.sna", "varied.sna"});
    EXPECT_EQ(differences(original, file("out.sna")),
              (std::vector<Difference>{{file_offset(0x6E8F), varied_.at(0x6E8F),
                                        static_cast<uint8_t>(varied_.at(0x6E8F) & ~0x02)}}));
}

TEST_F(PictureExchange, APictureOfAnotherSizeIsRefusedAndChangesNothing) {
    mmedit_ok({"--export-tiles=tiles.png", "demo.sna"});
    mmedit_ok({"--export-title=title.png", "demo.sna"});
    convert("tiles.png -crop 90x10+0+0 +repage narrow.png");
    const std::vector<uint8_t> original = file("demo.sna");
    struct Case {
        std::string option, message;
    } cases[] = {
        {"--import-tiles=narrow.png",
         "narrow.png: the picture is 90 x 10 pixels; a tile sheet of this snapshot is 91 x 10\n"},
        {"--import-title=tiles.png",
         "tiles.png: the picture is 91 x 10 pixels; the title is 64 x 20\n"},
        {"--import-tiles=title.png",
         "title.png: the picture is 64 x 20 pixels; a tile sheet of this snapshot is 91 x 10\n"},
        {"--import-title=demo.sna", "demo.sna: not a PNG file\n"},
    };
    for (const Case& c : cases) {
        const EditorRun run = mmedit({c.option, "demo.sna"});
        EXPECT_EQ(run.status, 1) << c.option;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(file("demo.sna"), original);
    }
    // A damaged file is refused with libpng's reason.
    std::vector<uint8_t> cut = file("tiles.png");
    cut.resize(cut.size() / 2);
    ASSERT_TRUE(write_file(dir_ + "/cut.png", cut));
    const EditorRun run = mmedit({"--import-tiles=cut.png", "demo.sna"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("cut.png: damaged PNG: ", 0), 0u) << run.err;
    EXPECT_EQ(file("demo.sna"), original);
}

}  // namespace
