// The snapshot file in memory. The image is one static array; the accessors
// map a Spectrum address to its file offset. Loads read into a separate
// buffer first so that a short or missing file never disturbs the image, and
// saves replace the file as a whole so that a failed write never destroys it.
#include "image/snapshot_image.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <vector>

#include "image/edit_history.h"
#include "image/file_replace.h"

const char DEFAULT_SNAPSHOT_PATH[] = "mmorris.sna";
const char* snapshot_path = DEFAULT_SNAPSHOT_PATH;

namespace {

std::array<uint8_t, SNAPSHOT_SIZE> snapshot_image{};
// What followed the 49,179 bytes in the file last loaded (a 128K snapshot's
// extra pages); written back after the image so the file keeps its tail.
std::vector<uint8_t> snapshot_surplus;

constexpr uint32_t ROM_SIZE = RAM_START;
constexpr uint32_t OFFSET_OF_RAM = SNA_HEADER_SIZE;  // address 0x4000

}  // namespace

uint8_t peek_byte(uint16_t address) {
    if (address < ROM_SIZE) return 0xFF;  // the ROM is not in the image
    return snapshot_image[OFFSET_OF_RAM + (address - RAM_START)];
}

void poke_byte(uint16_t address, uint8_t value) {
    if (address < ROM_SIZE) return;
    note_image_write(address, value);
    snapshot_image[OFFSET_OF_RAM + (address - RAM_START)] = value;
}

uint16_t peek_word(uint16_t address) {
    return static_cast<uint16_t>(peek_byte(address) |
                                 (peek_byte(static_cast<uint16_t>(address + 1)) << 8));
}

void poke_word(uint16_t address, uint16_t value) {
    poke_byte(address, static_cast<uint8_t>(value & 0xFF));
    poke_byte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

int load_snapshot() {
    std::FILE* file = std::fopen(snapshot_path, "rb");
    if (!file) return 0;
    std::vector<uint8_t> contents(SNAPSHOT_SIZE);
    const size_t got = std::fread(contents.data(), 1, SNAPSHOT_SIZE, file);
    std::vector<uint8_t> surplus;
    bool read_failed = got != SNAPSHOT_SIZE;
    // Only a regular file has a tail worth keeping: a device or a pipe may
    // never end (/dev/zero), and a save cannot replace it anyway.
    struct stat info;
    const bool regular = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    if (!read_failed && regular) {
        uint8_t block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0)
            surplus.insert(surplus.end(), block, block + n);
        read_failed = std::ferror(file) != 0;
    }
    std::fclose(file);
    if (read_failed) return 0;
    std::copy(contents.begin(), contents.end(), snapshot_image.begin());
    snapshot_surplus = std::move(surplus);
    return 1;
}

int save_snapshot() { return save_snapshot_to(snapshot_path); }

int save_snapshot_to(const char* path) {
    return replace_file_contents(path, snapshot_image.data(), SNAPSHOT_SIZE, snapshot_surplus.data(),
                                 snapshot_surplus.size());
}

std::vector<uint8_t> encode_snapshot() {
    std::vector<uint8_t> file(snapshot_image.begin(), snapshot_image.end());
    file.insert(file.end(), snapshot_surplus.begin(), snapshot_surplus.end());
    return file;
}

const char* snapshot_load_error() { return ""; }

const char* snapshot_extension() { return ".sna"; }

uint32_t snapshot_surplus_size() {
    return static_cast<uint32_t>(snapshot_surplus.size());
}
