// The snapshot file in memory. The editor sees the 48K at 0x4000-0xFFFF
// through a table of three 16K pages, each pointing at one RAM bank, so a
// 128K machine's banks 5, 2 and the bank paged at 0xC000 are edited in
// place (a bank paged twice is one bank, as on the machine). Loads decode
// into a separate snapshot first so that a short, missing or malformed file
// never disturbs the image; saves encode the loaded file anew with only the
// changed banks re-coded, and replace the file as a whole.
#include "image/snapshot_image.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/edit_history.h"
#include "image/file_replace.h"
#include "image/snapshot_detect.h"
#include "image/snapshot_layout.h"

const char DEFAULT_SNAPSHOT_PATH[] = "mmorris.sna";
const char* snapshot_path = DEFAULT_SNAPSHOT_PATH;

namespace {

MemoryBanks memory_banks{};
// The bank shown in each 16K page of the address space; none for the ROM.
uint8_t* view_pages[4] = {nullptr, memory_banks[5].data(), memory_banks[2].data(),
                          memory_banks[0].data()};
// The file last loaded, with its banks as loaded; what a save starts from.
DecodedSnapshot loaded_snapshot;
std::string load_error;

// A blank 48K .sna, for an image that no load has filled yet.
void start_blank_image() {
    std::string ignored;
    DecodedSnapshot blank;
    decode_snapshot_file(SnapshotFormat::SNA, std::vector<uint8_t>(SNAPSHOT_SIZE, 0), blank,
                         ignored);
    loaded_snapshot = std::move(blank);
}

const DecodedSnapshot& current_snapshot() {
    if (loaded_snapshot.file.empty()) start_blank_image();
    return loaded_snapshot;
}

void show_view(const std::array<uint8_t, 3>& banks) {
    for (size_t page = 0; page < 3; ++page) view_pages[page + 1] = memory_banks[banks[page]].data();
}

enum class ReadResult { OK, MISSING, TOO_LARGE, FAILED };

// Reads the whole file, but never more than the limit: a larger regular
// file is refused unread, and a device or pipe is read only that far.
ReadResult read_snapshot_file(const char* path, std::vector<uint8_t>& contents, int& error) {
    errno = 0;
    std::FILE* file = std::fopen(path, "rb");
    error = errno;
    if (!file) return ReadResult::MISSING;
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) > SNAPSHOT_FILE_LIMIT) {
        std::fclose(file);
        return ReadResult::TOO_LARGE;
    }
    contents.clear();
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        if (contents.size() + n > SNAPSHOT_FILE_LIMIT) {
            std::fclose(file);
            return ReadResult::TOO_LARGE;
        }
        contents.insert(contents.end(), block, block + n);
    }
    const bool failed = std::ferror(file) != 0;
    error = errno;
    std::fclose(file);
    return failed ? ReadResult::FAILED : ReadResult::OK;
}

}  // namespace

uint8_t peek_byte(uint16_t address) {
    const uint8_t* page = view_pages[address >> 14];
    if (!page) return 0xFF;  // the ROM is not in the image
    return page[address & 0x3FFF];
}

void poke_byte(uint16_t address, uint8_t value) {
    uint8_t* page = view_pages[address >> 14];
    if (!page) return;
    note_image_write(address, value);
    page[address & 0x3FFF] = value;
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
    std::vector<uint8_t> contents;
    int error = 0;
    switch (read_snapshot_file(snapshot_path, contents, error)) {
    case ReadResult::OK:
        break;
    case ReadResult::TOO_LARGE:
        load_error = "the file is larger than 16 MiB, more than any snapshot holds";
        return 0;
    case ReadResult::MISSING:
    case ReadResult::FAILED:
        load_error = error ? std::strerror(error) : "the file could not be read";
        return 0;
    }
    DecodedSnapshot decoded;
    std::string why;
    if (!decode_snapshot_any(std::move(contents), snapshot_path, decoded, why)) {
        load_error = why;
        return 0;
    }
    for (const uint8_t bank : decoded.view_banks) memory_banks[bank] = (*decoded.banks)[bank];
    show_view(decoded.view_banks);
    loaded_snapshot = std::move(decoded);
    load_error.clear();
    return 1;
}

int save_snapshot() {
    return save_snapshot_to(snapshot_path);
}

int save_snapshot_to(const char* path) {
    const std::vector<uint8_t> file = encode_snapshot();
    return replace_file_contents(path, file.data(), file.size(), nullptr, 0);
}

std::vector<uint8_t> encode_snapshot() {
    return encode_snapshot_file(current_snapshot(), memory_banks);
}

const char* snapshot_load_error() {
    return load_error.c_str();
}

const char* snapshot_extension() {
    switch (current_snapshot().format) {
    case SnapshotFormat::Z80:
        return ".z80";
    case SnapshotFormat::SZX:
        return ".szx";
    case SnapshotFormat::SNA:
        break;
    }
    return ".sna";
}

uint32_t snapshot_surplus_size() {
    const DecodedSnapshot& snapshot = current_snapshot();
    if (snapshot.format != SnapshotFormat::SNA) return 0;
    return static_cast<uint32_t>(snapshot.file.size() - SNAPSHOT_SIZE);
}

void clear_snapshot_image() {
    loaded_snapshot = DecodedSnapshot{};
    start_blank_image();
    for (MemoryBank& bank : memory_banks) bank.fill(0);
    show_view(loaded_snapshot.view_banks);
    load_error.clear();
}
