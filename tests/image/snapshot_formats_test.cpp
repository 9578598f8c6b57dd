// The three containers through the image's own interface: each shows the
// same 48K, saves back untouched, carries an edit into its own bank, and
// refuses a malformed file with a reason and without touching the image.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/converted_snapshots.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t BANK = 16384;
constexpr size_t SNA48 = 27 + 3 * BANK;

// A byte pattern of its own for each bank, with runs and EDs in it so that
// the run-length coding has work to do.
uint8_t bank_byte(size_t bank, size_t offset) {
    if (offset % 97 < 9) return 0xED;
    if (offset % 89 < 20) return 0;
    return static_cast<uint8_t>(bank * 31 + offset * 7 + (offset >> 9));
}

Bytes bank_bytes(size_t bank) {
    Bytes bytes(BANK);
    for (size_t i = 0; i < BANK; ++i) bytes[i] = bank_byte(bank, i);
    return bytes;
}

Bytes sna_header() {
    Bytes header(27, 0);
    header[0] = 0x3F;
    header[19] = 4;
    header[23] = 0x00;  // SP = 0xFF00
    header[24] = 0xFF;
    header[25] = 1;
    header[26] = 2;
    return header;
}

Bytes sna_48k() {
    Bytes file = sna_header();
    for (const size_t bank : {5u, 2u, 0u}) {
        const Bytes b = bank_bytes(bank);
        file.insert(file.end(), b.begin(), b.end());
    }
    return file;
}

// A 128K .sna with `paged` at 0xC000; a bank 5 or 2 paged there is saved twice.
Bytes sna_128k(uint8_t paged) {
    Bytes file = sna_header();
    for (const size_t bank : {size_t{5}, size_t{2}, size_t{paged}}) {
        const Bytes b = bank_bytes(bank);
        file.insert(file.end(), b.begin(), b.end());
    }
    file.insert(file.end(), {0x00, 0x80, static_cast<uint8_t>(0x10 | paged), 0});
    for (size_t bank = 0; bank < 8; ++bank) {
        if (bank == 5 || bank == 2 || bank == paged) continue;
        const Bytes b = bank_bytes(bank);
        file.insert(file.end(), b.begin(), b.end());
    }
    return file;
}

struct Sample {
    const char* name;
    const char* file_name;
    Bytes bytes;
    const char* extension;
    std::array<size_t, 3> view;  // banks at 0x4000, 0x8000, 0xC000
    bool raw;                    // memory stored as it is: an edit moves one byte of the file
};

std::vector<Sample> samples() {
    const Bytes s48 = sna_48k();
    const Bytes s128 = sna_128k(3);
    return {
        {"48K sna", "game.sna", s48, ".sna", {5, 2, 0}, true},
        {"128K sna", "game.sna", s128, ".sna", {5, 2, 3}, true},
        {"128K sna, bank 2 at 0xC000", "game.sna", sna_128k(2), ".sna", {5, 2, 2}, true},
        {"z80 v1 raw", "game.z80", z80_from_sna(s48, 1, false), ".z80", {5, 2, 0}, true},
        {"z80 v1 coded", "game.z80", z80_from_sna(s48, 1, true), ".z80", {5, 2, 0}, false},
        {"z80 v2 48K", "game.z80", z80_from_sna(s48, 2, true), ".z80", {5, 2, 0}, false},
        {"z80 v2 128K", "game.z80", z80_from_sna(s128, 2, true), ".z80", {5, 2, 3}, false},
        {"z80 v3 48K raw", "game.z80", z80_from_sna(s48, 3, false), ".z80", {5, 2, 0}, true},
        {"z80 v3 128K raw", "game.z80", z80_from_sna(s128, 3, false), ".z80", {5, 2, 3}, true},
        {"z80 v3 128K coded", "game.z80", z80_from_sna(s128, 3, true), ".z80", {5, 2, 3}, false},
        {"z80 v2 128K, bank 5 at 0xC000",
         "game.z80",
         z80_from_sna(sna_128k(5), 2, true),
         ".z80",
         {5, 2, 5},
         false},
        {"szx 48K zlib", "game.szx", szx_from_sna(s48, true), ".szx", {5, 2, 0}, false},
        {"szx 48K raw", "game.szx", szx_from_sna(s48, false), ".szx", {5, 2, 0}, true},
        {"szx with a chunk of no known kind",
         "game.szx",
         szx_from_sna(s48, false, {'X', 'T', 'R', 'A', 3, 0, 0, 0, 1, 2, 3}),
         ".szx",
         {5, 2, 0},
         true},
        {"szx 128K zlib", "game.szx", szx_from_sna(s128, true), ".szx", {5, 2, 3}, false},
        {"szx 128K raw", "game.szx", szx_from_sna(s128, false), ".szx", {5, 2, 3}, true},
    };
}

class SnapshotFormats : public ::testing::Test {
protected:
    void SetUp() override { dir = make_temp_dir(); }
    void TearDown() override { fs::remove_all(dir); }
    void use(const std::string& name, const Bytes& bytes) {
        path = dir + "/" + name;
        ASSERT_TRUE(write_file(path, bytes));
        image->set_path(path);
    }
    // Every byte of the view against the banks the sample says it shows.
    void expect_view(const std::array<size_t, 3>& view) {
        int wrong = 0;
        for (uint32_t a = 0x4000; a <= 0xFFFF; ++a) {
            const size_t bank = view[(a >> 14) - 1];
            wrong += image->peek_byte(static_cast<uint16_t>(a)) != bank_byte(bank, a & 0x3FFF);
        }
        EXPECT_EQ(wrong, 0);
    }
    // A fresh image, as a new run of the editor would have, on `path`.
    void start_again() {
        image = std::make_unique<SnapshotImage>();
        image->set_path(path);
    }
    std::unique_ptr<SnapshotImage> image = std::make_unique<SnapshotImage>();
    std::string dir, path;
};

TEST_F(SnapshotFormats, EachShowsItsBanksAndSavesBackByteForByte) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        use(sample.file_name, sample.bytes);
        ASSERT_TRUE(image->load()) << image->load_error();
        EXPECT_EQ(image->load_error(), "");
        EXPECT_STREQ(image->extension(), sample.extension);
        expect_view(sample.view);
        EXPECT_EQ(image->encode(), sample.bytes);
        ASSERT_TRUE(image->save());
        EXPECT_EQ(read_file(path), sample.bytes);
    }
}

// An edit in each 16K page is saved in the file's own format and read back;
// in a raw container just those bytes of the file change. Revert reads the
// file again in its format.
TEST_F(SnapshotFormats, EditsSaveInTheFilesFormatAndRevertRereadsIt) {
    const uint16_t edits[] = {0x4000, 0x8123, 0xFFFF};
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        use(sample.file_name, sample.bytes);
        ASSERT_TRUE(image->load()) << image->load_error();
        for (const uint16_t a : edits)
            image->poke_byte(a, static_cast<uint8_t>(~image->peek_byte(a)));
        ASSERT_TRUE(image->save());
        const Bytes saved = read_file(path);
        if (sample.raw) {
            ASSERT_EQ(saved.size(), sample.bytes.size());
            size_t differing = 0;
            for (size_t i = 0; i < saved.size(); ++i) differing += saved[i] != sample.bytes[i];
            // A bank shown twice is stored twice in a .sna.
            size_t expected = 0;
            for (const uint16_t a : edits) {
                const size_t bank = sample.view[(a >> 14) - 1];
                expected += bank == sample.view[2] && (bank == 5 || bank == 2) ? 2 : 1;
            }
            EXPECT_EQ(differing, expected);
        }
        // A version 1 file stays version 1: its program counter stays put.
        if (std::string(sample.extension) == ".z80") {
            EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 30),
                      Bytes(sample.bytes.begin(), sample.bytes.begin() + 30));
        }

        start_again();
        ASSERT_TRUE(image->load()) << image->load_error();
        for (const uint16_t a : edits) {
            const size_t bank = sample.view[(a >> 14) - 1];
            EXPECT_EQ(image->peek_byte(a), static_cast<uint8_t>(~bank_byte(bank, a & 0x3FFF)));
        }
        EXPECT_EQ(image->encode(), saved);

        // Revert: the original file again, edits forgotten.
        ASSERT_TRUE(write_file(path, sample.bytes));
        image->poke_byte(0x9000, 0x55);
        ASSERT_TRUE(image->load());
        expect_view(sample.view);
        EXPECT_EQ(image->encode(), sample.bytes);
    }
}

// Real files of other programs' making: each opens, comes back byte for
// byte, and an edit is read back from the saved file.
TEST_F(SnapshotFormats, RealZ80FilesOpenAndSaveBack) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(MMEDIT_FIXTURE_DIR "/real-z80")) {
        if (entry.path().extension() != ".z80") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        const Bytes original = read_file(entry.path().string());
        use("game.z80", original);
        ASSERT_TRUE(image->load()) << image->load_error();
        EXPECT_EQ(image->encode(), original);
        image->poke_byte(0xC000, static_cast<uint8_t>(~image->peek_byte(0xC000)));
        const uint8_t edited = image->peek_byte(0xC000);
        const uint8_t kept = image->peek_byte(0x4000);
        ASSERT_TRUE(image->save());
        EXPECT_NE(read_file(path), original);
        start_again();
        ASSERT_TRUE(image->load()) << image->load_error();
        EXPECT_EQ(image->peek_byte(0xC000), edited);
        EXPECT_EQ(image->peek_byte(0x4000), kept);
    }
    EXPECT_EQ(files, 3);
}

// A bank paged at 0xC000 that is also bank 5 or 2 is one bank, as on the
// machine: an edit through either address shows at both.
TEST_F(SnapshotFormats, ABankPagedTwiceIsOneBank) {
    for (const Sample& sample : samples()) {
        if (sample.view[2] != 5 && sample.view[2] != 2) continue;
        SCOPED_TRACE(sample.name);
        use(sample.file_name, sample.bytes);
        ASSERT_TRUE(image->load());
        const uint16_t low = sample.view[2] == 5 ? 0x4010 : 0x8010;
        image->poke_byte(low, 0x5A);
        EXPECT_EQ(image->peek_byte(0xC010), 0x5A);
        image->poke_byte(0xC020, 0xA5);
        EXPECT_EQ(image->peek_byte(static_cast<uint16_t>(low + 0x10)), 0xA5);
    }
}

// Where the memory blocks of a version 2 file lie: the offset of each
// block's 3-byte header.
std::vector<size_t> z80_blocks(const Bytes& file) {
    std::vector<size_t> at;
    for (size_t p = 32 + 23; p + 3 <= file.size(); p += 3 + (file[p] | (file[p + 1] << 8)))
        at.push_back(p);
    return at;
}

size_t z80_block_length(const Bytes& file, size_t at) {
    return file[at] | (file[at + 1] << 8);
}

// Puts new data in the block at `at`, its length field set to match.
Bytes with_z80_block_data(Bytes file, size_t at, const Bytes& data) {
    const size_t old = z80_block_length(file, at);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(at + 3),
               file.begin() + static_cast<std::ptrdiff_t>(at + 3 + old));
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at + 3), data.begin(), data.end());
    file[at] = static_cast<uint8_t>(data.size() & 0xFF);
    file[at + 1] = static_cast<uint8_t>(data.size() >> 8);
    return file;
}

Bytes without_z80_block(Bytes file, size_t at) {
    const size_t length = z80_block_length(file, at);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(at),
               file.begin() + static_cast<std::ptrdiff_t>(at + 3 + length));
    return file;
}

// A version 3 header (55 further bytes, the last the port 0x1FFD write) on
// a version 2 file's blocks.
Bytes as_version3(const Bytes& v2, uint8_t hardware, uint8_t port_1ffd) {
    Bytes file(v2.begin(), v2.begin() + 55);
    file[30] = 55;
    file[34] = hardware;
    file.resize(87, 0);
    file[86] = port_1ffd;
    file.insert(file.end(), v2.begin() + 55, v2.end());
    return file;
}

// The RAMP chunks of an .szx: offsets of their chunk headers.
std::vector<size_t> szx_chunks(const Bytes& file, const char* id) {
    std::vector<size_t> at;
    for (size_t p = 8; p + 8 <= file.size();) {
        const size_t length = file[p + 4] | (file[p + 5] << 8) | (file[p + 6] << 16) |
                              (static_cast<size_t>(file[p + 7]) << 24);
        if (std::equal(id, id + 4, file.begin() + static_cast<std::ptrdiff_t>(p))) at.push_back(p);
        p += 8 + length;
    }
    return at;
}

Bytes with_ramp_data(Bytes file, size_t at, const Bytes& data) {
    const size_t old = file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(at + 11),
               file.begin() + static_cast<std::ptrdiff_t>(at + 8 + old));
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at + 11), data.begin(), data.end());
    const size_t length = data.size() + 3;
    for (size_t i = 0; i < 4; ++i) file[at + 4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return file;
}

Bytes zlib_of(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
    out.resize(size);
    return out;
}

Bytes repeated(std::initializer_list<uint8_t> unit, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit);
    return out;
}

Bytes truncated(Bytes file, size_t drop) {
    file.resize(file.size() - drop);
    return file;
}

Bytes with_byte(Bytes file, size_t at, uint8_t value) {
    file[at] = value;
    return file;
}

Bytes appended(Bytes file, const Bytes& tail) {
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

// Every malformed file is refused with its reason; the image and the file
// stay as they were.
TEST_F(SnapshotFormats, MalformedFilesAreRefusedWithTheirReason) {
    const Bytes z48 = z80_from_sna(sna_48k(), 2, true);
    const Bytes z128 = z80_from_sna(sna_128k(3), 2, true);
    const Bytes v1 = z80_from_sna(sna_48k(), 1, true);
    const Bytes x48 = szx_from_sna(sna_48k(), true);
    const Bytes x128 = szx_from_sna(sna_128k(3), true);
    const size_t first = z80_blocks(z48)[0];
    const size_t ramp = szx_chunks(x48, "RAMP")[0];
    const size_t spcr = szx_chunks(x128, "SPCR")[0];
    const Bytes sixteen_k_and_one = repeated({0xED, 0xED, 0xFF, 0x00}, 65);  // 16,575 bytes
    struct Case {
        const char* name;
        const char* file_name;
        Bytes bytes;
        const char* reason;  // a part of the reason
    };
    const Case cases[] = {
        {"z80 header too short", "game.z80", Bytes(20, 1), "too short for a .z80 header"},
        {"z80 further header cut short", "game.z80", Bytes(z48.begin(), z48.begin() + 40),
         "header is cut short"},
        {"z80 unknown header length", "game.z80", with_byte(z48, 30, 30), "unknown length"},
        {"z80 block runs out of the file", "game.z80", truncated(z48, 10),
         "past the end of the file"},
        {"z80 block header cut short", "game.z80", appended(z48, {1, 0}), "header is cut short"},
        {"z80 run past 16 KiB", "game.z80", with_z80_block_data(z48, first, sixteen_k_and_one),
         "runs past 16 KiB"},
        {"z80 block short of 16 KiB", "game.z80", with_z80_block_data(z48, first, {1, 2, 3}),
         "less than 16 KiB"},
        {"z80 block longer than its data", "game.z80",
         with_z80_block_data(z48, first, appended(repeated({0xED, 0xED, 0x80, 0x00}, 128), {7})),
         "longer than its 16 KiB"},
        {"z80 page missing", "game.z80", without_z80_block(z48, z80_blocks(z48)[1]),
         "page 5 (the memory at 0xC000) is missing"},
        {"z80 128K bank missing", "game.z80", without_z80_block(z128, z80_blocks(z128)[0]),
         "bank 0 (page 3) is missing"},
        {"z80 128K paged bank missing", "game.z80", without_z80_block(z128, z80_blocks(z128)[3]),
         "bank 3 (page 6), paged in at 0xC000, is missing"},
        {"z80 page no Spectrum has", "game.z80", appended(z48, {1, 0, 12, 0}), "page 12"},
        {"z80 empty block", "game.z80", appended(z48, {0, 0, 0}), "page 0 is empty"},
        {"z80 page twice", "game.z80",
         appended(z48, Bytes(z48.begin() + static_cast<std::ptrdiff_t>(first), z48.end())),
         "twice"},
        {"z80 16K machine", "game.z80", with_byte(z48, 37, 0x80), "16K"},
        {"z80 unknown machine", "game.z80", with_byte(z48, 34, 99), "hardware type 99"},
        {"z80 named machine", "game.z80", as_version3(z48, 10, 0),
         "a Scorpion ZS-256 (.z80 hardware type 10) is not a 48K or 128K Spectrum"},
        {"z80 +3 special paging", "game.z80", as_version3(z128, 7, 1), "special paging"},
        {"z80 v1 cut short", "game.z80", truncated(v1, 5000), "ends before 48K"},
        {"z80 v1 run past 48K", "game.z80",
         appended(Bytes(v1.begin(), v1.begin() + 30), repeated({0xED, 0xED, 0xFF, 0x00}, 193)),
         "past the end of the 48K"},
        {"szx chunk runs out of the file", "game.szx", truncated(x48, 100),
         "RAMP chunk runs past the end"},
        {"szx chunk header cut short", "game.szx", appended(x48, {'A', 'B', 'C'}),
         "chunk header is cut short"},
        {"szx zlib short of 16 KiB", "game.szx",
         with_ramp_data(x48, ramp, zlib_of(Bytes(16000, 1))), "does not inflate to 16 KiB"},
        {"szx zlib beyond 16 KiB", "game.szx", with_ramp_data(x48, ramp, zlib_of(Bytes(16385, 1))),
         "does not inflate to 16 KiB"},
        {"szx zlib stream broken", "game.szx", with_byte(x48, ramp + 20, 0xFF),
         "does not inflate to 16 KiB"},
        {"szx raw RAMP of the wrong size", "game.szx",
         with_byte(with_ramp_data(x48, ramp, Bytes(100, 0)), ramp + 8, 0), "not 16 KiB"},
        {"szx bank missing", "game.szx", truncated(x48, x48.size() - szx_chunks(x48, "RAMP")[2]),
         "bank 5, paged in at 0x4000, is missing"},
        {"szx bank out of range", "game.szx", with_byte(x48, ramp + 10, 9), "bank 9"},
        {"szx bank twice", "game.szx", with_byte(x48, szx_chunks(x48, "RAMP")[1] + 10, 5),
         "bank 5 is there twice"},
        {"szx 128K without SPCR", "game.szx", with_byte(x128, spcr, 'X'), "no SPCR chunk"},
        {"szx 16K machine", "game.szx", with_byte(x48, 6, 0), "16K"},
        {"szx unknown machine", "game.szx", with_byte(x48, 6, 99), "machine id 99"},
        {"szx named machine", "game.szx", with_byte(x48, 6, 10),
         "a Scorpion ZS-256 (.szx machine id 10) is not a 48K or 128K Spectrum"},
        {"szx +3 special paging", "game.szx", with_byte(with_byte(x128, 6, 5), spcr + 10, 1),
         "special paging"},
        {"szx named without the signature", "game.szx", sna_48k(), "signature"},
    };
    // What the image held before: a loaded 48K .sna.
    use("before.sna", sna_48k());
    ASSERT_TRUE(image->load());
    image->poke_byte(0x9000, 0x77);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.file_name, c.bytes);
        EXPECT_FALSE(image->load());
        EXPECT_NE(image->load_error().find(c.reason), std::string::npos) << image->load_error();
        EXPECT_EQ(image->peek_byte(0x9000), 0x77);
        EXPECT_STREQ(image->extension(), ".sna");
        EXPECT_EQ(read_file(path), c.bytes);
    }
}

// Content first, then the name; what is none of the three follows the .sna
// rules; a file too short for them fails with its size as the reason.
TEST_F(SnapshotFormats, FormatIsToldByContentThenName) {
    const Bytes z2 = z80_from_sna(sna_48k(), 2, true);
    const Bytes v1_raw = z80_from_sna(sna_48k(), 1, false);
    // A version 1 file of blank memory, coded as it would be: 192 runs of
    // 255 zeros and one of 192, then the end marker.
    Bytes v1(v1_raw.begin(), v1_raw.begin() + 30);
    v1[12] |= 0x20;
    v1 = appended(appended(v1, repeated({0xED, 0xED, 0xFF, 0x00}, 192)),
                  {0xED, 0xED, 0xC0, 0x00, 0x00, 0xED, 0xED, 0x00});
    // A .sna whose header and first screen bytes look like a .z80 header.
    Bytes sna_like_z80 = sna_48k();
    sna_like_z80[6] = sna_like_z80[7] = 0;
    sna_like_z80[30] = 23;
    sna_like_z80[31] = 0;
    struct Case {
        const char* name;
        const char* file_name;
        Bytes bytes;
        const char* extension;  // nullptr: refused
        bool with_reason;
    };
    const Case cases[] = {
        {"szx content under a .sna name", "game.sna", szx_from_sna(sna_48k(), true), ".szx", false},
        {"z80 version 2 under another name", "game.bin", z2, ".z80", false},
        {"z80 version 1 under another name", "game", v1, ".z80", false},
        {"z80 upper-case extension", "GAME.Z80", v1_raw, ".z80", false},
        {"z80 version 1 longer than a .sna, under another name", "game.bin",
         z80_from_sna(sna_48k(), 1, true), ".z80", false},
        {"the same under a .sna name is both", "game.sna", z80_from_sna(sna_48k(), 1, true),
         nullptr, true},
        {"raw version 1 without the name reads as a .sna", "game.bin", v1_raw, ".sna", false},
        {"a .sna that looks like a .z80", "game.sna", sna_like_z80, ".sna", false},
        {"the same under another name", "game", sna_like_z80, ".sna", false},
        {"short .sna", "game.sna", Bytes(SNA48 - 1, 0), nullptr, true},
        {"short file of no format", "game", Bytes(100, 0), nullptr, true},
        {"short file named .z80", "game.z80", Bytes(100, 0), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.file_name, c.bytes);
        const bool loaded = image->load();
        if (!c.extension) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(image->load_error().empty(), !c.with_reason);
            continue;
        }
        ASSERT_TRUE(loaded) << image->load_error();
        EXPECT_STREQ(image->extension(), c.extension);
        EXPECT_EQ(image->encode(), c.bytes);
    }
}

// Files whose name and content disagree, version 1 files without their end
// or with bytes after it, other machines' snapshots and files cut short:
// each is refused with its reason by the real binary, and a script that
// edits and saves leaves it exactly as it was.
TEST(SnapshotTrust, MisnamedCutAndForeignFilesAreRefusedUntouched) {
    const Bytes demo = demo_snapshot().bytes();
    // A .sna whose header reads as a coded version 1 one (a program
    // counter, the compression bit), with a run in its screen memory so
    // that the coded 48K ends before the file does.
    Bytes sna_as_v1 = demo;
    sna_as_v1[6] = 0x12;
    sna_as_v1[12] = 0x20;
    for (size_t i = 0; i < 4; ++i) sna_as_v1[40 + i] = Bytes{0xED, 0xED, 0x40, 0x00}[i];
    Bytes sna_128k_as_v1 = appended(sna_as_v1, {0x00, 0x80, 0x10, 0x00});
    sna_128k_as_v1.resize(sna_128k_as_v1.size() + 5 * BANK, 0);
    const Bytes v1 = z80_from_sna(demo, 1, true);
    const Bytes v1_raw = z80_from_sna(demo, 1, false);
    const Bytes v2 = z80_from_sna(demo, 2, true);
    const Bytes v3_raw = z80_from_sna(demo, 3, false);
    const Bytes szx = szx_from_sna(demo, true);
    Bytes cpc = demo;
    const char CPC[] = "MV - SNA";
    std::copy(CPC, CPC + 8, cpc.begin());
    struct Case {
        const char* name;
        const char* file_name;
        Bytes bytes;
        const char* reason;  // a part of the reason line
    };
    const Case cases[] = {
        {"48K .sna named .z80", "game.z80", sna_as_v1,
         "end marker 00 ED ED 00 of the coded 48K is not where the memory ends; its size is that "
         "of a 48K .sna"},
        {"128K .sna named .z80", "game.z80", sna_128k_as_v1, "its size is that of a 128K .sna"},
        {".sna named .szx", "game.szx", demo,
         "does not begin with the .szx signature ZXST; its size is that of a 48K .sna"},
        {"uncoded .z80 named .sna", "game.sna", v3_raw, "reads both as a .z80 and as a .sna"},
        {"version 1 without its end marker", "game.z80", truncated(v1, 4), "end marker"},
        {"version 1 with bytes after its end marker", "game.z80", appended(v1, {1, 2, 3}),
         "3 bytes more after the end marker"},
        {"uncoded version 1 with a byte after it", "game.z80", appended(v1_raw, {0}),
         "1 byte more after the uncoded 48K"},
        {"Amstrad CPC snapshot", "game.sna", cpc, "an Amstrad CPC snapshot"},
        {"Amstrad CPC snapshot without a name", "game", cpc, "is not a ZX Spectrum snapshot"},
        {"cut .sna", "game.sna", truncated(demo, 1),
         "the file is too short for a snapshot (49178 bytes)"},
        {"cut .z80", "game.z80", truncated(v2, 100), "runs past the end of the file"},
        {"cut version 1", "game.z80", truncated(v1, 1000), "end"},
        {"cut .szx", "game.szx", truncated(szx, 100), "runs past the end of the file"},
        {"empty file", "game.sna", {}, "the file is too short for a snapshot (0 bytes)"},
    };
    const std::string dir = make_temp_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.file_name;
        ASSERT_TRUE(write_file(path, c.bytes));
        const EditorRun run =
            run_editor(dir, {c.file_name}, "key RIGHT DOWN 4 SPACE\nkey F2 ENTER ESC\n");
        EXPECT_EQ(run.status, 1);
        const std::string first_line = std::string("Could not load ") + c.file_name + "\n";
        EXPECT_EQ(run.err.substr(0, first_line.size()), first_line) << run.err;
        EXPECT_NE(run.err.find(c.reason, first_line.size()), std::string::npos) << run.err;
        EXPECT_EQ(read_file(path), c.bytes);
        fs::remove(path);
    }
    fs::remove_all(dir);
}

}  // namespace
